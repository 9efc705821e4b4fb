/*
 * Moves pieces in batches and runs the sweeps of blast power-ups. animateAtoms puts a batch on one
 * shared animation timer; each tick the batch works out positions from the time since its start,
 * and when done it leaves the timer and passes its pieces through AtomMover to GameManager.
 * Power-ups fire from inside a destroy batch, which may start further batches or sweeps. Sweeps
 * run on one timer per direction and start a destroy batch for the pieces they hit. The static
 * lists own the running batches and sweeps, and the board counts as settled when all three are
 * empty.
 */
#include "subApplications/quarklab/managers/AtomMover.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/loop/EventLoop.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/BlitType.hpp"
#include "subApplications/quarklab/constants/CommentType.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/SingularityPowerUp.hpp"
#include "subApplications/quarklab/game/UnstablePowerUp.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

// Owns the running batches. Timer listeners hold weak handles, so dropping a batch from here can
// end its life.
std::vector<std::shared_ptr<AnimationMapData>> AtomMover::_animationMaps;
std::vector<std::shared_ptr<PowerUpMapData>> AtomMover::_blastMapsH;
std::vector<std::shared_ptr<PowerUpMapData>> AtomMover::_blastMapsV;
std::unique_ptr<rt::Timer> AtomMover::_animationTimer;
std::unique_ptr<rt::Timer> AtomMover::_blastTimerH;
std::unique_ptr<rt::Timer> AtomMover::_blastTimerV;
// While false, each finished batch is passed on as Idle, whatever its kind.
bool AtomMover::_reportToEngine = false;
// When set, it takes the place of the whole of animatePowerUp: no sound, effect, batch or sweep is
// started there.
std::function<void(PowerUp&)> AtomMover::firePowerUp;

namespace {

double columnPitch() { return LevelConfig::current().columnPitch(); }
double rowPitch() { return LevelConfig::current().rowPitch(); }
double nowMs() { return static_cast<double>(rt::getTimer()); }

} // namespace

// --- batches ---------------------------------------------------------------------

AnimationMapData::AnimationMapData(MoveKind type, AtomList atoms, std::int64_t startTime, rt::Timer* timer)
    : _type(type), _atoms(std::move(atoms)), _startTime(startTime), _timer(timer) {}

// Takes the listener off the timer. The timer is held as a plain pointer, so it must outlive an
// attached batch.
AnimationMapData::~AnimationMapData() { destroy(); }

void AnimationMapData::start() {
    if (_type == MoveKind::Destroy) {
        SoundManager::playSound(AssetName::SFX_DESTROY_ATOMS);
        SoundManager::playCascadeSound();
        // Multiplier 3 plays a host sequence, 4 a comment and a sequence, and anything above 4 the
        // comment alone. A sequence the level does not define is skipped.
        const int m = ScoreManager::cascadeMultiplier();
        auto* screen = GameManager::_gameScreen;
        auto sequence = [&](const char* key) {
            const HostSequence* s = LevelConfig::current().hostSequence(key);
            if (screen && s) screen->doHostSequence(s->name, s->priority);
        };
        if (m == 3) sequence("SequenceCascade3");
        if (m == 4) {
            if (screen) screen->showInGameComment(DataModel::currentAreaId(), CommentType::CASCADE);
            sequence("SequenceCascade4");
        }
        if (m > 4 && screen) screen->showInGameComment(DataModel::currentAreaId(), CommentType::CASCADE);
        // Queued power-ups wait for their own turn, so they leave this batch before anything is
        // counted or marked. Otherwise they would shrink and fire now.
        std::erase_if(_atoms, [](const AtomPtr& a) {
            auto* p = dynamic_cast<PowerUp*>(a.get());
            return p && p->queued;
        });
        for (const auto& a : _atoms)
            if (a->isPowerUp()) BlittingManager::removeItem(a.get());
        // The counts drop when the destruction starts, not when the pieces are gone.
        GameManager::decreaseBeakerCount(_atoms);
    } else if (_type == MoveKind::Fall) {
        SoundManager::playSound(AssetName::SFX_MOVE_FALL);
    } else if (_type == MoveKind::Swap || _type == MoveKind::Unswap) {
        SoundManager::playSound(AssetName::SFX_MOVE_SWAP);
    }
    // With nothing left to move the batch stays off the timer, and animateAtoms then drops it.
    if (_atoms.empty()) return;
    for (auto& a : _atoms) AtomMover::markAsAnimating(*a);
    // A strong handle here would form a ring, batch to listener to batch, and the batch would not
    // be freed.
    auto self = weak_from_this();
    listener_ = rt::Callback::fromFunction([self](rt::Event& e) {
        if (auto s = self.lock()) s->onTick(e);
    });
    _timer->addEventListener(rt::TimerEvent::TIMER, listener_);
    attached_ = true;
}

