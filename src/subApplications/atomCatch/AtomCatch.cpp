/*
 * Runs a catching game in rounds: atoms fall, the pointer moves a flask, and atoms that cross the
 * rim close enough to it score. userInit builds the layers, startLevel draws the spawn places and
 * starts the timer, mainLoop advances the round by one tick per call, and endRound reports the
 * result. playing_ gates both the loop and the pointer, so neither acts outside a round. Missing
 * art is replaced by empty sprites or left out.
 */
#include "subApplications/atomCatch/AtomCatch.hpp"

#include <algorithm>
#include <cmath>

#include "base/DebugOutput.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/sound/SoundManager.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/sound/Sound.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "subApplications/atomCatch/AtomCatchConfig.hpp"
#include "subApplications/atomCatch/AtomCatchRules.hpp"

namespace atomCatch {

namespace {
using services::assetLoaderService::interfaces::IAssetLoaderObject;
const char* kSounds[] = {"catch", "golden", "miss", "start", "won", "lost"};
} // namespace

// The callbacks are kept as fields because the same ones are needed again to take the listeners
// off.
AtomCatch::AtomCatch() {
    moveListener_ = guardedCallback([this](rt::Event& e) { pointerMoved(e); });
    stageListener_ = guardedCallback([this](rt::Event& e) { fitToStage(&e); });
    // The view places the game after adding it: the fit follows every frame,
    // and is there from the moment the game is on the stage, before any of
    // its screens sizes itself against it.
    addEventListener(rt::Event::ENTER_FRAME, stageListener_);
    addEventListener(rt::Event::ADDED_TO_STAGE, stageListener_);
}

AtomCatch::~AtomCatch() {
    base::clearAccessorSlots(*this);
    removeEventListener(rt::Event::ENTER_FRAME, stageListener_);
    removeEventListener(rt::Event::ADDED_TO_STAGE, stageListener_);
    if (field_) {
        field_->removeEventListener(rt::MouseEvent::MOUSE_MOVE, moveListener_);
        field_->removeEventListener(rt::MouseEvent::MOUSE_DOWN, moveListener_);
    }
}

// Null when the asset object is no loader group or the class yields no display object; the callers
// each test for that.
std::shared_ptr<rt::DisplayObject> AtomCatch::art(const std::string& className) const {
    auto group = std::dynamic_pointer_cast<IAssetLoaderObject>(assetObject());
    return group ? group->getAsset(PLAY_ART, className).as<rt::DisplayObject>() : nullptr;
}

void AtomCatch::userInit() {
    setGameFrameworkConfig(std::make_shared<AtomCatchConfig>());
    // The play field lies under every screen of the framework.
    playLayer_ = std::make_shared<rt::Sprite>();
    playLayer_->setName("playLayer");
    field_ = std::make_shared<rt::Sprite>();
    field_->setName("playField");
    if (auto background = art("PlayField")) field_->addChild(background);
    // The field takes the pointer everywhere (a fill of alpha 0 still hits).
    auto& g = field_->graphics();
    // The night blue around the field, where the stage is not 4:3.
    g.beginFill(0x0B1A4A);
    // Reaches 2000 units past the 800 by 600 field on every side: x from -2000 to 2800, y from
    // -2000 to 2600.
    g.drawRect(-2000, -2000, 4800, 4600);
    g.endFill();
    field_->addEventListener(rt::MouseEvent::MOUSE_MOVE, moveListener_);
    field_->addEventListener(rt::MouseEvent::MOUSE_DOWN, moveListener_);
    atomLayer_ = std::make_shared<rt::Sprite>();
    atomLayer_->setName("atoms");
    // Atoms and flask ignore the mouse, so pointer events reach the field beneath them.
    atomLayer_->setMouseEnabled(false);
    atomLayer_->setMouseChildren(false);
    flask_ = art("Flask");
    // The empty sprite keeps flask_ set, since the round's methods use it without a test.
    if (!flask_) flask_ = std::make_shared<rt::Sprite>();
    flask_->setName("flask");
    flask_->setVisible(false);
    flask_->setX(400);
    flask_->setY(Rules::kCatchY);
    if (auto* sprite = dynamic_cast<rt::Sprite*>(flask_.get())) {
        sprite->setMouseEnabled(false);
        sprite->setMouseChildren(false);
    }
    // Later children are drawn on top: field, then atoms, then flask.
    playLayer_->addChild(field_);
    playLayer_->addChild(atomLayer_);
    playLayer_->addChild(flask_);
    addChild(playLayer_);
}

// Tried again at each round until there is a sound manager; from then on the sounds are registered
// once only.
void AtomCatch::addSounds() {
    if (soundsAdded_ || !soundManager()) return;
    soundsAdded_ = true;
    auto group = std::dynamic_pointer_cast<IAssetLoaderObject>(assetObject());
    if (!group) return;
    for (const char* name : kSounds)
        if (auto sound = group->getAsset(name).as<rt::Sound>()) soundManager()->addSound(sound, name);
}

void AtomCatch::play(const char* sound) {
    if (soundManager()) soundManager()->playSound(sound, 0.8);
}

void AtomCatch::startLevel() {
    addSounds();
    clearAtoms();
    tick_ = 0;
    nextAtom_ = 0;
    caught_ = 0;
    playing_ = true;
    flask_->setX(400);
    flask_->setVisible(true);
    rewardData()->setValue(AtomCatchConfig::CAUGHT, 0);
    rewardData()->setValue(AtomCatchConfig::TIME_LEFT, Rules::kRoundTicks * Rules::kTickMs / 1000);
    std::string where;
    // All places are drawn before the first tick, one per atom, and spawn later reads them by atom
    // number.
    spawnXs_.clear();
    for (int i = 0; i < Rules::atomCount(); ++i) {
        spawnXs_.push_back(Rules::spawnX(rt::random()));
        where += (i ? "," : "") + rt::numberToString(spawnXs_.back());
    }
    play("start");
    base::debugOutput("[AtomCatch] round started: atoms at " + where);
    startTimer();
}

// The index must be below the atom count, as spawnXs_ holds just that many places.
void AtomCatch::spawn(int index) {
    auto view = art(Rules::golden(index) ? "AtomGold" : "AtomBlue");
    if (!view) view = std::make_shared<rt::Sprite>();
    view->setName("atom" + std::to_string(index));
    view->setX(spawnXs_[static_cast<std::size_t>(index)]);
    view->setY(Rules::kSpawnY);
    atomLayer_->addChild(view);
    atoms_.push_back({index, view});
}

void AtomCatch::mainLoop(rt::Event&) {
    if (!playing_) return;
    // Counted first, so the first call is tick 1. The loop below spawns every atom that is due,
    // several at once if they share a tick, and new atoms already fall in this same call.
    ++tick_;
    while (nextAtom_ < Rules::atomCount() && Rules::spawnTick(nextAtom_) <= tick_) spawn(nextAtom_++);
    for (auto it = atoms_.begin(); it != atoms_.end();) {
        const double before = it->view->y();
        const double y = before + Rules::kFallPerTick;
        it->view->setY(y);
        // Tests for crossing the rim, not for standing on it, so a fall step that jumps over the
        // exact height still counts. With a rim at 500 and a step of 7, the move from 497 to 504
        // is the one chance; from 504 to 511 the atom has passed.
        const bool atRim = before < Rules::kCatchY && y >= Rules::kCatchY;
        if (atRim && std::abs(it->view->x() - flask_->x()) <= Rules::kCatchHalfWidth) {
            ++caught_;
            const bool gold = Rules::golden(it->index);
            rewardData()->addToScore(gold ? Rules::kGoldenPoints : Rules::kPoints);
            rewardData()->setValue(AtomCatchConfig::CAUGHT, caught_);
            play(gold ? "golden" : "catch");
            atomLayer_->removeChild(it->view.get());
            // erase returns the next atom, so the step at the loop's end must be skipped.
            it = atoms_.erase(it);
            continue;
        }
        if (y >= Rules::kMissY) {
            play("miss");
            atomLayer_->removeChild(it->view.get());
            it = atoms_.erase(it);
            continue;
        }
        ++it;
    }
    // Updates the time about once a second: a tick of 40 ms, say, would give 1000 / 40 = 25, so
    // every 25th tick. The tick length must not exceed 1000, or the whole-number division gives 0
    // as the divisor.
    if (tick_ % (1000 / Rules::kTickMs) == 0)
        rewardData()->setValue(AtomCatchConfig::TIME_LEFT, (Rules::kRoundTicks - tick_) * Rules::kTickMs / 1000);
    // Comes after the atom loop because ending the round empties atoms_, which would break the
    // iterator.
    if (tick_ >= Rules::kRoundTicks) endRound();
}

void AtomCatch::endRound() {
    playing_ = false;
    flask_->setVisible(false);
    const bool won = caught_ >= Rules::kCaughtToWin;
    // The outcome is stored before onGameEnd hands over to the framework.
    rewardData()->setGameWasWon(won);
    play(won ? "won" : "lost");
    base::debugOutput("[AtomCatch] round over: caught " + std::to_string(caught_) + ", score " +
                      std::to_string(rewardData()->getScore()) + (won ? ", won" : ", lost"));
    // The round's result goes out before the trophy request, which the
    // server answers from it.
    if (transportHTTPHelper())
        transportHTTPHelper()->makeRPCCall(gameFrameworkConfig()->getProgressStats_phpFunction(),
                                           gameBase::RpcArgs{{"caught", double(caught_)},
                                                             {"score", double(rewardData()->getScore())}});
    onGameEnd(false);
}

// Reached from endRound as well as from a quit, so it repeats the stop; doing so twice changes
// nothing. The base's part runs last, when the field is already empty.
void AtomCatch::onGameEnd(bool isCalledFromInfoBar) {
    playing_ = false;
    flask_->setVisible(false);
    // A quit round's atoms go with it: nothing stands still under the end
    // screen.
    clearAtoms();
    GameBase::onGameEnd(isCalledFromInfoBar);
}

void AtomCatch::pointerMoved(rt::Event& event) {
    auto* mouse = dynamic_cast<rt::MouseEvent*>(&event);
    if (!mouse || !playing_) return;
    // Positions beyond the field's edges are held at the edge, so the flask cannot leave it.
    flask_->setX(std::clamp(mouse->localX, Rules::kFieldLeft, Rules::kFieldRight));
}

// Scales the 800 by 600 field to the largest size that fits and centres it. A stage of 1000 by 600
// gives min(1.25, 1) = 1 and the corner (100, 0); 400 by 600 gives 0.5 and (0, 150). Without a
// stage or with an empty one the last fit stays.
void AtomCatch::fitToStage(rt::Event*) {
    rt::Stage* on = stage();
    if (!on || on->stageWidth() <= 0 || on->stageHeight() <= 0) return;
    const double scale = std::min(on->stageWidth() / 800.0, on->stageHeight() / 600.0);
    const rt::Point corner{(on->stageWidth() - 800 * scale) / 2, (on->stageHeight() - 600 * scale) / 2};
    // x and y count in the parent's coordinates, so the stage corner is converted first.
    const rt::Point at = parent() ? parent()->globalToLocal(corner) : corner;
    setScaleX(scale);
    setScaleY(scale);
    setX(at.x);
    setY(at.y);
}

// With no atoms the layer is not touched, so this may run before userInit has made it.
void AtomCatch::clearAtoms() {
    for (const auto& atom : atoms_) atomLayer_->removeChild(atom.view.get());
    atoms_.clear();
}

void AtomCatch::cleanupGame() {
    playing_ = false;
    clearAtoms();
    // The accessor's fields are process-wide: they must not outlive the
    // modules they hold (the core clears only its services' and utilities').
    base::clearAccessorSlots(*this);
    // The field is missing if the game ends before userInit. The stage listeners stay on until the
    // destructor.
    if (field_) {
        field_->removeEventListener(rt::MouseEvent::MOUSE_MOVE, moveListener_);
        field_->removeEventListener(rt::MouseEvent::MOUSE_DOWN, moveListener_);
    }
}

} // namespace atomCatch
