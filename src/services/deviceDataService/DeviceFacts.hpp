#pragma once
// The facts the device data service answers, read from the runtime's device
// profile, and the two rules that need more than a copy: the usable screen
// size and the tablet rule.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "runtime/platform/DeviceProfile.hpp"

namespace services::deviceDataService {

struct DeviceFacts {
    std::string deviceOS;
    std::string deviceManufacturer;
    std::string deviceLanguage;
    bool diskWriteAccess = true;
    bool isAndroid = false;
    bool isIOS = false;
    int pixelAspectRatio = 1;
    int screenDPI = 72;
    bool touchAvailable = false;
    bool touchGesturesAvailable = false;
    std::vector<std::string> supportedGestures;
    bool cameraIsAvailable = false;
    std::vector<std::string> cameraNames;
};

// Everything but the screen and the network, from the profile.
DeviceFacts readDeviceFacts(const rt::platform::DeviceProfile& profile);

// Whether `text`, in lower case, contains `lowerWord`.
bool containsIgnoringCase(std::string_view text, std::string_view lowerWord);

// On a device: per axis the smaller of the full-screen size and the visible
// bounds of the main screen.
rt::Point deviceScreenResolution(const rt::platform::DeviceProfile& profile);

// A short side of more than five inches at that DPI. A DPI of 0 or less
// says nothing about inches: not a tablet.
bool isTabletScreen(rt::Point resolution, int screenDPI);

} // namespace services::deviceDataService