void AnimationMapData::destroy() {
    // May be called repeatedly: the step functions, init, stopAnimating and the destructor all use
    // it, and only the first call after start has an effect.
    if (!attached_) return;
    attached_ = false;
    _timer->removeEventListener(rt::TimerEvent::TIMER, listener_);
}

void AnimationMapData::onTick(rt::Event&) {
    // Completion removes the batch from the list that owns it, so this handle keeps it alive until
    // the step returns.
    auto keep = shared_from_this();
    const double now = nowMs();
    if (_type == MoveKind::Destroy)
        destroyStep(now);
    else if (_type == MoveKind::Fall)
        fallStep(now);
    else if (_type == MoveKind::Gravitate)
        gravitateStep(now);
    else
        swapStep(now);
}

void AnimationMapData::destroyStep(double now) {
    const double duration = LevelConfig::current().timeDestroy;
    // With a duration of 200 and 50 ms passed the ratio is 0.25 and pieces show at 0.75 of their
    // size and alpha. A late tick is capped at 1; a zero duration finishes on the first tick.
    const double ratio = duration > 0 ? std::min(1.0, (now - _startTime) / duration) : 1.0;
    PowerUp* singularityCombo = nullptr;
    // Firing may start batches that edit other lists, never this one; copy
    // the handles so that a fired power-up stays alive while it is visited.
    const AtomList pieces = _atoms;
    for (const auto& a : pieces) {
        auto* p = dynamic_cast<PowerUp*>(a.get());
        const Tile* t = GameManager::tileAt(a->col, a->row);
        const bool blocked = t && t->blocker();
        // Pieces under a blocker and combined power-ups keep their look while the batch runs.
        if (!blocked && !(p && p->secondaryType)) {
            a->setScaleX(1 - ratio);
            a->setScaleY(1 - ratio);
            a->setAlpha(1 - ratio);
        }
        if (p) {
            // The flag is set before firing, so a power-up goes off once although this loop sees
            // it on every tick.
            if (!p->triggered) {
                p->triggered = true;
                AtomMover::animatePowerUp(*p);
            } else if (p->powerType() == PowerUpKind::ComboSingularitySingularity) {
                singularityCombo = p;
            }
        }
    }
    if (ratio < 1) return;
    // Off the timer before the pieces are handed on, so no further tick can finish the batch a
    // second time.
    destroy();
    // The first piece speaks for the batch. mapData is set by a vertical sweep on the pieces it
    // takes, and those must wait for the rest of their column.
    if (_atoms.empty() || !_atoms.front()->mapData) {
        for (auto& a : _atoms) AtomMover::markAsReady(*a);
        if (singularityCombo) {
            // The pieces pulled in earlier are added after the loop above, so they are reported
            // with the batch but not marked ready here.
            for (auto& g : singularityCombo->gravitatedAtoms) _atoms.push_back(g);
            singularityCombo->gravitatedAtoms.clear();
        }
        AtomMover::onDestroyComplete(*this);
    } else {
        auto sweep = _atoms.front()->mapData;
        // Adds this batch to the sweep's finished count, which is compared with the number of
        // pieces the sweep has taken.
        sweep->currentAtomCount += static_cast<int>(_atoms.size());
        AtomMover::onContinueDestroyComplete(*sweep, this);
    }
}

