/*
 * Turns a font name found in content into a comma-separated family list for pango. The name is
 * first cleaned so that it stays a single entry, then compared in lower case with a fixed table; a
 * match gives the table's families, and an unknown name keeps its own spelling. Both paths append
 * the script fallbacks, so the list is never empty. The code keeps no state between calls.
 */
#include "runtime/text/FontMapping.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace rt {

namespace {

constexpr std::string_view kScriptFallbacks = "DejaVu Sans,WenQuanYi Micro Hei";

struct Mapping {
    std::string_view name;
    std::string_view families;
    bool forceBold;
};

// Names must be lower case here, because mapDeviceFont() compares them with a lowered name; the
// first match wins.
constexpr std::array kMappings{
    Mapping{"impact", "Roboto Condensed,Liberation Sans Narrow,DejaVu Sans Condensed", true},
    Mapping{"arial", "Liberation Sans", false},
    Mapping{"helvetica", "Liberation Sans", false},
    Mapping{"times new roman", "Liberation Serif", false},
    Mapping{"times", "Liberation Serif", false},
    Mapping{"courier new", "Liberation Mono", false},
    Mapping{"courier", "Liberation Mono", false},
    Mapping{"verdana", "DejaVu Sans", false},
    Mapping{"tahoma", "DejaVu Sans", false},
    Mapping{"_sans", "DejaVu Sans", false},
    Mapping{"_serif", "DejaVu Serif", false},
    Mapping{"_typewriter", "DejaVu Sans Mono", false},
};

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string withFallbacks(std::string_view families) {
    std::string list(families);
    // An empty name gives the fallbacks alone, without a leading comma that would make an empty
    // entry.
    if (!list.empty()) list += ',';
    list += kScriptFallbacks;
    return list;
}

// A name from content goes into a comma-separated list, so it must not
// smuggle in further entries.
std::string sanitizedFamily(std::string_view name) {
    std::string out;
    for (char c : name) out += (c == ',' || c == ';') ? ' ' : c;
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

} // namespace

FontChoice mapDeviceFont(std::string_view name) {
    const std::string key = lowered(sanitizedFamily(name));
    for (const auto& m : kMappings) {
        if (m.name == key) return FontChoice{withFallbacks(m.families), m.forceBold};
    }
    return FontChoice{withFallbacks(sanitizedFamily(name)), false};
}

FontChoice embeddedFontChoice(std::string_view family) {
    return FontChoice{withFallbacks(sanitizedFamily(family)), false};
}

} // namespace rt
