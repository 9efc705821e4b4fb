/*
 * Builds the instructions screen on the first load and only shows it again on later ones. A load
 * takes the component from the library, sets up the skin, fills the two texts, adds the cells and
 * then starts the component, whose READY event makes the screen visible and wires the close
 * button. Texts and cells are therefore fixed until removeComponent drops the component and a
 * later load builds everything anew.
 */
#include "gameBase/screens/InstructionScreenProxy.hpp"

#include <cmath>

#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/screens/DefaultCell.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"

namespace gameBase {

using utilities::nimboComponentLibrary::componentsForGames::events::InstructionsScreenEvent;

InstructionScreenProxy::InstructionScreenProxy() {
    readyListener_ = rt::Callback(this, &InstructionScreenProxy::ready);
    closeListener_ = rt::Callback(this, &InstructionScreenProxy::closeClicked);
}

InstructionScreenProxy::~InstructionScreenProxy() { unwire(); }

// Prefers the skin's own field of that name, keeping its position; x and y count only for a field
// made here. The screen container must be set before this is called, as it is used unchecked.
std::shared_ptr<rt::TextField> InstructionScreenProxy::textField(const std::string& name, double x, double y) {
    if (auto* found = dynamic_cast<rt::TextField*>(screenContainer_->getChildByName(name)))
        return std::static_pointer_cast<rt::TextField>(found->shared_from_this());
    return addTextFieldToScreen(name, x, y);
}

void InstructionScreenProxy::loadComponent(rt::Event*) {
    if (screen_) {
        show(screenContainer_);
        return;
    }
    const auto& library = aggregation_ ? aggregation_->nimboComponentLibrary() : nullptr;
    if (!library || !config_) {
        trace("no component library: the instructions screen cannot be shown");
        return;
    }
    // When the library gives no screen, screen_ stays null and the next load tries again from the
    // start.
    screen_ = library->gameInstructionsScreen();
    if (!screen_) return;
    setScreenContainer(config_->getInstructionSkin_assetName(), MISSING_HEADER);

    auto top = textField(config_->getInstructionSkin_topTextField(), 10, 50);
    auto bottom = textField(config_->getInstructionSkin_bottomTextField(), 10, 70);
    const auto loc = texts();
    setL10nField(*top, loc, textAssetName(), config_->getL10N_instructionsTopText());
    L10NParams params;
    if (loc) {
        // The ratio is coins per point, so its inverse is the points for one coin: 0.0001 gives
        // round(1 / 0.0001) = 10000. A ratio of zero or less gives 0 instead of a division. The
        // aggregation needs no test here because the library was obtained through it.
        const double ratio = aggregation_->rewardData() ? aggregation_->rewardData()->getQuibcashRatio() : 0.0001;
        const double points = ratio > 0 ? std::round(1 / ratio) : 0;
        params.push_back(loc->getNewL10NParamObject("amt", "1"));
        params.push_back(loc->getNewL10NParamObject("amtPoints", std::to_string(static_cast<long long>(points))));
    }
    setL10nField(*bottom, loc, textAssetName(), config_->getL10N_instructionsBottomText(), params);

    // The index ends both the class name and the text key, so a count of 3 uses the suffixes 0, 1
    // and 2. A missing text shows the notice for these cells, but the bare key for the listed
    // cells that follow.
    for (int i = 0; i < config_->getNumberOfInstructionCells(); ++i)
        addCell(config_->getInstructionSkin_libraryCellNamePrefix() + std::to_string(i), config_->getCellTextFieldName(),
                config_->getL10N_cellTextPrefix() + std::to_string(i), true);
    for (const auto& cell : config_->cellList())
        if (cell) addCell(cell->linkageName, cell->textFieldName, cell->keyName_l10n, false);

    screen_->addEventListener(InstructionsScreenEvent::READY, readyListener_);
    screen_->loadScreen(screenContainer_);
}

void InstructionScreenProxy::addCell(const std::string& className, const std::string& textFieldName,
                                     const std::string& key, bool warnings) {
    auto cell = std::dynamic_pointer_cast<rt::Sprite>(
        aggregation_->getAsset(config_->getInstructionSkin_assetName(), className));
    // The plain cell gets its field under the requested name, so the lookup below finds it just as
    // it would in a skinned cell. A skinned cell without such a field is still added, with no text
    // set.
    if (!cell) {
        auto plain = std::make_shared<DefaultCell>();
        plain->addTextFieldToScreen(textFieldName);
        cell = plain;
    }
    if (auto* found = cell->getChildByName(textFieldName))
        if (auto* field = dynamic_cast<rt::TextField*>(found))
            setL10nField(*field, texts(), textAssetName(), key, {}, warnings);
    cells_.push_back(cell);
    screen_->addCell(cell);
}

void InstructionScreenProxy::ready(rt::Event&) {
    show(screenContainer_);
    screen_->removeEventListener(InstructionsScreenEvent::READY, readyListener_);
    initExternalDispatching();
}

void InstructionScreenProxy::initExternalDispatching() {
    if (screen_) screen_->addEventListener(InstructionsScreenEvent::CLOSE_BUTTON_CLICKED, closeListener_);
}

// Hiding comes first because the receiver may destroy this proxy; no member may be touched after
// the dispatch.
void InstructionScreenProxy::closeClicked(rt::Event& event) {
    hideComponent();
    dispathEventWithHandler(event);
}

void InstructionScreenProxy::unwire() {
    if (!screen_) return;
    screen_->removeEventListener(InstructionsScreenEvent::READY, readyListener_);
    screen_->removeEventListener(InstructionsScreenEvent::CLOSE_BUTTON_CLICKED, closeListener_);
}

void InstructionScreenProxy::removeComponent(rt::Event*) {
    if (!screen_) return;
    // The listeners are bound to this proxy, and takeDown keeps the component alive until the
    // loop's next turn, so they must be off before that.
    unwire();
    takeDown(screen_);
    cells_.clear();
}

} // namespace gameBase
