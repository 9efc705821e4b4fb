#pragma once
// The request cipher of the form-post channel: XTEA (64-bit blocks,
// 128-bit key, 32 cycles, delta 0x9E3779B9) over text, written as
// lowercase hex behind a token.
//
// Text packing: the text's UTF-8 bytes, four to a word, most significant
// first; a short last group is filled with zero bytes and an odd number of
// words gets one zero word, so the output is whole 8-byte blocks. (Every
// character, including those above 255, thus survives a round trip; the
// stand-in game server packs the same way.) Deciphering drops the zero
// bytes of the filling at the end of the text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/data/Result.hpp"

namespace services::transportHTTPService::encrypt {

using Key = std::array<std::uint32_t, 4>;

struct CipherError {
    std::string message;
};

// 32 hex digits, either case, optionally after "0x".
rt::Result<Key, CipherError> parseKey(std::string_view hex);

void encipherBlock(std::uint32_t& left, std::uint32_t& right, const Key& key);
void decipherBlock(std::uint32_t& left, std::uint32_t& right, const Key& key);

// The empty text gives the empty text (no token).
std::string encipherText(std::string_view text, const Key& key, std::string_view token);
// A text starting with "<" is returned unchanged; a leading "0x" is skipped.
// Hex that is not whole 16-digit blocks or holds a non-hex digit is refused.
rt::Result<std::string, CipherError> decipherText(std::string_view hex, const Key& key);

}  // namespace services::transportHTTPService::encrypt
