/*
 * Fits a stage into a window and picks the size a new window opens with, using plain arithmetic
 * with no state.
 */
#include "runtime/frontend/Viewport.hpp"

#include <algorithm>
#include <cmath>

namespace rt::frontend {

Viewport Viewport::fit(int stageWidth, int stageHeight, int windowWidth, int windowHeight) {
    if (stageWidth <= 0 || stageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return unscaled(std::max(0, stageWidth), std::max(0, stageHeight));
    Viewport v;
    v.scale = std::min(double(windowWidth) / stageWidth, double(windowHeight) / stageHeight);
    // Rounding alone could lose a thin side: a 1000 x 1 stage in a 100 x 100 window has scale 0.1,
    // and its height of 0.1 rounds to 0, which the clamp lifts to 1.
    v.contentWidth = std::clamp(int(std::lround(stageWidth * v.scale)), 1, windowWidth);
    v.contentHeight = std::clamp(int(std::lround(stageHeight * v.scale)), 1, windowHeight);
    // Whole-pixel offsets keep the uploaded frame on the pixel grid.
    v.offsetX = (windowWidth - v.contentWidth) / 2;
    v.offsetY = (windowHeight - v.contentHeight) / 2;
    return v;
}

Viewport Viewport::unscaled(int stageWidth, int stageHeight) {
    Viewport v;
    v.contentWidth = stageWidth;
    v.contentHeight = stageHeight;
    return v;
}

Size windowSizeFor(int stageWidth, int stageHeight, int usableWidth, int usableHeight, double margin) {
    if (stageWidth <= 0 || stageHeight <= 0) return Size{1, 1};
    double scale = 1;
    // With no usable area known the scale stays 1. Otherwise a 1600 x 900 stage on 1280 x 720
    // scales by 0.736, giving 1178 x 662.
    if (usableWidth > 0 && usableHeight > 0)
        scale = std::min({1.0, usableWidth * margin / stageWidth, usableHeight * margin / stageHeight});
    return Size{std::max(1, int(std::lround(stageWidth * scale))), std::max(1, int(std::lround(stageHeight * scale)))};
}

} // namespace rt::frontend
