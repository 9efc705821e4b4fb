/*
 * Stores pixels in a cairo ARGB32 surface, made by a constructor or, for a deferred bitmap, by
 * realize() on first use. The pixel operations realize and check the surface first (some through
 * clip()), flush it, work on rows of premultiplied words and end in changed(), which marks the
 * surface dirty and moves revision_ on. Colours are unpremultiplied on the way out and
 * premultiplied on the way in. An empty or disposed bitmap has neither surface_ nor make_, and
 * operations return early on it.
 */
#include "runtime/media/BitmapData.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/media/Pixels.hpp"

namespace rt {

namespace {

// A surface that failed to allocate counts as no surface at all.
cairo_surface_t* newSurface(int w, int h) {
    if (!BitmapData::validSize(w, h)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports a failed allocation through a surface in an error state, not through nullptr,
    // and that surface still has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : transparent_(transparent) {
    surface_ = newSurface(width, height);
    // width_ and height_ are still 0 here, so a refused size or a failed allocation leaves a
    // bitmap that reads as disposed.
    if (!surface_) return;
    width_ = width;
    height_ = height;
    // Alpha is forced before premultiplying, as alpha 0 would wipe out the colour: for an opaque
    // bitmap 0x00FF0000 becomes 0xFFFF0000 and stays red.
    const std::uint32_t p = pixels::premultiply(transparent_ ? fillColor : (fillColor | 0xFF000000u));
    // A new image surface is cleared already (its memory comes zeroed, and
    // pages nobody draws on are never touched).
    if (p != 0)
        for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, p);
    cairo_surface_mark_dirty(surface_);
}

BitmapData::BitmapData(cairo_surface_t* adopted, bool transparent) : transparent_(transparent) {
    // The type is checked before the size and format are read, because those getters are
    // meaningful for image surfaces only.
    if (!adopted || cairo_surface_status(adopted) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(adopted) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const int w = cairo_image_surface_get_width(adopted), h = cairo_image_surface_get_height(adopted);
    if (!BitmapData::validSize(w, h)) return;
    if (cairo_image_surface_get_format(adopted) == CAIRO_FORMAT_ARGB32) {
        // The caller keeps its own reference; this one is released by dispose() or the destructor.
        surface_ = cairo_surface_reference(adopted);
    } else {
        // Other formats are converted by painting them onto a new ARGB32 surface, since row()
        // counts on 32-bit pixels.
        surface_ = newSurface(w, h);
        if (!surface_) return;
        cairo_t* cr = cairo_create(surface_);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, adopted, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    width_ = w;
    height_ = h;
    if (!transparent_) {
        // An opaque bitmap shows its pixels as if laid over black.
        cairo_surface_flush(surface_);
        // The words are premultiplied, so setting the alpha byte alone is enough: half-transparent
        // red, stored as 0x80800000, becomes 0xFF800000, the dark red it shows over black.
        for (int y = 0; y < height_; ++y)
            for (std::uint32_t* p = row(y), *e = p + width_; p != e; ++p) *p |= 0xFF000000u;
        cairo_surface_mark_dirty(surface_);
    }
}

BitmapData::~BitmapData() {
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<BitmapData> BitmapData::create(int width, int height, bool transparent, std::uint32_t fillColor) {
    return std::make_shared<BitmapData>(width, height, transparent, fillColor);
}

std::shared_ptr<BitmapData> BitmapData::fromSurface(cairo_surface_t* surface, bool transparent) {
    // The adopting constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<BitmapData>(new BitmapData(surface, transparent));
}

// Starts from an empty bitmap and fills in the size at once, so width() and rect() answer before
// there are pixels. An invalid size or an empty make leaves the bitmap empty.
std::shared_ptr<BitmapData> BitmapData::deferred(int width, int height, bool transparent, MakePixels make) {
    auto b = std::shared_ptr<BitmapData>(new BitmapData(nullptr, transparent));
    if (!validSize(width, height) || !make) return b;
    b->width_ = width;
    b->height_ = height;
    b->make_ = std::move(make);
    return b;
}

// Const because reading needs it too; surface_ and make_ are mutable for that. revision_ stays as
// it is, since the pixels that appear are the ones the bitmap stood for from the start.
void BitmapData::realize() const {
    if (!make_) return;
    // Moved out and cleared before the call, so make runs at most once, even if it comes back to
    // this bitmap; whatever it captured is released when this function returns.
    const MakePixels make = std::move(make_);
    make_ = nullptr;
    cairo_surface_t* made = make();
    // The order matters: status and type come before the image getters. The size must match
    // exactly, because later loops run over width_ and height_ and not over the surface's own
    // size.
    const bool fits = made && cairo_surface_status(made) == CAIRO_STATUS_SUCCESS &&
                      cairo_surface_get_type(made) == CAIRO_SURFACE_TYPE_IMAGE &&
                      cairo_image_surface_get_format(made) == CAIRO_FORMAT_ARGB32 &&
                      cairo_image_surface_get_width(made) == width_ && cairo_image_surface_get_height(made) == height_;
    if (fits) {
        // Takes over the reference that make handed out, so no further one is added.
        surface_ = made;
    } else {
        if (made) cairo_surface_destroy(made);
        // Nothing usable came back; a blank surface keeps the size that was promised.
        surface_ = newSurface(width_, height_);
    }
    if (surface_ && !transparent_) {
        cairo_surface_flush(surface_);
        for (int y = 0; y < height_; ++y)
            for (std::uint32_t* p = row(y), *e = p + width_; p != e; ++p) *p |= 0xFF000000u;
        cairo_surface_mark_dirty(surface_);
    }
}

cairo_surface_t* BitmapData::surface() const {
    realize();
    // Direct access to the memory has to wait until cairo has finished its pending drawing.
    if (surface_) cairo_surface_flush(surface_);
    return surface_;
}

void BitmapData::markChanged() {
    realize();
    if (!surface_) return;
    cairo_surface_mark_dirty(surface_);
    ++revision_;
}

// For use inside the class after surface_ has been checked; markChanged() is the outside
// counterpart, which realizes and checks first.
void BitmapData::changed() {
    cairo_surface_mark_dirty(surface_);
    ++revision_;
}

// The stride is in bytes, so the offset is added before the cast: with a stride of 400, row 2
// starts at byte 800. Needs an existing surface_ and y in 0..height_-1, and checks neither.
std::uint32_t* BitmapData::row(int y) const {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_));
}

// Rounds the two edges and not the width: x 1.4 with width 2.2 gives x0 = 1 and x1 = round(3.6) =
// 4, three pixels. Returns false when nothing is left, and the outputs are then not to be used. It
// also realizes a deferred bitmap, which fillRect() and colorTransform() rely on.
bool BitmapData::clip(const Rect& r, int& x0, int& y0, int& x1, int& y1) const {
    realize();
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!surface_ || !(r.width > 0) || !(r.height > 0)) return false;
    // Clamped while still a double, as a huge coordinate would not fit an int.
    auto clampTo = [](double v, int hi) { return int(std::clamp(std::round(v), 0.0, double(hi))); };
    x0 = clampTo(r.x, width_);
    y0 = clampTo(r.y, height_);
    x1 = clampTo(r.x + r.width, width_);
    y1 = clampTo(r.y + r.height, height_);
    return x0 < x1 && y0 < y1;
}

void BitmapData::dispose() {
    // A deferred bitmap that was not used yet drops make_ without running it. It has no surface_,
    // so the revision moves on once here; disposing again changes nothing.
    if (make_) {
        make_ = nullptr;
        width_ = height_ = 0;
        ++revision_;
    }
    if (!surface_) return;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    width_ = height_ = 0;
    ++revision_;
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    realize();
    if (!surface_) return create(0, 0, transparent_);
    auto copy = create(width_, height_, transparent_, 0);
    if (copy->disposed()) return copy;
    cairo_surface_flush(surface_);
    // Copies the stored premultiplied words, so pixels with a low alpha lose no precision to a
    // conversion there and back.
    for (int y = 0; y < height_; ++y) std::memcpy(copy->row(y), row(y), std::size_t(width_) * 4);
    cairo_surface_mark_dirty(copy->surface_);
    return copy;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    realize();
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    return pixels::unpremultiply(row(y)[x]);
}

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFFu; }

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    realize();
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000u;
    cairo_surface_flush(surface_);
    row(y)[x] = pixels::premultiply(argb);
    changed();
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    realize();
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The alpha is read back and kept, so on a fully transparent pixel the new colour is lost:
    // alpha 0 premultiplies it to 0.
    const std::uint32_t alpha = getPixel32(x, y) & 0xFF000000u;
    setPixel32(x, y, alpha | (rgb & 0xFFFFFFu));
}

