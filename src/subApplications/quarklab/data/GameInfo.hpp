#pragma once
// The state of the level being played: score, moves or seconds left,
// impediment counters, flask goals, stars and the end-of-level flags.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "subApplications/quarklab/game/Droper.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

namespace quarklab {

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

    // Decides whether the level is over; see the game's level rules. With
    // showWin a met goal in bonus mode opens the result.
    bool evaluate(bool showWin = false);
    // The score check: stars, their sounds, and the score condition.
    WinLoseConditionData checkScore();

    // "1:15" for 75 seconds; hours are not shown.
    static std::string timeText(int seconds);

private:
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
