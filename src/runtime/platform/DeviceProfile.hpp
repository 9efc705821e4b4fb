#pragma once
// Facts about the machine the app believes it runs on. A device profile is
// picked by name (the launcher's --device-profile flag, or the environment
// variable DORVEL_DEVICE_PROFILE), so one Linux build can stand in for a web
// page, a phone or a tablet. The default is "desktop": the device build in
// a window on a Linux desktop.
//
// The modules classify the machine from these texts and numbers: the
// manufacturer text, in lower case, contains "android" on Android and "ios"
// on iOS; a device is a tablet when the short side of its screen size
// (the smaller of the full-screen size and the visible bounds) is more than
// five inches at its DPI; inside a web browser the app is not a device.
//
// Known names: desktop, web, android-phone, android-tablet, ios-phone,
// ios-tablet, desktop-portrait (the desktop with a phone's portrait screen,
// the device launcher's default).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/geom/Geom.hpp"

namespace rt::platform {

struct DeviceProfile {
    std::string name;
    std::string os;            // operating-system text
    std::string manufacturer;  // manufacturer text of the runtime
    std::string language;      // language code, as "en"
    bool insideWebBrowser = false;  // runs as a browser control or plug-in
    int screenWidth = 0;       // the stage's full-screen size
    int screenHeight = 0;
    Rect visibleBounds;        // the main screen without system bars
    int stageWidth = 0;        // the stage's size at start (the window)
    int stageHeight = 0;
    double dpi = 72;
    double pixelAspectRatio = 1;
    bool touch = false;        // touch events are delivered
    bool gestures = false;     // gesture events are delivered
    std::vector<std::string> supportedGestures;
    std::vector<std::string> cameras;  // names; empty: no camera
    bool localFileReadAllowed = true;
    bool networkAvailable = true;
};

struct ProfileError {
    std::string message;
    std::vector<std::string> known;  // the names select() accepts

    std::string describe() const { return message; }
};

// Every profile that select() knows, "desktop" first.
const std::vector<DeviceProfile>& knownProfiles();
std::vector<std::string> knownProfileNames();

// The current profile. Until select() or setProfile() is called, the one
// named by DORVEL_DEVICE_PROFILE, else "desktop". The reference stays valid
// until the next select() or setProfile().
const DeviceProfile& profile();

// Makes the named profile current. An unknown name is an error and changes
// nothing.
Result<void, ProfileError> select(std::string_view name);
// select() with DORVEL_DEVICE_PROFILE; succeeds doing nothing when it is unset.
Result<void, ProfileError> selectFromEnvironment();
// Makes a hand-made profile current (tests, odd devices).
void setProfile(DeviceProfile profile);

} // namespace rt::platform
