#pragma once
// Owning handles for cairo objects: each holds one reference and drops it
// when it goes out of scope. Only the cairo types are declared here, so
// headers that hand surfaces around do not pull in <cairo.h>; code that
// calls cairo includes it itself.

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace rt {

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* s) const;
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* p) const;
};
struct CairoContextRelease {
    void operator()(cairo_t* cr) const;
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;

// A shared surface reference (for example a bitmap used by several fills).
using SharedSurface = std::shared_ptr<cairo_surface_t>;
// Takes an extra reference on s; null stays null.
SharedSurface shareSurface(cairo_surface_t* s);

// A new transparent ARGB32 image surface of at least 1x1 pixels.
SurfacePtr makeImageSurface(int width, int height);

} // namespace rt
