/*
 * Paints shared pixel data at the object's origin, one pixel per local unit, and uses the data's
 * rectangle for bounds and hit tests, so transparent pixels are hit too. Replacing the data or the
 * smoothing flag invalidates the content. Missing or disposed data gives empty bounds.
 */
#include "runtime/display/Bitmap.hpp"

#include <cairo.h>

namespace rt {

Bitmap::Bitmap(BitmapDataPtr data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(BitmapDataPtr data) {
    if (data == data_) return;
    data_ = std::move(data);
    invalidateContent();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    invalidateContent();
}

Rect Bitmap::contentBounds() const {
    if (!data_ || data_->disposed()) return Rect{};
    return data_->rect();
}

bool Bitmap::hitTestContent(double x, double y) const { return contentBounds().contains(x, y); }

void Bitmap::renderContent(RenderContext& ctx) {
    if (!data_) return;
    // Noted before the surface is checked, so the data and its revision are on record even when
    // there is nothing to paint.
    if (ctx.bitmapsUsed) ctx.bitmapsUsed->emplace_back(data_, data_->revision());
    cairo_surface_t* s = data_->surface();
    if (!s) return;
    cairo_set_source_surface(ctx.cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(ctx.cr),
                             smoothing_ && ctx.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Edge pixels do not bleed out when scaled with smoothing.
    cairo_pattern_set_extend(cairo_get_source(ctx.cr), CAIRO_EXTEND_NONE);
    cairo_rectangle(ctx.cr, 0, 0, data_->width(), data_->height());
    cairo_fill(ctx.cr);
}

} // namespace rt
