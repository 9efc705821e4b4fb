#pragma once
// The registry of requested modules: holds the two full module lists read at
// phase one, records every entry requested for loading (at start or on
// demand), picks the entries a dependency list names that were not requested
// yet, and answers whether a dependency list has been requested in full.
// Nothing is ever taken out of it.

#include <set>
#include <string>
#include <vector>

#include "core/ModuleList.hpp"

namespace core {

class OnDemandModuleController {
public:
    using NameList = std::vector<std::string>;

    OnDemandModuleController(modulelist::List servicesXML, modulelist::List utilitiesXML);

    // Records every "service" and then every "utility" entry directly under
    // the list's root.
    void registerRequestedContent(const modulelist::List& entries);
    // Root "services": for each name in order that no requested service
    // entry has, every entry of that name of the full service list; nothing
    // when no name was taken. A name repeated in the list is taken once.
    modulelist::List getNotRequestedOnDemandServices(const NameList& names) const;
    // The same over the utility entries, root "utilities".
    modulelist::List getNotRequestedOnDemandUtilities(const NameList& names) const;
    // Every name has been requested (not necessarily loaded); true for an
    // empty list.
    bool checkOnDemandContentAvailable(const NameList& names) const;

    const modulelist::List& requestedModules() const { return requestedModules_; }

private:
    modulelist::List notRequested(const NameList& names, const modulelist::List& full, const char* tag,
                                  const char* rootName) const;

    modulelist::List servicesXML_;
    modulelist::List utilitiesXML_;
    modulelist::List requestedModules_;
    std::set<std::string> requestedModules2_;
};

} // namespace core
