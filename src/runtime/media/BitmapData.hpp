#pragma once
// Pixel data of a fixed size, held in a cairo ARGB32 image surface and
// shared by reference: every Bitmap that shows it holds the same
// std::shared_ptr<BitmapData>, so a change (or a dispose) is seen by all.
//
// Colours at this API are 0xAARRGGBB and not premultiplied; the surface
// stores premultiplied pixels, so a colour with a low alpha reads back with
// the precision that alpha leaves. A bitmap made without transparency keeps
// every pixel opaque: alpha written to it is ignored.
//
// After dispose() the pixels are freed, width() and height() read 0,
// surface() is nullptr and every other operation does nothing (reads give
// 0). Coordinates outside the bitmap read 0 and are not written.
//
// revision() grows on every change, so renderers can keep caches keyed on
// it. Code that paints on surface() directly calls markChanged() afterwards.
//
// A bitmap may be made with its pixels still to come (deferred()): they
// are made on first use, by whatever needs them (drawing, reading,
// writing); until then it holds its size and nothing else.

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/events/Object.hpp"
#include "runtime/geom/Geom.hpp"
#include "runtime/render/ColorTransform.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class BitmapData : public Object {
public:
    // Largest side and pixel count accepted; bigger requests (and sides
    // <= 0) give a disposed-like empty bitmap rather than a failed
    // allocation.
    static constexpr int MAX_SIDE = 8191;
    static constexpr long MAX_PIXELS = 16777215;
    static bool validSize(long width, long height) {
        return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
    }

    static std::shared_ptr<BitmapData> create(int width, int height, bool transparent = true,
                                              std::uint32_t fillColor = 0xFFFFFFFF);
    // Adopts an ARGB32 image surface (takes a reference of its own). Other
    // formats are converted. nullptr or a surface in error gives an empty
    // bitmap.
    static std::shared_ptr<BitmapData> fromSurface(cairo_surface_t* surface, bool transparent = true);
    // A bitmap of a valid size whose pixels `make` gives on first use: an
    // ARGB32 image surface of that size (a reference handed over), or
    // nullptr, which leaves every pixel transparent.
    using MakePixels = std::function<cairo_surface_t*()>;
    static std::shared_ptr<BitmapData> deferred(int width, int height, bool transparent, MakePixels make);

    BitmapData(int width, int height, bool transparent, std::uint32_t fillColor);
    ~BitmapData() override;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    // (0, 0, width, height).
    Rect rect() const { return Rect{0, 0, double(width_), double(height_)}; }
    bool disposed() const { return surface_ == nullptr && !make_; }
    // Whether the pixels exist yet (a deferred bitmap has none before its
    // first use).
    bool hasPixels() const { return surface_ != nullptr; }

    // The pixels, for renderers that paint from or into them. Flushed before
    // it is returned. nullptr after dispose().
    cairo_surface_t* surface() const;
    // Tells the bitmap that its surface was painted on directly.
    void markChanged();
    std::uint64_t revision() const { return revision_; }

    void dispose();
    // A new bitmap with a copy of the pixels (an empty one when disposed).
    std::shared_ptr<BitmapData> clone() const;

    // 0xRRGGBB of the pixel, ignoring alpha.
    std::uint32_t getPixel(int x, int y) const;
    // 0xAARRGGBB of the pixel.
    std::uint32_t getPixel32(int x, int y) const;
    // Sets the colour; keeps the pixel's alpha (opaque pixels stay opaque).
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);

    // Replaces every pixel of rect (clipped to the bitmap, rounded to whole
    // pixels) with the colour.
    void fillRect(const Rect& rect, std::uint32_t argb);

    // Copies sourceRect of source to destPoint, clipped to both bitmaps.
    // Without mergeAlpha the pixels are replaced (alpha included); with it
    // the source is composited over what is there. With an alphaBitmap its
    // alpha channel, read from alphaPoint on, multiplies the source alpha.
    // source may be this bitmap (overlapping areas are copied correctly).
    void copyPixels(const BitmapData& source, const Rect& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const Point& alphaPoint = {},
                    bool mergeAlpha = false);

    // Composites source over this bitmap through matrix (source pixel space
    // to this bitmap's space), optionally through a colour transform and
    // inside clipRect (in this bitmap's space). Without smoothing pixels are
    // sampled nearest, so whole-pixel translations and integer scales give
    // exact copies.
    void draw(const BitmapData& source, const Matrix& matrix = {},
              const ColorTransform* colorTransform = nullptr, bool smoothing = false,
              const Rect* clipRect = nullptr);

    // Applies a colour transform to the pixels of rect.
    void colorTransform(const Rect& rect, const ColorTransform& transform);

private:
    BitmapData(cairo_surface_t* adopted, bool transparent);
    // Makes the pixels of a deferred bitmap.
    void realize() const;
    void changed();
    // Whole-pixel intersection of r with the bitmap: x0, y0, x1, y1.
    bool clip(const Rect& r, int& x0, int& y0, int& x1, int& y1) const;
    std::uint32_t* row(int y) const;

    mutable cairo_surface_t* surface_ = nullptr;
    mutable MakePixels make_;
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    std::uint64_t revision_ = 0;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

} // namespace rt
