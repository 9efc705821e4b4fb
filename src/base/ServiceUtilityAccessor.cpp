/*
 * Maps accessor names to functions that list their slots, and uses that table to release a
 * module's dependencies. Registrations fill it during static initialisation; clearAccessorSlots
 * later derives the accessor's name from the module's text and nulls the slots it finds.
 */
#include "base/ServiceUtilityAccessor.hpp"

#include <algorithm>

#include "base/OnDemandServicesUtility.hpp"

namespace base {

AccessorRegistry& AccessorRegistry::instance() {
    // Never destroyed: module files register into it from their own static
    // initialisation and may outlive any order of static destruction.
    static auto* registry = new AccessorRegistry;
    return *registry;
}

void AccessorRegistry::add(const std::string& qualifiedName, Describe describe) {
    for (auto& [name, d] : accessors_) {
        if (name == qualifiedName) {
            d = std::move(describe);
            return;
        }
    }
    accessors_.emplace_back(qualifiedName, std::move(describe));
}

bool AccessorRegistry::remove(const std::string& qualifiedName) {
    auto it = std::find_if(accessors_.begin(), accessors_.end(), [&](const auto& e) { return e.first == qualifiedName; });
    if (it == accessors_.end()) return false;
    accessors_.erase(it);
    return true;
}

std::optional<AccessorSlots> AccessorRegistry::describe(const std::string& qualifiedName) const {
    for (const auto& [name, d] : accessors_) {
        // An accessor registered with an empty function counts as found with no slots, unlike the
        // nullopt of an unknown name.
        if (name == qualifiedName) return d ? d() : AccessorSlots{};
    }
    return std::nullopt;
}

void clearAccessorSlots(const IBase& module) {
    const auto slots = AccessorRegistry::instance().describe(OnDemandServicesUtility::accessorNameFor(module.toString()));
    if (!slots) return;
    // Each setter writes through to the accessor's own variable, so a dependency whose last owner
    // was that slot is destroyed here.
    for (const auto& slot : *slots)
        if (slot.set) slot.set(nullptr);
}

} // namespace base
