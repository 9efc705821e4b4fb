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
    const rt::frontend::ParseResult parsed = rt::frontend::parseRunOptions(argc, argv);
    if (!parsed.ok() || !parsed.options.deviceProfile.empty()) return;
    if (const char* env = std::getenv("DORVEL_DEVICE_PROFILE"); env && *env) return;
    (void)rt::platform::select(build == Build::Device ? DEVICE_PROFILE : WEB_PROFILE);
}

} // namespace

// Present in sanitizer builds only.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

void runLauncher(int argc, const char* const* argv, Build build) {
    chooseDefaultProfile(argc, argv, build);
    rt::frontend::AppSetup setup;
    setup.title = build == Build::Device ? "DorvelCat" : "DorvelCatWeb";
    // Outlives the App: the framework and its modules have no shutdown
    // step (the platform ends the program), so they are not torn down when
    // the stage goes at the end of the run.
    std::shared_ptr<LauncherRoot> root;
    int code = rt::frontend::runMain(argc, argv, setup, [build, &root](rt::frontend::App& app) {
        rt::fs::setStorageFolder(app.storageDir());
        LaunchSettings settings;
        settings.windowScalesStage = !app.options().headless;
        if (build == Build::Device) root = std::make_shared<DorvelCat>(settings);
        else root = std::make_shared<DorvelCatWeb>(settings);
        app.stage().addChild(root);
    });
    // A run that ended with start-up stopped says so to scripts.
    if (code == rt::frontend::ExitOk && failure::fatal()) code = failure::EXIT_STATUS;
    // End the program as the platform does: at once, running no destructor
    // of the framework, its modules or their statics.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::_Exit(code);
}

} // namespace launcher
