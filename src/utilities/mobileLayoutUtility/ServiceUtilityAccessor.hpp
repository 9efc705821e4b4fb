#pragma once
// The layout utility's one dependency: the device data service, whose
// screenResolution is the real screen size.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace utilities::mobileLayoutUtility {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<services::deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;

    static base::AccessorSlots slots() { return {DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE)}; }
    static void clear() { DEVICE_DATA_SERVICE.reset(); }
};

} // namespace utilities::mobileLayoutUtility
