// Language files: bytes that may not be UTF-8 are repaired as the
// localization service does, then read as XML and walked.
#include <cstdint>
#include <string>

#include "runtime/data/Utf8.hpp"
#include "runtime/data/Xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (rt::utf8::firstInvalidByte(text)) text = rt::utf8::repaired(text);
    auto doc = rt::xml::parse(text);
    if (!doc) return 0;
    std::size_t seen = 0;
    for (auto node : doc.value().document_element().children()) {
        (void)rt::xml::text(node);
        for (auto attribute : node.attributes()) (void)attribute.value();
        if (++seen > 4096) break;
    }
    return 0;
}
