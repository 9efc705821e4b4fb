/*
 * Shows a logo with a loading bar over it and takes both down once progress passes 100.
 * executeLoadingBar() adds the logo, starts the bar's load and sends READY without checking that
 * the bar has arrived; barReady() adds the bar later. Positions and percentages given before the
 * bar exists are dropped, not stored.
 */
#include "utilities/gameComponentLibrary/LoadingBarMobile.hpp"

#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/events/LoadingBarMobileEvent.hpp"
#include "utilities/nimboComponentLibrary/events/LoadingBarEvent.hpp"

namespace utilities::gameComponentLibrary {

using events::LoadingBarMobileEvent;
using nimboComponentLibrary::events::LoadingBarEvent;

LoadingBarMobile::LoadingBarMobile(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

void LoadingBarMobile::executeLoadingBar() {
    logo_ = asset_ ? asset_->getAsset("loading").as<rt::DisplayObject>() : nullptr;
    if (logo_) addChild(logo_);
    const auto& library = ServiceUtilityAccessor::NIMBO_COMPONENT_LIBRARY;
    if (barWanted_ && library) {
        bar_ = library->nimboLoadingBar();
        // Listening starts before load(), so a ready event sent from inside load() is still
        // caught.
        bar_->addEventListener(LoadingBarEvent::LOADING_BAR_READY, rt::Callback(this, &LoadingBarMobile::barReady));
        bar_->load();
    }
    LoadingBarMobileEvent event(coreRef(), utilityName(), LoadingBarMobileEvent::READY, this, uniqueIdentifier(),
                                viewID());
    dispatchEvent(event);
}

void LoadingBarMobile::barReady(rt::Event&) {
    bar_->removeEventListener(LoadingBarEvent::LOADING_BAR_READY, rt::Callback(this, &LoadingBarMobile::barReady));
    // The bar is held through its interface, so a cast is needed to reach the display object that
    // can be added as a child.
    if (auto display = std::dynamic_pointer_cast<rt::DisplayObject>(bar_)) addChild(display);
    bar_->updatePercentage(0, 100);
}

void LoadingBarMobile::setXY(double xCord, double yCord) {
    if (bar_) bar_->setPosition(xCord, yCord);
}

// Exactly 0 and exactly 100 match neither branch: 45.9 is shown as 45 of 100, 100 changes nothing,
// and 101 removes the display.
void LoadingBarMobile::updatePercentage(double inPercent) {
    if (inPercent > 0 && inPercent < 100) {
        if (bar_) bar_->updatePercentage(static_cast<int>(inPercent), 100);
    } else if (inPercent > 100) {
        // The parent test lets repeated values above 100 pass without removing the logo twice.
        if (logo_ && logo_->parent() == this) removeChild(logo_.get());
        if (bar_) bar_->destroy();
    }
}

} // namespace utilities::gameComponentLibrary
