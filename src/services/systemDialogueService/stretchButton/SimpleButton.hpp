#pragma once
// A button over a clip whose frames carry the labels of its four states
// ("up", "over", "down", "disabled" unless others are given). Pointer
// events move the clip to the state's frame, and every change of state is
// raised as a SimpleButtonEvent on the button itself (a plain dispatcher:
// these events do not travel over the bus).
//
// The button is inactive until its clip first reaches a stage; it then
// listens for roll-over and roll-out on the clip and for presses and
// releases on the stage, so a release anywhere is seen:
//
//   press on the stage      inside -> MOUSE_DOWN (pressed)   outside -> ROLL_OUT
//   release on the stage    inside -> RELEASE_INSIDE         outside -> RELEASE_OUTSIDE
//   roll-over on the clip   pressed -> DRAG_IN               else ROLL_IN   (inside)
//   roll-out of the clip    pressed -> DRAG_OUT              else ROLL_OUT  (outside)
//
// The owner runs the callback; the button only keeps it.

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "services/systemDialogueService/stretchButton/interfaces/ISimpleButton.hpp"

namespace services::systemDialogueService::stretchButton {

class SimpleButton : public rt::EventDispatcher, public interfaces::ISimpleButton {
public:
    SimpleButton(std::shared_ptr<rt::DisplayObject> clip, std::function<void()> callback, std::string upLabel = "up",
                 std::string downLabel = "down", std::string overLabel = "over",
                 std::string disabledLabel = "disabled");
    ~SimpleButton() override;

    SimpleButton(const SimpleButton&) = delete;
    SimpleButton& operator=(const SimpleButton&) = delete;

    // Sets the flag, starts the pointer listeners and shows the last state
    // again, raising its event once more.
    void enable() override;
    // Stops the pointer listeners and shows the disabled frame.
    void disable() override;
    bool isEnabled() const override { return enabled_; }
    // Clears the flags, stops the listeners and takes the clip off its
    // parent.
    void destruct() override;

    const std::shared_ptr<rt::DisplayObject>& buttonMCRef() const { return clip_; }
    const std::function<void()>& callback() const { return callback_; }
    // The current state: one of the event types, empty before the first.
    const std::string& state() const { return state_; }

protected:
    // The clip's first arrival on a stage: listeners, state display, READY.
    virtual void onFirstArrival();
    // Moves the display to the frame of the label.
    virtual void moveToFrame(const std::string& label);

    // Shows the state's frame (the disabled frame while disabled) and raises
    // the state's event.
    void displayState();
    void startPointerListeners();
    void stopPointerListeners();
    void raise(const std::string& type);

private:
    void onAddedToStage(rt::Event& event);
    void onStageDown(rt::Event& event);
    void onStageUp(rt::Event& event);
    void onRollOver(rt::Event& event);
    void onRollOut(rt::Event& event);
    void setState(const char* state);
    std::string labelFor(const std::string& state) const;

    std::shared_ptr<rt::DisplayObject> clip_;
    std::function<void()> callback_;
    std::string upLabel_, downLabel_, overLabel_, disabledLabel_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool inside_ = false;
    bool waitingForStage_ = false;
    std::string state_;
    // The stage the press and release listeners were put on, so they come
    // off it even after the clip has left it.
    std::weak_ptr<rt::DisplayObject> listenedStage_;
    bool listening_ = false;
};

} // namespace services::systemDialogueService::stretchButton
