/*
 * Keeps the running level's score, remaining moves or seconds and blocker counters, and decides
 * from them when the level ends. The setters store a value and show it on the game screen if there
 * is one. evaluate compares the counters, flask goals and score with DataModel::currentLevelInfo()
 * and returns a decision for the caller to act on. It gets the stars from checkScore, which also
 * remembers the star sounds already handed out.
 */
#include "subApplications/quarklab/data/GameInfo.hpp"

#include "runtime/data/NumberText.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/Droper.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

GameInfo::GameInfo() {
    if (auto* screen = References::gameScreen) screen->enableBoosts();
}

void GameInfo::setScore(int v) {
    score_ = v;
    if (auto* screen = References::gameScreen) screen->setPointsBarPosition(v);
}

void GameInfo::setMovesLeft(int v) {
    const auto& level = DataModel::currentLevelInfo();
    if (!level || level->moves <= 0) return;
    // Moves left never go below 0.
    if (v < 0) v = 0;
    movesLeft_ = v;
    auto* screen = References::gameScreen;
    if (!screen) return;
    screen->setMovesOrTimeText(std::to_string(v));
    if (v == 0) {
        screen->disablePurchasing();
        screen->disableBoosts();
    }
}

void GameInfo::setTimeLeft(int v) {
    const auto& level = DataModel::currentLevelInfo();
    if (!level || level->time <= 0) return;
    if (v < 0) v = 0;
    timeLeft_ = v;
    auto* screen = References::gameScreen;
    if (!screen) return;
    screen->setMovesOrTimeText(timeText(v));
    if (v == 1) {
        screen->disablePurchasing();
        screen->disableBoosts();
    }
}

int GameInfo::getImpedimentCount(const std::string& key) { return counters_[key]; }

void GameInfo::setImpedimentCount(const std::string& key, int count) { counters_[key] = count; }

LevelCondition GameInfo::checkScore(const char*& starSound) {
    const auto& level = DataModel::currentLevelInfo();
    std::vector<double> t = level ? level->targets : std::vector<double>{};
    // Three targets are compared below: missing ones read 0 and extra ones are cut off.
    t.resize(3, 0);
    static const char* sounds[] = {AssetName::SFX_STAR_1, AssetName::SFX_STAR_2, AssetName::SFX_STAR_3};
    stars_ = 0;
    // The highest star is tried first and the loop stops at the first match. With targets 1000,
    // 2000 and 3000, a jump from 900 to 2500 gives 2 stars and only the second star's sound.
    for (int k = 2; k >= 0; --k)
        if (score_ >= t[k]) {
            stars_ = k + 1;
            if (!starPlayed_[k]) {
                starSound = sounds[k];
                starPlayed_[k] = true;
            }
            break;
        }
    _scorePass = score_ >= t[0];
    return {_scorePass, Config::text("ConditionMessages", "Score", ""), rt::numberToString(t[0])};
}

LevelDecision GameInfo::evaluate(bool showWin) {
    LevelDecision decision;
    const auto& level = DataModel::currentLevelInfo();
    if (!level) return decision;
    bool over = false;
    auto& conditions = decision.conditions;
    conditionPass = false;
    // Each half looks at the budget the level uses: with 20 moves and no time, movesLeft_ at 0
    // ends the level and timeLeft_ plays no part.
    if ((level->moves <= 0 && timeLeft_ <= 0) || (level->time <= 0 && movesLeft_ <= 0)) over = true;
    // A counter that was never written counts as cleared; find is used so that looking adds no key
    // to counters_.
    auto cleared = [this](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            auto it = counters_.find(k);
            if (it != counters_.end() && it->second != 0) return false;
        }
        return true;
    };
    // Adds the goal's line and then the score's. A met goal marks the level over even with moves
    // left, and whatever the score.
    auto goal = [&](bool met, const char* textKey, std::optional<std::string> data = std::nullopt) {
        conditions.push_back({met, Config::text("ConditionMessages", textKey, ""), std::move(data)});
        conditions.push_back(checkScore(decision.starSound));
        conditionPass = met;
        if (met) over = true;
    };
    switch (level->type) {
    case LevelKind::ClearForceCage: goal(cleared({"ForceCage_1", "ForceCage_2"}), "ForceCages"); break;
    case LevelKind::ClearImpediments:
        goal(cleared({"ForceCage_1", "ForceCage_2", "Smoke_5", "Smoke_6", "Radiation_1", "Radiation_2"}), "Impediments");
        break;
    case LevelKind::ClearRadiation: goal(cleared({"Radiation_1", "Radiation_2"}), "Radiation"); break;
    case LevelKind::ClearSmoke: goal(cleared({"Smoke_5", "Smoke_6"}), "Smoke"); break;
    case LevelKind::Dropers: {
        bool met = true;
        for (const auto& d : dropers)
            if (d->quantity() > 0) {
                met = false;
                break;
            }
        goal(met, "Dropers", std::to_string(level->totalDroperCount()));
        break;
    }
    // Reaching the first target passes but does not set over, so a score level runs on until its
    // budget is spent.
    case LevelKind::Score:
        conditions.push_back(checkScore(decision.starSound));
        conditionPass = conditions.back().pass;
        break;
    default: break;
    }
    // With hasExtended set, a met goal does not end the level while its moves or seconds last: the
    // conditions are already filled, but the outcome stays GoOn.
    if (hasExtended && ((level->moves == 0 && timeLeft_ > 0) || (level->time == 0 && movesLeft_ > 0))) return decision;
    if (!over) return decision;

    // The score is checked again for the stars of the end; only a level type
    // without a goal check reaches a star here for the first time.
    checkScore(decision.starSound);
    // A passed level takes at least two looks: the first sets bonusMode_ and answers Bonus, later
    // ones answer Won with showWin or BonusRunning without it.
    if (conditionPass && !bonusMode_) {
        bonusMode_ = true;
        decision.outcome = LevelOutcome::Bonus;
    } else if (conditionPass) {
        decision.outcome = showWin ? LevelOutcome::Won : LevelOutcome::BonusRunning;
    } else {
        stars_ = 0;
        decision.outcome = LevelOutcome::Lost;
    }
    decision.stars = stars_;
    return decision;
}

// For 3675 seconds, 3675 % 3600 leaves 75, so the text is "1:15"; a negative value reads "0:00".
std::string GameInfo::timeText(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    const int minutes = (t % 3600) / 60;
    const int secs = t % 60;
    return std::to_string(minutes) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

} // namespace quarklab