void AnimationMapData::fallStep(double now) {
    const double dt = std::floor(now - _startTime);
    // The distance grows with the square of the time since the start: acceleration 1000 and 400 ms
    // give 1000 * 160000 / 2000000 = 80. It is measured from the start each time, so uneven ticks
    // do not change the path.
    const double d = LevelConfig::current().timeAcceleration * dt * dt / 2000000.0;
    // Holds the pieces that land on this tick and no earlier ones, so none is reported twice.
    _fallAtoms.clear();
    for (std::size_t i = 0; i < _atoms.size();) {
        Atom& a = *_atoms[i];
        // NaN means the piece has no sideways move. Otherwise x covers the same distance as y,
        // stops at its end and is then switched off.
        if (!std::isnan(a.fallXEnd)) {
            const double x = a.fallXEnd > a.fallXStart ? a.fallXStart + d : a.fallXStart - d;
            const bool reached = a.fallXEnd > a.fallXStart ? x >= a.fallXEnd : x <= a.fallXEnd;
            if (!reached) {
                a.setX(x);
            } else {
                a.setX(a.fallXEnd);
                a.fallXStart = a.fallXEnd = Atom::unset;
            }
        }
        const double y = a.fallYStart + d;
        // A piece does not move up. One that starts at -64 but stands at 0 waits until the
        // distance reaches 64, which lets pieces enter one after another.
        if (y >= a.y()) {
            if (y < a.fallYEnd) {
                a.setY(y);
            } else {
                a.setY(a.fallYEnd);
                _fallAtoms.push_back(_atoms[i]);
                _atoms.erase(_atoms.begin() + static_cast<std::ptrdiff_t>(i));
                // The next piece has slid into index i, so i must not advance.
                continue;
            }
        }
        ++i;
    }
    if (_atoms.empty()) destroy();
    // Landings are reported tick by tick, so one fall batch can report several times before it is
    // empty.
    if (!_fallAtoms.empty()) {
        for (auto& a : _fallAtoms) AtomMover::markAsReady(*a);
        AtomMover::onFallComplete(*this);
    }
}

