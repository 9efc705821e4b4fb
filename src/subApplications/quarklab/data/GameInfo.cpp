#include "subApplications/quarklab/data/GameInfo.hpp"

#include "runtime/data/NumberText.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

GameInfo::GameInfo() {
    if (auto* screen = GameManager::_gameScreen) screen->enableBoosts();
}

void GameInfo::setScore(int v) {
    score_ = v;
    if (auto* screen = GameManager::_gameScreen) screen->setPointsBarPosition(v);
}

void GameInfo::setMovesLeft(int v) {
    const auto& level = DataModel::currentLevelInfo();
    if (!level || level->moves <= 0) return;
    // Moves left never go below 0.
    if (v < 0) v = 0;
    movesLeft_ = v;
    auto* screen = GameManager::_gameScreen;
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
    auto* screen = GameManager::_gameScreen;
    if (!screen) return;
    screen->setMovesOrTimeText(timeText(v));
    if (v == 1) {
        screen->disablePurchasing();
        screen->disableBoosts();
    }
}

int GameInfo::getImpedimentCount(const std::string& key) { return counters_[key]; }

void GameInfo::setImpedimentCount(const std::string& key, int count) { counters_[key] = count; }

WinLoseConditionData GameInfo::checkScore() {
    const auto& level = DataModel::currentLevelInfo();
    std::vector<double> t = level ? level->targets : std::vector<double>{};
    t.resize(3, 0);
    static const char* sounds[] = {AssetName::SFX_STAR_1, AssetName::SFX_STAR_2, AssetName::SFX_STAR_3};
    stars_ = 0;
    for (int k = 2; k >= 0; --k)
        if (score_ >= t[k]) {
            stars_ = k + 1;
            if (!starPlayed_[k]) {
                SoundManager::playSound(sounds[k]);
                starPlayed_[k] = true;
            }
            break;
        }
    _scorePass = score_ >= t[0];
    return WinLoseConditionData(_scorePass, Config::text("ConditionMessages", "Score", ""),
                                rt::numberToString(t[0]));
}

bool GameInfo::evaluate(bool showWin) {
    const auto& level = DataModel::currentLevelInfo();
    if (!level) return false;
    bool over = false;
    std::vector<WinLoseConditionData> conditions;
    conditionPass = false;
    if ((level->moves <= 0 && timeLeft_ <= 0) || (level->time <= 0 && movesLeft_ <= 0)) over = true;
    auto cleared = [this](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            auto it = counters_.find(k);
            if (it != counters_.end() && it->second != 0) return false;
        }
        return true;
    };
    auto goal = [&](bool met, const char* textKey, std::optional<std::string> data = std::nullopt) {
        conditions.emplace_back(met, Config::text("ConditionMessages", textKey, ""), data);
        conditions.push_back(checkScore());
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
    case LevelKind::Score:
        conditions.push_back(checkScore());
        conditionPass = conditions.back().pass();
        break;
    default: break;
    }
    if (hasExtended && ((level->moves == 0 && timeLeft_ > 0) || (level->time == 0 && movesLeft_ > 0))) return false;
    if (!over) return false;

    auto* screen = GameManager::_gameScreen;
    if (screen) {
        screen->disablePurchasing();
        screen->disableCloseGameButton(true);
        screen->disableBoosts();
    }
    GameManager::stopTimers();
    SoundManager::stopBGSound();
    checkScore();
    auto trace = [](const char* state) {
        if (EngineTrace::on()) EngineTrace::emit({{"event", "state"}, {"state", state}});
    };
    if (conditionPass && !bonusMode_) {
        bonusMode_ = true;
        trace("bonus");
        if (const HostSequence* s = LevelConfig::current().hostSequence("SequenceBonus"); screen && s)
            screen->doHostSequence(s->name, s->priority);
        GameManager::blowExistingPowerUps(true);
    } else if (conditionPass && showWin) {
        trace("won");
        BlittingManager::stopAndClear();
        if (screen) screen->createWinLoseScreen(conditions, stars_);
    } else if (!conditionPass) {
        stars_ = 0;
        trace("lost");
        BlittingManager::stopAndClear();
        if (screen) screen->createWinLoseScreen(conditions, 0);
    }
    return true;
}

std::string GameInfo::timeText(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    const int minutes = (t % 3600) / 60;
    const int secs = t % 60;
    return std::to_string(minutes) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

} // namespace quarklab
