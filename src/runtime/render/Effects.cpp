/*
 * Filters and recolours 32-bit premultiplied cairo images on the CPU. applyFilters() runs a chain
 * in which each filter reads the surface left by the one before and writes a new, usually larger
 * one, with bounds that say where it lies. Blurs, shadows and glows share one box blur, and its
 * reach, from blurGrowth(), sizes the results; filterBounds() predicts the same growth without
 * touching pixels. applyColorTransform() and blur() work in place instead. Scratch buffers are
 * kept per thread and per slot, so code that nests must use different slots.
 */
#include "runtime/render/Effects.hpp"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace rt {

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr double kPi = 3.14159265358979323846;
// Shadow offsets are kept within this many pixels, and results within
// cairo's largest image side.
constexpr double kMaxOffset = 4096;
constexpr int kMaxSide = 32767;

// ---- pixel arithmetic ------------------------------------------------------------

// round(a * b / 255) for a, b in 0..255.
inline u32 mul255(u32 a, u32 b) {
    // Adding t / 256 to t before the shift stands in for a division by 255: 255 * 255 gives 65153,
    // then 65407, then 255.
    const u32 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every channel of a premultiplied pixel times k / 255 (k in 0..255), two
// channels at a time.
inline u32 scalePixel(u32 p, u32 k) {
    // Each channel sits in a 16-bit lane. The largest value there is 255 * 255 + 128 + 254 =
    // 65407, so nothing carries into the neighbour. The second pair skips the last shift because
    // its results already lie in the alpha and green positions.
    u32 rb = (p & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    u32 ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

inline u32 pack(u32 a, u32 r, u32 g, u32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline u8 clampByte(double v) {
    if (!(v > 0)) return 0; // NaN too
    if (v >= 255) return 255;
    return static_cast<u8>(v + 0.5);
}

// (255 << 16) / a, rounded: un-premultiplies a channel with one multiply.
const std::array<u32, 256>& unpremultiplyTable() {
    // Built once, on first use. Entry 0 stays 0. For alpha 128 the entry is 130560, so a stored
    // channel of 64 becomes (64 * 130560 + 0x8000) >> 16 = 128.
    static const std::array<u32, 256> table = [] {
        std::array<u32, 256> t{};
        for (u32 a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
        return t;
    }();
    return table;
}

// ---- surfaces --------------------------------------------------------------------

struct Image {
    // A view into the surface's own memory, valid only while that surface lives. The stride counts
    // bytes, not pixels, and may exceed width * 4.
    u8* data = nullptr;
    int width = 0, height = 0, stride = 0;
    u32* row(int y) const { return reinterpret_cast<u32*>(data + static_cast<std::ptrdiff_t>(y) * stride); }
};

bool usable(cairo_surface_t* s) {
    // cairo reports a failed creation through the status of a non-null surface, so testing the
    // pointer alone is not enough.
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
}

// Flushes pending drawing and exposes the pixels; false for unusable surfaces.
bool open(cairo_surface_t* s, Image& img) {
    if (!usable(s)) return false;
    // cairo requires a flush before its pixels are accessed directly. Code that then writes them
    // must call cairo_surface_mark_dirty() afterwards.
    cairo_surface_flush(s);
    img.data = cairo_image_surface_get_data(s);
    img.width = cairo_image_surface_get_width(s);
    img.height = cairo_image_surface_get_height(s);
    img.stride = cairo_image_surface_get_stride(s);
    return img.data != nullptr;
}

// Why applyFilters() fails.
Error notAnImage() { return Error{"the surface is not a 32-bit image surface"}; }
Error tooLarge(int width, int height) {
    return Error{"a filtered surface of " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels is larger than an image can be"};
}
Error noMemory(int width, int height) {
    return Error{"no memory for a filtered surface of " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels"};
}

// A new surface, opened; null surface when cairo cannot make it.
SurfacePtr create(int width, int height, Image& img) {
    SurfacePtr s = makeImageSurface(width, height);
    if (!open(s.get(), img)) return nullptr;
    return s;
}

// ---- box blur ----------------------------------------------------------------------

// A box of real width w: full weight over 2r+1 samples, partial weight f/256
// on the two samples just beyond, so widths between whole numbers blur
// smoothly (glows can pulse). The weighted sum (at most 255 * total) times
// a 9.23 fixed-point reciprocal stays within 32 bits, which keeps the inner
// loops in plain 32-bit lanes the compiler can vectorise.
struct Box {
    // Samples at full weight on each side of the centre; f is the weight of the next one out, in
    // 256ths.
    int r = 0;
    u32 f = 0;
    u32 reciprocal = 0;
    bool none = true;
    int reach() const { return none ? 0 : r + (f > 0 ? 1 : 0); }

    // Width 4 gives half = 1.5, so r = 1 and f = 128: three full samples and two halves, total
    // 1024 = 4 * 256, reciprocal 8192. A width of 1 or less, or NaN, means no blur, and widths
    // above 255 are cut to 255.
    static Box of(double width) {
        Box b;
        if (!(width > 1)) return b;
        width = std::min(width, 255.0);
        const double half = (width - 1) / 2;
        b.r = static_cast<int>(half);
        b.f = static_cast<u32>(std::lround((half - b.r) * 256));
        // Rounding can fill the partial weight completely: width 2.999 gives f = 256, which is one
        // more full sample, so r becomes 1 and f 0.
        if (b.f >= 256) ++b.r, b.f = 0;
        if (b.r == 0 && b.f == 0) return b;
        const u32 total = static_cast<u32>(2 * b.r + 1) * 256 + 2 * b.f;
        b.reciprocal = ((1u << 23) + total / 2) / total;
        b.none = false;
        return b;
    }
    // fullSum covers the 2r+1 inner samples, edgeSum the two beyond them. The added 1 << 22 is
    // half a unit, so the shift rounds to nearest.
    u32 apply(u32 fullSum, u32 edgeSum) const { return ((fullSum * 256 + edgeSum * f) * reciprocal + (1u << 22)) >> 23; }
};

int passesOf(int quality) { return std::clamp(quality, 0, 15); }

// Scratch space reused between calls so that per-frame filters allocate nothing.
template <class T, int Slot>
std::vector<T>& scratch() {
    // Slot gives buffers of the same element type separate storage. A buffer keeps its capacity
    // between calls, and a second user of the same slot on this thread overwrites the first one's
    // data.
    thread_local std::vector<T> v;
    return v;
}
std::vector<u8>& scratchPlane() { return scratch<u8, 0>(); }
std::vector<u8>& scratchCoverage() { return scratch<u8, 1>(); }
std::vector<u8>& scratchEdge() { return scratch<u8, 2>(); }
std::vector<u32>& scratchSums() { return scratch<u32, 3>(); }
std::vector<u32>& scratchPixels() { return scratch<u32, 4>(); }

// One horizontal pass over single-byte samples.
void blurRows1(u8* data, int width, int height, std::ptrdiff_t stride, const Box& k, u8 outside) {
    const int pad = k.r + 1;
    std::vector<u8>& line = scratchEdge();
    // The margins of r + 1 samples let the window run past both ends without tests. Only the
    // middle is copied anew for each row, so the margins keep the outside value.
    line.assign(static_cast<std::size_t>(width + 2 * pad), outside);
    u8* mid = line.data() + pad;
    for (int y = 0; y < height; ++y) {
        u8* row = data + y * stride;
        // The row is overwritten as the pass moves along, while the window still needs the
        // original samples to its left.
        std::memcpy(mid, row, width);
        u32 sum = 0;
        for (int i = -k.r; i <= k.r; ++i) sum += mid[i];
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<u8>(k.apply(sum, u32{mid[x - k.r - 1]} + mid[x + k.r + 1]));
            // Slides the window by one: the sample at x + r + 1 enters and x - r leaves. A
            // negative difference wraps in unsigned arithmetic and still yields the right sum.
            sum += u32{mid[x + k.r + 1]} - mid[x - k.r];
        }
    }
}

// One horizontal pass over premultiplied pixels, all four channels at once.
void blurRows4(u8* data, int width, int height, std::ptrdiff_t stride, const Box& k) {
    const int pad = k.r + 1;
    std::vector<u32>& line = scratchPixels();
    line.assign(static_cast<std::size_t>(width + 2 * pad), 0);
    u32* mid = line.data() + pad;
    auto ch = [](u32 p, int c) { return (p >> (8 * c)) & 0xFF; };
    for (int y = 0; y < height; ++y) {
        u32* row = reinterpret_cast<u32*>(data + y * stride);
        std::memcpy(mid, row, static_cast<std::size_t>(width) * 4);
        u32 sum[4] = {0, 0, 0, 0};
        for (int i = -k.r; i <= k.r; ++i)
            for (int c = 0; c < 4; ++c) sum[c] += ch(mid[i], c);
        for (int x = 0; x < width; ++x) {
            // These are read once for all four channels: the two partly weighted neighbours and
            // the sample about to leave the window.
            const u32 before = mid[x - k.r - 1], after = mid[x + k.r + 1], leaving = mid[x - k.r];
            u32 out = 0;
            for (int c = 0; c < 4; ++c) {
                out |= k.apply(sum[c], ch(before, c) + ch(after, c)) << (8 * c);
                sum[c] += ch(after, c) - ch(leaving, c);
            }
            row[x] = out;
        }
    }
}

// One vertical pass: every byte of a row is its own column, so a row of
// pixels is handled as rowBytes columns at once, walking memory in order.
void blurColumns(u8* data, int rowBytes, int height, std::ptrdiff_t stride, const Box& k, u8 outside) {
    // The output goes over the input, so the pass reads from a copy, packed without the stride's
    // padding. It must not share a slot with the coverage plane, which can be the data being
    // blurred here.
    std::vector<u8>& copy = scratchPlane();
    copy.resize(static_cast<std::size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.data() + static_cast<std::size_t>(y) * rowBytes, data + y * stride, rowBytes);
    std::vector<u8>& edge = scratchEdge();
    edge.assign(static_cast<std::size_t>(rowBytes), outside);
    // Rows beyond the image resolve to one constant row, so a radius larger than the height needs
    // no special case.
    auto src = [&](int y) -> const u8* {
        return (y < 0 || y >= height) ? edge.data() : copy.data() + static_cast<std::size_t>(y) * rowBytes;
    };
    std::vector<u32>& sums = scratchSums();
    sums.assign(static_cast<std::size_t>(rowBytes), 0);
    u32* sum = sums.data();
    for (int i = -k.r; i <= k.r; ++i) {
        const u8* s = src(i);
        for (int j = 0; j < rowBytes; ++j) sum[j] += s[j];
    }
    for (int y = 0; y < height; ++y) {
        const u8 *above = src(y - k.r - 1), *below = src(y + k.r + 1), *leaving = src(y - k.r);
        u8* out = data + y * stride;
        for (int j = 0; j < rowBytes; ++j) {
            out[j] = static_cast<u8>(k.apply(sum[j], u32{above[j]} + below[j]));
            sum[j] += u32{below[j]} - leaving[j];
        }
    }
}

// Box passes are separable and commute: all horizontal ones, then all vertical.
void blurBytes(u8* data, int width, int height, std::ptrdiff_t stride, int channels, double blurX, double blurY,
               int quality, u8 outside) {
    // Works within the given size, so whatever spreads past the border is lost; callers that want
    // it make room first. The four-channel row pass takes the outside as transparent and ignores
    // the argument, so such callers pass 0.
    const Box kx = Box::of(blurX), ky = Box::of(blurY);
    const int passes = passesOf(quality);
    if (width <= 0 || height <= 0) return;
    for (int p = 0; p < passes && !kx.none; ++p) {
        if (channels == 4) blurRows4(data, width, height, stride, kx);
        else blurRows1(data, width, height, stride, kx, outside);
    }
    for (int p = 0; p < passes && !ky.none; ++p) blurColumns(data, width * channels, height, stride, ky, outside);
}

// ---- shadows and glows ------------------------------------------------------------------

// What drop shadows and glows share: a glow is a shadow at distance 0.
struct Shade {
    int dx = 0, dy = 0;
    u32 color = 0;
    double alpha = 1, blurX = 0, blurY = 0, strength = 1;
    int quality = 1;
    bool inner = false, knockout = false, hideObject = false;
};

Shade shadeOf(const DropShadowFilter& f) {
    const double rad = f.angle * kPi / 180;
    // The angle is in degrees and the offset is rounded to whole pixels: distance 10 at 45 degrees
    // moves the shadow by (7, 7). A distance that is not finite counts as 0.
    const double d = std::isfinite(f.distance) ? std::clamp(f.distance, -kMaxOffset, kMaxOffset) : 0;
    const double ang = std::isfinite(rad) ? rad : 0;
    return Shade{static_cast<int>(std::lround(d * std::cos(ang))), static_cast<int>(std::lround(d * std::sin(ang))),
                 f.color, f.alpha, f.blurX, f.blurY, f.strength, f.quality, f.inner, f.knockout, f.hideObject};
}

Shade shadeOf(const GlowFilter& f) {
    return Shade{0, 0, f.color, f.alpha, f.blurX, f.blurY, f.strength, f.quality, f.inner, f.knockout, false};
}

// The premultiplied shadow pixel for every blurred coverage value: strength
// first (saturating), then alpha, then colour.
std::array<u32, 256> shadeTable(const Shade& s) {
    const double strength = std::isfinite(s.strength) ? std::clamp(s.strength, 0.0, 255.0) : 1;
    const double alpha = std::isfinite(s.alpha) ? std::clamp(s.alpha, 0.0, 1.0) : 1;
    const u32 r = (s.color >> 16) & 0xFF, g = (s.color >> 8) & 0xFF, b = s.color & 0xFF;
    std::array<u32, 256> t{};
    // With strength 2 and alpha 0.5, coverage 100 gives alpha 100, while coverage 200 saturates at
    // 255 first and gives 128.
    for (u32 v = 0; v < 256; ++v) {
        const u32 a = clampByte(std::min(255.0, v * strength) * alpha);
        t[v] = pack(a, mul255(r, a), mul255(g, a), mul255(b, a));
    }
    return t;
}

// The area a shade covers, relative to the source's pixel (0, 0).
struct Area {
    int left = 0, top = 0, width = 0, height = 0;
};

// Covers both the object and its moved, blurred shadow. A 10 by 10 source with offset (3, -2) and
// growth 2 gives left -2, top -4, width 17 and height 16. An inner shade keeps the source's size.
Area shadeArea(const Shade& s, int w, int h) {
    if (s.inner) return Area{0, 0, w, h};
    const BlurGrowth g = blurGrowth(s.blurX, s.blurY, s.quality);
    const int l = std::min(0, s.dx) - g.x, t = std::min(0, s.dy) - g.y;
    const int r = std::max(w, w + s.dx) + g.x, b = std::max(h, h + s.dy) + g.y;
    return Area{l, t, r - l, b - t};
}

FilterResult applyShade(const Shade& s, const Image& src, const Rect& srcBounds) {
    const Area area = shadeArea(s, src.width, src.height);
    const int W = area.width, H = area.height;
    // Tested before the plane is sized, so an oversized result costs no memory.
    if (W > kMaxSide || H > kMaxSide) return tooLarge(W, H);

    // Coverage plane: the source's alpha moved by the offset (inverted for
    // inner shades, so that the outside casts onto the object's edges).
    std::vector<u8>& plane = scratchCoverage();
    plane.resize(static_cast<std::size_t>(W) * H);
    const u8 outside = s.inner ? 255 : 0;
    for (int y = 0; y < H; ++y) {
        u8* out = plane.data() + static_cast<std::size_t>(y) * W;
        // The source row that casts onto this one; rows outside the source hold only the outside
        // value.
        const int sy = y + area.top - s.dy;
        if (sy < 0 || sy >= src.height) {
            std::memset(out, outside, W);
            continue;
        }
        // Source column sx lands at x = sx + x0 (inner shades may push some out).
        const int x0 = s.dx - area.left;
        // The two fills and the span between them write the whole row, which matters because the
        // reused plane still holds old data. For an inner shade a negative x0 is cut to 0, and
        // in[x - x0] then starts further into the source.
        const int lo = std::clamp(x0, 0, W), hi = std::clamp(x0 + src.width, lo, W);
        std::memset(out, outside, lo);
        std::memset(out + hi, outside, W - hi);
        const u32* in = src.row(sy);
        if (s.inner) {
            for (int x = lo; x < hi; ++x) out[x] = static_cast<u8>(255 - (in[x - x0] >> 24));
        } else {
            for (int x = lo; x < hi; ++x) out[x] = static_cast<u8>(in[x - x0] >> 24);
        }
    }
    // The outside value matches the plane's fill, so an inner shade keeps receiving cover from
    // beyond the border.
    blurBytes(plane.data(), W, H, W, 1, s.blurX, s.blurY, s.quality, outside);

    Image dst;
    SurfacePtr surface = create(W, H, dst);
    if (!surface) return noMemory(W, H);
    const std::array<u32, 256> shade = shadeTable(s);
    const int ox = -area.left, oy = -area.top; // source origin inside the result

    if (!s.inner) {
        for (int y = 0; y < H; ++y) {
            const u8* cov = plane.data() + static_cast<std::size_t>(y) * W;
            u32* out = dst.row(y);
            for (int x = 0; x < W; ++x) out[x] = shade[cov[x]];
        }
        // Knockout needs the object's alpha even when the object is hidden, to cut its shape out
        // of the shade.
        if (!s.hideObject || s.knockout) {
            for (int y = 0; y < src.height; ++y) {
                const u32* in = src.row(y);
                u32* out = dst.row(y + oy) + ox;
                if (s.knockout) {
                    for (int x = 0; x < src.width; ++x) out[x] = scalePixel(out[x], 255 - (in[x] >> 24));
                } else {
                    // Source-over: with premultiplied input a channel is at most a and the scaled
                    // shade at most 255 - a, so the plain addition cannot carry into the next
                    // channel.
                    for (int x = 0; x < src.width; ++x) out[x] = in[x] + scalePixel(out[x], 255 - (in[x] >> 24));
                }
            }
        }
    } else {
        const bool shadeOnly = s.knockout || s.hideObject;
        // An inner shade has area (0, 0, w, h), so the plane, source and result share the same
        // coordinates.
        for (int y = 0; y < H; ++y) {
            const u8* cov = plane.data() + static_cast<std::size_t>(y) * W;
            const u32* in = src.row(y);
            u32* out = dst.row(y);
            for (int x = 0; x < W; ++x) {
                const u32 o = in[x], oa = o >> 24;
                const u32 sh = scalePixel(shade[cov[x]], oa); // the shade stays inside the object
                if (shadeOnly) {
                    out[x] = sh;
                    continue;
                }
                // The shade atop the object: the object's alpha is kept.
                const u32 rest = scalePixel(o, 255 - (shade[cov[x]] >> 24));
                u32 p = 0;
                // The two parts are rounded separately, so the channels are added one at a time
                // with a ceiling of 255 to keep an excess out of the next channel.
                for (int sh8 = 0; sh8 < 32; sh8 += 8)
                    p |= std::min<u32>(255, ((sh >> sh8) & 0xFF) + ((rest >> sh8) & 0xFF)) << sh8;
                out[x] = p;
            }
        }
    }
    cairo_surface_mark_dirty(surface.get());
    // area.left and area.top are zero or negative for outer shades, which moves the origin up and
    // left by as much as the image grew there.
    return FilteredSurface{std::move(surface),
                           Rect{srcBounds.x + area.left, srcBounds.y + area.top, double(W), double(H)}};
}

FilterResult applyBlur(const BlurFilter& f, const Image& src, const Rect& srcBounds) {
    const BlurGrowth g = blurGrowth(f.blurX, f.blurY, f.quality);
    const int W = src.width + 2 * g.x, H = src.height + 2 * g.y;
    if (W > kMaxSide || H > kMaxSide) return tooLarge(W, H);
    Image dst;
    SurfacePtr surface = create(W, H, dst);
    if (!surface) return noMemory(W, H);
    // Placed in the middle of a transparent surface, so the blur has room to spread on every side
    // and the source's pixels stay unchanged.
    for (int y = 0; y < src.height; ++y)
        std::memcpy(dst.row(y + g.y) + g.x, src.row(y), static_cast<std::size_t>(src.width) * 4);
    blurBytes(dst.data, W, H, dst.stride, 4, f.blurX, f.blurY, f.quality, 0);
    cairo_surface_mark_dirty(surface.get());
    return FilteredSurface{std::move(surface), Rect{srcBounds.x - g.x, srcBounds.y - g.y, double(W), double(H)}};
}

// The counterpart of shadeArea() for a rectangle in real coordinates. The two must change
// together, or predicted bounds stop matching the rendered ones.
Rect grow(const Rect& r, const Shade& s) {
    if (s.inner) return r;
    const BlurGrowth g = blurGrowth(s.blurX, s.blurY, s.quality);
    const double l = std::min(r.x, r.x + s.dx) - g.x, t = std::min(r.y, r.y + s.dy) - g.y;
    const double rr = std::max(r.right(), r.right() + s.dx) + g.x, b = std::max(r.bottom(), r.bottom() + s.dy) + g.y;
    return Rect{l, t, rr - l, b - t};
}

} // namespace

// ---- public ----------------------------------------------------------------------------

bool applyColorTransform(cairo_surface_t* surface, const ColorTransform& t) {
    Image img;
    if (!open(surface, img)) return false;
    if (t.isIdentity()) return true;

    // The factor must fit 0..255 for scalePixel(), so alpha multipliers outside 0..1 take the
    // table path, which clamps.
    if (t.isAlphaOnly() && t.alphaMultiplier >= 0 && t.alphaMultiplier <= 1) {
        // Premultiplied channels all scale by the same factor.
        const u32 k = static_cast<u32>(std::lround(t.alphaMultiplier * 255));
        for (int y = 0; y < img.height; ++y) {
            u32* row = img.row(y);
            for (int x = 0; x < img.width; ++x) row[x] = scalePixel(row[x], k);
        }
        cairo_surface_mark_dirty(surface);
        return true;
    }

    std::array<u8, 256> lr{}, lg{}, lb{}, la{};
    // Each channel depends only on its own value, so the real-number work is done 256 times per
    // channel and not for every pixel.
    for (int v = 0; v < 256; ++v) {
        lr[v] = clampByte(v * t.redMultiplier + t.redOffset);
        lg[v] = clampByte(v * t.greenMultiplier + t.greenOffset);
        lb[v] = clampByte(v * t.blueMultiplier + t.blueOffset);
        la[v] = clampByte(v * t.alphaMultiplier + t.alphaOffset);
    }
    const std::array<u32, 256>& unpremul = unpremultiplyTable();
    auto straight = [&](u32 c, u32 a) { return std::min<u32>(255, (c * unpremul[a] + 0x8000) >> 16); };
    // Art is mostly runs of one colour: remember the last pixel.
    u32 lastIn = 0, lastOut = 0;
    // Needed because 0 is a real pixel value, and a transparent pixel does not always map to 0.
    bool haveLast = false;
    for (int y = 0; y < img.height; ++y) {
        u32* row = img.row(y);
        for (int x = 0; x < img.width; ++x) {
            const u32 p = row[x];
            if (haveLast && p == lastIn) {
                row[x] = lastOut;
                continue;
            }
            const u32 a = p >> 24;
            u32 r = 0, g = 0, b = 0;
            // A fully transparent pixel has no colour to recover and counts as black, but it still
            // goes through the tables: an alpha offset of 255 with a red offset of 255 turns it
            // opaque red.
            if (a != 0) {
                r = straight((p >> 16) & 0xFF, a);
                g = straight((p >> 8) & 0xFF, a);
                b = straight(p & 0xFF, a);
            }
            // The colour is premultiplied again with the new alpha, not the old one.
            const u32 na = la[a];
            const u32 q = pack(na, mul255(lr[r], na), mul255(lg[g], na), mul255(lb[b], na));
            lastIn = p;
            lastOut = q;
            haveLast = true;
            row[x] = q;
        }
    }
    cairo_surface_mark_dirty(surface);
    return true;
}

// Growth per side, from the same box and pass count that blurBytes() uses: width 4 reaches 2
// pixels, so quality 2 gives 4. Quality 0 gives no growth and no blur.
BlurGrowth blurGrowth(double blurX, double blurY, int quality) {
    const int passes = passesOf(quality);
    return BlurGrowth{Box::of(blurX).reach() * passes, Box::of(blurY).reach() * passes};
}

// The surface keeps its size, so colour that spreads past the border is cut off and the edges fade
// towards transparent.
bool blur(cairo_surface_t* surface, double blurX, double blurY, int quality) {
    Image img;
    if (!open(surface, img)) return false;
    try {
        blurBytes(img.data, img.width, img.height, img.stride, 4, blurX, blurY, quality, 0);
    } catch (const std::bad_alloc&) {
        return false; // no scratch space: the surface is left as it was
    }
    cairo_surface_mark_dirty(surface);
    return true;
}

FilterResult applyFilters(const FilterList& filters, cairo_surface_t* src, const Rect& srcBounds) {
    Image img;
    if (!open(src, img)) return notAnImage();
    // Takes a reference of its own, so the caller keeps theirs. With no filters the result is the
    // source surface itself, not a copy. The size comes from the image; only the position is taken
    // from srcBounds.
    FilteredSurface current{SurfacePtr(cairo_surface_reference(src)),
                            Rect{srcBounds.x, srcBounds.y, double(img.width), double(img.height)}};
    for (const BitmapFilter& filter : filters) {
        Image in;
        if (!open(current.surface.get(), in)) return notAnImage();
        FilterResult next = Error{};
        try {
            next = std::visit(
                [&](const auto& f) -> FilterResult {
                    using F = std::decay_t<decltype(f)>;
                    if constexpr (std::is_same_v<F, BlurFilter>) return applyBlur(f, in, current.bounds);
                    else return applyShade(shadeOf(f), in, current.bounds);
                },
                filter);
        } catch (const std::bad_alloc&) {
            return noMemory(in.width, in.height); // scratch space for a huge surface
        }
        if (!next) return next;
        // Releases the previous surface, which leaves the view in pointing at memory it may no
        // longer use; the next round opens the new surface.
        current = std::move(next).value();
    }
    return current;
}

Rect filterBounds(const Rect& content, const FilterList& filters) {
    // Nothing to draw casts no shadow, so an empty rectangle does not grow.
    if (content.empty()) return content;
    Rect r = content;
    for (const BitmapFilter& filter : filters) {
        r = std::visit(
            [&](const auto& f) -> Rect {
                using F = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<F, BlurFilter>) {
                    const BlurGrowth g = blurGrowth(f.blurX, f.blurY, f.quality);
                    return r.inflated(g.x, g.y);
                } else {
                    return grow(r, shadeOf(f));
                }
            },
            filter);
    }
    return r;
}

// Works on a copy. Distance 10 at 45 degrees with scales 2 and 1 becomes the vector (14.14, 7.07),
// so distance 15.81 at 26.57 degrees. Strength, alpha and quality are not scaled.
FilterList scaleFilters(const FilterList& filters, double sx, double sy) {
    FilterList out = filters;
    for (BitmapFilter& filter : out) {
        std::visit(
            [&](auto& f) {
                f.blurX *= sx;
                f.blurY *= sy;
                using F = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<F, DropShadowFilter>) {
                    const double rad = f.angle * kPi / 180;
                    const double x = f.distance * std::cos(rad) * sx, y = f.distance * std::sin(rad) * sy;
                    f.distance = std::hypot(x, y);
                    // A zero vector has no direction, so the old angle is kept. A negative
                    // distance comes out positive with the angle turned round, which is the same
                    // offset.
                    if (f.distance > 0) f.angle = std::atan2(y, x) * 180 / kPi;
                }
            },
            filter);
    }
    return out;
}

} // namespace rt
