/*
 * Converts packed colours to channels and to hue, saturation and brightness, and back.
 * getNextBrightnessColor chains these conversions around a single step. No state is kept between
 * calls, and channels are neither clamped nor masked when packed, so callers must keep them within
 * 0 to 255.
 */
#include "services/logService/utils/ColorUtility.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/NumberText.hpp"

namespace services::logService::utils {

namespace {

std::string hex(std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // The loop body runs at least once, so 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value);
    return text;
}

// Rounds down: 0.5 gives 127, and 255 needs a full 1.0.
int component(double value) { return static_cast<int>(std::floor(value * 255)); }

} // namespace

RGB ColorUtility::hexToRGB(std::int32_t color) {
    const auto c = static_cast<std::uint32_t>(color);
    return RGB{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

std::int32_t ColorUtility::RGBtoHex(const RGB& rgb) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(rgb.r) << 16) |
                                     (static_cast<std::uint32_t>(rgb.g) << 8) | static_cast<std::uint32_t>(rgb.b));
}

std::int32_t ColorUtility::ARGBtoHex(const ARGB& argb) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(argb.a) << 24) |
                                     (static_cast<std::uint32_t>(argb.r) << 16) |
                                     (static_cast<std::uint32_t>(argb.g) << 8) | static_cast<std::uint32_t>(argb.b));
}

std::string ColorUtility::hexToString(double color) {
    const std::uint32_t value = rt::toUint32(color);
    const std::uint32_t top = value >> 24;
    return (top ? hex(top) : std::string()) + hex(value & 0xFFFFFF);
}

HSB ColorUtility::RGBtoHSB(const RGB& rgb) {
    const double r = rgb.r / 255.0, g = rgb.g / 255.0, b = rgb.b / 255.0;
    const double min = std::min({r, g, b});
    const double max = std::max({r, g, b});
    const double delta = max - min;
    HSB hsb;
    // Greys and black leave here with hue and saturation 0. The divisions below rely on it, since
    // neither delta nor max can be 0 after this point.
    if (delta == 0) {
        hsb.b = max * 100;
        return hsb;
    }
    double x;
    int sector;
    // The smallest channel picks the third of the circle, and x / delta, from -1 to 1, the place
    // within it. For 0xFF8000 blue is smallest: (1 - 127/255) * 60 is 30.1, so hue 30. Pure red
    // takes the green branch and reaches 360, which the modulo turns into 0.
    if (r == min) {
        x = g - b, sector = 3;
    } else if (g == min) {
        x = b - r, sector = 5;
    } else {
        x = r - g, sector = 1;
    }
    hsb.h = static_cast<int>(std::floor((sector - x / delta) * 60)) % 360;
    hsb.s = static_cast<int>(std::floor(delta / max * 100));
    hsb.b = std::floor(max * 100);
    return hsb;
}

RGB ColorUtility::HSBtoRGB(HSB& hsb) {
    // A negative hue counts round the circle too.
    hsb.h = ((hsb.h % 360) + 360) % 360;
    if (hsb.b == 0) return RGB{};
    const double hue = hsb.h / 60.0;
    const int i = static_cast<int>(std::floor(hue));
    const double f = hue - i;
    const double v = hsb.b / 100, s = hsb.s / 100.0;
    // p is the lowest channel, q falls and t rises within a sector. Hue 30 at full saturation and
    // brightness gives i = 0, f = 0.5 and t = 0.5, so 255, 127, 0: 0xFF8000 comes back as
    // 0xFF7F00.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return RGB{component(r), component(g), component(b)};
}

std::int32_t ColorUtility::getNextBrightnessColor(std::int32_t color, int direction) {
    HSB hsb = RGBtoHSB(hexToRGB(color));
    // Works like an odometer: brightness turns first, and its wrap moves saturation, whose wrap
    // moves hue. From hue 30 with saturation and brightness at 100, up gives hue 31, saturation
    // 25, brightness 75.
    if (direction > 0) {
        if (hsb.b < 100) {
            hsb.b += 1;
        } else {
            hsb.b = 75;
            if (hsb.s < 75) {
                hsb.s += 1;
            } else {
                hsb.s = 25;
                hsb.h = (hsb.h + 1) % 360;
            }
        }
    } else {
        // A brightness already at or below 75 jumps to 100 here, whereas the upward branch climbs
        // from it one by one.
        if (hsb.b > 75) {
            hsb.b -= 1;
        } else {
            hsb.b = 100;
            if (hsb.s > 25) {
                hsb.s -= 1;
            } else {
                hsb.s = 75;
                hsb.h = hsb.h == 0 ? 359 : hsb.h - 1;
            }
        }
    }
    return RGBtoHex(HSBtoRGB(hsb));
}

} // namespace services::logService::utils
