#pragma once
// Where the stage appears inside a window: scaled to fit and centred, with
// its aspect kept (bars on the two spare sides), or at 1:1 in the top left
// corner when the stage follows the window's size. Maps window points back
// to stage points for input.

#include "runtime/geom/Geom.hpp"

namespace rt::frontend {

struct Viewport {
    double scale = 1;           // window units per stage unit
    double offsetX = 0, offsetY = 0;  // window position of the stage's (0, 0)
    int contentWidth = 0, contentHeight = 0;  // the stage's size in window units, rounded

    // The largest centred fit of a stage into a window. Degenerate sizes
    // give scale 1 at the origin rather than an infinite or zero scale.
    static Viewport fit(int stageWidth, int stageHeight, int windowWidth, int windowHeight);
    // The stage at 1:1 in the top left corner.
    static Viewport unscaled(int stageWidth, int stageHeight);

    Point toStage(double windowX, double windowY) const {
        return Point{(windowX - offsetX) / scale, (windowY - offsetY) / scale};
    }
    Point toWindow(double stageX, double stageY) const {
        return Point{offsetX + stageX * scale, offsetY + stageY * scale};
    }
};

// The window size that shows a stage of this size as large as the usable
// desktop area allows (leaving `margin` of it for decorations) without
// going past 1:1, aspect kept, at least 1 x 1.
struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
Size windowSizeFor(int stageWidth, int stageHeight, int usableWidth, int usableHeight, double margin = 0.92);

} // namespace rt::frontend
