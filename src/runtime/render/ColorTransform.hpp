#pragma once
// A colour transform: every channel c of a pixel (0..255, not premultiplied)
// becomes c * multiplier + offset, clamped to 0..255. Transforms nest by
// concat(): the child's applied first, then the parent's.

#include <cstdint>

namespace rt {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Only the alpha multiplier differs from identity (plain alpha).
    bool isAlphaOnly() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
               greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // A solid tint: every pixel takes this colour, alpha kept.
    static ColorTransform tint(std::uint32_t rgb) {
        ColorTransform t;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 0;
        t.redOffset = (rgb >> 16) & 0xFF;
        t.greenOffset = (rgb >> 8) & 0xFF;
        t.blueOffset = rgb & 0xFF;
        return t;
    }
    // The colour of a tint (offsets as 0xRRGGBB).
    std::uint32_t color() const {
        auto ch = [](double v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
    }
    // inner applied first, then this.
    ColorTransform concat(const ColorTransform& inner) const {
        ColorTransform r;
        r.redMultiplier = inner.redMultiplier * redMultiplier;
        r.greenMultiplier = inner.greenMultiplier * greenMultiplier;
        r.blueMultiplier = inner.blueMultiplier * blueMultiplier;
        r.alphaMultiplier = inner.alphaMultiplier * alphaMultiplier;
        r.redOffset = inner.redOffset * redMultiplier + redOffset;
        r.greenOffset = inner.greenOffset * greenMultiplier + greenOffset;
        r.blueOffset = inner.blueOffset * blueMultiplier + blueOffset;
        r.alphaOffset = inner.alphaOffset * alphaMultiplier + alphaOffset;
        return r;
    }
    bool operator==(const ColorTransform&) const = default;
};

} // namespace rt
