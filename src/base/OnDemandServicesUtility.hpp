#pragma once
// Reads a module's ServiceUtilityAccessor (its dependency list) and fills
// its slots. One per module instance, owned by Base until the end of the
// module's coreInit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ServiceUtilityAccessor.hpp"

namespace base {

class IBase;

class OnDemandServicesUtility {
public:
    static constexpr std::string_view CLASS_NAME = "ServiceUtilityAccessor";

    // The accessor's qualified name for a module class's qualified name:
    // "services.fontService::FontService" -> "services.fontService::ServiceUtilityAccessor".
    static std::string accessorNameFor(std::string_view moduleQualifiedName);

    // Finds and describes the module's accessor and returns the dependency
    // names, or nothing (with a debug line) when the module has no accessor.
    // A name that two slots share is listed once.
    std::optional<std::vector<std::string>> getDependencies(const IBase& module, const std::string& apiName);

    // The dependency names; empty when nothing was read.
    const std::vector<std::string>& getContentNames() const { return dependencyNames_; }

    // Sets each slot to the module of its dependency name that the core has
    // registered now (a service, else a utility, else none).
    void setStaticReferencesInHelperClass(core::ICore* core, const std::string& apiName);

    // Forgets the accessor and its description.
    void cleanup();

private:
    std::optional<AccessorSlots> description_;
    std::vector<std::string> slotNames_;
    std::vector<std::string> slotTypes_;
    std::vector<std::string> dependencyNames_;
    std::string className_;
};

} // namespace base
