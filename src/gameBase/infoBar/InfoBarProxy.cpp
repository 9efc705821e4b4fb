/*
 * Links the reward data to the bar. initialize() subscribes to the updates, and the first
 * loadComponent() makes the bar, fills it with panels and loads it; its READY comes back through
 * barReady(), which shows the bar and passes the event on. From then on reward events write into
 * the panels, while clicks on the bar are forwarded to the receiver. removeComponent() undoes all
 * of this, the subscription included, so initialize() has to run again before a new bar can follow
 * the rewards.
 */
#include "gameBase/infoBar/InfoBarProxy.hpp"

#include <cmath>
#include <cstdio>

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/events/RewardDataEvent.hpp"
#include "gameBase/infoBar/GameInfoBarEvent.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace gameBase {

namespace {
using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Cuts the fraction off instead of rounding: 7.9 gives "7", where fixed(7.9, 0) would give "8".
// NaN and infinities give "0".
std::string whole(double value) {
    if (!std::isfinite(value)) return "0";
    return fixed(std::trunc(value), 0);
}
} // namespace

InfoBarProxy::InfoBarProxy() {
    readyListener_ = rt::Callback(this, &InfoBarProxy::barReady);
    forwardListener_ = rt::Callback(this, &InfoBarProxy::forward);
    closeListener_ = rt::Callback(this, &InfoBarProxy::closeClicked);
    rewardListener_ = rt::Callback(this, &InfoBarProxy::rewardUpdated);
}

// The bar and the reward data may be held elsewhere, so the listeners bound to this object have to
// come off both.
InfoBarProxy::~InfoBarProxy() { removeComponent(); }

void InfoBarProxy::initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                              std::shared_ptr<ServiceAggregation> aggregation,
                              std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                              std::shared_ptr<rt::Sprite> uiContainer) {
    ScreenProxy::initialize(core, std::move(config), std::move(aggregation), std::move(assets),
                            std::move(uiContainer));
    // Must run while rewardData_ still points to the previous object, or a second initialize()
    // would leave that one calling this proxy.
    unsubscribe();
    rewardData_ = aggregation_ ? aggregation_->rewardData() : nullptr;
    if (rewardData_) {
        for (const char* type : {RewardDataEvent::UPDATED_SCORE, RewardDataEvent::UPDATED_LIVES,
                                 RewardDataEvent::UPDATED_LEVEL, RewardDataEvent::GENERIC_UPDATE}) {
            rewardData_->addEventListener(type, rewardListener_);
        }
    }
}

void InfoBarProxy::unsubscribe() {
    if (!rewardData_) return;
    for (const char* type : {RewardDataEvent::UPDATED_SCORE, RewardDataEvent::UPDATED_LIVES,
                             RewardDataEvent::UPDATED_LEVEL, RewardDataEvent::GENERIC_UPDATE}) {
        rewardData_->removeEventListener(type, rewardListener_);
    }
}

void InfoBarProxy::loadComponent(rt::Event*) {
    // The kept bar is not loaded again and readyListener_ is already off it, so the READY is made
    // here and handed straight to the receiver.
    if (bar_ && readySeen_) {
        if (uiContainer_) uiContainer_->addChild(bar_);
        GameInfoBarEvent ready(GameInfoBarEvent::READY);
        dispathEventWithHandler(ready);
        return;
    }
    if (bar_) return; // still waiting for the first ready
    bar_ = barFactory_ ? barFactory_() : std::make_shared<GameInfoBar>(core_);
    // A factory may return null; nothing is shown then, and the next call tries again.
    if (!bar_) return;
    // Panels and listener come before loadPanel() because READY is dispatched inside that call: a
    // listener added afterwards would miss it, and panels added first are placed in a single
    // layout.
    addPanels();
    bar_->addEventListener(GameInfoBarEvent::READY, readyListener_);
    bar_->loadPanel();
}

// The order of the calls is the order on the strip: score, level, lives, then the configured
// panels. Without a configuration both level and lives are shown.
void InfoBarProxy::addPanels() {
    std::shared_ptr<ILocalizationObject> libraryTexts;
    std::shared_ptr<ILocalizationObject> gameTexts;
    if (aggregation_) {
        if (const auto& library = aggregation_->nimboComponentLibrary()) libraryTexts = library->localizationObject();
        gameTexts = std::dynamic_pointer_cast<ILocalizationObject>(aggregation_->localizationObject());
    }
    // The bar hands out the interface, while the proxy keeps the concrete panel. A failed cast
    // gives null, which the code that writes values skips.
    const auto asPanel = [](const std::shared_ptr<GameInfoBar::IInfoPanel>& p) {
        return std::dynamic_pointer_cast<InfoPanel>(p);
    };
    const bool hasLevels = !config_ || config_->hasLevels;
    const bool hasLives = !config_ || config_->hasLives;
    const auto value = [this](std::int32_t v) { return rewardData_ ? std::to_string(v) : std::string("0"); };
    scorePanel_ = asPanel(bar_->addInfoPanel(SCORE_L10N, value(rewardData_ ? rewardData_->getScore() : 0),
                                             libraryTexts, 60));
    if (hasLevels) {
        levelPanel_ = asPanel(
            bar_->addInfoPanel(LEVEL_L10N, value(rewardData_ ? rewardData_->getLevel() : 0), gameTexts, 30));
    }
    if (hasLives) {
        livesPanel_ = asPanel(
            bar_->addInfoPanel(LIVES_L10N, value(rewardData_ ? rewardData_->getLives() : 0), gameTexts, 30));
    }
    if (!config_) return;
    for (const auto& record : config_->panelList()) {
        if (!record) continue;
        auto texts = std::dynamic_pointer_cast<ILocalizationObject>(record->localizationObject);
        // A configured panel starts empty and fills with the first update for its id. If two
        // records share an id both panels appear, but the map keeps the later one and only that is
        // updated.
        panels_[record->variableId] = asPanel(bar_->addInfoPanel(record->label, "", texts, record->valueWidth));
        decimals_[record->variableId] = record->toFixedDigits;
    }
}

