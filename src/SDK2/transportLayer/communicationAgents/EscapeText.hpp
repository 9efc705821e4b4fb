#pragma once
// The escape and unescape functions of ECMAScript (ECMA-262, Annex B), for
// the receipt text of the local purchase rows. Texts are UTF-8; the
// functions work on their UTF-16 code units as the script functions do:
// letters, digits and @*_+-./ stay; any other unit below 256 becomes "%XX",
// any other unit "%uXXXX" (upper-case hexadecimal digits).

#include <string>
#include <string_view>

namespace sdk {

std::string escapeText(std::string_view text);

// Reverses escapeText: "%uXXXX" and "%XX" with valid hexadecimal digits
// become their code units; any other "%" stays as it is. Surrogate pairs
// are joined; a lone surrogate becomes U+FFFD.
std::string unescapeText(std::string_view text);

}  // namespace sdk
