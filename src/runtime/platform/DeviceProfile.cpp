#include "runtime/platform/DeviceProfile.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace rt::platform {

namespace {

const std::vector<std::string> kGestures = {"gesturePan", "gestureRotate", "gestureSwipe", "gestureZoom"};
const std::vector<std::string> kCameras = {"Front", "Back"};

// A full-screen touch device; its visible bounds leave out the system bars.
DeviceProfile device(std::string name, std::string os, std::string manufacturer, int w, int h, double topBar,
                     double bottomBar, double dpi) {
    DeviceProfile p;
    p.name = std::move(name);
    p.os = std::move(os);
    p.manufacturer = std::move(manufacturer);
    p.language = "en";
    p.screenWidth = p.stageWidth = w;
    p.screenHeight = p.stageHeight = h;
    p.visibleBounds = Rect{0, topBar, double(w), h - topBar - bottomBar};
    p.dpi = dpi;
    p.touch = p.gestures = true;
    p.supportedGestures = kGestures;
    p.cameras = kCameras;
    return p;
}

std::vector<DeviceProfile> makeProfiles() {
    DeviceProfile desktop;
    desktop.name = "desktop";
    desktop.os = "Linux 6.1";
    desktop.manufacturer = "Desktop Linux";
    desktop.language = "en";
    // A landscape desktop, 1280 x 800 with a panel at the bottom; the
    // window is the whole visible part. The app keeps a portrait shape
    // there, a tablet's 3:4: its full-screen size is the tallest such
    // portrait that fits (570 x 760), which the launcher centres on the
    // wider stage.
    desktop.screenWidth = 570;
    desktop.screenHeight = 760;
    desktop.visibleBounds = Rect{0, 0, 1280, 760};
    desktop.stageWidth = 1280;
    desktop.stageHeight = 760;
    desktop.dpi = 96;

    // The page's embedding area is 650 by 650; the screen around it is the
    // desktop's. A plug-in may not read local files.
    DeviceProfile web = desktop;
    web.name = "web";
    web.screenWidth = 1280;
    web.screenHeight = 800;
    web.manufacturer = "Browser Plug-in Linux";
    web.insideWebBrowser = true;
    web.stageWidth = 650;
    web.stageHeight = 650;
    web.dpi = 72;
    web.localFileReadAllowed = false;

    // The device build's default: the desktop with a 768 x 1280 portrait
    // screen at a phone's density, so that the app lays itself out as on a
    // phone while a window shows it scaled to fit the desktop.
    DeviceProfile portrait = desktop;
    portrait.name = "desktop-portrait";
    portrait.screenWidth = portrait.stageWidth = 768;
    portrait.screenHeight = portrait.stageHeight = 1280;
    portrait.visibleBounds = Rect{0, 0, 768, 1280};
    portrait.dpi = 320;

    // Short sides: 720 px at 320 dpi (2.25 in), 1200 at 213 (5.6 in),
    // 640 at 326 (2.0 in), 1536 at 264 (5.8 in), 768 at 320 (2.4 in).
    return {
        desktop,
        web,
        device("android-phone", "Android 13", "Android Linux", 720, 1280, 48, 48, 320),
        device("android-tablet", "Android 13", "Android Linux", 1200, 1920, 50, 50, 213),
        device("ios-phone", "iOS 16.0", "iOS Device", 640, 1136, 40, 0, 326),
        device("ios-tablet", "iOS 16.0", "iOS Device", 1536, 2048, 40, 0, 264),
        portrait,
    };
}

struct State {
    std::mutex mutex;
    bool chosen = false;
    DeviceProfile current;
};

State& state() {
    static State s;
    return s;
}

const DeviceProfile* find(std::string_view name) {
    for (const auto& p : knownProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

ProfileError unknown(std::string_view name) {
    ProfileError e{"unknown device profile \"" + std::string(name) + "\"; known profiles:", knownProfileNames()};
    for (const auto& n : e.known) e.message += " " + n;
    return e;
}

} // namespace

const std::vector<DeviceProfile>& knownProfiles() {
    static const std::vector<DeviceProfile> profiles = makeProfiles();
    return profiles;
}

std::vector<std::string> knownProfileNames() {
    std::vector<std::string> names;
    for (const auto& p : knownProfiles()) names.push_back(p.name);
    return names;
}

const DeviceProfile& profile() {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.chosen) return s.current;
    }
    if (auto selected = selectFromEnvironment(); !selected) std::fprintf(stderr, "%s\n", selected.error().message.c_str());
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.chosen) {
        s.current = knownProfiles().front();
        s.chosen = true;
    }
    return s.current;
}

Result<void, ProfileError> select(std::string_view name) {
    const DeviceProfile* p = find(name);
    if (!p) return unknown(name);
    setProfile(*p);
    return {};
}

Result<void, ProfileError> selectFromEnvironment() {
    const char* name = std::getenv("DORVEL_DEVICE_PROFILE");
    if (!name || !*name) return {};
    return select(name);
}

void setProfile(DeviceProfile profile) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.current = std::move(profile);
    s.chosen = true;
}

} // namespace rt::platform
