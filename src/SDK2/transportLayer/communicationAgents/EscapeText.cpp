/*
 * Percent-escapes text and reads it back. Both directions work on UTF-16 code units: toUnits()
 * decodes the UTF-8 input, and escapeText() writes each unit as itself, %XX or %uXXXX.
 * unescapeText() reverses this and lets fromUnits() join surrogate pairs and encode UTF-8 again.
 * Characters above U+FFFF therefore travel as two %u groups.
 */
#include "SDK2/transportLayer/communicationAgents/EscapeText.hpp"

#include <cstdint>
#include <vector>

namespace sdk {

namespace {

// UTF-8 to UTF-16 code units. A byte that starts no valid sequence is
// taken as the code unit of its own value, so nothing is lost.
std::vector<std::uint16_t> toUnits(std::string_view text) {
    std::vector<std::uint16_t> units;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned c = byte(i);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence,
        // such as a stray continuation byte.
        std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        std::uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) valid = false;
            else cp = cp << 6 | (byte(i + k) & 0x3F);
        }
        if (valid) {
            // Smallest code point allowed for each length, indexed by length. It rejects overlong
            // forms: C0 80 decodes to 0, below the 0x80 needed for two bytes. Encoded surrogates
            // and values past 0x10FFFF are rejected too.
            static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = cp >= least[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!valid) {
            units.push_back(static_cast<std::uint16_t>(c));
            // Only the one bad byte is consumed, so decoding resumes at the very next byte.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // For U+1F600 the remainder is 0xF600; its top ten bits give 0xD83D and its low ten
            // bits 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
        i += length;
    }
    return units;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The lead byte takes the bits above the low six: U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string fromUnits(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t u = units[i];
        // A high surrogate is joined only with a low one directly after it, and the extra step
        // skips that second half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((std::uint32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character is written.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// '%' is not in this set and becomes %25, which keeps literal percent signs apart from escapes.
// '+' stays as it is and does not stand for a space.
bool keptAsIs(std::uint16_t u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '@' || u == '*' ||
           u == '_' || u == '+' || u == '-' || u == '.' || u == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escapeText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const std::uint16_t u : toUnits(text)) {
        if (keptAsIs(u)) {
            out.push_back(static_cast<char>(u));
        } else if (u < 256) {
            // Two digits are enough below 256: U+00E9 gives %E9, while U+20AC takes the longer
            // form below, %u20AC.
            out += {'%', hex[u >> 4], hex[u & 15]};
        } else {
            out += {'%', 'u', hex[u >> 12], hex[(u >> 8) & 15], hex[(u >> 4) & 15], hex[u & 15]};
        }
    }
    return out;
}

std::string unescapeText(std::string_view text) {
    // Works on code units, so that an escaped surrogate pair joins up again.
    std::vector<std::uint16_t> units;
    std::vector<std::uint16_t> plain = toUnits(text);
    // Returns -1 past the end, so callers may look ahead freely. The limit of 128 matters because
    // the cast to char would turn unit 0x0141 into 'A', a valid digit.
    const auto hexAt = [&](std::size_t i) { return i < plain.size() && plain[i] < 128 ? hexValue(char(plain[i])) : -1; };
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '%') {
            if (i + 5 < plain.size() && plain[i + 1] == 'u' && hexAt(i + 2) >= 0 && hexAt(i + 3) >= 0 &&
                hexAt(i + 4) >= 0 && hexAt(i + 5) >= 0) {
                units.push_back(static_cast<std::uint16_t>(hexAt(i + 2) << 12 | hexAt(i + 3) << 8 | hexAt(i + 4) << 4 |
                                                           hexAt(i + 5)));
                // Skips five units here and the loop's own step skips the sixth, the whole length
                // of %uXXXX.
                i += 5;
                continue;
            }
            if (hexAt(i + 1) >= 0 && hexAt(i + 2) >= 0) {
                units.push_back(static_cast<std::uint16_t>(hexAt(i + 1) << 4 | hexAt(i + 2)));
                i += 2;
                continue;
            }
        }
        // Ordinary units and incomplete escapes are copied as they stand: "%41" gives "A", but
        // "%4" stays "%4".
        units.push_back(plain[i]);
    }
    return fromUnits(units);
}

}  // namespace sdk
