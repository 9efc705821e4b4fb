/*
 * Holds the dependencies as static shared pointers, one set for the whole program, so code in this
 * namespace reads them without being handed an accessor. They start out null and are null again
 * after clear(), so a reader has to test a pointer before it uses it.
 */
#pragma once
// The transport service's dependencies: the error, timer, transport (the
// service itself), device data and local storage services and the parser
// and string formatting utilities.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/errorService/interfaces/IErrorService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/timerService/interfaces/ITimerService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "utilities/parserUtility/interfaces/IParserUtility.hpp"
#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"

namespace services::transportHTTPService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<errorService::interfaces::IErrorService> ERROR_SERVICE;
    static inline std::shared_ptr<timerService::ITimerService> TIMER_SERVICE;
    // While this is set it keeps the transport service alive, so the service's destructor, which
    // ends the shared connection's transfers, cannot run through a mere release of the other
    // references.
    static inline std::shared_ptr<ITransportHTTPService> TRANSPORT_HTTP_SERVICE;
    static inline std::shared_ptr<deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<localStorageService::interfaces::ILocalStorageService> LOCAL_STORAGE_SERVICE;
    static inline std::shared_ptr<utilities::parserUtility::IParserUtility> PARSER_UTILITY;
    static inline std::shared_ptr<utilities::stringFormattingUtility::interfaces::IStringFormattingUtility>
        STRING_FORMATTING_UTILITY;

    static base::AccessorSlots slots();
    static void clear();
};

}  // namespace services::transportHTTPService
