/*
 * Copies a device profile into plain values and works out the usable screen size and the tablet
 * flag. The functions keep no state: isTabletScreen takes a size and a DPI such as the other two
 * produce.
 */
#include "services/deviceDataService/DeviceFacts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace services::deviceDataService {

namespace {
// Fraction cut, and kept inside int for odd profiles.
int wholePart(double v) {
    // NaN and the infinities become 0, so a DPI that is not finite later counts as "not a tablet".
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. 2.75 gives 2.
    return static_cast<int>(std::clamp(t, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}
} // namespace

bool containsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    // Only the text is lowered, so a capital letter in lowerWord can never match.
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative char values,
    // which UTF-8 bytes can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(lowerWord) != std::string::npos;
}

DeviceFacts readDeviceFacts(const rt::platform::DeviceProfile& p) {
    DeviceFacts f;
    f.deviceOS = p.os;
    f.deviceManufacturer = p.manufacturer;
    f.deviceLanguage = p.language;
    f.diskWriteAccess = p.localFileReadAllowed;
    f.isAndroid = containsIgnoringCase(p.manufacturer, "android");
    f.isIOS = containsIgnoringCase(p.manufacturer, "ios");
    f.pixelAspectRatio = wholePart(p.pixelAspectRatio);
    f.screenDPI = wholePart(p.dpi);
    f.touchAvailable = p.touch;
    f.touchGesturesAvailable = p.gestures;
    f.supportedGestures = p.supportedGestures;
    f.cameraIsAvailable = !p.cameras.empty();
    f.cameraNames = p.cameras;
    return f;
}

rt::Point deviceScreenResolution(const rt::platform::DeviceProfile& p) {
    return rt::Point{std::min(double(p.screenWidth), p.visibleBounds.width),
                     std::min(double(p.screenHeight), p.visibleBounds.height)};
}

bool isTabletScreen(rt::Point resolution, int screenDPI) {
    // Also keeps the division below from dividing by zero.
    if (screenDPI <= 0) return false;
    // 1536 x 2048 at 264 DPI has a short side of about 5.8 inches and is a tablet; 800 x 1280 at
    // 160 DPI is exactly 5 and is not.
    return std::min(resolution.x, resolution.y) / screenDPI > 5;
}

} // namespace services::deviceDataService
