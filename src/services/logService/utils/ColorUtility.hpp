#pragma once
// Colour conversions. A colour is 0xRRGGBB (0xAARRGGBB where alpha is
// used). Hue and saturation come out of RGBtoHSB as whole numbers; the
// brightness of a grey is not rounded (0xF0F0F0 has brightness 94.1176...).

#include <cstdint>
#include <string>

namespace services::logService::utils {

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
};
struct ARGB {
    int a = 0, r = 0, g = 0, b = 0;
};
struct HSB {
    int h = 0;       // whole degrees, 0 to 359
    int s = 0;       // 0 to 100
    double b = 0;    // 0 to 100
};

class ColorUtility {
public:
    ColorUtility() = delete;

    // The colour's neighbour in a cycle that runs brightness within 75..100,
    // then saturation within 25..75, then hue: up for a direction above 0,
    // down otherwise.
    static std::int32_t getNextBrightnessColor(std::int32_t color, int direction);
    static RGB hexToRGB(std::int32_t color);
    static std::int32_t RGBtoHex(const RGB& rgb);
    // The low 24 bits in lower-case hexadecimal, after the top byte's when it
    // is not 0, both without leading zeros ("ff00"; "80ff0000").
    static std::string hexToString(double color);
    // Taken as a signed 32-bit value: an alpha of 128 or more is negative.
    static std::int32_t ARGBtoHex(const ARGB& argb);
    static HSB RGBtoHSB(const RGB& rgb);
    // Replaces the record's hue by hue modulo 360 first.
    static RGB HSBtoRGB(HSB& hsb);
    static void traceRGB(const RGB&) {}
    static void traceHSB(const HSB&) {}
};

} // namespace services::logService::utils
