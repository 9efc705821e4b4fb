/*
 * Builds the splash screen on the first load and puts the same one back on later loads. The
 * component is started with the screen container, and its READY event places the buttons, shows
 * the container and attaches the three button listeners. Play and instructions go to the receiver
 * and then hide the screen, while close is only forwarded.
 */
#include "gameBase/screens/SplashScreenProxy.hpp"

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"

namespace gameBase {

using utilities::nimboComponentLibrary::componentsForGames::events::SplashScreenEvent;

SplashScreenProxy::SplashScreenProxy() {
    readyListener_ = rt::Callback(this, &SplashScreenProxy::ready);
    closeListener_ = rt::Callback(this, &SplashScreenProxy::closeClicked);
    playListener_ = rt::Callback(this, &SplashScreenProxy::playClicked);
    instructionsListener_ = rt::Callback(this, &SplashScreenProxy::instructionsClicked);
}

SplashScreenProxy::~SplashScreenProxy() { unwire(); }

void SplashScreenProxy::loadComponent(rt::Event*) {
    if (screen_) {
        show(screenContainer_);
        return;
    }
    const auto& library = aggregation_ ? aggregation_->nimboComponentLibrary() : nullptr;
    if (!library) {
        trace("no component library: the splash screen cannot be shown");
        return;
    }
    // Set before the component is requested, because loadScreen needs it. If the library then
    // gives no screen, nothing is shown and the next load repeats both steps.
    setScreenContainer(config_ ? config_->getSplashScreenSkin_assetName() : "splashScreen", MISSING_HEADER);
    screen_ = library->gameSplashScreen();
    if (!screen_) return;
    // Must precede loadScreen, which may send READY before it returns.
    screen_->addEventListener(SplashScreenEvent::READY, readyListener_);
    screen_->loadScreen(screenContainer_, true, true);
}

void SplashScreenProxy::ready(rt::Event&) {
    screen_->removeEventListener(SplashScreenEvent::READY, readyListener_);
    // Either button may be absent. The positions are set before the container is shown, with
    // instructions 40 below play.
    if (auto play = screen_->playButton()) play->setY(490);
    if (auto instructions = screen_->instructionsButton()) instructions->setY(530);
    show(screenContainer_);
    initExternalDispatching();
}

void SplashScreenProxy::initExternalDispatching() {
    if (!screen_) return;
    screen_->addEventListener(SplashScreenEvent::CLOSE_BUTTON_CLICKED, closeListener_);
    screen_->addEventListener(SplashScreenEvent::PLAY_BUTTON_CLICKED, playListener_);
    screen_->addEventListener(SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED, instructionsListener_);
}

// Nothing follows the dispatch, so no life check is needed here.
void SplashScreenProxy::closeClicked(rt::Event& event) { dispathEventWithHandler(event); }
// The receiver may destroy the proxy, so hiding goes through forwardThen, which skips it in that
// case.
void SplashScreenProxy::playClicked(rt::Event& event) { forwardThen(event, [this] { hideComponent(); }); }
void SplashScreenProxy::instructionsClicked(rt::Event& event) { forwardThen(event, [this] { hideComponent(); }); }

// Covers READY as well, since the screen can be removed before it has become ready.
void SplashScreenProxy::unwire() {
    if (!screen_) return;
    screen_->removeEventListener(SplashScreenEvent::READY, readyListener_);
    screen_->removeEventListener(SplashScreenEvent::CLOSE_BUTTON_CLICKED, closeListener_);
    screen_->removeEventListener(SplashScreenEvent::PLAY_BUTTON_CLICKED, playListener_);
    screen_->removeEventListener(SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED, instructionsListener_);
}

void SplashScreenProxy::removeComponent(rt::Event*) {
    if (!screen_) return;
    // Done while screen_ is still set, as takeDown clears it and unwire would then do nothing. The
    // screen container is kept; destroy() releases it.
    unwire();
    takeDown(screen_);
}

} // namespace gameBase