void BitmapData::fillRect(const Rect& r, std::uint32_t argb) {
    int x0, y0, x1, y1;
    if (!clip(r, x0, y0, x1, y1)) return;
    if (!transparent_) argb |= 0xFF000000u;
    const std::uint32_t p = pixels::premultiply(argb);
    cairo_surface_flush(surface_);
    // Replaces without blending: colour 0 clears the area of a transparent bitmap.
    for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, p);
    changed();
}

void BitmapData::copyPixels(const BitmapData& source, const Rect& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point& alphaPoint, bool mergeAlpha) {
    realize();
    source.realize();
    if (alphaBitmap) alphaBitmap->realize();
    if (!surface_ || !source.surface_) return;
    // Whole-pixel source area inside the source, then moved to the
    // destination and cut to this bitmap; the cut is carried back.
    int sx0, sy0, sx1, sy1;
    if (!source.clip(sourceRect, sx0, sy0, sx1, sy1)) return;
    // Distance from source to destination pixels, taken from the uncut rectangle: sourceRect.x =
    // -2 and destPoint.x = 5 give 7, so source column 0 lands on column 7 and columns 5 and 6 stay
    // as they were.
    const int shiftX = int(std::round(destPoint.x)) - int(std::round(sourceRect.x));
    const int shiftY = int(std::round(destPoint.y)) - int(std::round(sourceRect.y));
    const int dx0 = std::max(sx0 + shiftX, 0), dy0 = std::max(sy0 + shiftY, 0);
    const int dx1 = std::min(sx1 + shiftX, width_), dy1 = std::min(sy1 + shiftY, height_);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    const int w = dx1 - dx0, h = dy1 - dy0;
    // Carries the cut at the destination back to the source: with destPoint.x = -3 and
    // sourceRect.x = 0 the shift is -3, dx0 becomes 0 and reading starts at source column 3.
    const int srcX = dx0 - shiftX, srcY = dy0 - shiftY;

    cairo_surface_flush(source.surface_);
    cairo_surface_flush(surface_);
    // Rows of the source area; a copy first when the areas may overlap.
    std::vector<std::uint32_t> buffer;
    // Moving an area one pixel to the right within one bitmap would otherwise read pixels that the
    // loop has just written.
    const bool self = &source == this;
    if (self) {
        buffer.resize(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) std::memcpy(&buffer[std::size_t(y) * w], source.row(srcY + y) + srcX, w * 4u);
    }
    auto srcRow = [&](int y) -> const std::uint32_t* {
        return self ? &buffer[std::size_t(y) * w] : source.row(srcY + y) + srcX;
    };

    // Offset of the alpha bitmap's pixel for a source pixel.
    const int alphaShiftX = int(std::round(alphaPoint.x)) - int(std::round(sourceRect.x));
    // With sourceRect.y = 10 and alphaPoint.y = 0 the shift is -10, so source row 12 reads row 2
    // of the alpha bitmap.
    const int alphaShiftY = int(std::round(alphaPoint.y)) - int(std::round(sourceRect.y));
    const bool withAlphaMap = alphaBitmap && alphaBitmap->surface_;
    if (alphaBitmap && !withAlphaMap) return; // a disposed alpha bitmap lets nothing through
    if (withAlphaMap) cairo_surface_flush(alphaBitmap->surface_);

    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = srcRow(y);
        std::uint32_t* d = row(dy0 + y) + dx0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = s[x];
            if (withAlphaMap) {
                const int ax = srcX + x + alphaShiftX, ay = srcY + y + alphaShiftY;
                const bool inside = ax >= 0 && ay >= 0 && ax < alphaBitmap->width_ && ay < alphaBitmap->height_;
                // Premultiplying leaves the alpha byte alone, so it is taken straight from the
                // stored word. Outside the alpha bitmap the alpha counts as 0.
                p = pixels::scale(p, inside ? alphaBitmap->row(ay)[ax] >> 24 : 0);
            }
            if (mergeAlpha) {
                p = pixels::over(p, d[x]);
            } else if (!transparent_) {
                // An opaque bitmap takes the colours without their alpha.
                p = pixels::premultiply(pixels::unpremultiply(p) | 0xFF000000u);
            }
            d[x] = p;
        }
    }
    changed();
}

