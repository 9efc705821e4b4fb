#pragma once
// A text load of one module list file ("services_web.xml", ...), which also
// selects the entries that are loaded at start.
//
// List format: root "services" with one "service" element per service
// (name, id, loadStage, onDemand, optional subFolder), or root "utilities"
// with "utility" elements (no loadStage). Values are element texts.

#include <string>

#include "core/ModuleList.hpp"
#include "core/SingleFileLoader.hpp"

namespace core {

class ServicesXMLSingleFileLoader : public SingleFileLoader {
public:
    // The core is needed for the service selection's in-house and live
    // flags; the utility list's loader is made without one.
    ServicesXMLSingleFileLoader(std::string fileLocation, Callback loaded, ICore* core = nullptr,
                                Callback failed = {});

    // A new list (root "services") with copies of the entries loaded at
    // start in the stage: loadStage reads as that number and onDemand is not
    // "true". Every child element of the root counts, whatever its tag. A
    // "DebugService" entry is taken only in an in-house build, marked
    // in-house and not live.
    modulelist::List parseRelevantServices(int stage) const;
    // A new list (root "utilities") with copies of the "utility" entries
    // whose onDemand is not "true".
    modulelist::List parseRelevantUtilities() const;

private:
    // The loaded text parsed afresh; an empty document when it does not parse.
    pugi::xml_document parsed() const;
    bool debugServiceAllowed() const;

    ICore* core_;
};

} // namespace core
