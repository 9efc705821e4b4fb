#pragma once
// Owning handles for cairo objects: each holds one reference and drops it
// when it goes out of scope.

#include <cairo.h>

#include <memory>

namespace rt {

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct CairoContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;

// A shared surface reference (for example a bitmap used by several fills).
using SharedSurface = std::shared_ptr<cairo_surface_t>;
// Takes an extra reference on s; null stays null.
inline SharedSurface shareSurface(cairo_surface_t* s) {
    if (!s) return {};
    return SharedSurface(cairo_surface_reference(s), CairoSurfaceRelease{});
}

// A new transparent ARGB32 image surface of at least 1x1 pixels.
inline SurfacePtr makeImageSurface(int width, int height) {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width < 1 ? 1 : width, height < 1 ? 1 : height));
}

} // namespace rt
