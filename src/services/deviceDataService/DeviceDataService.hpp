#pragma once
// The device data service (see interfaces/IDeviceDataService.hpp).
//
// On the web it is ready at once. On a device it probes the configuration
// value AMFdomain + "p" with HEAD requests through a URL monitor and is
// ready at the monitor's first notice; while the server is unreachable the
// monitor polls every 10000 ms, once it answers polling stops. A device
// whose AMFdomain is empty or absent has no server to probe: that is
// reported as an error, the network counts as unavailable and the service
// is ready at once, so start-up does not wait for a notice that never comes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/net/NetEvents.hpp"
#include "runtime/net/URLMonitor.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/deviceDataService/DeviceFacts.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace services::deviceDataService {

class DeviceDataService final : public serviceBase::ServiceBase, public interfaces::IDeviceDataService {
public:
    static constexpr const char* PROBE_CONFIG_KEY = "AMFdomain";
    static constexpr int UNREACHABLE_POLL_INTERVAL = 10000;

    DeviceDataService();
    ~DeviceDataService() override;

    void init() override;

    std::string deviceManufacturer() const override { return facts_.deviceManufacturer; }
    std::string deviceLanguage() const override { return facts_.deviceLanguage; }
    bool diskWriteAccess() const override { return facts_.diskWriteAccess; }
    bool isAndroid() const override { return facts_.isAndroid; }
    bool isIOS() const override { return facts_.isIOS; }
    rt::Point screenResolution() const override { return screenResolution_; }
    int pixelAspectRatio() const override { return facts_.pixelAspectRatio; }
    int screenDPI() const override { return facts_.screenDPI; }
    bool touchAvailable() const override { return facts_.touchAvailable; }
    bool touchGesturesAvailable() const override { return facts_.touchGesturesAvailable; }
    std::vector<std::string> supportedGestures() const override { return facts_.supportedGestures; }
    bool cameraIsAvailable() const override { return facts_.cameraIsAvailable; }
    std::vector<std::string> cameraNames() const override { return facts_.cameraNames; }
    bool isNetworkAvailable() const override;
    bool isDevice() const override;
    bool isTablet() const override { return isTablet_; }
    std::string versionNumber() const override;

    // Not part of the interface.
    std::string deviceOS() const { return facts_.deviceOS; }
    bool initialised() const { return initialised_; }
    // The reachability monitor; null on the web and before init.
    const rt::URLMonitor* urlMonitor() const { return monitor_.get(); }

private:
    void startMonitor(const std::string& address);
    void onURLMonitorEvent(rt::StatusEvent& event);
    void markReady();
    void raiseNetworkStatusChange();
    rt::Point webScreenResolution() const;

    DeviceFacts facts_;
    rt::Point screenResolution_;
    bool isTablet_ = false;
    bool initialised_ = false;
    std::unique_ptr<rt::URLMonitor> monitor_;
};

} // namespace services::deviceDataService
