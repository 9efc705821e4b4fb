#include "launcher/DorvelCat.hpp"

#include <algorithm>

#include "launcher/LauncherAssets.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/StandInExtensions.hpp"

#ifndef DORVEL_APP_STORE_ID
#define DORVEL_APP_STORE_ID "0"
#endif

namespace launcher {

const char* const DorvelCat::APP_STORE_ID = DORVEL_APP_STORE_ID;

// start() is called here and not left to the base constructor, because virtual calls reach this
// class's overrides only once the base part is complete.
DorvelCat::DorvelCat(LaunchSettings settings) : LauncherRoot("DorvelCat", std::move(settings)) { start(); }

DorvelCat::~DorvelCat() {
    // A stage that is going away has already let go of its children: this
    // root is then off it, and its listener goes with the stage.
    if (stage() == activationSource_) stopHearingActivations();
    if (standInSocial_ && rt::platform::socialNetwork() == standInSocial_) rt::platform::setSocialNetwork(nullptr);
}

namespace {

bool decimalId(const std::string& id) {
    // Digits only, so an empty text, a sign or an inner space fails: "12345" passes, "-5" and "12
    // 3" do not.
    return !id.empty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string setting(const rt::xml::Document& configuration, const char* key) {
    // A missing element and an empty one both give an empty string, which the caller treats as not
    // configured.
    auto element = configuration.document_element().child(key);
    return element ? rt::xml::text(element) : std::string();
}

} // namespace

void DorvelCat::configurationRead(const rt::xml::Document& configuration) {
    const std::string player = setting(configuration, "socialStandInId");
    if (player.empty() || rt::platform::socialNetwork()->supported()) return;
    if (!decimalId(player)) {
        trace("configurationRead", "socialStandInId is not a decimal account id; no stand-in social network");
        return;
    }
    std::vector<std::string> friends;
    const std::string list = setting(configuration, "socialStandInFriends");
    for (std::size_t start = 0; start < list.size();) {
        // Without a further comma, find() gives npos, which is capped to the list's length; start
        // then lands past the end and the loop stops. The list "12, 34,,x5" yields 12 and 34,
        // skips the empty entry and traces x5.
        const auto comma = std::min(list.find(',', start), list.size());
        std::string id = list.substr(start, comma - start);
        id.erase(0, id.find_first_not_of(' '));
        // For an entry of spaces only, the erase above has emptied the string. find_last_not_of()
        // then gives npos, and npos + 1 wraps to 0, a valid position even in an empty string.
        id.erase(id.find_last_not_of(' ') + 1);
        if (decimalId(id) && id != player) friends.push_back(id);
        else if (!id.empty()) trace("configurationRead", "socialStandInFriends: \"" + id.substr(0, 40) + "\" is left out (not a decimal account id)");
        start = comma + 1;
    }
    standInSocial_ = std::make_shared<rt::platform::StandInSocialNetwork>(player, friends);
    rt::platform::setSocialNetwork(standInSocial_);
    trace("configurationRead", "stand-in social network for account " + player + " with " +
                                   std::to_string(friends.size()) + " friends");
}

void DorvelCat::onRemovedFromStage(rt::Event& event) {
    // Reacts only when this root itself is the target, not to an event that started at another
    // object.
    if (event.target() == this) stopHearingActivations();
}

void DorvelCat::stopHearingActivations() {
    if (activationSource_) activationSource_->removeEventListener(rt::Event::ACTIVATE, this, &DorvelCat::onActivate);
    // Clearing the pointer turns a second call into a no-op, as when the destructor follows a
    // removal from the stage.
    activationSource_ = nullptr;
}

rt::Point DorvelCat::getScreenResolution() const {
    const auto& p = rt::platform::profile();
    // A 1080 by 1920 screen with visible bounds of 1080 by 1800 gives 1080 by 1800.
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
        // Remembered because the listener has to come off this same stage, even when stage() no
        // longer returns it.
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
    // The descriptor is read again at each call; nothing is cached here.
    return assets::readDescriptor(assets::applicationDescriptorText()).versionNumber;
}

std::string DorvelCat::applicationIdentifier() const {
    return assets::readDescriptor(assets::applicationDescriptorText()).id;
}

} // namespace launcher
