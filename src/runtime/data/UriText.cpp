/*
 * Percent-encodes and decodes URI text and form text. The decoders all run through decodeRange,
 * steered by a DecodeRules value, and stop at the first bad escape with a DataError. The encoders
 * work byte by byte and cannot fail; they differ in which characters they leave alone. Form text
 * adds the splitting at '&' and '=' and writes a space as '+'.
 */
#include "runtime/data/UriText.hpp"

#include <optional>

#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

constexpr std::string_view kUriReserved = ";/?:@&=+$,#";
constexpr std::string_view kUriMark = "-_.!~*'()";
// Shorter than kUriMark: form text escapes characters such as '~' and '!' that encodeURIComponent
// keeps.
constexpr std::string_view kFormMark = "*-._";

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of the escape "%XX" at text[pos], if there is one.
std::optional<unsigned char> escapeAt(std::string_view text, std::size_t pos) {
    if (pos + 3 > text.size() || text[pos] != '%') return std::nullopt;
    const int high = hexValue(text[pos + 1]);
    const int low = hexValue(text[pos + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<unsigned char>(high * 16 + low);
}

// Number of bytes of the UTF-8 sequence that `lead` starts, or 0.
std::size_t sequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A continuation byte (0x80 to 0xBF) or a lead from 0xF8 up cannot start a sequence.
    return 0;
}

struct DecodeRules {
    std::string_view keepEscaped;  // characters whose escapes stay as written
    bool plusIsSpace = false;
};

// Decodes whole[from, to); an error's offset is within whole.
Result<std::string> decodeRange(std::string_view whole, std::size_t from, std::size_t to, const DecodeRules& rules) {
    std::string out;
    out.reserve(to - from);
    // Cutting at `to` keeps an escape from reaching into the next piece: in "%4=1" the name "%4"
    // is malformed and does not borrow the '='. Errors still use `whole`, so their positions fit
    // the full text.
    const std::string_view text = whole.substr(0, to);
    std::size_t i = from;
    while (i < to) {
        const char c = text[i];
        if (c != '%') {
            // Only a literal plus becomes a space; "%2B" takes the escape path and stays '+'.
            out += rules.plusIsSpace && c == '+' ? ' ' : c;
            ++i;
            continue;
        }
        const std::size_t start = i;
        const auto lead = escapeAt(text, i);
        if (!lead) return DataError::at(whole, start, "malformed percent escape");
        i += 3;
        if (*lead < 0x80) {
            const char ch = static_cast<char>(*lead);
            // For decodeURI "%2F" stays as written, because a decoded '/' would read as a
            // separator, while "%41" becomes "A".
            if (rules.keepEscaped.find(ch) != std::string_view::npos)
                out.append(text.substr(start, 3));
            else
                out += ch;
            continue;
        }
        const std::size_t length = sequenceLength(*lead);
        if (length == 0) return DataError::at(whole, start, "percent escapes are not valid UTF-8");
        std::string bytes(1, static_cast<char>(*lead));
        // The remaining bytes must be escapes as well: "%C3%A9" yields one two-byte character, but
        // "%C3" followed by a plain character is an error.
        for (std::size_t k = 1; k < length; ++k, i += 3) {
            const auto next = escapeAt(text, i);
            if (!next) return DataError::at(whole, start, "percent escapes are not valid UTF-8");
            bytes += static_cast<char>(*next);
        }
        std::size_t pos = 0;
        // The lead byte only gave the length; this checks the gathered bytes as a character before
        // they reach the output.
        if (!utf8::decode(bytes, pos)) return DataError::at(whole, start, "percent escapes are not valid UTF-8");
        out += bytes;
    }
    return out;
}

Result<std::string> decodeAll(std::string_view text, const DecodeRules& rules) {
    return decodeRange(text, 0, text.size(), rules);
}

// Takes an unsigned char because a negative char would make a negative index into kHex.
void appendEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

std::string encodeKeeping(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Bytes of non-ASCII characters match neither test and are escaped one at a time. '%' is
        // in no keep set either, so text that is already encoded gets encoded again: "%20" becomes
        // "%2520".
        if (isAlnum(c) || keep.find(c) != std::string_view::npos)
            out += c;
        else
            appendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

void appendFormEncoded(std::string& out, std::string_view text) {
    for (char c : text) {
        if (isAlnum(c) || kFormMark.find(c) != std::string_view::npos)
            out += c;
        else if (c == ' ')
            out += '+';
        else
            appendEscape(out, static_cast<unsigned char>(c));
    }
}

} // namespace

Result<std::string> decodeURIComponent(std::string_view text) { return decodeAll(text, {}); }

Result<std::string> decodeURI(std::string_view text) { return decodeAll(text, {kUriReserved, false}); }

std::string encodeURIComponent(std::string_view text) { return encodeKeeping(text, kUriMark); }

std::string encodeURI(std::string_view text) {
    // The joined temporary lives until the call returns, long enough for the view that
    // encodeKeeping takes.
    return encodeKeeping(text, std::string(kUriMark) + std::string(kUriReserved));
}

Result<FormPairs> decodeForm(std::string_view text) {
    const DecodeRules rules{{}, true};
    FormPairs pairs;
    std::size_t start = 0;
    // start may equal the size after a trailing '&'; that last empty piece is skipped, and start
    // then passes the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        // Empty pieces are dropped, so "a=1&&b=2" gives two pairs and an empty text none.
        if (end > start) {
            const std::size_t eq = text.find('=', start);
            // The search runs on past this piece, so an '=' at or after `end` belongs to a later
            // one: "a&b=1" fails at "a". Only the first '=' splits, and "a=b=c" has the value
            // "b=c".
            if (eq == std::string_view::npos || eq >= end)
                return DataError::at(text, start, "form text piece without '='");
            auto name = decodeRange(text, start, eq, rules);
            // One bad name or value fails the whole text; pairs decoded so far are discarded.
            if (!name) return name.error();
            auto value = decodeRange(text, eq + 1, end, rules);
            if (!value) return value.error();
            pairs.emplace_back(std::move(name).value(), std::move(value).value());
        }
        start = end + 1;
    }
    return pairs;
}

std::string encodeForm(const FormPairs& pairs) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [name, value] = pairs[i];
        // The separator goes before each pair but the first, so none trails and an empty list
        // gives an empty text.
        if (i > 0) out += '&';
        appendFormEncoded(out, name);
        out += '=';
        appendFormEncoded(out, value);
    }
    return out;
}

} // namespace rt