void BitmapData::draw(const BitmapData& source, const Matrix& m, const ColorTransform* ct, bool smoothing,
                      const Rect* clipRect) {
    realize();
    source.realize();
    // A matrix that cannot be inverted, such as a scale of 0, covers no area and would put the
    // cairo context into an error state.
    if (!surface_ || !source.surface_ || !m.invertible()) return;
    // The source as painted: a private copy when it is this bitmap (cairo
    // cannot read and write one surface at once) or when a colour transform
    // changes its pixels.
    std::shared_ptr<BitmapData> prepared;
    if (&source == this || (ct && !ct->isIdentity())) {
        prepared = source.clone();
        if (prepared->disposed()) return;
        // Works on the clone, so the caller's source keeps its pixels and its revision.
        if (ct && !ct->isIdentity()) prepared->colorTransform(prepared->rect(), *ct);
    }
    const BitmapData& painted = prepared ? *prepared : source;
    cairo_surface_flush(painted.surface_);
    cairo_surface_flush(surface_);

    cairo_t* cr = cairo_create(surface_);
    // Set before the matrix is applied, since clipRect is in this bitmap's space; after
    // cairo_transform() it would be scaled and moved along with the source.
    if (clipRect) {
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    // Set after cairo_transform(), so the matrix places the source's pixels as well as the
    // rectangle filled below.
    cairo_set_source_surface(cr, painted.surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
    // Without smoothing, edges are whole pixels too.
    if (!smoothing) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, painted.width_, painted.height_);
    cairo_fill(cr);
    cairo_destroy(cr);

    if (!transparent_) {
        cairo_surface_flush(surface_);
        for (int y = 0; y < height_; ++y)
            for (std::uint32_t* p = row(y), *e = p + width_; p != e; ++p) *p = pixels::opaque(*p);
    }
    changed();
}

// The transform is applied to unpremultiplied colours, so each pixel is converted there and back.
// An empty area or an identity transform returns before changed() and leaves the revision alone.
void BitmapData::colorTransform(const Rect& r, const ColorTransform& t) {
    int x0, y0, x1, y1;
    if (!clip(r, x0, y0, x1, y1) || t.isIdentity()) return;
    cairo_surface_flush(surface_);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* p = row(y);
        for (int x = x0; x < x1; ++x) {
            std::uint32_t argb = pixels::apply(t, pixels::unpremultiply(p[x]));
            if (!transparent_) argb |= 0xFF000000u;
            p[x] = pixels::premultiply(argb);
        }
    }
    changed();
}

} // namespace rt
