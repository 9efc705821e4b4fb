#include "launcher/LauncherMain.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "launcher/DorvelCat.hpp"
#include "launcher/DorvelCatWeb.hpp"
#include "launcher/ErrorNotice.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/net/CurlLibrary.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/StandInExtensions.hpp"
#include "runtime/text/FontRegistry.hpp"

namespace launcher {

rt::platform::DeviceProfile portraitReferenceProfile() {
    const auto& known = rt::platform::knownProfiles();
    for (const auto& p : known)
        if (p.name == DEVICE_PROFILE) return p;
    return known.front();
}

namespace {

// Chooses the build's profile unless the command line or the environment
// names one (the App then selects that one).
void chooseDefaultProfile(int argc, const char* const* argv, Build build) {
    const auto parsed = rt::frontend::parseRunOptions(argc, argv);
    if (!parsed || !parsed->deviceProfile.empty()) return;
    if (const char* env = std::getenv("DORVEL_DEVICE_PROFILE"); env && *env) return;
    (void)rt::platform::select(build == Build::Device ? DEVICE_PROFILE : WEB_PROFILE);
}

} // namespace

int runLauncher(int argc, const char* const* argv, Build build) {
    chooseDefaultProfile(argc, argv, build);
    const bool standInPage = build == Build::Web && !rt::platform::pageBridge()->available();
    // This machine has no web page around the web build: the stand-in page
    // signs its player in; it has no payments and no posts.
    if (standInPage)
        rt::platform::setPageBridge(std::make_shared<rt::platform::StandInPageBridge>(
            STAND_IN_PLAYER_ID, std::vector<std::string>{}, rt::platform::StandInPageBridge::Payments::Declined));
    rt::frontend::AppSetup setup;
    setup.title = build == Build::Device ? "DorvelCat" : "DorvelCatWeb";
    setup.version = DORVEL_VERSION;
    std::shared_ptr<LauncherRoot> root;
    int code = rt::frontend::runMain(argc, argv, setup, [build, &root](rt::frontend::App& app) {
        // Read beside the splash: the font configuration, which the loading
        // screen's first text needs, and the network library, which the
        // framework's first server request needs (the device data service's
        // reachability probe, before the framework reports ready).
        rt::FontRegistry::beginLoadingConfiguration();
        rt::beginLoadingNetworkLibrary();
        rt::fs::setStorageFolder(app.storageDir());
        LaunchSettings settings;
        settings.windowScalesStage = !app.options().headless;
        if (build == Build::Device) root = std::make_shared<DorvelCat>(settings);
        else root = std::make_shared<DorvelCatWeb>(settings);
        app.stage().addChild(root);
        // Sub-applications and modules go before the runtime does.
        app.onShutdown([&app, &root] {
            if (!root) return;
            root->shutdown();
            app.stage().removeChild(root.get());
            root.reset();
        });
    });
    if (standInPage) rt::platform::setPageBridge(nullptr);
    // A run that ended with start-up stopped says so to scripts.
    if (code == rt::frontend::ExitOk && failure::fatal()) code = failure::EXIT_STATUS;
    return code;
}

} // namespace launcher
