#include "base/OnDemandServicesUtility.hpp"

#include <algorithm>

#include "base/DebugOutput.hpp"
#include "base/IBase.hpp"
#include "contracts/ICore.hpp"

namespace base {

std::string OnDemandServicesUtility::accessorNameFor(std::string_view moduleQualifiedName) {
    const auto sep = moduleQualifiedName.rfind("::");
    if (sep == std::string_view::npos) return std::string(CLASS_NAME);
    return std::string(moduleQualifiedName.substr(0, sep + 2)) + std::string(CLASS_NAME);
}

std::optional<std::vector<std::string>> OnDemandServicesUtility::getDependencies(const IBase& module,
                                                                                  const std::string& apiName) {
    const std::string qualifiedName = module.toString();
    const std::string accessorName = accessorNameFor(qualifiedName);
    className_ = rt::simpleName(qualifiedName);

    description_ = AccessorRegistry::instance().describe(accessorName);
    if (!description_) {
        // A module that uses no other module has no accessor and an empty
        // dependency list. The line keeps the framework's own words; it is a
        // developer trace, written only while tracing is on (--verbose).
        debugOutput("--01- ERROR OnDemandServicesUtility(),  definition " + accessorName + " not found in " + apiName);
        return std::nullopt;
    }

    slotNames_.clear();
    slotTypes_.clear();
    dependencyNames_.clear();
    for (const auto& slot : *description_) {
        slotNames_.push_back(slot.name);
        slotTypes_.push_back(slot.typeName);
        // Two slots of one type name one dependency: requesting it twice
        // would load a second instance of its module, which fails.
        const std::string name = slot.dependencyName();
        if (std::find(dependencyNames_.begin(), dependencyNames_.end(), name) == dependencyNames_.end()) {
            dependencyNames_.push_back(name);
        }
    }

    std::string names;
    for (std::size_t i = 0; i < dependencyNames_.size(); ++i) {
        if (i) names += ',';
        names += dependencyNames_[i];
    }
    debugOutput("--1- OnDemandServicesUtility(), " + className_ + " is dependent on = \n\t" + names);
    return dependencyNames_;
}

void OnDemandServicesUtility::setStaticReferencesInHelperClass(core::ICore* core, const std::string& /*apiName*/) {
    if (!description_ || !core) return;
    // Each slot gets the module of its own dependency name (the slot and
    // name lists pair up one to one, less the names that slots share).
    for (const auto& slot : *description_) {
        if (slot.set) slot.set(core->getInstanceByContentName(slot.dependencyName()));
    }
}

void OnDemandServicesUtility::cleanup() {
    description_.reset();
}

} // namespace base
