/*
 * Answers what screen the program runs on and whether the network can be reached. Initialisation
 * reads the platform profile, then becomes ready in one of three ways: at once off a device, at
 * once with an error reported on a device without a configured address, or at the monitor's first
 * status. In that last case readiness is signalled by the callback, followed by a status change
 * event.
 */
#include "services/deviceDataService/DeviceDataService.hpp"

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "services/deviceDataService/events/DeviceDataServiceEvent.hpp"

namespace services::deviceDataService {

using events::DeviceDataServiceEvent;

DeviceDataService::DeviceDataService()
    : ServiceBase(typeid(DeviceDataService)), facts_(readDeviceFacts(rt::platform::profile())) {}

DeviceDataService::~DeviceDataService() = default;

// Without a core the answer is false, so the service behaves as off a device.
bool DeviceDataService::isDevice() const { return coreRef() && coreRef()->isDevice(); }

std::string DeviceDataService::versionNumber() const { return coreRef() ? coreRef()->versionNumber() : ""; }

bool DeviceDataService::isNetworkAvailable() const {
    if (!isDevice()) return true;
    // On a device a missing monitor counts as no network.
    return monitor_ && monitor_->available();
}

rt::Point DeviceDataService::webScreenResolution() const {
    if (coreRef())
        if (auto* root = dynamic_cast<core::ILauncherRoot*>(coreRef()->parentLoader()))
            return root->getScreenResolution();
    // No launcher (a bare test set-up): the stage size of the profile.
    const auto& p = rt::platform::profile();
    return rt::Point{double(p.stageWidth), double(p.stageHeight)};
}

void DeviceDataService::init() {
    // Read again because the profile may have changed since the constructor took its values.
    facts_ = readDeviceFacts(rt::platform::profile());
    const bool device = isDevice();

    std::optional<std::string> address;
    if (device && coreRef()) address = coreRef()->getFlashVar(PROBE_CONFIG_KEY);
    // A missing value and an empty one are treated alike: no monitor is made.
    if (device && address && !address->empty()) startMonitor(*address + "p");

    if (device) {
        screenResolution_ = deviceScreenResolution(rt::platform::profile());
        // Needs the resolution set just above, together with the screen density.
        isTablet_ = isTabletScreen(screenResolution_, facts_.screenDPI);
    } else {
        screenResolution_ = webScreenResolution();
        isTablet_ = false;
    }

    if (!device) {
        initialised_ = true;
        ServiceBase::init();
    } else if (!monitor_) {
        base::Report::ERROR(*this, base::Report::SEV_3_ERROR(),
                            "The configuration value AMFdomain is empty, so the game server cannot be reached; "
                            "the network is treated as unavailable.");
        // With no monitor no status will ever arrive, so readiness and the status event are raised
        // here; otherwise those waiting for them would wait for good.
        markReady();
        raiseNetworkStatusChange();
    }
}

void DeviceDataService::startMonitor(const std::string& address) {
    // HEAD, no extra headers; the runtime never manages cookies. Poll
    // interval 0: check at start and on network changes only.
    monitor_ = std::make_unique<rt::URLMonitor>(rt::URLRequest(address, rt::URLRequestMethod::HEAD), 0);
    // Listening starts before the monitor does, so its first status is not missed.
    monitor_->addEventListener(rt::StatusEvent::STATUS, this, &DeviceDataService::onURLMonitorEvent);
    monitor_->start();
}

void DeviceDataService::markReady() {
    // Statuses can come many times but the callback must run once. The flag is set before the
    // call, so a nested call returns here.
    if (initialised_) return;
    initialised_ = true;
    _readyCallback();
}

void DeviceDataService::onURLMonitorEvent(rt::StatusEvent& event) {
    const bool available = event.available();
    markReady();
    // An unreachable server is polled until a check succeeds, which sets the interval back to 0.
    // The monitor is tested because the ready callback has just run other code.
    if (monitor_) monitor_->setPollInterval(available ? 0 : UNREACHABLE_POLL_INTERVAL);
    base::debugOutput(std::string("DeviceDataService::onURLMonitorEvent :: status = ") + (available ? "true" : "false"));
    raiseNetworkStatusChange();
}

void DeviceDataService::raiseNetworkStatusChange() {
    DeviceDataServiceEvent event(coreRef(), serviceName(), DeviceDataServiceEvent::NETWORK_STATUS_CHANGE, this);
    dispatchEvent(event);
}

} // namespace services::deviceDataService
