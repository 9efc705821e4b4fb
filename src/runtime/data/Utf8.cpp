/*
 * Converts between UTF-8 and code points around one strict decoder for a single character.
 * Whole-text decoding, the validity checks and the white space trimming all call it and differ in
 * what a refusal means: a U+FFFD, a reported position, or simply no white space there. Writing
 * goes through one append function, which replaces values that have no UTF-8 form. Nothing is kept
 * between calls.
 */
#include "runtime/data/Utf8.hpp"

namespace rt::utf8 {

std::optional<char32_t> decode(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t cp;
    // Smallest code point that needs this many bytes. A lower result is an overlong form: C0 80
    // would give 0, below 0x80.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // pos is below the size here, so the subtraction cannot wrap.
    if (text.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    // pos moves only after every check has passed, so a caller can resume from the refused byte.
    pos += length;
    return cp;
}

void append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 shows the split: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29 give A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto cp = decode(text, pos)) {
            out += *cp;
        } else {
            out += U'\uFFFD';
            // Only one byte is skipped, so a good character after a broken one survives: E2 82 41
            // gives U+FFFD twice, then "A".
            ++pos;
        }
    }
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append(out, c);
    return out;
}

bool isValid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!decode(text, pos)) return false;
    return true;
}

std::optional<std::size_t> firstInvalidByte(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!decode(text, pos)) return pos;
    return std::nullopt;
}

// Valid text comes back byte for byte, since the strict decoder accepts just one spelling per
// character.
std::string repaired(std::string_view text) { return encode(decode(text)); }

std::size_t countChars(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool isScriptWhiteSpace(char32_t cp) {
    switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

namespace {

// Length of the white space character at the start of text, or 0.
std::size_t whiteSpaceAtStart(std::string_view text) {
    std::size_t pos = 0;
    auto cp = decode(text, pos);
    return cp && isScriptWhiteSpace(*cp) ? pos : 0;
}

// Length of the white space character at the end of text, or 0.
std::size_t whiteSpaceAtEnd(std::string_view text) {
    std::size_t start = text.size();
    // Steps back over continuation bytes to a possible lead byte, at most four bytes because no
    // sequence is longer.
    for (int back = 0; back < 4 && start > 0; ++back) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    std::size_t pos = start;
    auto cp = decode(text, pos);
    // The character must reach exactly to the end. In 20 80 the space decodes, but the stray 80
    // follows it, so nothing is trimmed.
    return cp && pos == text.size() && isScriptWhiteSpace(*cp) ? text.size() - start : 0;
}

} // namespace

std::string_view trimScriptWhiteSpaceStart(std::string_view text) {
    while (std::size_t n = whiteSpaceAtStart(text)) text.remove_prefix(n);
    return text;
}

std::string_view trimScriptWhiteSpace(std::string_view text) {
    text = trimScriptWhiteSpaceStart(text);
    while (std::size_t n = whiteSpaceAtEnd(text)) text.remove_suffix(n);
    return text;
}

} // namespace rt::utf8
