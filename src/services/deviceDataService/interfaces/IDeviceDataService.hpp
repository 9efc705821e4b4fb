#pragma once
// Facts about the machine the app runs on, and whether the game server can
// be reached. On a device a URL monitor watches the server; every result is
// announced on the bus as "NETWORK_STATUS_CHANGE" (listeners then read
// isNetworkAvailable). The screen size and the tablet flag are fixed when
// the service starts.

#include <string>
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::deviceDataService::interfaces {

class IDeviceDataService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IDeviceDataService);

    virtual std::string deviceManufacturer() const = 0;
    virtual std::string deviceLanguage() const = 0;
    // True unless the platform forbids reading local files.
    virtual bool diskWriteAccess() const = 0;
    // The manufacturer text, lower-cased, contains "android".
    virtual bool isAndroid() const = 0;
    // The manufacturer text, lower-cased, contains "ios".
    virtual bool isIOS() const = 0;
    // The screen size used for all layout scaling: x width, y height.
    virtual rt::Point screenResolution() const = 0;
    virtual int pixelAspectRatio() const = 0;
    virtual int screenDPI() const = 0;
    virtual bool touchAvailable() const = 0;
    virtual bool touchGesturesAvailable() const = 0;
    virtual std::vector<std::string> supportedGestures() const = 0;
    virtual bool cameraIsAvailable() const = 0;
    virtual std::vector<std::string> cameraNames() const = 0;
    // On a device the monitor's last result; on the web always true.
    virtual bool isNetworkAvailable() const = 0;
    // The core's device flag: true on phones and tablets.
    virtual bool isDevice() const = 0;
    // A device whose short screen side is more than five inches.
    virtual bool isTablet() const = 0;
    // The core's version number.
    virtual std::string versionNumber() const = 0;
};

} // namespace services::deviceDataService::interfaces

namespace services::deviceDataService {
using interfaces::IDeviceDataService;
}
