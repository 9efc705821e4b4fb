#include "subApplications/quarklab/data/GameInfo.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"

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

std::string GameInfo::timeText(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    const int minutes = (t % 3600) / 60;
    const int secs = t % 60;
    return std::to_string(minutes) + ":" + (secs < 10 ? "0" : "") + std::to_string(secs);
}

} // namespace quarklab
