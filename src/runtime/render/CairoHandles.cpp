/*
 * Releases cairo objects through their own destroy functions and makes the surfaces that the
 * handles own.
 */
#include "runtime/render/CairoHandles.hpp"

#include <cairo.h>

namespace rt {

void CairoSurfaceRelease::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
void CairoPatternRelease::operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
void CairoContextRelease::operator()(cairo_t* cr) const { cairo_destroy(cr); }

SharedSurface shareSurface(cairo_surface_t* s) {
    if (!s) return {};
    return SharedSurface(cairo_surface_reference(s), CairoSurfaceRelease{});
}

SurfacePtr makeImageSurface(int width, int height) {
    // Sides below 1 are raised to 1: 0 by 5 gives a 1 by 5 surface.
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width < 1 ? 1 : width, height < 1 ? 1 : height));
}

} // namespace rt
