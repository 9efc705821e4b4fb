/*
 * Turns pointer events into button states, shows them as frames of a clip and announces them.
 * After the clip's first arrival on a stage, the four pointer handlers update the inside and
 * pressed flags, choose a state and hand it to setState(); displayState() then moves the clip and
 * raises the event. Since the flags carry over between handlers, a state depends on the events
 * before it as well as on the current one.
 */
#include "services/systemDialogueService/stretchButton/SimpleButton.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Stage.hpp"
#include "services/systemDialogueService/stretchButton/events/SimpleButtonEvent.hpp"

namespace services::systemDialogueService::stretchButton {

using events::SimpleButtonEvent;

SimpleButton::SimpleButton(std::shared_ptr<rt::DisplayObject> clip, std::function<void()> callback,
                           std::string upLabel, std::string downLabel, std::string overLabel,
                           std::string disabledLabel)
    : clip_(std::move(clip)),
      callback_(std::move(callback)),
      upLabel_(std::move(upLabel)),
      downLabel_(std::move(downLabel)),
      overLabel_(std::move(overLabel)),
      disabledLabel_(std::move(disabledLabel)) {
    // Without a clip there is no arrival to wait for, and startPointerListeners() returns at once.
    if (!clip_) return;
    clip_->addEventListener(rt::Event::ADDED_TO_STAGE, this, &SimpleButton::onAddedToStage);
    waitingForStage_ = true;
}

SimpleButton::~SimpleButton() {
    // The clip is shared and may outlive the button, so listeners bound to this object have to
    // come off here.
    stopPointerListeners();
    if (clip_ && waitingForStage_) clip_->removeEventListener(rt::Event::ADDED_TO_STAGE, this, &SimpleButton::onAddedToStage);
}

void SimpleButton::onAddedToStage(rt::Event& event) {
    // The clip's own arrival, not that of a child of it.
    if (event.target() != clip_.get()) return;
    // Arrival counts once: taking the clip off the stage and putting it back does not raise READY
    // again.
    clip_->removeEventListener(rt::Event::ADDED_TO_STAGE, this, &SimpleButton::onAddedToStage);
    waitingForStage_ = false;
    onFirstArrival();
}

void SimpleButton::onFirstArrival() {
    startPointerListeners();
    // Before the first pointer event the state is empty, so this sets a frame but raises nothing
    // ahead of READY.
    displayState();
    raise(SimpleButtonEvent::READY);
}

void SimpleButton::startPointerListeners() {
    // The flag keeps enable() on a button that already listens from registering the handlers
    // twice.
    if (!clip_ || listening_) return;
    listening_ = true;
    clip_->addEventListener(rt::MouseEvent::ROLL_OVER, this, &SimpleButton::onRollOver);
    clip_->addEventListener(rt::MouseEvent::ROLL_OUT, this, &SimpleButton::onRollOut);
    if (rt::Stage* stage = clip_->stage()) {
        stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &SimpleButton::onStageDown);
        stage->addEventListener(rt::MouseEvent::MOUSE_UP, this, &SimpleButton::onStageUp);
        listenedStage_ = stage->handle();
    }
}

void SimpleButton::stopPointerListeners() {
    if (!listening_) return;
    listening_ = false;
    clip_->removeEventListener(rt::MouseEvent::ROLL_OVER, this, &SimpleButton::onRollOver);
    clip_->removeEventListener(rt::MouseEvent::ROLL_OUT, this, &SimpleButton::onRollOut);
    if (auto stage = listenedStage_.lock()) {
        stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &SimpleButton::onStageDown);
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &SimpleButton::onStageUp);
    }
    listenedStage_.reset();
}

void SimpleButton::onStageDown(rt::Event&) {
    // A press counts as held only when it began inside. After a press outside, rolling onto the
    // clip therefore gives ROLL_IN, not DRAG_IN.
    pressed_ = inside_;
    setState(inside_ ? SimpleButtonEvent::MOUSE_DOWN : SimpleButtonEvent::ROLL_OUT);
}

void SimpleButton::onStageUp(rt::Event&) {
    pressed_ = false;
    // Example: press inside (MOUSE_DOWN, down frame), roll out (DRAG_OUT, over frame), release
    // there: RELEASE_OUTSIDE, up frame.
    setState(inside_ ? SimpleButtonEvent::RELEASE_INSIDE : SimpleButtonEvent::RELEASE_OUTSIDE);
}

void SimpleButton::onRollOver(rt::Event&) {
    inside_ = true;
    setState(pressed_ ? SimpleButtonEvent::DRAG_IN : SimpleButtonEvent::ROLL_IN);
}

void SimpleButton::onRollOut(rt::Event&) {
    inside_ = false;
    setState(pressed_ ? SimpleButtonEvent::DRAG_OUT : SimpleButtonEvent::ROLL_OUT);
}

void SimpleButton::setState(const char* state) {
    // There is no comparison with the old state, so two presses outside in a row raise ROLL_OUT
    // twice.
    state_ = state;
    displayState();
}

// Folds the states into three frames. ROLL_OUT, RELEASE_OUTSIDE and the empty starting state fall
// through to the up label.
std::string SimpleButton::labelFor(const std::string& state) const {
    if (state == SimpleButtonEvent::RELEASE_INSIDE || state == SimpleButtonEvent::ROLL_IN ||
        state == SimpleButtonEvent::DRAG_OUT)
        return overLabel_;
    if (state == SimpleButtonEvent::MOUSE_DOWN || state == SimpleButtonEvent::DRAG_IN) return downLabel_;
    return upLabel_;
}

void SimpleButton::displayState() {
    // While disabled, state_ is left alone and no event is raised, so enable() can show the last
    // state again.
    if (!enabled_) {
        moveToFrame(disabledLabel_);
        return;
    }
    moveToFrame(labelFor(state_));
    if (!state_.empty()) raise(state_);
}

void SimpleButton::moveToFrame(const std::string& label) {
    // A clip that is not a MovieClip has no frames to move to; the state's event is still raised.
    if (auto* clip = dynamic_cast<rt::MovieClip*>(clip_.get())) clip->gotoAndStop(label);
}

void SimpleButton::raise(const std::string& type) {
    // The event lives on the stack and holds a plain pointer to the button, so a clone kept by a
    // listener must not be used to reach the button after its destruction.
    SimpleButtonEvent event(type, this);
    dispatchEvent(event);
}

void SimpleButton::enable() {
    enabled_ = true;
    startPointerListeners();
    displayState();
}

void SimpleButton::disable() {
    // Cleared before displayState(), which reads it to choose the disabled frame.
    enabled_ = false;
    stopPointerListeners();
    displayState();
}

// Shows no frame and raises no event. The button still holds the clip afterwards, so buttonMCRef()
// stays valid.
void SimpleButton::destruct() {
    enabled_ = false;
    pressed_ = false;
    stopPointerListeners();
    if (clip_)
        if (auto* parent = clip_->parent()) parent->removeChild(clip_.get());
}

} // namespace services::systemDialogueService::stretchButton
