#pragma once
// The local storage service's one dependency: the device data service,
// whose isDevice the file operations ask.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace services::localStorageService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;

    static base::AccessorSlots slots() { return {DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE)}; }
    static void clear() { DEVICE_DATA_SERVICE.reset(); }
};

} // namespace services::localStorageService
