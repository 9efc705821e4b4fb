#pragma once
// Pixel effects on cairo image surfaces: colour transforms, box blur and the
// bitmap filters (drop shadow, glow, blur) of display objects.
//
// Every surface here is a CAIRO_FORMAT_ARGB32 image surface (premultiplied
// alpha). Functions given anything else change nothing and report false or
// fail. All work is integer arithmetic over whole rows; nothing is
// allocated per pixel.

#include "runtime/data/Result.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/ColorTransform.hpp"
#include "runtime/render/Filters.hpp"

namespace rt {

// Each channel c (not premultiplied, alpha included) becomes
// c * multiplier + offset clamped to 0..255. An identity transform returns
// at once; a plain alpha multiplier of 0..1 takes a faster path.
bool applyColorTransform(cairo_surface_t* surface, const ColorTransform& transform);

// Blurs in place with `quality` passes (clamped to 0..15; 0 does nothing) of
// a box blurX x blurY pixels wide; fractional widths weigh the box's edge
// pixels partly. Pixels beyond the surface count as transparent, so content
// near an edge fades there; leave room with blurGrowth().
bool blur(cairo_surface_t* surface, double blurX, double blurY, int quality);

// How far, in whole pixels, blur() spreads content on each side.
struct BlurGrowth {
    int x = 0, y = 0;
};
BlurGrowth blurGrowth(double blurX, double blurY, int quality);

struct FilteredSurface {
    SurfacePtr surface; // never null
    Rect bounds;        // where the surface's pixel (0, 0) and its size lie
};
using FilterResult = Result<FilteredSurface, Error>;

// Applies the filters in list order. The source's pixel (0, 0) lies at
// (srcBounds.x, srcBounds.y); its size comes from the surface itself. The
// result is a new surface (a new reference to src for an empty list) whose
// bounds grow as the filters need, exactly as filterBounds() predicts.
// Shadow offsets are rounded to whole pixels. Fails for a source that is
// not a 32-bit image surface, a result too large for an image, or too
// little memory.
FilterResult applyFilters(const FilterList& filters, cairo_surface_t* src, const Rect& srcBounds);

// The rectangle that applyFilters() would cover for content in `content`.
Rect filterBounds(const Rect& content, const FilterList& filters);

// The filters with their distances and blur sizes scaled (for drawing at a
// scale other than 1, such as a high-density screen).
FilterList scaleFilters(const FilterList& filters, double sx, double sy);

} // namespace rt
