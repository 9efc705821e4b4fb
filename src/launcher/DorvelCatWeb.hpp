#pragma once
// The web launcher: the app as it starts inside a web page. Before anything
// else it asks for the profile-picture server's cross-domain policy files
// (over HTTP and HTTPS); its screen is always 650 by 650, the splash logo is
// centred both ways, it creates no rating prompt, and it is a device only
// when the runtime does not run inside a web browser.

#include <string>

#include "launcher/LauncherRoot.hpp"

namespace launcher {

class DorvelCatWeb final : public LauncherRoot {
public:
    static constexpr double SCREEN_SIZE = 650;
    // Host of the social network's profile-picture server (a build setting).
    static const char* const PROFILE_PICTURE_HOST;
    // Version number and application identifier of the web build.
    static constexpr const char* UNSET_IDENTITY = "TO-DO";

    explicit DorvelCatWeb(LaunchSettings settings = {});

    rt::Point getScreenResolution() const override { return rt::Point{SCREEN_SIZE, SCREEN_SIZE}; }

protected:
    bool centresSplashLogo() const override { return true; }
    std::string versionNumber() const override { return UNSET_IDENTITY; }
    std::string applicationIdentifier() const override { return UNSET_IDENTITY; }
    bool deviceFlag() const override;
};

} // namespace launcher
