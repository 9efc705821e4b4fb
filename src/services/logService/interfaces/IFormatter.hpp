#pragma once
// Turns one log entry into its text.

#include <string>

#include "contracts/InterfaceName.hpp"
#include "services/logService/interfaces/LogEntry.hpp"

namespace services::logService::interfaces {

class IFormatter {
public:
    DORVEL_INTERFACE(IFormatter);

    virtual ~IFormatter() = default;
    virtual std::string format(const LogEntry& entry) = 0;
};

} // namespace services::logService::interfaces
