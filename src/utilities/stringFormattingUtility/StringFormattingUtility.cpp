/*
 * Implements the text operations, most of them on top of a few shared helpers. replace does the
 * cutting and joining for remove, replaceWithParameters and both decoders, while the case mapping
 * functions serve isEqual and capitalize. The two decoders differ in more than the escapes they
 * know: decodeEncodedString turns plus signs into blanks after decoding and fails on a malformed
 * escape, whereas formatPHPEncodedString does so before decoding and keeps what it cannot read. No
 * operation changes its arguments or keeps anything between calls.
 */
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

#include <vector>

#include "base/Report.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/data/UriText.hpp"
#include "runtime/data/Utf8.hpp"
#include "utilities/stringFormattingUtility/CaseMapping.hpp"

namespace utilities::stringFormattingUtility {

namespace {

std::string repeated(const std::string& pad, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += pad;
    return out;
}

// A parameter value written as text.
std::string valueText(const rt::json::Value& value) {
    switch (value.type()) {
    case rt::json::Value::value_t::string: return value.get<std::string>();
    case rt::json::Value::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case rt::json::Value::value_t::number_integer:
    case rt::json::Value::value_t::number_unsigned:
    // Integers pass through double too, so they are exact only up to 2^53.
    case rt::json::Value::value_t::number_float: return rt::numberToString(value.get<double>());
    case rt::json::Value::value_t::null: return "null";
    case rt::json::Value::value_t::array: {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            // A null element leaves its place empty but keeps its comma, and a nested array is
            // joined the same way without brackets: ["a", null, ["b", "c"]] gives "a,,b,c".
            if (!value[i].is_null()) out += valueText(value[i]);
        }
        return out;
    }
    default: return "[object Object]";
    }
}

// The text cut into its characters (a broken byte stands alone).
std::vector<std::string_view> characters(std::string_view text) {
    // The pieces are views into the caller's text and hold only as long as that text lives.
    std::vector<std::string_view> pieces;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!rt::utf8::decode(text, pos)) ++pos;
        pieces.push_back(text.substr(start, pos - start));
    }
    return pieces;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the n hexadecimal digits at text[at], or -1.
long hexValue(std::string_view text, std::size_t at, std::size_t n) {
    // An escape cut off by the end of the text, such as "%4", is refused here before any digit is
    // read.
    if (at + n > text.size()) return -1;
    long value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return -1;
        // For "e9" the value goes from 14 to 14 * 16 + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

StringFormattingUtility::StringFormattingUtility() { setUtilityVersion(VERSION); }

std::string StringFormattingUtility::rpad(const std::string& text, int count, const std::string& pad) const {
    return text + repeated(pad, count);
}

std::string StringFormattingUtility::lpad(const std::string& text, int count, const std::string& pad) const {
    return repeated(pad, count) + text;
}

std::string StringFormattingUtility::ltrim(const std::string& text) const {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string StringFormattingUtility::rtrim(const std::string& text) const {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string StringFormattingUtility::trim(const std::string& text) const { return ltrim(rtrim(text)); }

std::string StringFormattingUtility::replace(const std::string& text, const std::string& search,
                                             const std::string& replacement) const {
    std::string out;
    // An empty search needs its own path: find would match it at the same position again and
    // again, and the loop below would never end. "abc" with "-" gives "a-b-c", with nothing added
    // at either end.
    if (search.empty()) {
        const auto pieces = characters(text);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i) out += replacement;
            out += pieces[i];
        }
        return out;
    }
    std::size_t from = 0;
    // The search goes on behind the match in the original text, so a replacement that contains the
    // search text is not replaced again. "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string StringFormattingUtility::remove(const std::string& text, const std::string& part) const {
    // An empty part leaves the text as it was, since its characters are joined again with nothing
    // between them.
    return replace(text, part, "");
}

std::string StringFormattingUtility::replaceWithParameters(const std::string& text,
                                                           const rt::json::Value& parameters) const {
    std::string out = text;
    if (!parameters.is_object()) return out;
    // Each entry works on the result of the one before, so a value that itself contains "[b]" is
    // filled in too if the entry "b" comes later. Placeholders without an entry stay in the text.
    for (const auto& [key, value] : parameters.items()) out = replace(out, "[" + key + "]", valueText(value));
    return out;
}

bool StringFormattingUtility::isEqual(const std::string& a, const std::string& b, bool ignoreCase) const {
    return ignoreCase ? toLowerCase(a) == toLowerCase(b) : a == b;
}

std::string StringFormattingUtility::stringAfter(const std::string& text, const std::string& marker) const {
    const auto at = text.find(marker);
    // An empty marker is found at 0, so the whole text comes back; stringBefore gives an empty
    // text for it.
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

std::string StringFormattingUtility::stringBefore(const std::string& text, const std::string& marker) const {
    const auto at = text.find(marker);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string StringFormattingUtility::capitalize(const std::string& text, bool eachWord) const {
    if (!eachWord) return upperFirst(text);
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const auto blank = text.find(' ', from);
        // Two blanks in a row enclose an empty piece, which upperFirst returns as it is, so "a  b"
        // becomes "A  B" with both blanks kept.
        out += upperFirst(std::string_view(text).substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (blank == std::string::npos) return out;
        out += ' ';
        from = blank + 1;
    }
}

rt::Result<std::string> StringFormattingUtility::decodeEncodedString(const std::string& text) const {
    auto decoded = rt::decodeURIComponent(text);
    if (!decoded) {
        // The failure is reported here and also returned, so a caller need not report it again.
        base::Report::ERROR(*this, std::string("SEV_4_ERROR"),
                            "decodeEncodedString: malformed escape, " + decoded.error().describe());
        return decoded.error();
    }
    // After decoding, so that an encoded plus sign becomes a blank too.
    return replace(*decoded, "+", " ");
}

std::string StringFormattingUtility::formatPHPEncodedString(const std::string& text) const {
    // "+" first, so that an encoded plus sign stays a plus sign.
    const std::string spaced = replace(text, "+", " ");
    std::string out;
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        if (spaced[i] == '%') {
            // The letter u settles which form is read. If four hexadecimal digits do not follow,
            // the percent sign is copied below and the characters after it are read as plain text.
            if (i + 1 < spaced.size() && spaced[i + 1] == 'u') {
                if (const long code = hexValue(spaced, i + 2, 4); code >= 0) {
                    // A lone UTF-16 half has no UTF-8 form.
                    rt::utf8::append(out, code >= 0xD800 && code <= 0xDFFF ? U'\uFFFD' : static_cast<char32_t>(code));
                    // Together with the loop's own step this passes the six characters of
                    // "%uXXXX"; the short form below adds 2 to pass its three.
                    i += 5;
                    continue;
                }
            } else if (const long code = hexValue(spaced, i + 1, 2); code >= 0) {
                // The byte is taken as a character code, not as part of a UTF-8 sequence: "%E9"
                // gives the single character U+00E9, while "%C3%A9" gives two characters, U+00C3
                // and U+00A9.
                rt::utf8::append(out, static_cast<char32_t>(code));
                i += 2;
                continue;
            }
        }
        // Copying byte by byte keeps UTF-8 characters whole, because no byte of a multi-byte
        // character equals the percent sign.
        out += spaced[i];
    }
    return out;
}

} // namespace utilities::stringFormattingUtility
