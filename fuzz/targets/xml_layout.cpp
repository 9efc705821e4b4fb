// XML layouts and the sub-application list as the parser utility reads them
// into its model (lists, texts, attributes).
#include <cstdint>
#include <string_view>

#include "utilities/parserUtility/XmlModelReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using utilities::parserUtility::XmlModelReader;
    auto result = XmlModelReader::read(std::string_view(reinterpret_cast<const char*>(data), size), nullptr,
                                       [](const std::string&) {});
    (void)result;
    return 0;
}
