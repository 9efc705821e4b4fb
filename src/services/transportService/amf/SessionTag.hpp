#pragma once
// The session tag scrambling shared with the game server: a stored tag is
// the written value times PRIME_NUM, cut to 32 bits (two's complement), and
// masked with TAG_MODULUS (31 bits wide, so never negative).

#include <cstdint>

namespace services::transportHTTPService::amf {

inline constexpr std::int64_t PRIME_NUM = 2147483629;  // a positive 32-bit prime
inline constexpr std::int32_t TAG_MODULUS = 0x7FFFFFFF;

inline std::int32_t scrambleTag(std::int32_t value) {
    const std::int64_t product = std::int64_t(value) * PRIME_NUM;
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(product)));
    return low & TAG_MODULUS;
}

}  // namespace services::transportHTTPService::amf
