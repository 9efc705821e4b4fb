#pragma once
// An output channel of the log service: it tests an entry against its own
// level set and class filter, formats it with its own formatter and sends
// the text to its channel.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/IBase.hpp"
#include "contracts/InterfaceName.hpp"
#include "services/logService/interfaces/IFormatter.hpp"
#include "services/logService/interfaces/LogEntry.hpp"

namespace services::logService::interfaces {

class IPublisher {
public:
    DORVEL_INTERFACE(IPublisher);

    static constexpr std::int32_t DEFAULT_LEVEL_COLOR = 0xF0F0F0;

    virtual ~IPublisher() = default;

    // Unset until someone names the publisher.
    virtual std::optional<std::string> publisherName() const = 0;
    virtual void setPublisherName(std::string name) = 0;
    virtual std::shared_ptr<IFormatter> formatter() const = 0;
    virtual void setFormatter(std::shared_ptr<IFormatter> formatter) = 0;

    virtual void write(const LogEntry& entry) = 0;

    virtual void addLevel(const std::string& level, std::int32_t color = DEFAULT_LEVEL_COLOR) = 0;
    virtual void removeLevel(const std::string& level) = 0;
    // Enables the built-in levels from "FATAL" down to this one.
    virtual void setLevel(const std::string& level) = 0;
    // Enables exactly the built-in levels.
    virtual void resetLevels() = 0;

    // Class filters of the module's package ("FILTER_TYPE_INCLUDE" or
    // "FILTER_TYPE_EXCLUDE"); they judge only levels whose name contains "DEBUG".
    virtual void setClassFilterForBaseInstance(const base::IBase& module, const std::string& filterType,
                                               const std::vector<std::string>& classNames) = 0;
    virtual void clearClassFilterForBaseInstance(const base::IBase& module) = 0;
    virtual void disableClassFilteringForPackage(const base::IBase& module) = 0;

    virtual void cleanup() = 0;
};

} // namespace services::logService::interfaces
