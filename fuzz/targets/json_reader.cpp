// The JSON reader that every JSON file and reply goes through (the game's
// configuration, saved inventory, the SDK's replies): parsed, written and
// parsed again.
#include <cstdint>
#include <string_view>

#include "runtime/data/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = rt::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    (void)rt::json::parse(rt::json::stringify(parsed.value()));
    return 0;
}
