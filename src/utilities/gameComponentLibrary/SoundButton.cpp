/*
 * Runs a two-picture toggle on a sprite supplied by the caller. loadScreen attaches the click
 * listener and both pictures, refresh shows the one that matches the state, and a click flips the
 * state and reports it. destroy undoes loadScreen and leaves the object empty.
 */
#include "utilities/gameComponentLibrary/SoundButton.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "utilities/gameComponentLibrary/events/SoundButtonEvent.hpp"

namespace utilities::gameComponentLibrary {

using events::SoundButtonEvent;

SoundButton::SoundButton(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

SoundButton::~SoundButton() {
    // The callback refers to this object, so it must not outlive it. After destroy the flag is
    // false and nothing is left to remove.
    if (loaded_ && holder_)
        holder_->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SoundButton::clicked));
}

void SoundButton::loadScreen(const std::shared_ptr<rt::Sprite>& buttonHolder,
                             const std::shared_ptr<rt::Bitmap>& offImage, const std::shared_ptr<rt::Bitmap>& onImage,
                             bool isOff) {
    holder_ = buttonHolder;
    off_ = offImage;
    on_ = onImage;
    if (!holder_) return;
    holder_->setMouseChildren(false);
    holder_->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SoundButton::clicked));
    if (off_) holder_->addChild(off_);
    if (on_) holder_->addChild(on_);
    loaded_ = true;
    // Sets the visibility at once; otherwise both pictures could show until the first click.
    refresh(isOff);
}

void SoundButton::refresh(bool isOff) {
    isOff_ = isOff;
    if (off_) off_->setVisible(isOff);
    if (on_) on_->setVisible(!isOff);
}

void SoundButton::clicked(rt::Event&) {
    // The state changes before the event goes out, so a listener that asks isOff gets the new
    // value.
    refresh(!isOff_);
    SoundButtonEvent event(coreRef(), utilityName(), SoundButtonEvent::TOGGLE, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void SoundButton::destroy() {
    if (loaded_ && holder_) {
        holder_->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &SoundButton::clicked));
        // A picture may have been given another parent since loading, so it is removed only if it
        // is still in this holder.
        if (off_ && off_->parent() == holder_.get()) holder_->removeChild(off_.get());
        if (on_ && on_->parent() == holder_.get()) holder_->removeChild(on_.get());
    }
    loaded_ = false;
    holder_.reset();
    off_.reset();
    on_.reset();
}

} // namespace utilities::gameComponentLibrary
