#pragma once
// The state of the level being played: score, moves or seconds left,
// impediment counters, flask goals, stars and the end-of-level flags.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "subApplications/quarklab/data/Droper.hpp"

namespace quarklab {

// What a look at the level decides. The rules engine acts on it.
enum class LevelOutcome {
    GoOn,          // the level goes on
    Bonus,         // the goal is met: the level-end bonus starts, the result waits
    BonusRunning,  // over while the bonus runs and no result was asked for
    Won,           // the result opens with the conditions and the stars
    Lost,          // the result opens with the conditions and 0 stars
};

// One line of the result as decided: whether the condition is met, its
// configured text and the value for the text's placeholder (the result
// screen's WinLoseConditionData is made from these three).
struct LevelCondition {
    bool pass = false;
    std::string text;
    std::optional<std::string> data;
};

struct LevelDecision {
    LevelOutcome outcome = LevelOutcome::GoOn;
    // The result's lines, in order (the goal's, then the score's).
    std::vector<LevelCondition> conditions;
    // The stars of the result.
    int stars = 0;
    // The sound of a star first reached at this look; none without one.
    const char* starSound = nullptr;

    bool over() const { return outcome != LevelOutcome::GoOn; }
};

class GameInfo {
public:
    static constexpr const char* IMPEDIMENT_PREFIX_FORCE_CAGE = "ForceCage_";
    static constexpr const char* IMPEDIMENT_PREFIX_RADIATION = "Radiation_";
    static constexpr const char* IMPEDIMENT_PREFIX_SMOKE = "Smoke_";

    // Enables the game screen's in-game boosters.
    GameInfo();

    int score() const { return score_; }
    // Stores the value and moves the score meter.
    void setScore(int v);

    int movesLeft() const { return movesLeft_; }
    // Ignored on a time level; shows the value; at 0 stops purchases and
    // the boosters.
    void setMovesLeft(int v);

    int timeLeft() const { return timeLeft_; }
    // Ignored on a move level; never below 0; at 1 stops purchases and the
    // boosters.
    void setTimeLeft(int v);

    // A key never written is stored as 0 and reads 0.
    int getImpedimentCount(const std::string& key);
    void setImpedimentCount(const std::string& key, int count);
    const std::map<std::string, int>& impedimentCounters() const { return counters_; }

    std::vector<std::shared_ptr<Droper>> dropers;

    int stars() const { return stars_; }
    bool bonusMode() const { return bonusMode_; }
    bool hasExtended = false;
    bool _scorePass = false;
    bool conditionPass = false;

    // Decides whether the level is over, and what follows; see the game's
    // level rules. With showWin a met goal in bonus mode opens the result.
    // Sets the bonus flag when the bonus starts and the stars; the rules
    // engine plays the star sound, stops the level and shows the result.
    LevelDecision evaluate(bool showWin = false);

    // "1:15" for 75 seconds; hours are not shown.
    static std::string timeText(int seconds);

private:
    // The score check: stars, the score condition and the sound of a star
    // first reached (into `starSound`).
    LevelCondition checkScore(const char*& starSound);

    int score_ = 0;
    int movesLeft_ = 0;
    int timeLeft_ = 0;
    std::map<std::string, int> counters_;
    int stars_ = 0;
    bool starPlayed_[3] = {false, false, false};
    bool bonusMode_ = false;

    friend class GameInfoAccess;
};

} // namespace quarklab
