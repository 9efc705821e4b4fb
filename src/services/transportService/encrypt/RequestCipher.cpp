/*
 * Turns text into hex cipher text and back, working on pairs of 32-bit words. parseKey makes the
 * four key words; encipherText packs the text into words, runs encipherBlock on each pair and
 * writes the digits behind the token. decipherText undoes this with decipherBlock but does not
 * look for a token, so its input must begin at the cipher digits.
 */
#include "services/transportService/encrypt/RequestCipher.hpp"

#include <vector>

namespace services::transportHTTPService::encrypt {

namespace {
constexpr std::uint32_t DELTA = 0x9E3779B9u;
constexpr int ROUNDS = 32;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view skip0x(std::string_view s) {
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    return s;
}
}  // namespace

rt::Result<Key, CipherError> parseKey(std::string_view hex) {
    hex = skip0x(hex);
    if (hex.size() != 32) return CipherError{"the key must be 32 hex digits"};
    Key key{};
    for (int i = 0; i < 32; ++i) {
        int v = hexValue(hex[i]);
        if (v < 0) return CipherError{"the key must be 32 hex digits"};
        // Eight digits fill one word, first digit highest: digits 0 to 7 go to key[0], 8 to 15 to
        // key[1]. The key starts zeroed, so nothing else is mixed in.
        key[i / 8] = key[i / 8] << 4 | std::uint32_t(v);
    }
    return key;
}

void encipherBlock(std::uint32_t& v0, std::uint32_t& v1, const Key& k) {
    std::uint32_t sum = 0;
    for (int i = 0; i < ROUNDS; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        // The sum grows between the two halves, so each half picks its key word from a different
        // sum; decipherBlock has to lower it at the same point.
        sum += DELTA;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
}

void decipherBlock(std::uint32_t& v0, std::uint32_t& v1, const Key& k) {
    // Starts from the sum that enciphering ends with, 32 times DELTA wrapped to 32 bits, which is
    // 0xC6EF3720, and walks back to zero.
    std::uint32_t sum = DELTA * ROUNDS;
    for (int i = 0; i < ROUNDS; ++i) {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
        sum -= DELTA;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
    }
}

std::string encipherText(std::string_view text, const Key& key, std::string_view token) {
    if (text.empty()) return {};
    std::vector<std::uint32_t> words((text.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        words[i / 4] |= std::uint32_t(std::uint8_t(text[i])) << (24 - 8 * (i % 4));
    // The loop below takes words in pairs. Nine bytes make three words, so a fourth is added and
    // the output has 32 digits after the token.
    if (words.size() % 2) words.push_back(0);
    static const char* hex = "0123456789abcdef";
    std::string out(token);
    out.reserve(token.size() + words.size() * 8);
    for (std::size_t i = 0; i < words.size(); i += 2) {
        encipherBlock(words[i], words[i + 1], key);
        for (int w = 0; w < 2; ++w)
            for (int s = 28; s >= 0; s -= 4) out.push_back(hex[(words[i + w] >> s) & 15]);
    }
    return out;
}

rt::Result<std::string, CipherError> decipherText(std::string_view hex, const Key& key) {
    if (!hex.empty() && hex[0] == '<') return std::string(hex);
    hex = skip0x(hex);
    if (hex.empty()) return std::string();
    // Sixteen digits are two words, so this check also ensures that words[i + 1] exists in the
    // loop below.
    if (hex.size() % 16) return CipherError{"cipher text is not whole 16-digit blocks"};
    std::vector<std::uint32_t> words(hex.size() / 8, 0);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        int v = hexValue(hex[i]);
        if (v < 0) return CipherError{"cipher text holds a character that is not a hex digit"};
        words[i / 8] = words[i / 8] << 4 | std::uint32_t(v);
    }
    std::string out;
    out.reserve(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); i += 2) {
        decipherBlock(words[i], words[i + 1], key);
        for (int w = 0; w < 2; ++w)
            for (int s = 24; s >= 0; s -= 8) out.push_back(char((words[i + w] >> s) & 0xFF));
    }
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

}  // namespace services::transportHTTPService::encrypt