void InfoBarProxy::barReady(rt::Event& event) {
    // Taken off so that showing the bar and attaching the three listeners below happens once for
    // each bar.
    bar_->removeEventListener(GameInfoBarEvent::READY, readyListener_);
    readySeen_ = true;
    if (uiContainer_) uiContainer_->addChild(bar_);
    bar_->addEventListener(GameInfoBarEvent::MUTE_SOUND, forwardListener_);
    bar_->addEventListener(GameInfoBarEvent::UNMUTE_SOUND, forwardListener_);
    bar_->addEventListener(GameInfoBarEvent::CLOSE_BUTTON_CLICKED, closeListener_);
    forward(event);
}

void InfoBarProxy::forward(rt::Event& event) { dispathEventWithHandler(event); }

// Hides first, so the receiver finds the bar already off the screen; bar_ itself is kept for the
// next showing.
void InfoBarProxy::closeClicked(rt::Event& event) {
    hideComponent();
    forward(event);
}

void InfoBarProxy::destroy() {
    ScreenProxy::destroy();
    removeComponent();
}

void InfoBarProxy::hideComponent(rt::Event*) {
    // The parent check leaves alone a bar that is not shown or that sits in another container.
    if (bar_ && uiContainer_ && bar_->parent() == uiContainer_.get()) uiContainer_->removeChild(bar_.get());
}

void InfoBarProxy::removeComponent(rt::Event*) {
    if (bar_) {
        bar_->removeEventListener(GameInfoBarEvent::READY, readyListener_);
        bar_->removeEventListener(GameInfoBarEvent::MUTE_SOUND, forwardListener_);
        bar_->removeEventListener(GameInfoBarEvent::UNMUTE_SOUND, forwardListener_);
        bar_->removeEventListener(GameInfoBarEvent::CLOSE_BUTTON_CLICKED, closeListener_);
        scorePanel_.reset();
        levelPanel_.reset();
        livesPanel_.reset();
        bar_->destroy();
        // This can be reached from a handler that the bar itself is calling, as when the receiver
        // reacts to a close, so the bar is passed to releaseLater() before bar_ lets go of it.
        releaseLater(bar_);
        bar_.reset();
        readySeen_ = false;
    }
    panels_.clear();
    decimals_.clear();
    // Runs even when no bar was made, and before the reset below, since unsubscribe() needs the
    // pointer. A repeated call finds both pointers null and does nothing more.
    unsubscribe();
    rewardData_.reset();
}

// Without a bar the amount is not kept; the next score update brings the current one.
void InfoBarProxy::setQuibcash(std::int32_t value) {
    if (bar_) bar_->setQuibCash(std::to_string(value));
}

std::shared_ptr<InfoPanel> InfoBarProxy::panel(const std::string& variableId) const {
    const auto it = panels_.find(variableId);
    return it == panels_.end() ? nullptr : it->second;
}

void InfoBarProxy::setPanelValue(const std::string& variableId, double value, int decimals) {
    // printf treats a negative precision as absent and would print six decimals, hence the clamp
    // to 0.
    if (auto p = panel(variableId)) p->setValue(fixed(value, decimals < 0 ? 0 : decimals));
}

void InfoBarProxy::setIntPanelValue(const std::string& variableId, double value) {
    if (auto p = panel(variableId)) p->setValue(whole(value));
}

// Configured panels keep their text; they change only through setPanelValue() and
// setIntPanelValue().
void InfoBarProxy::reset() {
    if (!rewardData_) return;
    if (scorePanel_) scorePanel_->setValue(std::to_string(rewardData_->getScore()));
    if (levelPanel_ && (!config_ || config_->hasLevels)) levelPanel_->setValue(std::to_string(rewardData_->getLevel()));
    if (livesPanel_ && (!config_ || config_->hasLives)) livesPanel_->setValue(std::to_string(rewardData_->getLives()));
}

void InfoBarProxy::rewardUpdated(rt::Event& event) {
    if (!rewardData_) return;
    std::string id;
    if (auto* e = dynamic_cast<RewardDataEvent*>(&event)) id = e->getVariableId();
    // A name may match the event's type or its variable id, so a GENERIC_UPDATE carrying
    // UPDATED_SCORE takes the score branch.
    const auto is = [&](const char* name) { return event.type() == name || id == name; };
    if (is(RewardDataEvent::UPDATED_SCORE)) {
        if (!scorePanel_) return;
        scorePanel_->setValue(std::to_string(rewardData_->getScore()));
        // The currency has no event of its own here and is refreshed along with the score.
        setQuibcash(rewardData_->getQuibcash());
    } else if (is(RewardDataEvent::UPDATED_LIVES)) {
        if (livesPanel_) livesPanel_->setValue(std::to_string(rewardData_->getLives()));
    } else if (is(RewardDataEvent::UPDATED_LEVEL)) {
        if (levelPanel_) levelPanel_->setValue(std::to_string(rewardData_->getLevel()));
    } else if (!id.empty()) {
        const auto it = decimals_.find(id);
        // With 2 digits 3.456 shows as "3.46"; with 0 digits 3.9 shows as "3". An id without a
        // panel passes through here too, and the setter ignores it.
        if (it == decimals_.end() || it->second == 0) {
            setIntPanelValue(id, rewardData_->getValue(id));
        } else {
            setPanelValue(id, rewardData_->getValue(id), it->second);
        }
    }
}

} // namespace gameBase
