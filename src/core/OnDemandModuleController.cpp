/*
 * Keeps each requested entry twice: as an XML copy, searched by tag when a selection is made, and
 * as a bare name in a set that answers the availability check. Selecting does not register
 * anything. A caller that loads a selection has to pass it to registerRequestedContent, or the
 * next call picks the same entries again.
 */
#include "core/OnDemandModuleController.hpp"

#include <algorithm>
#include <utility>

namespace core {

OnDemandModuleController::OnDemandModuleController(modulelist::List servicesXML, modulelist::List utilitiesXML)
    : servicesXML_(std::move(servicesXML)), utilitiesXML_(std::move(utilitiesXML)),
      requestedModules_(modulelist::make("requestedModules")) {}

void OnDemandModuleController::registerRequestedContent(const modulelist::List& entries) {
    for (const char* tag : {"service", "utility"}) {
        for (auto entry : modulelist::root(entries).children(tag)) {
            modulelist::append(requestedModules_, entry);
            requestedModules2_.insert(modulelist::name(entry));
        }
    }
}

modulelist::List OnDemandModuleController::notRequested(const NameList& names, const modulelist::List& full,
                                                        const char* tag, const char* rootName) const {
    auto hasEntryNamed = [tag](const modulelist::List& list, const std::string& name) {
        for (auto entry : modulelist::root(list).children(tag))
            if (modulelist::name(entry) == name) return true;
        return false;
    };
    // Stays null until a name is taken, which is how the caller learns that there is nothing to
    // load.
    modulelist::List result;
    NameList taken;
    for (const auto& name : names) {
        // Since all entries of a name are copied at once, a second pass for it would double them.
        // With B already requested, the names A, B, A yield the entries of A once.
        if (std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
        // Names that the full list lacks under this tag are skipped silently; a service name is
        // therefore ignored in the utility pass and the other way round.
        if (hasEntryNamed(requestedModules_, name) || !hasEntryNamed(full, name)) continue;
        if (!result) result = modulelist::make(rootName);
        for (auto entry : modulelist::root(full).children(tag))
            if (modulelist::name(entry) == name) modulelist::append(result, entry);
        taken.push_back(name);
    }
    return result;
}

modulelist::List OnDemandModuleController::getNotRequestedOnDemandServices(const NameList& names) const {
    return notRequested(names, servicesXML_, "service", "services");
}

modulelist::List OnDemandModuleController::getNotRequestedOnDemandUtilities(const NameList& names) const {
    return notRequested(names, utilitiesXML_, "utility", "utilities");
}

bool OnDemandModuleController::checkOnDemandContentAvailable(const NameList& names) const {
    return std::all_of(names.begin(), names.end(),
                       [this](const std::string& name) { return requestedModules2_.count(name) != 0; });
}

} // namespace core
