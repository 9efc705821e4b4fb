/*
 * Draws small scenes into a 40 by 40 image surface and checks single pixels, so that transforms,
 * blending, masks, filters and bitmap caching are judged by what appears. The fixture holds a
 * white stage, a renderer and the surface. A test builds objects with box(), calls frame() to
 * draw, then reads colours with at(), which sees the result of the latest drawing only. The
 * renderer's counters show what pixels cannot: whether cached drawing was reused. The last test
 * draws one object straight into a BitmapData without a stage.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/render/CairoHandles.hpp"

namespace {

using rt::Sprite;

// Unpremultiplied 0xAARRGGBB of a pixel of an ARGB32 surface.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // Cairo may still hold pending drawing, so it has to be flushed before the memory is read
    // directly.
    cairo_surface_flush(s);
    // The stride is in bytes and may be larger than four times the width, so the row is found in
    // bytes first and only then indexed by pixel.
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const std::uint32_t a = p >> 24;
    // A fully transparent pixel has no colour to recover, and the division below would be by zero.
    if (a == 0) return 0;
    // Adding a / 2 rounds to nearest: a stored 64 with alpha 128 gives (64 * 255 + 64) / 128 =
    // 128.
    auto un = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

// Channels within a tolerance, for blends that round.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 2) {
    // Channels are compared one at a time, alpha included, because the distance between two packed
    // values says nothing about how close the colours are.
    for (int shift = 0; shift < 32; shift += 8) {
        const int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

// Draws the rectangle from the object's own origin and places it through x and y, so a later scale
// or rotation pivots on its top left corner. The parent takes shared ownership, and the returned
// pointer lets the test go on changing it.
std::shared_ptr<Sprite> box(rt::DisplayObjectContainer& parent, std::uint32_t rgb, double x, double y, double w,
                            double h) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->setX(x);
    s->setY(y);
    parent.addChild(s);
    return s;
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : fb(rt::makeImageSurface(40, 40)) { stage.setColor(0xFFFFFF); }
    cairo_surface_t* frame() {
        renderer.renderStage(stage, fb.get());
        return fb.get();
    }
    std::uint32_t at(int x, int y) { return pixel(fb.get(), x, y); }

    rt::Stage stage{40, 40};
    rt::Renderer renderer;
    rt::SurfacePtr fb;
};

TEST_F(RenderTest, ChildrenInOrderWithTransforms) {
    box(stage, 0xFF0000, 0, 0, 20, 20);
    auto blue = box(stage, 0x0000FF, 10, 10, 10, 10);
    blue->setScaleX(2);  // covers x 10..30
    auto rotated = box(stage, 0x00FF00, 35, 0, 10, 5);
    rotated->setRotation(90);  // covers x 30..35, y 0..10
    frame();
    EXPECT_EQ(at(5, 5), 0xFFFF0000u);
    EXPECT_EQ(at(15, 15), 0xFF0000FFu);  // later child above
    EXPECT_EQ(at(25, 15), 0xFF0000FFu);
    EXPECT_EQ(at(32, 8), 0xFF00FF00u);
    EXPECT_EQ(at(36, 8), 0xFFFFFFFFu);  // stage colour
    EXPECT_EQ(at(5, 35), 0xFFFFFFFFu);
    EXPECT_EQ(renderer.stats().offscreenGroups, 0u);  // plain objects draw straight through
}

TEST_F(RenderTest, AlphaColourTransformAndVisibility) {
    auto half = box(stage, 0xFF0000, 0, 0, 10, 10);
    half->setAlpha(0.5);
    auto tinted = box(stage, 0xFF0000, 10, 0, 10, 10);
    tinted->setColorTransform(rt::ColorTransform::tint(0x00FF00));
    auto nested = box(stage, 0x808080, 20, 0, 10, 10);
    rt::ColorTransform redOnly;
    // With green and blue multiplied by zero, the grey 0x808080 keeps only its red part, 0x800000.
    redOnly.greenMultiplier = redOnly.blueMultiplier = 0;
    nested->setColorTransform(redOnly);
    auto hidden = box(stage, 0x000000, 30, 0, 10, 10);
    hidden->setVisible(false);
    // Parent alpha multiplies a child's.
    auto parent = box(stage, 0x0000FF, 0, 20, 0, 0);
    auto child = box(*parent, 0x0000FF, 0, 0, 10, 10);
    parent->setAlpha(0.5);
    child->setAlpha(0.5);
    frame();
    EXPECT_TRUE(near(at(5, 5), 0xFFFF8080));
    EXPECT_EQ(at(15, 5), 0xFF00FF00u);
    EXPECT_TRUE(near(at(25, 5), 0xFF800000));
    EXPECT_EQ(at(35, 5), 0xFFFFFFFFu);
    EXPECT_TRUE(near(at(5, 25), 0xFFBFBFFF));  // 25 % blue over white
}

TEST_F(RenderTest, MaskClipsToItsShape) {
    auto content = box(stage, 0xFF0000, 0, 0, 40, 40);
    auto mask = std::make_shared<rt::Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(10, 10, 10, 10);
    stage.addChild(mask);
    content->setMask(mask);
    frame();
    EXPECT_EQ(at(15, 15), 0xFFFF0000u);
    EXPECT_EQ(at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(at(25, 15), 0xFFFFFFFFu);  // the mask itself is not drawn

    // The mask moves with its own transform.
    mask->setX(15);
    frame();
    EXPECT_EQ(at(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(at(27, 15), 0xFFFF0000u);
}

TEST_F(RenderTest, FiltersDrawOutsideTheContent) {
    auto b = box(stage, 0x0000FF, 15, 15, 10, 10);
    rt::GlowFilter glow;
    glow.color = 0xFF0000;
    glow.blurX = glow.blurY = 6;
    glow.strength = 2;
    b->setFilters({glow});
    frame();
    EXPECT_EQ(at(20, 20), 0xFF0000FFu);       // the object on top of its glow
    const std::uint32_t beside = at(13, 20);  // two pixels out: reddish
    // Bounds are used here because the exact blend depends on the blur. Red glow over white leaves
    // red almost full and pulls blue down.
    EXPECT_GT((beside >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(beside & 0xFF, 0xF0u);
    EXPECT_EQ(at(2, 2), 0xFFFFFFFFu);        // far away: untouched
}

TEST_F(RenderTest, CacheAsBitmapIsReusedUntilSomethingInsideChanges) {
    auto piece = box(stage, 0x00FF00, 0, 0, 10, 10);
    auto inner = box(*piece, 0xFF0000, 0, 0, 5, 5);
    piece->setCacheAsBitmap(true);
    auto data = rt::BitmapData::create(2, 2, true, 0xFF0000FF);
    auto bmp = std::make_shared<rt::Bitmap>(data);
    bmp->setX(8);
    bmp->setY(8);
    piece->addChild(bmp);

    // Steps build on one another, since what one changes stays changed for the next; their order
    // is part of the test.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool redraw;
    };
    // Whole-pixel moves, own alpha and own colour transform can be applied while the stored pixels
    // are painted, so they must hit the cache. Scaling, or any change to what is drawn inside,
    // makes those pixels stale.
    const std::vector<Step> steps = {
        {"first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"moved by whole pixels", [&] { piece->setX(20); }, false},
        {"own alpha", [&] { piece->setAlpha(0.99); }, false},
        {"own colour transform", [&] {
             rt::ColorTransform ct;
             ct.redMultiplier = 0.5;
             piece->setColorTransform(ct);
         }, false},
        {"a child moved", [&] { inner->setX(1); }, true},
        {"own drawing", [&] { piece->graphics().lineTo(1, 1); }, true},
        {"a child's drawing", [&] { inner->graphics().lineTo(1, 1); }, true},
        {"scaled", [&] { piece->setScaleX(1.5); }, true},
        {"pixels of a bitmap inside", [&] { data->setPixel32(0, 0, 0xFF00FF00); }, true},
        {"a child added", [&] { box(*piece, 0, 0, 0, 1, 1); }, true},
        {"a child hidden", [&] { inner->setVisible(false); }, true},
        {"stable again", [] {}, false},
    };
    for (const auto& s : steps) {
        s.change();
        // The reset comes just before drawing, so the counters describe this single frame.
        renderer.resetStats();
        frame();
        EXPECT_EQ(renderer.stats().cacheRedraws, s.redraw ? 1u : 0u) << s.name;
        EXPECT_EQ(renderer.stats().cacheHits, s.redraw ? 0u : 1u) << s.name;
    }
}

TEST_F(RenderTest, CachedPixelsMatchDirectDrawingAndFollowMoves) {
    auto piece = box(stage, 0x00FF00, 2, 2, 10, 10);
    box(*piece, 0xFF0000, 0, 0, 5, 5);
    piece->setCacheAsBitmap(true);
    frame();
    EXPECT_EQ(at(4, 4), 0xFFFF0000u);
    EXPECT_EQ(at(9, 9), 0xFF00FF00u);
    piece->setX(22);
    frame();
    // The counters were not reset, so they span both frames: the first had to fill the cache, and
    // the one hit belongs to the second.
    EXPECT_EQ(renderer.stats().cacheHits, 1u);
    EXPECT_EQ(at(24, 4), 0xFFFF0000u);
    EXPECT_EQ(at(29, 9), 0xFF00FF00u);
    EXPECT_EQ(at(4, 4), 0xFFFFFFFFu);  // nothing left behind
    // Own alpha applies on the cached pixels.
    piece->setAlpha(0.5);
    frame();
    EXPECT_TRUE(near(at(29, 9), 0xFF80FF80));
}

TEST_F(RenderTest, BitmapsScaleWithNearestSamplingAndDeviceScale) {
    auto data = rt::BitmapData::create(2, 1, true, 0xFF000000);
    data->setPixel32(1, 0, 0xFFFFFF00);
    auto bmp = std::make_shared<rt::Bitmap>(data);
    // At four times the size the black pixel covers x 0 to 3 and the yellow one 4 to 7. Exact
    // colours at 3 and 4 prove that nothing is blended at the seam.
    bmp->setScaleX(4);
    bmp->setScaleY(4);
    stage.addChild(bmp);
    frame();
    EXPECT_EQ(at(3, 3), 0xFF000000u);
    EXPECT_EQ(at(4, 3), 0xFFFFFF00u);
    EXPECT_EQ(at(7, 3), 0xFFFFFF00u);
    EXPECT_EQ(at(8, 3), 0xFFFFFFFFu);

    // Twice the device pixels per stage unit.
    renderer.renderStage(stage, fb.get(), 2);
    EXPECT_EQ(at(7, 7), 0xFF000000u);
    EXPECT_EQ(at(8, 7), 0xFFFFFF00u);
    EXPECT_EQ(at(15, 7), 0xFFFFFF00u);
    EXPECT_EQ(at(16, 7), 0xFFFFFFFFu);
}

TEST(RenderToBitmap, DrawsContentThroughMatrixAndColourTransform) {
    Sprite s;
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(0, 0, 4, 4);
    s.setX(100);       // the object's own transform is not used
    s.setAlpha(0.1);
    auto target = rt::BitmapData::create(10, 10, true, 0x00000000);
    const auto before = target->revision();
    rt::Renderer r;
    rt::ColorTransform toBlue = rt::ColorTransform::tint(0x0000FF);
    // The shift by 3 puts the 4 by 4 square on pixels 3 to 6, so 2 and 7 stay transparent on
    // either side.
    r.renderToBitmap(s, *target, rt::Matrix::translation(3, 3), &toBlue);
    EXPECT_EQ(target->getPixel32(4, 4), 0xFF0000FFu);
    EXPECT_EQ(target->getPixel32(2, 2), 0x00000000u);
    EXPECT_EQ(target->getPixel32(7, 7), 0x00000000u);
    EXPECT_GT(target->revision(), before);

    // The clip ends at 5, so the second pass repaints pixels 3 and 4 only. Without a colour
    // transform it paints the square's own red.
    const rt::Rect clip{0, 0, 5, 5};
    r.renderToBitmap(s, *target, rt::Matrix::translation(3, 3), nullptr, false, &clip);
    EXPECT_EQ(target->getPixel32(4, 4), 0xFFFF0000u);
    EXPECT_EQ(target->getPixel32(6, 6), 0xFF0000FFu);  // outside the clip: kept
}

} // namespace
