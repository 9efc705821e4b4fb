#include "utilities/stringFormattingUtility/CaseMapping.hpp"

#include "runtime/data/Utf8.hpp"

namespace utilities::stringFormattingUtility {

namespace {

// Latin Extended-A pairs an upper-case letter with the lower-case one after
// it, from an even code in 0x100..0x137 and 0x14A..0x177 and from an odd code
// in 0x139..0x148 and 0x179..0x17E.
bool pairedUpper(char32_t c) {
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
    return false;
}
bool pairedLower(char32_t c) {
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0;
    return false;
}

// The character at text[pos] (U+FFFD for a broken byte), moving pos on.
char32_t next(std::string_view text, std::size_t& pos) {
    if (auto c = rt::utf8::decode(text, pos)) return *c;
    ++pos;
    return U'\uFFFD';
}

} // namespace

char32_t toUpperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return U'I';  // dotless i
    if (pairedLower(c)) return c - 1;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t toLowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return U'i';  // capital I with dot
    if (pairedUpper(c)) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) rt::utf8::append(out, toLowerCase(next(text, pos)));
    return out;
}

std::string upperFirst(std::string_view text) {
    std::size_t pos = 0;
    const auto first = rt::utf8::decode(text, pos);
    if (!first) return std::string(text);  // empty, or a broken first byte
    std::string out;
    rt::utf8::append(out, toUpperCase(*first));
    out.append(text.substr(pos));
    return out;
}

} // namespace utilities::stringFormattingUtility
