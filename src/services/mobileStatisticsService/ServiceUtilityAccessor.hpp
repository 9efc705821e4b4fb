#pragma once
// The modules that the mobile statistics service uses.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace services::mobileStatisticsService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;

    static base::AccessorSlots slots() { return {DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE)}; }
};

} // namespace services::mobileStatisticsService
