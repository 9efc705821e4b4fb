// The launcher's configuration and the module lists: the XML reader, the
// configuration as the core reads it (values, UTF-8 repair, numbers), the
// server-setting check, and the module list entries as the loader walks
// them.
#include <cstdint>
#include <string>

#include "base/DebugOutput.hpp"
#include "core/Core.hpp"
#include "core/ModuleList.hpp"
#include "core/ServerSettings.hpp"
#include "runtime/data/Xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (base::setDebugSink([](std::string_view) {}), true);
    (void)quiet;
    auto doc = rt::xml::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    static core::Core* configured = new core::Core();
    configured->setFlashVarsByXML(doc.value());
    (void)configured->getFlashVar("AMFdomain");
    (void)core::checkServerSettings(doc.value());
    auto list = core::modulelist::make("services");
    for (auto entry : doc.value().document_element().children()) {
        (void)core::modulelist::name(entry);
        (void)core::modulelist::onDemand(entry);
        if (core::modulelist::size(list) < 64) core::modulelist::append(list, entry);
    }
    (void)core::modulelist::describeNames(list);
    return 0;
}
