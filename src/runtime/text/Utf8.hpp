#pragma once
// UTF-8 <-> code points. Text fields index text by code point; their API
// takes and gives UTF-8. Malformed input becomes U+FFFD, never an error.

#include <string>
#include <string_view>

namespace rt::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t c);

} // namespace rt::utf8
