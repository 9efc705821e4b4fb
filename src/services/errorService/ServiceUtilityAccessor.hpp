#pragma once
// The error service's dependencies. Only ERROR_SERVICE (the service itself)
// and SYSTEM_DIALOGUE_SERVICE are used; the other two are declared, so the
// dependency list is DeviceDataService, ErrorService, SystemDialogueService
// and ViewService. A slot whose module does not run stays empty.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/errorService/interfaces/IErrorService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"

namespace services::errorService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<IErrorService> ERROR_SERVICE;
    static inline std::shared_ptr<systemDialogueService::ISystemDialogueService> SYSTEM_DIALOGUE_SERVICE;
    // Typed by name only: the view service's interface is not used here, so
    // the slot holds the module as it is.
    static inline std::shared_ptr<base::IBase> VIEW_SERVICE;

    static base::AccessorSlots slots();
    // Empties every slot.
    static void clear();
};

} // namespace services::errorService
