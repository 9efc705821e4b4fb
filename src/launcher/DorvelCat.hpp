#pragma once
// The device launcher: the app as it starts on a phone or tablet. On top of
// the shared start road it creates the rating prompt (when the device has
// one) and, at each activation of the app, tells the prompt of a launch
// while the player has not rated this version.
//
// This desktop has no social network extension: when the configuration
// names a stand-in player (socialStandInId, with its friends in
// socialStandInFriends, decimal account ids separated by commas), the
// launcher installs the stand-in social network for that player, unless a
// social network is installed already.

#include <memory>
#include <string>

#include "launcher/LauncherRoot.hpp"
#include "runtime/platform/RatingPrompt.hpp"
#include "runtime/platform/SocialNetwork.hpp"

namespace launcher {

class DorvelCat final : public LauncherRoot {
public:
    // The app-store identifier handed to the rating prompt (a build setting).
    static const char* const APP_STORE_ID;

    explicit DorvelCat(LaunchSettings settings = {});
    ~DorvelCat() override;

    // Per axis the smaller of the stage's full-screen size and the main
    // screen's visible bounds.
    rt::Point getScreenResolution() const override;

    // What the rating prompt is created with.
    static rt::platform::RatingPromptSetup ratingPromptSetup();

protected:
    bool centresSplashLogo() const override { return false; }
    void resizeStepExtras() override;
    std::string versionNumber() const override;
    std::string applicationIdentifier() const override;
    bool deviceFlag() const override { return true; }
    void configurationRead(const rt::xml::Document& configuration) override;

private:
    void onActivate(rt::Event& event);
    void onRemovedFromStage(rt::Event& event);
    void stopHearingActivations();

    rt::Stage* activationSource_ = nullptr;
    std::shared_ptr<rt::platform::SocialNetwork> standInSocial_;
};

} // namespace launcher
