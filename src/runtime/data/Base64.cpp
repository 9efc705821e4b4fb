/*
 * Converts between bytes and Base64 by pushing bits through a small accumulator: encode() shifts 8
 * in and takes 6 out, decode() the reverse. Old high bits may fall off the 32-bit accumulator,
 * since just the lowest few are still needed.
 */
#include "runtime/data/Base64.hpp"

#include <cstdint>

namespace rt::base64 {

std::string encode(std::string_view bytes, Alphabet alphabet) {
    const char* digits = alphabet == Alphabet::UrlSafe
                             ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                             : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(digits[(acc >> bits) & 0x3F]);
        }
    }
    // Left-over bits are filled up with zeros on the right. "M" (0x4D) gives 010011 = T, then 01
    // becomes 010000 = Q: "TQ==" in Standard, "TQ" in UrlSafe.
    if (bits > 0) out.push_back(digits[(acc << (6 - bits)) & 0x3F]);
    if (alphabet == Alphabet::Standard)
        while (out.size() % 4) out.push_back('=');
    return out;
}

std::optional<std::string> decode(std::string_view text, Alphabet alphabet) {
    const bool urlSafe = alphabet == Alphabet::UrlSafe;
    auto sextet = [urlSafe](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || (urlSafe && c == '-')) return 62;
        if (c == '/' || (urlSafe && c == '_')) return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0, inGroup = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            // Padding is noted but not counted; it matters only if more data follows.
            padded = true;
            continue;
        }
        const int v = sextet(c);
        if (v < 0 || padded) return std::nullopt;  // a character after padding is not base64 either
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // Counts characters modulo 4: two at the end carry one byte and three carry two, with the
        // spare 4 or 2 bits dropped.
        inGroup = (inGroup + 1) % 4;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if (inGroup == 1) return std::nullopt;  // 6 bits cannot end a byte
    return out;
}

}  // namespace rt::base64
