#pragma once
// Base64 text of bytes, in the standard alphabet (+ /) or the URL-safe one
// (- _) that signed requests use.

#include <optional>
#include <string>
#include <string_view>

namespace rt::base64 {

enum class Alphabet { Standard, UrlSafe };

// Standard output is padded with '=' to a multiple of four; URL-safe output
// is not padded.
std::string encode(std::string_view bytes, Alphabet alphabet = Alphabet::Standard);

// Whitespace is ignored and padding is optional. With `alphabet` Standard
// only + / are read, with UrlSafe both pairs are (a signed request may come
// in either). nullopt for any other character, data after padding, or a
// lone 6-bit group at the end.
std::optional<std::string> decode(std::string_view text, Alphabet alphabet = Alphabet::Standard);

}  // namespace rt::base64
