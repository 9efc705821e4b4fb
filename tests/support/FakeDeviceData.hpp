#pragma once
// A device data service whose answers a test sets: the operating system,
// the screen, whether it is a device or a tablet. Touch is available on a
// device. Shared by the suites of the services that ask for device facts.

#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace testsupport {

class FakeDeviceData : public serviceBase::ServiceBase, public services::deviceDataService::IDeviceDataService {
public:
    enum class Os { Other, Android, IOS };

    FakeDeviceData() : ServiceBase(typeid(FakeDeviceData)) {}

    Os os = Os::Other;
    rt::Point screen{650, 650};
    bool device = false;
    bool tablet = false;
    bool network = true;

    std::string deviceManufacturer() const override {
        return os == Os::IOS ? "iOS Device" : os == Os::Android ? "Android Linux" : "Test";
    }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    bool isAndroid() const override { return os == Os::Android; }
    bool isIOS() const override { return os == Os::IOS; }
    rt::Point screenResolution() const override { return screen; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 160; }
    bool touchAvailable() const override { return device; }
    bool touchGesturesAvailable() const override { return false; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isNetworkAvailable() const override { return network; }
    bool isDevice() const override { return device; }
    bool isTablet() const override { return tablet; }
    std::string versionNumber() const override { return "1.0.0"; }
};

} // namespace testsupport
