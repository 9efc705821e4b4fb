#pragma once
// Pixel arithmetic on 32-bit ARGB values. Surfaces hold premultiplied
// pixels (cairo ARGB32); the API speaks unpremultiplied 0xAARRGGBB.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/render/ColorTransform.hpp"

namespace rt::pixels {

inline std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// c * a / 255, rounded.
inline std::uint32_t mul255(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }

inline std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return pack(a, mul255(channel(argb, 16), a), mul255(channel(argb, 8), a), mul255(channel(argb, 0), a));
}

inline std::uint32_t unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return pack(a, un(channel(p, 16)), un(channel(p, 8)), un(channel(p, 0)));
}

// A premultiplied pixel with its alpha (and so its colour) times f / 255.
inline std::uint32_t scale(std::uint32_t p, std::uint32_t f) {
    if (f == 255) return p;
    return pack(mul255(channel(p, 24), f), mul255(channel(p, 16), f), mul255(channel(p, 8), f),
                mul255(channel(p, 0), f));
}

// Premultiplied source over premultiplied destination.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    const std::uint32_t k = 255 - sa;
    auto mix = [&](int shift) { return std::min<std::uint32_t>(255, channel(s, shift) + mul255(channel(d, shift), k)); };
    return pack(mix(24), mix(16), mix(8), mix(0));
}

// A premultiplied pixel as if laid over black.
inline std::uint32_t opaque(std::uint32_t p) { return p | 0xFF000000u; }

// A colour transform on an unpremultiplied pixel.
inline std::uint32_t apply(const ColorTransform& t, std::uint32_t argb) {
    auto ch = [](double v) { return std::uint32_t(std::clamp(std::round(v), 0.0, 255.0)); };
    return pack(ch(channel(argb, 24) * t.alphaMultiplier + t.alphaOffset),
                ch(channel(argb, 16) * t.redMultiplier + t.redOffset),
                ch(channel(argb, 8) * t.greenMultiplier + t.greenOffset),
                ch(channel(argb, 0) * t.blueMultiplier + t.blueOffset));
}

} // namespace rt::pixels
