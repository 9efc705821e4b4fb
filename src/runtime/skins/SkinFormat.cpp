/*
 * Turns the text of a skin library into a LibraryDesc, or into a SkinError that locates the
 * problem. parseLibrary parses the JSON, passes it to reading::readLibrary, and converts the
 * exceptions caught there into error values. The helpers around it format errors, name node types,
 * look up symbols and decode colours.
 */
#include "runtime/skins/SkinFormat.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <cstring>

#include "runtime/data/Json.hpp"
#include "runtime/skins/SkinReading.hpp"

namespace rt::skins {

std::string SkinError::describe() const {
    std::string out = file.empty() ? std::string("<skin library>") : file;
    out += ": ";
    if (!where.empty()) out += where + ": ";
    out += message;
    return out;
}

const char* nodeTypeName(NodeType type) {
    switch (type) {
    case NodeType::Sprite: return "sprite";
    case NodeType::Shape: return "shape";
    case NodeType::Bitmap: return "bitmap";
    case NodeType::Text: return "text";
    case NodeType::Clip: return "clip";
    case NodeType::Use: return "use";
    }
    return "node";
}

const SymbolDesc* LibraryDesc::find(std::string_view symbol) const {
    // Linear search: of two symbols with the same name the first wins. The pointer refers into
    // symbols, so changing that vector can invalidate it.
    for (const auto& s : symbols)
        if (s.name == symbol) return &s;
    return nullptr;
}

std::optional<std::uint32_t> parseColorText(std::string_view text) {
    std::string_view digits;
    // "#" demands exactly six digits, "0x" takes one to six, so a result never exceeds 0xFFFFFF:
    // "0xFF" gives 255.
    if (text.size() == 7 && text[0] == '#') {
        digits = text.substr(1);
    } else if (text.size() >= 3 && text.size() <= 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        digits = text.substr(2);
    } else {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops quietly at the first non-hex character, so "#12G456" is refused only
    // because end falls short.
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

SkinResult<LibraryDesc> parseLibrary(std::string_view text, const std::string& fileName) {
    auto json = rt::json::parse(text);
    if (!json) return SkinError{fileName, "", "malformed JSON at " + json.error().describe()};
    try {
        return reading::readLibrary(*json);
    } catch (const reading::Failure& f) {
        return SkinError{fileName, f.where, f.message};
    } catch (const std::exception& e) {
        // nlohmann conversions that slipped past the checks above.
        return SkinError{fileName, "", std::string("unreadable library: ") + e.what()};
    }
}

} // namespace rt::skins
