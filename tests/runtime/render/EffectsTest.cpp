/*
 * Runs colour transforms, blurs and filter lists over small cairo surfaces and compares the
 * resulting pixels and bounds with values worked out by hand. Surfaces hold premultiplied ARGB, so
 * colour expectations are either converted from straight values or written premultiplied. The
 * colour transform and blur change a surface in place, while applyFilters returns a surface
 * together with the rectangle it covers. The filter tests share one white square and read results
 * in source coordinates, so a check stays readable even when a filter has grown the surface to the
 * left or top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Pixels.hpp"
#include "runtime/render/Effects.hpp"

namespace {

using rtest::alphaAt;
using rtest::blueAt;
using rtest::greenAt;
using rtest::pixel;
using rtest::redAt;
using rtest::setPixel;
using rtest::withRect;

// Scales each colour by a/255 and rounds, as the surface stores it. Straight red 10 at alpha 128
// becomes 10 * 128 / 255 = 5.02, stored as 5.
std::uint32_t premultiplied(int a, int r, int g, int b) {
    auto m = [a](int c) { return static_cast<std::uint32_t>(std::lround(c * a / 255.0)); };
    return (std::uint32_t(a) << 24) | (m(r) << 16) | (m(g) << 8) | m(b);
}

void expectPixelNear(std::uint32_t got, std::uint32_t want, int tolerance, const char* what) {
    // Compares one byte at a time, from blue at shift 0 to alpha at shift 24. Comparing whole
    // words would turn a rounding step of one in alpha into a huge difference.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
            << what << ": got " << std::hex << got << " want " << want;
}

// ---- colour transforms ---------------------------------------------------------------

TEST(ColorTransform, ChannelsTable) {
    // Starts from the default transform, which the first table row shows to be the identity, so a
    // case names just the fields it changes.
    auto ct = [](auto&& set) {
        rt::ColorTransform t;
        set(t);
        return t;
    };
    struct Case {
        const char* name;
        rt::ColorTransform t;
        int in[4];  // straight a, r, g, b
        int out[4]; // straight a, r, g, b
    };
    // A channel becomes value * multiplier + offset, clamped to 0..255, on straight colour. In the
    // last row red is 200 * 0.5 + 20 = 120 and alpha is 255 - 55 = 200. Transforming premultiplied
    // values instead would give wrong colours wherever alpha is below 255.
    const Case cases[] = {
        {"identity", {}, {255, 200, 100, 50}, {255, 200, 100, 50}},
        {"alpha multiplier", ct([](auto& t) { t.alphaMultiplier = 0.5; }), {255, 200, 100, 50}, {128, 200, 100, 50}},
        {"alpha multiplier on half alpha", ct([](auto& t) { t.alphaMultiplier = 0.5; }), {128, 0, 255, 0}, {64, 0, 255, 0}},
        {"alpha multiplier above one", ct([](auto& t) { t.alphaMultiplier = 2; }), {100, 255, 0, 0}, {200, 255, 0, 0}},
        {"negative alpha multiplier", ct([](auto& t) { t.alphaMultiplier = -1; }), {255, 255, 255, 255}, {0, 0, 0, 0}},
        {"tint keeps transparency", rt::ColorTransform::tint(0x336699), {128, 10, 20, 30}, {128, 0x33, 0x66, 0x99}},
        {"tint of opaque", rt::ColorTransform::tint(0xFF8000), {255, 0, 0, 255}, {255, 255, 128, 0}},
        {"clamping", ct([](auto& t) { t.redMultiplier = 2; t.greenOffset = 300; t.blueOffset = -100; }),
         {255, 200, 10, 50}, {255, 255, 255, 0}},
        {"alpha offset shows a transparent pixel", ct([](auto& t) { t.alphaOffset = 255; t.redOffset = 255; }),
         {0, 0, 0, 0}, {255, 255, 0, 0}},
        {"multipliers and offsets together", ct([](auto& t) { t.redMultiplier = 0.5; t.redOffset = 20; t.alphaOffset = -55; }),
         {255, 200, 0, 0}, {200, 120, 0, 0}},
    };
    for (const Case& c : cases) {
        rt::SurfacePtr s = rt::makeImageSurface(3, 1);
        // Three equal pixels make the second and third take the path for a repeated colour as well
        // as the first pixel's path.
        for (int x = 0; x < 3; ++x) setPixel(s.get(), x, 0, premultiplied(c.in[0], c.in[1], c.in[2], c.in[3]));
        ASSERT_TRUE(rt::applyColorTransform(s.get(), c.t)) << c.name;
        for (int x = 0; x < 3; ++x)
            expectPixelNear(pixel(s.get(), x, 0), premultiplied(c.out[0], c.out[1], c.out[2], c.out[3]), 1, c.name);
    }
}

TEST(ColorTransform, EveryPixelOfMixedRowsIsTransformed) {
    // Runs of one colour share a result; a change of colour must not reuse it.
    rt::SurfacePtr s = rt::makeImageSurface(5, 2);
    // The row holds a repeated colour, a half transparent one, an empty pixel and then the first
    // colour again. The tint keeps alpha, so 0x80000080 becomes 0x80800000 and the empty pixel
    // stays 0.
    const std::uint32_t in[] = {0xFF0000FF, 0xFF0000FF, 0x80000080, 0, 0xFF0000FF};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) setPixel(s.get(), x, y, in[x]);
    ASSERT_TRUE(rt::applyColorTransform(s.get(), rt::ColorTransform::tint(0xFF0000)));
    const std::uint32_t want[] = {0xFFFF0000, 0xFFFF0000, 0x80800000, 0, 0xFFFF0000};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(s.get(), x, y), want[x]) << x << "," << y;
}

TEST(Effects, UnusableSurfacesAreRefused) {
    // An A8 surface has coverage but no colour channels, so the effects have nothing to transform
    // and report failure, as they do for a null surface.
    rt::SurfacePtr a8(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4));
    EXPECT_FALSE(rt::applyColorTransform(a8.get(), rt::ColorTransform::tint(0)));
    EXPECT_FALSE(rt::applyColorTransform(nullptr, rt::ColorTransform::tint(0)));
    EXPECT_FALSE(rt::blur(a8.get(), 4, 4, 1));
    EXPECT_FALSE(rt::blur(nullptr, 4, 4, 1));
    EXPECT_FALSE(rt::applyFilters({rt::GlowFilter{}}, a8.get(), rt::Rect{0, 0, 4, 4}));
    // A null source is refused even with no filters, where a valid source would simply be handed
    // back.
    EXPECT_FALSE(rt::applyFilters({}, nullptr, rt::Rect{}));
}

// ---- blur --------------------------------------------------------------------------

int totalAlpha(cairo_surface_t* s) {
    int sum = 0;
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x) sum += alphaAt(s, x, y);
    return sum;
}

TEST(Blur, SpreadsASinglePixelSymmetrically) {
    struct Case {
        double blurX, blurY;
        int quality;
        int reachX, reachY;
    };
    // Each pass reaches half the box width, rounded down, and the passes add up. Width 5 reaches 2
    // in one pass and 6 in three, width 9 reaches 4, and width 4 reaches 2 per pass, so 4 in two.
    // A width of 0 leaves that axis alone.
    for (const Case& c : {Case{5, 5, 1, 2, 2}, Case{5, 5, 3, 6, 6}, Case{9, 0, 1, 4, 0}, Case{4, 4, 2, 4, 4}}) {
        // A block of 3x3 opaque pixels gives the blur enough to spread without rounding it all away.
        rt::SurfacePtr s = withRect(31, 31, 14, 14, 3, 3);
        const int before = totalAlpha(s.get());
        ASSERT_TRUE(rt::blur(s.get(), c.blurX, c.blurY, c.quality));
        const std::string name = std::to_string(c.blurX) + "x" + std::to_string(c.blurY) + " q" + std::to_string(c.quality);
        // Offsets of -15 to 15 from centre 15 cover the whole 31-pixel row and column. The even
        // width 4 matters here, since a plain even box would sit half a pixel off centre.
        for (int d = -15; d <= 15; ++d) {
            EXPECT_EQ(alphaAt(s.get(), 15 + d, 15), alphaAt(s.get(), 15 - d, 15)) << name << " dx " << d;
            EXPECT_EQ(alphaAt(s.get(), 15, 15 + d), alphaAt(s.get(), 15, 15 - d)) << name << " dy " << d;
        }
        // The block ends at column 16, so 16 + reach is the last pixel with any coverage and 17 +
        // reach the first without.
        EXPECT_GT(alphaAt(s.get(), 16 + c.reachX, 15), 0) << name;
        EXPECT_EQ(alphaAt(s.get(), 17 + c.reachX, 15), 0) << name;
        EXPECT_GT(alphaAt(s.get(), 15, 16 + c.reachY), 0) << name;
        EXPECT_EQ(alphaAt(s.get(), 15, 17 + c.reachY), 0) << name;
        EXPECT_LT(alphaAt(s.get(), 15, 15), 255) << name;
        // A blur moves coverage without creating it. The farthest reach ends at 22, well inside
        // the surface, so nothing is lost over the edge and the 5% allows for rounding.
        EXPECT_NEAR(totalAlpha(s.get()), before, before * 0.05) << name;
    }
}

TEST(Blur, KeepsColoursUnmixedAndNothingAtWidthOne) {
    rt::SurfacePtr s = withRect(12, 12, 4, 4, 4, 4, 0xFF0000);
    ASSERT_TRUE(rt::blur(s.get(), 1, 1, 3)); // a box one pixel wide is no blur
    EXPECT_EQ(pixel(s.get(), 4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(s.get(), 3, 4), 0u);
    ASSERT_TRUE(rt::blur(s.get(), 4, 4, 2));
    // The points lie left of, inside and below right of the original square, which covers 4 to 7
    // on both axes. Two passes of width 4 reach four pixels out, so each has some coverage.
    for (auto [x, y] : {std::pair{2, 6}, {5, 5}, {9, 9}}) {
        EXPECT_GT(alphaAt(s.get(), x, y), 0);
        EXPECT_EQ(redAt(s.get(), x, y), alphaAt(s.get(), x, y)); // still pure red once un-premultiplied
        EXPECT_EQ(greenAt(s.get(), x, y) + blueAt(s.get(), x, y), 0);
    }
}

TEST(Blur, GrowthTable) {
    struct Case {
        double bx, by;
        int quality, x, y;
    };
    // Growth is the blur's reach per side, so 4 and 9 at quality 2 give 2 * 2 = 4 and 4 * 2 = 8.
    // No passes, a negative width or NaN give none. The width is capped, so 1000 grows by 127 and
    // not 500.
    for (const Case& c : {Case{0, 0, 1, 0, 0}, {1, 1, 3, 0, 0}, {2, 2, 1, 1, 1}, {5, 5, 1, 2, 2}, {5, 5, 3, 6, 6},
                          {4, 9, 2, 4, 8}, {8, 8, 0, 0, 0}, {NAN, -3, 1, 0, 0}, {1000, 0, 1, 127, 0}}) {
        const rt::BlurGrowth g = rt::blurGrowth(c.bx, c.by, c.quality);
        EXPECT_EQ(g.x, c.x) << c.bx << " q" << c.quality;
        EXPECT_EQ(g.y, c.y) << c.by << " q" << c.quality;
    }
}

// ---- filters ------------------------------------------------------------------------

// A 10x10 opaque white square at (5, 5) of a 20x20 surface placed at (100, 50).
struct FilterFixture : ::testing::Test {
    // The square covers source pixels 5 to 14 on both axes, leaving a five-pixel transparent
    // margin.
    rt::SurfacePtr src = withRect(20, 20, 5, 5, 10, 10);
    // The origin is away from zero so that mixing up surface and placed coordinates shows up as a
    // wrong result.
    const rt::Rect srcBounds{100, 50, 20, 20};

    // The filtered surface; an empty one (and a test failure) when filtering failed.
    rt::FilteredSurface run(const rt::FilterList& filters) {
        rt::FilterResult filtered = rt::applyFilters(filters, src.get(), srcBounds);
        EXPECT_TRUE(filtered) << filtered.error().message;
        if (!filtered) return {};
        const rt::FilteredSurface& r = filtered.value();
        EXPECT_NE(r.surface, nullptr);
        // filterBounds has to predict exactly what applyFilters returns, and the two checks below
        // tie both to the real image size. Changing the growth of a filter in just one of the two
        // places fails here.
        EXPECT_EQ(r.bounds, rt::filterBounds(srcBounds, filters));
        EXPECT_EQ(r.bounds.width, cairo_image_surface_get_width(r.surface.get()));
        EXPECT_EQ(r.bounds.height, cairo_image_surface_get_height(r.surface.get()));
        // r refers into this result, so it must not be read after the move.
        return std::move(filtered).value();
    }
    // The result's pixel at source pixel (x, y).
    static std::uint32_t at(const rt::FilteredSurface& r, const rt::Rect& srcBounds, int x, int y) {
        // Shifts by however far the result grew to the left and top. If the bounds start at 97 and
        // the source at 100, source column 4 is result column 7.
        return pixel(r.surface.get(), x + int(srcBounds.x - r.bounds.x), y + int(srcBounds.y - r.bounds.y));
    }
    std::uint32_t at(const rt::FilteredSurface& r, int x, int y) const { return at(r, srcBounds, x, y); }

    static rt::DropShadowFilter shadow(double distance, double angle) {
        rt::DropShadowFilter f;
        f.distance = distance;
        f.angle = angle;
        f.color = 0xFF0000;
        // Without blur the shadow has hard edges, so tests can demand exact colours and not
        // ranges.
        f.blurX = f.blurY = 0;
        return f;
    }
};

TEST_F(FilterFixture, DropShadowFallsAtTheAngleAndDistance) {
    struct Case {
        double angle;
        int dx, dy;
    };
    // Angles are in degrees and turn clockwise on screen, as y grows downwards: 90 is down and -90
    // is up. Offsets are rounded to whole pixels, so at 45 degrees 4 * 0.707 = 2.83 becomes 3.
    for (const Case& c : {Case{0, 4, 0}, {90, 0, 4}, {45, 3, 3}, {180, -4, 0}, {-90, 0, -4}}) {
        rt::FilteredSurface r = run({shadow(4, c.angle)});
        ASSERT_TRUE(r.surface);
        // The bounds are the union of the object and its shadow. A shadow to the left moves the
        // origin by dx, to the right only the size grows: at 180 degrees x is 96 and the width 24.
        EXPECT_EQ(r.bounds, (rt::Rect{100.0 + std::min(0, c.dx), 50.0 + std::min(0, c.dy), 20.0 + std::abs(c.dx),
                                      20.0 + std::abs(c.dy)}))
            << c.angle;
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        // On an axis with an offset the sample is at 17 or 3, past the square's 5 to 14. The 45
        // degree shadow covers 8 to 17, so 17 is its last pixel. Without an offset the sample
        // stays at the middle, 10.
        const int fx = 10 + 7 * sign(c.dx), fy = 10 + 7 * sign(c.dy); // beyond the object, inside the shadow
        EXPECT_EQ(at(r, fx, fy), 0xFFFF0000u) << c.angle;
        EXPECT_EQ(at(r, 20 - fx, 20 - fy), 0u) << c.angle; // the other side: nothing
        EXPECT_EQ(at(r, 10, 10), 0xFFFFFFFFu) << c.angle;  // the object above its shadow
    }
}

TEST_F(FilterFixture, DropShadowColourAlphaAndStrength) {
    rt::DropShadowFilter f = shadow(4, 0);
    f.color = 0x00FF00;
    f.alpha = 0.5;
    expectPixelNear(at(run({f}), 17, 10), 0x80008000u, 1, "half alpha");

    // Strength multiplies the blurred coverage, saturating at full.
    f.alpha = 1;
    f.blurX = f.blurY = 6;
    // The unblurred shadow would end at column 18 and the blur reaches 3 beyond it, so column 20
    // is partly covered and leaves room for strength to raise it.
    const int soft = at(run({f}), 20, 10) >> 24; // in the blurred fringe
    f.strength = 3;
    const int strong = at(run({f}), 20, 10) >> 24;
    EXPECT_GT(soft, 0);
    EXPECT_GT(strong, soft);
    // Column 17 is covered by well over a third, so a strength of 3 takes it to the limit, where
    // it must stop at 255 and not wrap.
    EXPECT_EQ(at(run({f}), 17, 10) >> 24, 255u);
}

TEST_F(FilterFixture, KnockoutAndHideObjectRemoveTheObject) {
    // The object covers columns 5 to 14 and the shadow 9 to 18. Column 10 is therefore in both, 6
    // in the object alone and 17 in the shadow alone.
    rt::DropShadowFilter f = shadow(4, 0);
    f.knockout = true;
    rt::FilteredSurface k = run({f});
    EXPECT_EQ(at(k, 10, 10), 0u);          // the object is cut out of its shadow
    EXPECT_EQ(at(k, 6, 10), 0u);           // where only the object was
    EXPECT_EQ(at(k, 17, 10), 0xFFFF0000u); // the shadow beyond it stays

    f.knockout = false;
    // Hiding leaves out the object but cuts nothing from the shadow, so the overlap at column 10
    // is red here where knockout left it empty.
    f.hideObject = true;
    rt::FilteredSurface h = run({f});
    EXPECT_EQ(at(h, 10, 10), 0xFFFF0000u); // the shadow under the hidden object shows
    EXPECT_EQ(at(h, 6, 10), 0u);
    EXPECT_EQ(at(h, 17, 10), 0xFFFF0000u);
}

TEST_F(FilterFixture, GlowSurroundsTheObject) {
    rt::GlowFilter g;
    g.color = 0xFF0000;
    g.blurX = g.blurY = 6; // reaches 3 pixels
    g.strength = 2;
    rt::FilteredSurface r = run({g});
    EXPECT_EQ(r.bounds, (rt::Rect{97, 47, 26, 26}));
    // Column 4 touches the square's left edge. The three points below touch its other sides, so
    // equal alpha proves the glow is not shifted.
    const int left = at(r, 4, 10) >> 24;
    EXPECT_GT(left, 0);
    for (auto [x, y] : {std::pair{15, 10}, {10, 4}, {10, 15}}) {
        EXPECT_EQ(int(at(r, x, y) >> 24), left) << x << "," << y;
        EXPECT_EQ(at(r, x, y) & 0xFFFF, 0u) << "red only";
    }
    // The square starts at 5 and the glow reaches 3, so column 2 is the last it can touch.
    EXPECT_EQ(at(r, 1, 10), 0u); // beyond the blur's reach
    EXPECT_EQ(at(r, 10, 10), 0xFFFFFFFFu);

    // The comparison works only while this pixel is below full coverage at strength 1, since two
    // saturated values would be equal.
    g.strength = 1;
    EXPECT_LT(int(at(run({g}), 4, 10) >> 24), left);
}

TEST_F(FilterFixture, InnerGlowAndInnerShadowStayInside) {
    rt::GlowFilter g;
    g.color = 0xFF0000;
    g.blurX = g.blurY = 6;
    g.inner = true;
    rt::FilteredSurface glow = run({g});
    // An inner effect is confined to the object's own shape, so unlike the outer glow it needs no
    // extra room.
    EXPECT_EQ(glow.bounds, srcBounds);
    EXPECT_EQ(at(glow, 3, 10), 0u);
    const std::uint32_t edge = at(glow, 5, 10);
    // The glow is painted over the object, so the edge stays opaque and only its colour shifts
    // towards red.
    EXPECT_EQ(edge >> 24, 255u);
    EXPECT_GT((edge >> 16) & 0xFF, edge & 0xFF); // reddened white
    EXPECT_EQ(at(glow, 14, 10), edge);
    // The centre lies at least five pixels from an edge, past the reach of 3, and stays white.
    EXPECT_EQ(at(glow, 10, 10), 0xFFFFFFFFu);

    // The offset is 3 * 0.707 = 2.12 per axis, rounded to 2, so the shadow covers rows and columns
    // 5 and 6 along the top and left.
    rt::DropShadowFilter s = shadow(3, 45);
    s.inner = true;
    rt::FilteredSurface sh = run({s});
    EXPECT_EQ(sh.bounds, srcBounds);
    EXPECT_EQ(at(sh, 6, 10), 0xFFFF0000u);  // top-left edges in shadow
    EXPECT_EQ(at(sh, 10, 6), 0xFFFF0000u);
    EXPECT_EQ(at(sh, 13, 13), 0xFFFFFFFFu); // far side lit
    EXPECT_EQ(at(sh, 3, 3), 0u);
    EXPECT_EQ(at(sh, 16, 16), 0u);

    s.knockout = true;
    rt::FilteredSurface k = run({s});
    EXPECT_EQ(at(k, 6, 10), 0xFFFF0000u);
    EXPECT_EQ(at(k, 13, 13), 0u); // only the shadow is left
    EXPECT_EQ(at(k, 3, 3), 0u);
}

TEST_F(FilterFixture, BlurFilterAndChains) {
    // Width 5 reaches 2 per pass, so two passes grow each side by 4: 100 becomes 96 and 20 becomes
    // 28.
    rt::FilteredSurface b = run({rt::BlurFilter{5, 5, 2}});
    EXPECT_EQ(b.bounds, (rt::Rect{96, 46, 28, 28}));
    EXPECT_GT(at(b, 3, 10) >> 24, 0u);
    EXPECT_LT(at(b, 5, 10) >> 24, 255u);

    // Each filter works on the previous result: a shadow of a glow is red too.
    rt::GlowFilter g;
    g.color = 0x0000FF;
    g.blurX = g.blurY = 3; // reaches 1 pixel
    rt::FilteredSurface chain = run({g, shadow(8, 0), rt::BlurFilter{2, 2, 1}});
    // The glow grows each side by 1, to 99, 49, 22 x 22. The shadow adds 8 on the right for a
    // width of 30, and the final blur adds 1 per side, which gives 98, 48, 32 x 24.
    EXPECT_EQ(chain.bounds, (rt::Rect{98, 48, 32, 24}));
    // The square's shadow covers columns 13 to 22. Column 20 is also clear of the blue ring, so it
    // must be red without any blue.
    EXPECT_GT((at(chain, 20, 10) >> 16) & 0xFF, 200u); // the shadow of the object
    EXPECT_EQ(at(chain, 20, 10) & 0xFF, 0u);
    EXPECT_GT(at(chain, 4, 10) & 0xFF, 0u); // the glow around it, blurred
}

TEST_F(FilterFixture, ExtremeValuesStayBounded) {
    rt::DropShadowFilter far = shadow(1e12, 0);
    rt::FilteredSurface r = run({far});
    ASSERT_TRUE(r.surface);
    EXPECT_EQ(r.bounds.width, 20 + 4096); // offsets are limited
    rt::DropShadowFilter bad = shadow(NAN, NAN);
    bad.strength = NAN;
    bad.alpha = -3;
    // NaN distance and angle count as no offset. The bounds must not turn into NaN, as they decide
    // the size of the image to allocate.
    EXPECT_EQ(run({bad}).bounds, srcBounds);
    // Too wide for an image: a clear failure, not a crash.
    const auto tooWide = rt::applyFilters({far, far, far, far, far, far, far, far}, src.get(), srcBounds);
    ASSERT_FALSE(tooWide);
    EXPECT_NE(tooWide.error().message.find("larger than an image can be"), std::string::npos) << tooWide.error().message;
}

TEST_F(FilterFixture, NoFiltersGiveTheSourceBack) {
    rt::FilteredSurface r = run({});
    // The same surface comes back and not a copy, so drawing on the result would change the source
    // too.
    EXPECT_EQ(r.surface.get(), src.get());
    EXPECT_EQ(r.bounds, srcBounds);
}

TEST(FilterBounds, GrowWithBlurAndDistance) {
    const rt::Rect content{10, 20, 30, 40};
    rt::DropShadowFilter far;
    far.distance = 10;
    far.angle = 90;
    far.blurX = far.blurY = 0;
    rt::DropShadowFilter inner = far;
    inner.inner = true;
    rt::GlowFilter glow; // 6x6: reach 3
    struct Case {
        const char* name;
        rt::FilterList filters;
        rt::Rect bounds;
    };
    // Reach is half the width rounded down, times quality. Widths 9 and 3 reach 4 and 1, or 12 and
    // 3 at quality 3, hence -2 and 17. In the last row the glow grows the shadow's 30 x 50 result
    // to 36 x 56.
    const Case cases[] = {
        {"none", {}, content},
        {"blur", {rt::BlurFilter{9, 3, 1}}, {6, 19, 38, 42}},
        {"blur quality 3", {rt::BlurFilter{9, 3, 3}}, {-2, 17, 54, 46}},
        {"shadow down", {far}, {10, 20, 30, 50}},
        {"inner shadow", {inner}, content},
        {"glow", {glow}, {7, 17, 36, 46}},
        {"shadow then glow", {far, glow}, {7, 17, 36, 56}},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::filterBounds(content, c.filters), c.bounds) << c.name;
    // Empty content has nothing to glow, so it must not grow into a small visible rectangle.
    EXPECT_TRUE(rt::filterBounds(rt::Rect{}, {glow}).empty());
}

TEST(FilterBounds, ScaledFiltersKeepTheirDirection) {
    rt::DropShadowFilter s;
    s.distance = 4;
    s.angle = 90;
    s.blurX = 2;
    s.blurY = 3;
    // The shadow points straight down, so only the vertical scale lengthens it: 4 * 3 = 12. Each
    // blur width takes the scale of its own axis, and quality, a number of passes, is not scaled.
    const rt::FilterList scaled = rt::scaleFilters({s, rt::BlurFilter{4, 4, 1}}, 2, 3);
    const auto& d = std::get<rt::DropShadowFilter>(scaled[0]);
    // The offset goes through sine and cosine, which are not exact at 90 degrees, so these two
    // values are compared with a tolerance.
    EXPECT_NEAR(d.distance, 12, 1e-9);
    EXPECT_NEAR(d.angle, 90, 1e-9);
    EXPECT_EQ(d.blurX, 4);
    EXPECT_EQ(d.blurY, 9);
    EXPECT_EQ(std::get<rt::BlurFilter>(scaled[1]), (rt::BlurFilter{8, 12, 1}));
}

} // namespace
