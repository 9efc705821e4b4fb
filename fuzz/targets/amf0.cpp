// AMF0 values as a peer sends them: decoded, shown as JSON (as replies are
// handed on, and never larger than the input's budget), written back and
// read again.
#include <cstdint>
#include <string_view>

#include "AmfBound.hpp"
#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/AmfJson.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt::remoting;
    auto v = decodeAmf0(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    fuzzbound::check(toJson(*v), size);
    const std::string again = encodeAmf0(*v);
    (void)decodeAmf0(again);
    return 0;
}
