#pragma once
// Small surfaces and pixel reads for the rendering tests.

#include <cairo.h>

#include <cstdint>

#include "runtime/render/CairoHandles.hpp"

namespace rtest {

// Premultiplied 0xAARRGGBB at (x, y).
inline std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
}
inline int alphaAt(cairo_surface_t* s, int x, int y) { return pixel(s, x, y) >> 24; }
inline int redAt(cairo_surface_t* s, int x, int y) { return (pixel(s, x, y) >> 16) & 0xFF; }
inline int greenAt(cairo_surface_t* s, int x, int y) { return (pixel(s, x, y) >> 8) & 0xFF; }
inline int blueAt(cairo_surface_t* s, int x, int y) { return pixel(s, x, y) & 0xFF; }

inline void setPixel(cairo_surface_t* s, int x, int y, std::uint32_t argb) {
    cairo_surface_flush(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    reinterpret_cast<std::uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x] = argb;
    cairo_surface_mark_dirty(s);
}

// A surface with an opaque rectangle of colour rgb at (x, y, w, h).
inline rt::SurfacePtr withRect(int width, int height, int x, int y, int w, int h, std::uint32_t rgb = 0xFFFFFF) {
    rt::SurfacePtr s = rt::makeImageSurface(width, height);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) setPixel(s.get(), i, j, 0xFF000000u | rgb);
    return s;
}

} // namespace rtest
