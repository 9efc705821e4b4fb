#pragma once
// The numbers a running arcade game reports and is rewarded for: score
// (with an optional cap), level, lives, the currency and happiness the score
// earns, the game's custom variables and the result flags. It dispatches its
// own events (RewardDataEvent) straight to the listeners registered on it.
//
// Updates reuse one GENERIC_UPDATE event whose variable id says what
// changed: read the id during delivery, do not keep the event. A custom
// variable whose award rule's threshold is reached raises
// REWARD_VALUE_REACHED once in the life of the reward data.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameBase/config/AchievementItemData.hpp"
#include "gameBase/config/VariableData.hpp"
#include "gameBase/events/RewardDataEvent.hpp"
#include "runtime/events/EventDispatcher.hpp"

namespace gameBase {

class RewardData : public rt::EventDispatcher {
public:
    static constexpr const char* SCORE = "SCORE";
    static constexpr const char* MAX_SCORE = "MAX_SCORE";
    static constexpr const char* QUIBCASH_RATIO = "QUIBCASH_RATIO";
    static constexpr const char* LEVEL = "LEVELS";
    static constexpr const char* LIVES = "LIVES";
    static constexpr const char* HAPPINESS_RATIO = "HAPPINESS_RATIO";
    static constexpr const char* HAPPINESS = "HAPPINESS";

    RewardData();
    ~RewardData() override = default;

    std::int32_t getScore() const;
    // Stores the value, or the maximum when one is set and smaller.
    void setScore(std::int32_t value);
    // Through setScore, then a second score update.
    void addToScore(std::int32_t value);
    std::int32_t getMaxScore() const;
    // 0 means no cap; the current score is not cut until the next set.
    void setMaxScore(std::int32_t value);
    double getQuibcashRatio() const { return quibcashRatio_; }
    void setQuibcashRatio(double ratio) { quibcashRatio_ = ratio; }
    double getHappinessRatio() const { return happinessRatio_; }
    void setHappinessRatio(double ratio) { happinessRatio_ = ratio; }
    std::int32_t getLevel() const;
    void setLevel(std::int32_t value);
    void addToLevel(std::int32_t value);
    std::int32_t getLives() const;
    void setLives(std::int32_t value);
    void addToLives(std::int32_t value);

    // Score times the ratios, rounded down.
    std::int32_t getQuibcash() const;
    std::int32_t getHappiness() const;

    void setUserQuitGame(bool quit) { userQuit_ = quit; }
    void setHasLevels(bool hasLevels) { hasLevels_ = hasLevels; }
    void setGameWasWon(bool won) { gameWasWon_ = won; }
    bool getGameWasWon() const { return gameWasWon_; }
    // 0 quit; with levels 2 won, 1 not won; without levels 3.
    int getWinFlag() const;

    // Creates a custom variable; an id that exists already is traced and
    // left as it is.
    void initializeVariable(const std::string& variableId, double initialValue = 0);
    // For each record, in order: create, set to its initial value (an update
    // and the threshold test), remember the record.
    void initializeVariables(const std::vector<std::shared_ptr<VariableData>>& list);
    // Nothing happens for an id that does not exist.
    void setValue(const std::string& variableId, double value);
    void addToValue(const std::string& variableId, double value);
    // -1 for an id that does not exist.
    double getValue(const std::string& variableId) const;

    // Score 0, flags cleared, custom variables back to their first initial
    // values unless their record says otherwise; level, lives, cap and
    // ratios stay.
    void reset();

    // The award rules whose thresholds are watched (the configuration's
    // reward list, which the screen flow hands over); each is found by its
    // variable id, the first rule of an id counting.
    void setRewardList(std::vector<std::shared_ptr<AchievementItemData>> rules);
    bool hasRewardData(const std::string& variableId) const;
    std::shared_ptr<AchievementItemData> getRewardItemDataById(const std::string& variableId) const;

    // Releases every value and table; not used afterwards.
    void destroy();

private:
    void update(const std::string& variableId);
    void testThreshold(const std::string& variableId);

    double score_ = 0;
    double maxScore_ = 0;
    double quibcashRatio_ = 0;
    double level_ = 0;
    double lives_ = 0;
    double happinessRatio_ = 0;
    bool userQuit_ = false;
    bool hasLevels_ = false;
    bool gameWasWon_ = false;

    std::map<std::string, double> values_;
    // Initial values, in the order the ids were first created.
    std::vector<std::pair<std::string, double>> initialValues_;
    std::map<std::string, std::shared_ptr<VariableData>> records_;
    std::vector<std::shared_ptr<AchievementItemData>> rewardList_;
    std::map<std::string, std::size_t> rewardIndex_;
    RewardDataEvent updateEvent_{RewardDataEvent::GENERIC_UPDATE};
};

} // namespace gameBase
