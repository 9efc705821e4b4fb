/*
 * Adds a banner and a button to a container supplied by the caller and turns the button's click
 * into an event of this screen. The first loadScreen builds both objects and later calls reuse
 * them, so the click listener is added just once. On destroy the children leave their parents
 * first, then the container leaves its own.
 */
#include "gameBase/components/GameWonScreen.hpp"

#include "gameBase/components/GameScreenEvents.hpp"
#include "runtime/display/MouseEvent.hpp"

namespace gameBase {

GameWonScreen::GameWonScreen(core::ICore* core) : UtilityObjectBase(core, "GameWonScreen") {
    clickListener_ = rt::Callback(this, &GameWonScreen::continued);
}

GameWonScreen::~GameWonScreen() {
    if (button_) button_->removeEventListener(rt::MouseEvent::CLICK, clickListener_);
}

void GameWonScreen::loadScreen(const std::shared_ptr<rt::Sprite>& container, bool, bool) {
    container_ = container;
    if (!banner_) {
        banner_ = makeGameText(54, 0xFFE14D, "center", true);
        banner_->setName("wonBanner");
        banner_->setText(BANNER);
        banner_->setWidth(800);
        banner_->setHeight(72);
        banner_->setY(90);
        button_ = std::make_shared<PlateButton>(CONTINUE_LABEL, 220, 56);
        button_->setName("continueButton");
        // Fixed layout for a width of 800: (800 - 220) / 2 = 290 centres the button.
        button_->setX(290);
        button_->setY(470);
        button_->addEventListener(rt::MouseEvent::CLICK, clickListener_);
    }
    // With a null container nothing is shown, yet READY is still raised.
    if (container_) {
        container_->addChild(banner_);
        container_->addChild(button_);
    }
    GameWonScreenEvent ready(GameWonScreenEvent::READY);
    dispatchEvent(ready);
}

void GameWonScreen::continued(rt::Event&) {
    GameWonScreenEvent event(GameWonScreenEvent::CONTINUE);
    dispatchEvent(event);
}

void GameWonScreen::destroy() {
    if (button_) button_->removeEventListener(rt::MouseEvent::CLICK, clickListener_);
    // Each child leaves whatever parent it has now, rather than container_ by assumption; both
    // pointers are null when loadScreen never ran.
    for (const auto& child : {std::static_pointer_cast<rt::DisplayObject>(banner_),
                              std::static_pointer_cast<rt::DisplayObject>(button_)})
        if (child && child->parent()) child->parent()->removeChild(child.get());
    // The library's screens take their view out of its parent when destroyed.
    if (container_ && container_->parent()) container_->parent()->removeChild(container_.get());
    container_.reset();
}

} // namespace gameBase
