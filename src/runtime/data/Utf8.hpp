#pragma once
// Small UTF-8 helpers shared by the data readers and the text fields:
// strict decoding of one character, lenient decoding of a whole text,
// encoding, and the white space that ECMAScript-style number conversion
// trims.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt::utf8 {

// Decodes the character that starts at text[pos] and moves pos past it.
// Refused (nullopt, pos unchanged): a stray continuation byte, a cut-off
// sequence, an overlong form, a surrogate and anything above U+10FFFF.
std::optional<char32_t> decode(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a Unicode scalar value; a surrogate or a value
// above U+10FFFF is written as U+FFFD.
void append(std::string& out, char32_t cp);

// The whole text as code points, leniently: each byte that does not start a
// valid sequence becomes U+FFFD. Text fields index their text this way.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

bool isValid(std::string_view text);
// The offset of the first byte that does not start a valid sequence, or
// none for valid text.
std::optional<std::size_t> firstInvalidByte(std::string_view text);
// The text with each such byte replaced by U+FFFD.
std::string repaired(std::string_view text);

// Number of characters in text: bytes that are not continuation bytes, so a
// broken sequence still counts once per lead byte.
std::size_t countChars(std::string_view text);

// White space and line terminators as ECMAScript sees them: tab, vertical
// tab, form feed, line feed, carriage return, U+FEFF, U+2028, U+2029 and
// every space separator (U+0020, U+00A0, U+1680, U+2000..U+200A, U+202F,
// U+205F, U+3000).
bool isScriptWhiteSpace(char32_t cp);
std::string_view trimScriptWhiteSpace(std::string_view text);
std::string_view trimScriptWhiteSpaceStart(std::string_view text);

} // namespace rt::utf8
