/*
 * Builds the won screen on the first load and reuses it afterwards: a later load only shows the
 * container again and rewrites the message. The first load finishes in the READY handler, which
 * shows the container, writes the message and then connects the continue button. Writing the
 * message uses up the trophy flag, so the flag has to be set before each load that should mention
 * a trophy.
 */
#include "gameBase/screens/WonScreenProxy.hpp"

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/components/GameScreenEvents.hpp"
#include "gameBase/components/PlateButton.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"

namespace gameBase {

WonScreenProxy::WonScreenProxy() {
    readyListener_ = rt::Callback(this, &WonScreenProxy::ready);
    continueListener_ = rt::Callback(this, &WonScreenProxy::continued);
}

WonScreenProxy::~WonScreenProxy() { unwire(); }

void WonScreenProxy::loadComponent(rt::Event*) {
    if (screen_) {
        show(screenContainer_);
        showMessage();
        return;
    }
    setScreenContainer(config_ ? config_->getGameWonScreenSkin_assetName() : "gameWonScreen", MISSING_HEADER);
    screen_ = std::make_shared<GameWonScreen>(core_);
    // Registered before loadScreen(), so a READY sent during that call is heard too.
    screen_->addEventListener(GameWonScreenEvent::READY, readyListener_);
    screen_->loadScreen(screenContainer_, false, true);
}

void WonScreenProxy::ready(rt::Event&) {
    screen_->removeEventListener(GameWonScreenEvent::READY, readyListener_);
    show(screenContainer_);
    showMessage();
    initExternalDispatching();
}

void WonScreenProxy::showMessage() {
    // The field is made once and kept for later showings; only its text and height change after
    // that.
    if (!message_) {
        const auto& style = aggregation_ ? aggregation_->styleService() : nullptr;
        const auto styler = style ? style->textStyler() : nullptr;
        message_ = styler ? styler->newTextField(28, 0x004471, "center", 320, true, true)
                          : makeGameText(28, 0x004471, "center");
        message_->setName("wonMessage");
        message_->setWordWrap(true);
        message_->setMultiline(true);
        message_->setWidth(320);
        message_->setX(50);
        message_->setY(200);
    }
    const char* key = trophyWasWon_ ? TROPHY_KEY : NO_TROPHY_KEY;
    trophyWasWon_ = false;
    const auto loc = texts();
    message_->setText(loc ? loc->getL10nText(key).value_or("") : std::string());
    // Measured after the new text is set, because the wrapping at width 320 decides how many lines
    // there are.
    message_->setHeight(message_->textHeight() + 6);
    if (screenContainer_) screenContainer_->addChild(message_);
}

void WonScreenProxy::initExternalDispatching() {
    if (screen_) screen_->addEventListener(GameWonScreenEvent::CONTINUE, continueListener_);
}

void WonScreenProxy::continued(rt::Event& event) { forwardThen(event, [this] { hideComponent(); }); }

void WonScreenProxy::unwire() {
    if (!screen_) return;
    screen_->removeEventListener(GameWonScreenEvent::READY, readyListener_);
    screen_->removeEventListener(GameWonScreenEvent::CONTINUE, continueListener_);
}

void WonScreenProxy::removeComponent(rt::Event*) {
    if (!screen_) return;
    // unwire() reaches the listeners through screen_ and does nothing once dropComponent() has
    // cleared it, so it runs before takeDown().
    unwire();
    takeDown(screen_);
}

} // namespace gameBase
