#pragma once
// The model service's dependencies. The old-host bridge and the static-data
// service are in no module list of this build, so those two slots stay
// empty; the encryption utility is filled only where a utilities list
// names it.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/staticDataService/interfaces/IStaticDataService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "utilities/encryptionUtility/interfaces/IEncryptionUtility.hpp"

namespace services::modelService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<hostBridgeService::interfaces::IHostBridgeService> HOST_BRIDGE_SERVICE;
    static inline std::shared_ptr<eventDispatcherService::interfaces::IEventDispatcherService> EVENT_DISPATCHER_SERVICE;
    static inline std::shared_ptr<staticDataService::interfaces::IStaticDataService> STATICDATA_SERVICE;
    static inline std::shared_ptr<transportHTTPService::interfaces::ITransportHTTPService> TRANSPORT_HTTP_SERVICE;
    static inline std::shared_ptr<deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<localStorageService::interfaces::ILocalStorageService> LOCAL_STORAGE_SERVICE;
    static inline std::shared_ptr<utilities::encryptionUtility::interfaces::IEncryptionUtility> ENCYPTION_UTILITY;

    static base::AccessorSlots slots();
    static void clear();
};

}  // namespace services::modelService
