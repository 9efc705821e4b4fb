#pragma once
// Draws display trees into cairo ARGB32 image surfaces.
//
// Plain objects draw straight into the target. An object with alpha, a
// colour transform or a mask is drawn into an offscreen surface the size
// of its device bounds, which is then composited (colour transform on its
// pixels, the mask's rendered alpha through cairo_mask). An object with
// cacheAsBitmap or filters keeps its drawing (filters applied) in a cached
// surface that is reused until the object or a descendant changes, or
// until its scale or rotation on the device changes; moving it only moves
// the cached pixels (to whole device pixels). Its own alpha, colour
// transform and mask apply when the cache is composited, so changing them
// costs no redraw.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/media/BitmapData.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class Stage;

class Renderer {
public:
    struct Stats {
        std::uint64_t cacheHits = 0;      // cached surfaces reused
        std::uint64_t cacheRedraws = 0;   // cached surfaces drawn anew
        std::uint64_t offscreenGroups = 0;  // uncached offscreen surfaces made
    };

    // Cached surfaces larger than this many pixels are not made; such an
    // object is drawn through a plain offscreen group each frame.
    static constexpr double MAX_CACHE_PIXELS = 4096.0 * 4096.0;

    // The stage's background colour, then its children. deviceScale is the
    // number of framebuffer pixels per stage unit.
    void renderStage(const Stage& stage, cairo_surface_t* framebuffer, double deviceScale = 1);
    // o as it appears in its parent (own transform, alpha, filters, mask
    // included), drawn into target through parentToDevice.
    void render(const DisplayObject& o, cairo_surface_t* target, const Matrix& parentToDevice = {},
                double deviceScale = 1);

    // BitmapData.draw of a display object: o's content and children through
    // matrix (o's own transform, alpha, colour transform, filters and mask
    // are not used), then the colour transform, inside clipRect (target
    // space), composited over what the bitmap holds.
    void renderToBitmap(const DisplayObject& o, BitmapData& target, const Matrix& matrix = {},
                        const ColorTransform* colorTransform = nullptr, bool smoothing = false,
                        const Rect* clipRect = nullptr);

    // Whether pixel data shown by the last renderStage() was painted since
    // (BitmapData painted in place raises its revision but changes nothing
    // in the tree). True before the first renderStage().
    bool stagePixelsChanged() const;

    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = Stats{}; }

private:
    struct Frame;
    void drawObject(DisplayObject& o, const Matrix& parentDevice, Frame& f);
    void drawTree(DisplayObject& o, const Matrix& m, Frame& f);
    bool drawCached(DisplayObject& o, const Matrix& m, const Matrix& parentDevice, Frame& f);
    void drawGroup(DisplayObject& o, const Matrix& m, const Matrix& parentDevice, Frame& f);
    void composite(cairo_surface_t* s, int x0, int y0, DisplayObject& o, const Matrix& parentDevice, Frame& f,
                   bool mayModify);

    Stats stats_;
    bool stageDrawn_ = false;
    std::vector<std::pair<std::weak_ptr<BitmapData>, std::uint64_t>> stageBitmaps_;
};

} // namespace rt
