// GameManager: the hint and countdown timers, moves, score and pause.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

void GameManager::startGameTimer() {
    if (_timeoutTimer) _timeoutTimer->addEventListener(rt::TimerEvent::TIMER, countdownListener());
}

// Takes one unit off the time left on each tick. With 1 left, a tick stores 0 and disables the
// tiles; if a cascade is still running, that tick skips evaluateLevel and a later one gets to it.
void GameManager::countdownTime(rt::Event&) {
    if (!_gameInfo) return;
    _gameInfo->setTimeLeft(_gameInfo->timeLeft() - 1);
    if (_gameInfo->timeLeft() <= 0) enableTiles(false);
    if (AtomMover::isCascadingDone()) evaluateLevel(true);
}

void GameManager::deductMove() {
    if (_gameInfo) _gameInfo->setMovesLeft(_gameInfo->movesLeft() - 1);
}

// The change may be negative: the deduction scores of ScoreManager arrive here too.
void GameManager::setScore(int change) {
    if (!_gameInfo) return;
    _gameInfo->setScore(_gameInfo->score() + change);
    if (_gameScreen) _gameScreen->setScoreText(std::to_string(_gameInfo->score()));
}

void GameManager::pause(bool paused) {
    if (paused) {
        if (_timeoutTimer) _timeoutTimer->stop();
        enableTiles(false);
    } else {
        const auto& level = DataModel::currentLevelInfo();
        // Only a level with a move count of 0 starts the countdown again on resuming.
        if (level && level->moves == 0 && _timeoutTimer) _timeoutTimer->start();
        // During a cascade the tiles stay disabled on resuming.
        if (AtomMover::isCascadingDone()) enableTiles(true);
        if (_gameScreen) _gameScreen->showBoosts();
    }
    if (_gameScreen) _gameScreen->pause(paused);
}

// Enables the tiles even when there is no hint timer. The reset before the start makes the wait
// for a hint begin anew.
void GameManager::restartHintTimer() {
    enableTiles(true);
    if (!_hintTimer) return;
    _hintTimer->addEventListener(rt::TimerEvent::TIMER, hintListener());
    _hintTimer->reset();
    _hintTimer->start();
}

void GameManager::restartTimeoutTimer() {
    if (!_timeoutTimer) return;
    _timeoutTimer->addEventListener(rt::TimerEvent::TIMER, countdownListener());
    _timeoutTimer->start();
}

// Takes the listeners off as well as stopping the timers. A later pause(false) may start the
// countdown timer but adds no listener, so startGameTimer or restartTimeoutTimer has to run before
// ticks count again.
void GameManager::stopTimers() {
    if (_hintTimer) {
        _hintTimer->stop();
        _hintTimer->removeEventListener(rt::TimerEvent::TIMER, hintListener());
    }
    if (_timeoutTimer) {
        _timeoutTimer->stop();
        _timeoutTimer->removeEventListener(rt::TimerEvent::TIMER, countdownListener());
    }
}

} // namespace quarklab
