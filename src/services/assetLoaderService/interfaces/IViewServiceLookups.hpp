#pragma once
// What asset groups use of the view service. The view service's own
// interface is not part of this module, so the view service implements
// this one beside it (its getSubApplicationValueByAttribute has the same
// signature, so one definition serves both):
//
//   - getSubApplicationValueByAttribute(wanted, key attribute, key value):
//     the wanted attribute of the first entry of the sub-application list
//     whose key attribute equals the key value, or nothing;
//   - "VIEW_HIBERNATE_EVENT" on the bus under the view service's name, sent
//     as a core::events::ViewEvent that carries the hibernated view's id
//     and group (its type is the bus identifier of the service's event).

#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"

namespace services::assetLoaderService::interfaces {

class ISubApplicationDirectory {
public:
    DORVEL_INTERFACE(ISubApplicationDirectory);

    static constexpr const char* VIEW_HIBERNATE_EVENT = "VIEW_HIBERNATE_EVENT";

    virtual ~ISubApplicationDirectory() = default;
    virtual std::optional<std::string> getSubApplicationValueByAttribute(const std::string& wantedAttribute,
                                                                         const std::string& keyAttribute,
                                                                         const std::string& keyValue) = 0;
};

} // namespace services::assetLoaderService::interfaces
