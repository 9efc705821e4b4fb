/*
 * Runs one end screen object through repeated showings. Each load empties and refills it, and its
 * READY event puts it in the UI container and swaps the ready listener for the two button
 * listeners. A button event goes to the receiver before the screen is hidden. Removal destroys the
 * component, so the next load makes a new one together with new statistics.
 */
#include "gameBase/screens/EndScreenProxy.hpp"

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/components/GameScreenEvents.hpp"
#include "gameBase/rewardData/RewardData.hpp"

namespace gameBase {

EndScreenProxy::EndScreenProxy() {
    readyListener_ = rt::Callback(this, &EndScreenProxy::ready);
    choiceListener_ = rt::Callback(this, &EndScreenProxy::chosen);
}

EndScreenProxy::~EndScreenProxy() { unwire(); }

void EndScreenProxy::loadComponent(rt::Event*) {
    if (!screen_) {
        screen_ = std::make_shared<GameEndScreen>(core_);
        stats_ = std::make_unique<SubmitStats>(aggregation_.get());
    } else {
        // The button listeners of the last showing go first, since ready() adds them again; then
        // the old children are stripped from the end.
        unwire();
        while (screen_->numChildren() > 0) screen_->removeChildAt(screen_->numChildren() - 1);
    }
    // Without reward data both numbers are shown as 0.
    const auto& reward = aggregation_ ? aggregation_->rewardData() : nullptr;
    const std::int32_t score = reward ? reward->getScore() : 0;
    const std::int32_t currency = reward ? reward->getQuibcash() : 0;
    // Added before loadScreen, so a READY sent during that call is still heard.
    screen_->addEventListener(GameEndScreenEvent::READY, readyListener_);
    if (stats_) (void)stats_->submitStatsToArcade();  // nothing without the old host
    screen_->loadScreen(std::to_string(score), std::to_string(currency));
}

void EndScreenProxy::ready(rt::Event&) {
    screen_->removeEventListener(GameEndScreenEvent::READY, readyListener_);
    screen_->addEventListener(GameEndScreenEvent::REPLAY, choiceListener_);
    screen_->addEventListener(GameEndScreenEvent::ARCADE, choiceListener_);
    show(screen_);
}

void EndScreenProxy::chosen(rt::Event& event) { forwardThen(event, [this] { hideComponent(); }); }

void EndScreenProxy::unwire() {
    if (!screen_) return;
    screen_->removeEventListener(GameEndScreenEvent::READY, readyListener_);
    screen_->removeEventListener(GameEndScreenEvent::REPLAY, choiceListener_);
    screen_->removeEventListener(GameEndScreenEvent::ARCADE, choiceListener_);
}

void EndScreenProxy::removeComponent(rt::Event*) {
    if (!screen_) return;
    unwire();
    // This also empties screen_, so a second call stops at the check above.
    takeDown(screen_);
    if (stats_) stats_->cleanup();
    stats_.reset();
}

} // namespace gameBase
