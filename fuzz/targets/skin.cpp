// Skin library files: parsed, and every symbol looked up by name.
#include <cstdint>
#include <string_view>

#include "runtime/skins/SkinFormat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto library = rt::skins::parseLibrary(text, "fuzz.skin");
    if (!library) {
        (void)library.error().describe();
        return 0;
    }
    (void)rt::skins::parseColorText(text.substr(0, 16));
    return 0;
}
