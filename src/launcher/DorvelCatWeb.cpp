/*
 * Sends the web build's two policy-file requests while the base-class argument is being evaluated,
 * so they go out before LauncherRoot is constructed, then starts the splash from the constructor
 * body.
 */
#include "launcher/DorvelCatWeb.hpp"

#include "launcher/PolicyFiles.hpp"
#include "runtime/platform/DeviceProfile.hpp"

#ifndef DORVEL_PROFILE_PICTURE_HOST
#define DORVEL_PROFILE_PICTURE_HOST "localhost"
#endif

namespace launcher {

const char* const DorvelCatWeb::PROFILE_PICTURE_HOST = DORVEL_PROFILE_PICTURE_HOST;

namespace {
// Runs first, before the launcher's display set-up.
LaunchSettings askForPolicyFiles(LaunchSettings settings) {
    const std::string host = DorvelCatWeb::PROFILE_PICTURE_HOST;
    policyFiles()->loadPolicyFile("http://" + host + "/crossdomain.xml");
    policyFiles()->loadPolicyFile("https://" + host + "/crossdomain.xml");
    return settings;
}
} // namespace

DorvelCatWeb::DorvelCatWeb(LaunchSettings settings)
    : LauncherRoot("DorvelCatWeb", askForPolicyFiles(std::move(settings))) {
    // Must stay in this body: start() calls the virtual getScreenResolution() and
    // centresSplashLogo(), whose overrides here are not in effect while LauncherRoot's constructor
    // runs.
    start();
}

bool DorvelCatWeb::deviceFlag() const { return !rt::platform::profile().insideWebBrowser; }

} // namespace launcher
