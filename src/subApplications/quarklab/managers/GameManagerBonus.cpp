// GameManager: the level's end (acting on the level state's decision) and
// the end-of-level bonus (moves left become power-ups, then every power-up
// left fires).

#include "subApplications/quarklab/managers/GameManager.hpp"

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"

namespace quarklab {

using namespace gm;

namespace {

// Must match what createBonusList takes off for the same kind. Then 8 moves turned into a
// Singularity and three blasts cost 5 + 1 + 1 + 1, and the moves shown end at 0.
int kindCost(PowerUpKind kind) {
    if (kind == PowerUpKind::Unstable) return 3;
    if (kind == PowerUpKind::Singularity) return 5;
    return 1;
}

} // namespace

// Without a level state nothing is decided and the result is false. The timers and the background
// track stop before the outcome is acted on, so the bonus and the result screen both start with
// them halted.
bool GameManager::evaluateLevel(bool showWin) {
    if (!_gameInfo) return false;
    const LevelDecision decision = _gameInfo->evaluate(showWin);
    if (decision.starSound) SoundManager::playSound(decision.starSound);
    if (!decision.over()) return false;
    if (_gameScreen) {
        _gameScreen->disablePurchasing();
        _gameScreen->disableCloseGameButton(true);
        _gameScreen->disableBoosts();
    }
    stopTimers();
    SoundManager::stopBGSound();
    switch (decision.outcome) {
    case LevelOutcome::Bonus:
        trace("bonus");
        hostSequence("SequenceBonus");
        // Called with true this starts the bonus placement and returns false whatever happens, so
        // the result is not used.
        blowExistingPowerUps(true);
        break;
    case LevelOutcome::Won:
    case LevelOutcome::Lost:
        trace(decision.outcome == LevelOutcome::Won ? "won" : "lost");
        BlittingManager::stopAndClear();
        if (_gameScreen) {
            std::vector<WinLoseConditionData> conditions;
            for (const auto& c : decision.conditions) conditions.emplace_back(c.pass, c.text, c.data);
            _gameScreen->createWinLoseScreen(conditions, decision.stars);
        }
        break;
    case LevelOutcome::BonusRunning:
    case LevelOutcome::GoOn: break;
    }
    return true;
}

// With addBonus false it scans by column from the top, fires the first ready power-up not yet
// triggered and returns; the others need further calls. False then means that nothing was left to
// fire.
bool GameManager::blowExistingPowerUps(bool addBonus) {
    if (addBonus) {
        addBonusPowerUps();
        return false;
    }
    for (int c = 0; c < _totalCols; ++c)
        for (int r = 0; r < _totalRows; ++r) {
            const AtomPtr& a = _atoms[c][r];
            auto* p = asPowerUp(a);
            if (a && a->ready() && p && !p->hasTriggered()) {
                enableTiles(false);
                startBatch(MoveKind::Destroy, AtomList{a});
                return true;
            }
        }
    return false;
}

void GameManager::createBonusList(std::vector<PowerUpKind>& list, int m) {
    for (;;) {
        // Drawn before the checks, so each round uses a random number even when the kind is not
        // needed. Moving it would change the sequence later draws see.
        const PowerUpKind blast = rt::random() > 0.5 ? PowerUpKind::BlastHorizontal : PowerUpKind::BlastVertical;
        if (m <= 0) return;
        if (m == 1) {
            list.push_back(blast);
            return;
        }
        PowerUpKind kind;
        // The bounds keep the rest at 1 or more after each deduction: 5 - 3 and 7 - 5 both leave
        // 2. The list therefore ends with a single blast and its cost equals the moves given.
        if (m <= 4) {
            kind = blast;
            m -= 1;
        } else if (m <= 6) {
            if (rt::random() > 0.5) {
                kind = blast;
                m -= 1;
            } else {
                kind = PowerUpKind::Unstable;
                m -= 3;
            }
        } else if (rt::random() > 0.5) {
            kind = PowerUpKind::Singularity;
            m -= 5;
        } else {
            kind = PowerUpKind::Unstable;
            m -= 3;
        }
        list.push_back(kind);
    }
}

// A level with no moves left gives an empty list, and the placement step then goes straight to
// firing what is on the board.
void GameManager::addBonusPowerUps() {
    powerTypes.clear();
    createBonusList(powerTypes, _gameInfo ? _gameInfo->movesLeft() : 0);
    addToGridBonusPowerUps(0);
}

// One pass tries one random row per column and places at most one power-up while more kinds wait;
// the next pass comes by timer. On a 9 by 9 board passes 0 to 81 may place, and pass 82 gives up.
void GameManager::addToGridBonusPowerUps(int counter) {
    if (counter > _totalCols * _totalRows) {
        // Out of tries: the kinds still waiting are dropped, so that the
        // level goes on to its result.
        powerTypes.clear();
        if (!blowExistingPowerUps(false) && AtomMover::isCascadingDone() && _gameInfo) evaluateLevel(true);
        return;
    }
    const auto& level = DataModel::currentLevelInfo();
    const bool timeLevel = level && level->time != 0;
    for (int col = 0; col < _totalCols; ++col) {
        if (!powerTypes.empty()) {
            const int row = AtomSynthesizer::randRange(0, _totalRows - 1);
            // A copy, not a reference: placePowerUp puts another piece in this slot, and the old
            // one must stay alive during the call.
            const AtomPtr a = _atoms[col][row];
            if (a && a->ready() && !a->isPowerUp()) {
                // Kinds are taken from the end, so the blasts that createBonusList adds last are
                // placed first.
                const PowerUpKind kind = powerTypes.back();
                powerTypes.pop_back();
                placePowerUp(a, kind);
                if (_gameInfo) _gameInfo->setMovesLeft(_gameInfo->movesLeft() - kindCost(kind));
                if (!powerTypes.empty()) {
                    resetBonusTimer(counter + 1);
                    return;
                }
            }
            continue;
        }
        // Reached once the list is empty, in the column after the last placement or in column 0 if
        // there was nothing to place.
        if (!timeLevel) {
            blowExistingPowerUps(false);
        } else if (!blowExistingPowerUps(false) && _gameInfo && _gameInfo->timeLeft() <= 0 &&
                   AtomMover::isCascadingDone()) {
            evaluateLevel(true);
        }
        return;
    }
    // The whole pass ran through. Either no tried cell suited and another pass is due, or the last
    // kind landed in the last column and firing starts here.
    if (!powerTypes.empty())
        resetBonusTimer(counter + 1);
    else
        blowExistingPowerUps(false);
}

namespace {
// Adding and removing must name the same listener, hence one shared Callback object.
const rt::Callback& bonusListener() {
    static const rt::Callback cb = rt::Callback::fromFunction([](rt::Event& e) { GM::onBonusTimerTick(e); });
    return cb;
}
} // namespace

// Replaces any waiting tick with a new one-shot timer. The old listener is taken off first so that
// two passes cannot be pending, and bonusCount carries the pass number to the tick.
void GameManager::resetBonusTimer(int counter) {
    bonusCount = counter;
    if (bonusTimer) {
        bonusTimer->removeEventListener(rt::TimerEvent::TIMER, bonusListener());
        bonusTimer->stop();
    }
    bonusTimer = std::make_unique<rt::Timer>(BONUS_STEP_MS, 1);
    bonusTimer->addEventListener(rt::TimerEvent::TIMER, bonusListener());
    bonusTimer->start();
}

void GameManager::onBonusTimerTick(rt::Event&) { addToGridBonusPowerUps(bonusCount); }

// The timer object, bonusCount and the waiting kinds are kept; this just prevents the next pass
// from coming.
void GameManager::stopBonusTimer() {
    if (!bonusTimer) return;
    bonusTimer->stop();
    bonusTimer->removeEventListener(rt::TimerEvent::TIMER, bonusListener());
}

} // namespace quarklab
