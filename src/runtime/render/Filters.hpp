#pragma once
// Bitmap filters of display objects. Colours are 0xRRGGBB, angles in
// degrees, distances and blur sizes in pixels, strength a multiplier of the
// shadow or glow alpha; quality is the number of box-blur passes (1..3).

#include <cstdint>
#include <variant>
#include <vector>

namespace rt {

struct BlurFilter {
    double blurX = 4, blurY = 4;
    int quality = 1;
    bool operator==(const BlurFilter&) const = default;
};

struct DropShadowFilter {
    double distance = 4, angle = 45;
    std::uint32_t color = 0x000000;
    double alpha = 1, blurX = 4, blurY = 4, strength = 1;
    int quality = 1;
    bool inner = false, knockout = false, hideObject = false;
    bool operator==(const DropShadowFilter&) const = default;
};

struct GlowFilter {
    std::uint32_t color = 0xFF0000;
    double alpha = 1, blurX = 6, blurY = 6, strength = 2;
    int quality = 1;
    bool inner = false, knockout = false;
    bool operator==(const GlowFilter&) const = default;
};

using BitmapFilter = std::variant<BlurFilter, DropShadowFilter, GlowFilter>;
using FilterList = std::vector<BitmapFilter>;

} // namespace rt