void AnimationMapData::gravitateStep(double now) {
    const double dt = std::floor(now - _startTime);
    const double d = LevelConfig::current().timeGravitation * dt * dt / 2000000.0;
    // Moves by the distance d in either direction and stops at the target: from 0 to 30 with d =
    // 50 gives 30.
    auto toward = [d](double from, double to) {
        return to >= from ? std::min(to, from + d) : std::max(to, from - d);
    };
    std::shared_ptr<Atom> destination;
    for (std::size_t i = 0; i < _atoms.size();) {
        Atom& a = *_atoms[i];
        const double x = toward(a.fallXStart, a.fallXEnd);
        const double y = toward(a.fallYStart, a.fallYEnd);
        a.setX(x);
        a.setY(y);
        const double dx = std::abs(x - a.fallXEnd);
        // Within 100 of the target column the piece fades with the remaining distance, so 40 gives
        // alpha 0.4. A piece already in that column vanishes at once, and one at alpha 0 stays
        // hidden.
        if (a.alpha() != 0 && dx <= 100) a.setAlpha(dx / 100);
        // Exact comparison works because toward returns the target value itself once it is
        // reached.
        if (x == a.fallXEnd && y == a.fallYEnd) {
            auto dest = a.destination.lock();
            // The target collects the arrivals, and its own destroy batch later adds them to the
            // pieces it reports.
            if (auto* s = dynamic_cast<PowerUp*>(dest.get())) s->gravitatedAtoms.push_back(_atoms[i]);
            destination = dest;
            _atoms.erase(_atoms.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // The effect and the follow-up wait for the last piece.
    if (!_atoms.empty()) return;
    destroy();
    SoundManager::playSound(AssetName::SFX_COMBO_SINGULARITY_SINGULARITY);
    if (auto* screen = GameManager::_gameScreen)
        screen->showInGameComment(DataModel::currentAreaId(), CommentType::COMBO_HAIR_BALL);
    if (destination)
        BlittingManager::addTriggeredAnimation(BlitType::TRIGGER_COMBO_SINGULARITY_SINGULARITY, destination->col,
                                               destination->row);
    if (destination) AtomMover::onGravitateComplete(*this, *destination);
}

void AnimationMapData::swapStep(double now) {
    const double duration = LevelConfig::current().timeSwap;
    const double ratio = duration > 0 ? std::min(1.0, (now - _startTime) / duration) : 1.0;
    if (_atoms.size() != 2) {
        destroy();
        return;
    }
    const double cw = columnPitch(), rh = rowPitch();
    for (int i = 0; i < 2; ++i) {
        Atom& a = *_atoms[i];
        const Atom& b = *_atoms[1 - i];
        // Positions derive from the cells, which must stay unchanged during the swap. From column
        // 2 to 3 with pitch 64, half way is 128 + 32 = 160, and at ratio 1 each piece stands on
        // the other's cell.
        a.setX(a.col * cw + ratio * cw * (b.col - a.col));
        a.setY(a.row * rh + ratio * rh * (b.row - a.row));
    }
    if (ratio < 1) return;
    destroy();
    for (auto& a : _atoms) AtomMover::markAsReady(*a);
    AtomMover::onSwapComplete(*this);
}

// --- the driver --------------------------------------------------------------------

void AtomMover::init(bool reportToEngine) {
    _reportToEngine = reportToEngine;
    for (auto& b : _animationMaps) b->destroy();
    _animationMaps.clear();
    _blastMapsH.clear();
    _blastMapsV.clear();
    // Timers are made once and reused. The blast periods are read from the level configuration at
    // that moment and stay until reset drops the timers.
    if (!_animationTimer) _animationTimer = std::make_unique<rt::Timer>(ANIMATION_PERIOD_MS);
    if (!_blastTimerH) _blastTimerH = std::make_unique<rt::Timer>(LevelConfig::current().timeHBlast);
    if (!_blastTimerV) _blastTimerV = std::make_unique<rt::Timer>(LevelConfig::current().timeVBlast);
    _animationTimer->stop();
    _blastTimerH->stop();
    _blastTimerV->stop();
}

void AtomMover::animateAtoms(MoveKind kind, AtomList atoms) {
    if (!_animationTimer) init(_reportToEngine);
    auto batch = std::make_shared<AnimationMapData>(kind, std::move(atoms), rt::getTimer(), _animationTimer.get());
    batch->start();
    // Traced after start, so the cells shown are those left once queued power-ups have been taken
    // out.
    if (EngineTrace::on()) {
        rt::json::Value cells = rt::json::Value::array();
        for (const auto& a : batch->atoms()) cells.push_back({a->col, a->row});
        EngineTrace::emit({{"event", "batch"}, {"kind", moveKindName(kind)}, {"cells", cells}});
    }
    if (!batch->attached()) return;
    _animationMaps.push_back(batch);
    // The timer runs only while there are batches; onAnimationComplete stops it when the last one
    // is removed.
    if (!_animationTimer->running()) _animationTimer->start();
}

// Called by destroyStep on the first tick that meets an untriggered power-up. The kind decides
// which pieces go and whether they go as one batch or cell by cell in a sweep.
void AtomMover::animatePowerUp(PowerUp& powerUp) {
    if (firePowerUp) {
        firePowerUp(powerUp);
        return;
    }
    auto* screen = GameManager::_gameScreen;
    auto comment = [screen](const char* kind) {
        if (screen) screen->showInGameComment(DataModel::currentAreaId(), kind);
    };
    auto effect = [&powerUp](const char* kind) {
        BlittingManager::addTriggeredAnimation(kind, powerUp.col, powerUp.row);
    };
    if (EngineTrace::on())
        EngineTrace::emit({{"event", "fire"}, {"kind", kindCode(powerUp.powerType())}, {"cell", {powerUp.col, powerUp.row}}});
    switch (powerUp.powerType()) {
    case PowerUpKind::BlastHorizontal:
    case PowerUpKind::BlastVertical:
        SoundManager::playSound(AssetName::SFX_TRIGGER_BLAST);
        effect(powerUp.powerType() == PowerUpKind::BlastHorizontal ? BlitType::TRIGGER_BLAST_HORIZONTAL
                                                                    : BlitType::TRIGGER_BLAST_VERTICAL);
        startBlastRoutine(powerUp);
        break;
    case PowerUpKind::Unstable:
        effect(BlitType::TRIGGER_UNSTABLE);
        GameManager::startBatch(MoveKind::Destroy, powerUp.getDestroyAtoms());
        break;
    case PowerUpKind::Singularity:
        SoundManager::playSound(AssetName::SFX_TRIGGER_SINGULARITY);
        comment(CommentType::USE_HAIR_BALL);
        effect(BlitType::TRIGGER_SINGULARITY);
        GameManager::startBatch(MoveKind::Destroy, powerUp.getDestroyAtoms());
        break;
    case PowerUpKind::ComboBlast:
        SoundManager::playSound(AssetName::SFX_COMBO_BLAST_BLAST);
        comment(CommentType::COMBO);
        effect(BlitType::TRIGGER_BLAST_HORIZONTAL);
        effect(BlitType::TRIGGER_BLAST_VERTICAL);
        startBlastRoutine(powerUp);
        break;
    case PowerUpKind::ComboBlastUnstable: {
        SoundManager::playSound(AssetName::SFX_COMBO_BLAST_UNSTABLE);
        comment(CommentType::COMBO);
        AtomList destroy;
        QueueList queue;
        UnstablePowerUp::getBlastComboAtoms(powerUp, destroy, queue);
        // All converted blasts as one entry, taken after every other one.
        GameManager::queueAtFront(queue.empty() ? AtomList{} : std::move(queue.front()));
        effect(BlitType::TRIGGER_COMBO_BLAST_UNSTABLE);
        GameManager::startBatch(MoveKind::Destroy, std::move(destroy));
        // The diagonals are already on their way; the carrier now becomes a blast pair and fires
        // again to sweep its row and column. That case does not call back here, so the recursion
        // ends after one step.
        powerUp.setComboType(PowerUpKind::ComboBlast);
        animatePowerUp(powerUp);
        break;
    }
    case PowerUpKind::ComboBlastSingularity: {
        SoundManager::playSound(AssetName::SFX_COMBO_BLAST_SINGULARITY);
        comment(CommentType::COMBO_HAIR_BALL);
        effect(BlitType::TRIGGER_UNSTABLE);
        AtomList destroy;
        SingularityPowerUp::getDestroyAtomsFromBlastCombo(powerUp, destroy);
        GameManager::startBatch(MoveKind::Destroy, std::move(destroy));
        break;
    }
    case PowerUpKind::ComboUnstableUnstable: {
        SoundManager::playSound(AssetName::SFX_COMBO_UNSTABLE_UNSTABLE);
        comment(CommentType::COMBO);
        effect(BlitType::TRIGGER_COMBO_UNSTABLE_UNSTABLE);
        AtomList destroy;
        QueueList queue;
        UnstablePowerUp::getDestroyAtomsFromUnstableCombo(powerUp, destroy, queue);
        // Separate entries let the converted pieces be taken from the queue one by one, whereas
        // the blast combination queues its pieces together.
        for (auto& entry : queue) GameManager::queueAtEnd(std::move(entry));
        GameManager::startBatch(MoveKind::Destroy, std::move(destroy));
        break;
    }
    case PowerUpKind::ComboUnstableSingularity: {
        comment(CommentType::COMBO_HAIR_BALL);
        effect(BlitType::TRIGGER_UNSTABLE);
        AtomList destroy;
        SingularityPowerUp::getDestroyAtomsFromUnstableCombo(powerUp, destroy);
        GameManager::startBatch(MoveKind::Destroy, std::move(destroy));
        break;
    }
    case PowerUpKind::ConvertUnstableUnstable:
    case PowerUpKind::ConvertUnstableSingularity: {
        effect(BlitType::TRIGGER_UNSTABLE);
        AtomList destroy;
        UnstablePowerUp::getDestroyAtomsFromConvert(powerUp, destroy);
        GameManager::startBatch(MoveKind::Destroy, std::move(destroy));
        break;
    }
    default: break;  // a combined singularity pair ends through its pull
    }
}

void AtomMover::startBlastRoutine(PowerUp& powerUp) {
    if (!_blastTimerH) init(_reportToEngine);
    auto make = [&](bool horizontal) {
        auto sweep = std::make_shared<PowerUpMapData>();
        sweep->col = powerUp.col;
        sweep->row = powerUp.row;
        sweep->horizontal = horizontal;
        rt::Timer* timer = horizontal ? _blastTimerH.get() : _blastTimerV.get();
        // The timer is shared by the sweeps of one direction and may have been counting for a
        // while. A sweep added at count 7 has travelled 2 cells at count 9.
        sweep->startCount = timer->currentCount();
        std::weak_ptr<PowerUpMapData> weak = sweep;
        auto cb = rt::Callback::fromFunction([weak, timer](rt::Event&) {
            if (auto s = weak.lock()) onAtomBlastTime(*s, *timer);
        });
        timer->addEventListener(rt::TimerEvent::TIMER, cb);
        // Keeps the exact callback that was added, since the timer needs the same one to remove
        // it.
        sweep->detach = [timer, cb] { timer->removeEventListener(rt::TimerEvent::TIMER, cb); };
        (horizontal ? _blastMapsH : _blastMapsV).push_back(sweep);
        if (!timer->running()) timer->start();
    };
    if (powerUp.powerType() == PowerUpKind::ComboBlast) {
        make(true);
        make(false);
    } else {
        // Any kind other than BlastVertical sweeps along the row.
        make(powerUp.powerType() != PowerUpKind::BlastVertical);
    }
}

// One step of a sweep: the two cells at distance d on either side of the start are hit, and what
// they hold goes into a new destroy batch.
void AtomMover::onAtomBlastTime(PowerUpMapData& sweep, rt::Timer& timer) {
    // The owning handle is looked up because vertical pieces need it in mapData. It also keeps the
    // sweep alive when the end of this function removes it from its list.
    auto hold = std::shared_ptr<PowerUpMapData>();
    for (auto& s : sweep.horizontal ? _blastMapsH : _blastMapsV)
        if (s.get() == &sweep) hold = s;
    const int d = timer.currentCount() - sweep.startCount;
    const int cols = GameManager::_totalCols, rows = GameManager::_totalRows;
    // From column 3 at distance 1 a horizontal sweep hits columns 2 and 4; a vertical one changes
    // the row instead.
    const int positions[2][2] = {
        {sweep.horizontal ? sweep.col - d : sweep.col, sweep.horizontal ? sweep.row : sweep.row - d},
        {sweep.horizontal ? sweep.col + d : sweep.col, sweep.horizontal ? sweep.row : sweep.row + d}};
    AtomList taken;
    for (const auto& p : positions) {
        // One end may have left the board while the other still has cells to cross.
        if (p[0] < 0 || p[1] < 0 || p[0] >= cols || p[1] >= rows) continue;
        const AtomPtr& a = GameManager::_atoms[p[0]][p[1]];
        auto* pu = dynamic_cast<PowerUp*>(a.get());
        // Empty cells, pieces already busy, queued power-ups and droppers let the sweep pass
        // without being taken.
        if (!a || !a->ready() || (pu && pu->queued) || Atom::isDropper(*a)) continue;
        a->destroyTile = GameManager::_tiles[p[0]][p[1]];
        a->assignedMultiplier = ScoreManager::cascadeMultiplier();
        a->destroyType = DestroyType::POWER_UP;
        // Routes the piece's end through onContinueDestroyComplete. Horizontal hits leave it
        // unset, so their batches report on their own.
        if (!sweep.horizontal) a->mapData = hold;
        taken.push_back(a);
    }
    ScoreManager::setBlastScore(static_cast<int>(taken.size()));
    // Smoke is handled on both cells even when no piece was taken there.
    for (const auto& p : positions)
        if (p[0] >= 0 && p[1] >= 0 && p[0] < cols && p[1] < rows) TileManager::processSmoke(GameManager::tileAt(p[0], p[1]));
    if (!taken.empty()) {
        // The base score is given once per sweep, at its first hit.
        if (!sweep.isBaseScoreSet) {
            ScoreManager::setBlastBaseScore();
            sweep.isBaseScoreSet = true;
        }
        // Recorded before the batch starts and before taken is moved away: the sweep is complete
        // when its finished count reaches this list's size.
        if (!sweep.horizontal) sweep.atoms.insert(sweep.atoms.end(), taken.begin(), taken.end());
        GameManager::startBatch(MoveKind::Destroy, std::move(taken));
    }
    // Stops once both ends are off the board: with 9 columns and a start at column 2, the left end
    // is out at distance 3 and the right one at 7, so it stops at 7.
    const bool stop = sweep.horizontal ? (sweep.col - d <= -1 && sweep.col + d >= cols)
                                       : (sweep.row - d <= -1 && sweep.row + d >= rows);
    if (stop) {
        sweep.hasStopped = true;
        sweep.detach();
        // Covers a sweep whose batches have all finished already. If some are still shrinking, the
        // last of them closes the sweep.
        onContinueDestroyComplete(sweep, nullptr);
    }
}

// A vertical sweep stays in its list until its last piece is gone, so it holds this back even
// after its timer listener is removed.
bool AtomMover::isCascadingDone() { return _animationMaps.empty() && _blastMapsH.empty() && _blastMapsV.empty(); }

void AtomMover::onAnimationComplete(AnimationMapData& batch) {
    auto it = std::find_if(_animationMaps.begin(), _animationMaps.end(),
                           [&](const std::shared_ptr<AnimationMapData>& b) { return b.get() == &batch; });
    // A batch no longer in the list is ignored.
    if (it == _animationMaps.end()) return;
    _animationMaps.erase(it);
    if (_animationMaps.empty() && _animationTimer) _animationTimer->stop();
}

void AtomMover::report(BatchEnd what, AtomList& atoms, MoveKind kind) {
    GameManager::onBatchEnd(_reportToEngine ? what : BatchEnd::Idle, atoms, kind);
}

void AtomMover::onSwapComplete(AnimationMapData& batch) {
    // Removing the batch from the list may release its last owner, while its pieces are still
    // needed for the report.
    auto keep = batch.shared_from_this();
    onAnimationComplete(batch);
    report(BatchEnd::Swap, batch.atoms(), batch.type());
}

void AtomMover::onDestroyComplete(AnimationMapData& batch) {
    auto keep = batch.shared_from_this();
    // Removed before the report, so the finished batch no longer counts as running when
    // GameManager is told.
    onAnimationComplete(batch);
    report(BatchEnd::Destroy, batch.atoms(), batch.type());
}

void AtomMover::onFallComplete(AnimationMapData& batch) {
    auto keep = batch.shared_from_this();
    // The batch stays listed while some pieces are still falling.
    if (batch.atoms().empty()) onAnimationComplete(batch);
    AtomList landed = batch.fallAtoms();
    report(BatchEnd::Fall, landed, batch.type());
}

void AtomMover::onGravitateComplete(AnimationMapData& batch, Atom& destination) {
    auto keep = batch.shared_from_this();
    onAnimationComplete(batch);
    // The destroy batch of the pair starts before the Idle report, so the board does not look
    // settled in between.
    if (auto* s = dynamic_cast<PowerUp*>(&destination); s && s->singularityComboAtoms)
        animateAtoms(MoveKind::Destroy, s->singularityComboAtoms(*s));
    AtomList none;
    report(BatchEnd::Idle, none, batch.type());
}

void AtomMover::onContinueDestroyComplete(PowerUpMapData& sweep, AnimationMapData* batch) {
    std::shared_ptr<AnimationMapData> keep = batch ? batch->shared_from_this() : nullptr;
    if (batch) onAnimationComplete(*batch);
    // Horizontal sweeps come here when they run off the board; their pieces have been reported by
    // their own batches or will be.
    if (sweep.horizontal) {
        std::erase_if(_blastMapsH, [&](const std::shared_ptr<PowerUpMapData>& s) { return s.get() == &sweep; });
        if (_blastMapsH.empty() && _blastTimerH) _blastTimerH->stop();
    } else if (sweep.hasStopped && sweep.currentAtomCount == static_cast<int>(sweep.atoms.size())) {
        auto self = std::find_if(_blastMapsV.begin(), _blastMapsV.end(),
                                 [&](const std::shared_ptr<PowerUpMapData>& s) { return s.get() == &sweep; });
        // The list entry and the pieces' mapData are both given up below, and this handle keeps
        // the sweep valid until then.
        std::shared_ptr<PowerUpMapData> hold = self != _blastMapsV.end() ? *self : nullptr;
        std::erase_if(_blastMapsV, [&](const std::shared_ptr<PowerUpMapData>& s) { return s.get() == &sweep; });
        if (_blastMapsV.empty() && _blastTimerV) _blastTimerV->stop();
        AtomList hit = sweep.atoms;
        for (auto& a : hit) {
            // destroyStep left these pieces unmarked, so it is done here for the whole column,
            // which is then reported once instead of pair by pair.
            markAsReady(*a);
            // Sweep and pieces hold each other; clearing this side breaks the ring so that both
            // can be freed.
            a->mapData.reset();
        }
        report(BatchEnd::Destroy, hit, MoveKind::Destroy);
        return;
    }
    AtomList none;
    // Reached after a horizontal sweep, or when a vertical one still travels or waits for pieces:
    // with 6 taken and 4 finished it reports Idle.
    report(BatchEnd::Idle, none, MoveKind::Destroy);
}

// Ends everything at once without reporting and without marking pieces ready, so the caller has to
// deal with the pieces it interrupts.
void AtomMover::stopAnimating() {
    if (_animationTimer) _animationTimer->stop();
    for (auto& b : _animationMaps) b->destroy();
    _animationMaps.clear();
    if (_blastTimerH) _blastTimerH->stop();
    for (auto& s : _blastMapsH) s->detach();
    _blastMapsH.clear();
    if (_blastTimerV) _blastTimerV->stop();
    for (auto& s : _blastMapsV) {
        // Frees the pieces from their sweep before the list is cleared, since the two would
        // otherwise keep each other alive.
        for (auto& a : s->atoms) a->mapData.reset();
        s->detach();
    }
    _blastMapsV.clear();
}

void AtomMover::reset() {
    // Must come first: batches and sweeps hold plain pointers to the timers and use them to remove
    // their listeners.
    stopAnimating();
    _animationTimer.reset();
    _blastTimerH.reset();
    _blastTimerV.reset();
    _reportToEngine = false;
}

} // namespace quarklab
