#include "launcher/DorvelCat.hpp"

#include <algorithm>

#include "launcher/LauncherAssets.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "runtime/platform/Extensions.hpp"

#ifndef DORVEL_APP_STORE_ID
#define DORVEL_APP_STORE_ID "0"
#endif

namespace launcher {

const char* const DorvelCat::APP_STORE_ID = DORVEL_APP_STORE_ID;

DorvelCat::DorvelCat(LaunchSettings settings) : LauncherRoot("DorvelCat", std::move(settings)) { start(); }

DorvelCat::~DorvelCat() {
    // A stage that is going away has already let go of its children: this
    // root is then off it, and its listener goes with the stage.
    if (stage() == activationSource_) stopHearingActivations();
}

void DorvelCat::onRemovedFromStage(rt::Event& event) {
    if (event.target() == this) stopHearingActivations();
}

void DorvelCat::stopHearingActivations() {
    if (activationSource_) activationSource_->removeEventListener(rt::Event::ACTIVATE, this, &DorvelCat::onActivate);
    activationSource_ = nullptr;
}

rt::Point DorvelCat::getScreenResolution() const {
    const auto& p = rt::platform::profile();
    return rt::Point{std::min(double(p.screenWidth), p.visibleBounds.width),
                     std::min(double(p.screenHeight), p.visibleBounds.height)};
}

rt::platform::RatingPromptSetup DorvelCat::ratingPromptSetup() {
    rt::platform::RatingPromptSetup s;
    s.appStoreId = APP_STORE_ID;
    s.title = "Rate This App";
    s.message = "If you like this app, please rate it!";
    s.rateLabel = "Rate Now";
    s.laterLabel = "Ask Me Later";
    s.neverLabel = "Don't ask again";
    s.settings = {5, 0, 5, 1};
    return s;
}

void DorvelCat::resizeStepExtras() {
    auto prompt = rt::platform::ratingPrompt();
    if (prompt->supported()) prompt->create(ratingPromptSetup());
    if (rt::Stage* s = stage()) {
        activationSource_ = s;
        s->addEventListener(rt::Event::ACTIVATE, this, &DorvelCat::onActivate);
        addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &DorvelCat::onRemovedFromStage);
    }
}

void DorvelCat::onActivate(rt::Event&) {
    auto prompt = rt::platform::ratingPrompt();
    if (prompt->supported() && !prompt->ratedCurrentVersion()) prompt->launched();
}

std::string DorvelCat::versionNumber() const {
    return assets::readDescriptor(assets::applicationDescriptorText()).versionNumber;
}

std::string DorvelCat::applicationIdentifier() const {
    return assets::readDescriptor(assets::applicationDescriptorText()).id;
}

} // namespace launcher
