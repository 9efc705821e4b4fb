/*
 * Loads a module list as text and picks from it the entries to load at start. Each selection
 * parses the text again and copies the matching entries into a new list, so results are
 * independent of each other and of the loader. Before the text has arrived, or when it does not
 * parse, a selection is an empty list, not null.
 */
#include "core/ServicesXMLSingleFileLoader.hpp"

#include <utility>

#include "runtime/data/NumberText.hpp"
#include "runtime/data/Xml.hpp"

namespace core {

ServicesXMLSingleFileLoader::ServicesXMLSingleFileLoader(std::string fileLocation, Callback loaded, ICore* core,
                                                         Callback failed)
    : SingleFileLoader(std::move(fileLocation), false, std::move(loaded), nullptr, std::move(failed)), core_(core) {}

pugi::xml_document ServicesXMLSingleFileLoader::parsed() const {
    if (const std::string* text = loadedText()) {
        if (auto document = rt::xml::parse(*text)) return std::move(document).value();
    }
    return {};
}

bool ServicesXMLSingleFileLoader::debugServiceAllowed() const {
    // Without a core the answer is false, so DebugService is left out.
    return core_ && core_->isInHouseBuild() && core_->isInternal() && !core_->isLive();
}

modulelist::List ServicesXMLSingleFileLoader::parseRelevantServices(int stage) const {
    auto selection = modulelist::make("services");
    const auto document = parsed();
    for (auto entry : document.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        // An entry without loadStage belongs to no stage; skipping it here keeps an empty text
        // from being read as a number.
        if (!modulelist::has(entry, "loadStage")) continue;
        // Compared as a number after trimming, so " 1 " matches stage 1.
        if (rt::toNumber(modulelist::value(entry, "loadStage")) != stage) continue;
        if (modulelist::onDemand(entry)) continue;
        if (modulelist::name(entry) == "DebugService" && !debugServiceAllowed()) continue;
        modulelist::append(selection, entry);
    }
    return selection;
}

modulelist::List ServicesXMLSingleFileLoader::parseRelevantUtilities() const {
    auto selection = modulelist::make("utilities");
    const auto document = parsed();
    for (auto entry : document.document_element().children("utility")) {
        if (!modulelist::onDemand(entry)) modulelist::append(selection, entry);
    }
    return selection;
}

} // namespace core
