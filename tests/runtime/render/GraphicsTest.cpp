/*
 * Records fills, lines and paths in a Graphics, draws them into a small image and checks pixels,
 * and asks the same recordings for bounds and hits. Drawing calls only add to the recording, and
 * render() plays it back through cairo at a chosen scale, so one Graphics can be drawn repeatedly.
 * Order matters in the recording: a fill or line style applies to the edges that come after it,
 * and later shapes paint over earlier ones. The state tests cover the revision number, which has
 * to change with the content, and input that must be ignored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Pixels.hpp"
#include "runtime/render/Graphics.hpp"

namespace {

using rtest::alphaAt;
using rtest::blueAt;
using rtest::greenAt;
using rtest::pixel;
using rtest::redAt;

rt::SurfacePtr render(const rt::Graphics& g, int w, int h, double scale = 1) {
    rt::SurfacePtr s = rt::makeImageSurface(w, h);
    rt::ContextPtr cr(cairo_create(s.get()));
    cairo_scale(cr.get(), scale, scale);
    g.draw(cr.get());
    // A cairo context keeps its first error and ignores drawing after it, so checking once after
    // the draw catches a failure anywhere in the recording.
    EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
    return s;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GraphicsFill, SolidRectIsCrispAtAnyScale) {
    rt::Graphics g;
    g.beginFill(0xFF0000, 1);
    g.drawRect(1, 1, 2, 2);
    g.endFill();
    for (double scale : {1.0, 4.0}) {
        auto s = render(g, 16, 16, scale);
        // The rectangle spans 1 to 3 in its own units. At scale 4 that is device pixels 4 to 11,
        // and the neighbours at 3 and 12 must be untouched, with no soft edge.
        const int lo = int(1 * scale), hi = int(3 * scale);
        EXPECT_EQ(pixel(s.get(), lo, lo), 0xFFFF0000u) << scale;
        EXPECT_EQ(pixel(s.get(), hi - 1, hi - 1), 0xFFFF0000u) << scale;
        EXPECT_EQ(pixel(s.get(), lo - 1, lo), 0u) << scale;
        EXPECT_EQ(pixel(s.get(), hi, lo), 0u) << scale;
    }
}

TEST(GraphicsFill, HalfAlphaFillIsPremultiplied) {
    rt::Graphics g;
    g.beginFill(0x00FF00, 0.5);
    g.drawRect(0, 0, 4, 4);
    // The fill is still open here, as endFill() is not needed for a shape to be drawn.
    auto s = render(g, 4, 4);
    EXPECT_NEAR(alphaAt(s.get(), 2, 2), 128, 1);
    // Full green at alpha 0.5 is stored as about 128, the same as its alpha.
    EXPECT_NEAR(greenAt(s.get(), 2, 2), 128, 1);
    EXPECT_EQ(redAt(s.get(), 2, 2), 0);
}

TEST(GraphicsFill, LinearGradientRunsAcrossTheBox) {
    struct Case {
        double rotation;
        int endX, endY, midX, midY; // pixel of the last colour, of the middle
    };
    // Turning the box by 90 degrees moves the last colour from the right edge to the bottom edge,
    // while the first stays at the top left.
    for (const Case& c : {Case{0, 99, 5, 50, 5}, Case{M_PI / 2, 5, 99, 5, 50}}) {
        rt::Graphics g;
        g.beginGradientFill(rt::GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                            rt::createGradientBox(100, 100, c.rotation));
        g.drawRect(0, 0, 100, 100);
        auto s = render(g, 100, 100);
        EXPECT_GT(redAt(s.get(), 0, 0), 250) << c.rotation;
        EXPECT_LT(blueAt(s.get(), 0, 0), 5) << c.rotation;
        EXPECT_GT(blueAt(s.get(), c.endX, c.endY), 250) << c.rotation;
        EXPECT_LT(redAt(s.get(), c.endX, c.endY), 5) << c.rotation;
        EXPECT_NEAR(redAt(s.get(), c.midX, c.midY), 128, 4) << c.rotation;
        EXPECT_NEAR(blueAt(s.get(), c.midX, c.midY), 128, 4) << c.rotation;
        EXPECT_EQ(alphaAt(s.get(), c.midX, c.midY), 255);
    }
}

TEST(GraphicsFill, TurnedGradientBoxSpansTheHeightOfAWideBox) {
    // A ramp turned by 90 degrees in a 100x20 box runs from the top edge to
    // the bottom edge, whatever the width.
    const rt::Matrix m = rt::createGradientBox(100, 20, M_PI / 2, 0, 0);
    // A gradient is defined on a fixed square from -kGradientBoxHalf to +kGradientBoxHalf, and the
    // matrix maps it to the box. The ramp runs along the square's x axis, so mapping the two ends
    // of that axis shows where it starts and stops.
    const rt::Point start = m.apply({-rt::kGradientBoxHalf, 0});
    const rt::Point end = m.apply({rt::kGradientBoxHalf, 0});
    EXPECT_NEAR(start.x, 50, 1e-9);
    EXPECT_NEAR(start.y, 0, 1e-9);
    EXPECT_NEAR(end.x, 50, 1e-9);
    EXPECT_NEAR(end.y, 20, 1e-9);
}

TEST(GraphicsFill, GradientRatiosAndAlphasPlaceTheStops) {
    // Colour held until ratio 128, then fading out to transparent.
    rt::Graphics g;
    // Ratio 128 of 255 lies at about x = 50 in a box 100 wide. The fade covers 50 to 100, so x =
    // 75 is half faded and has alpha near 128.
    g.beginGradientFill(rt::GradientType::Linear, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {1, 1, 0}, {0, 128, 255},
                        rt::createGradientBox(100, 10));
    g.drawRect(0, 0, 100, 10);
    auto s = render(g, 100, 10);
    EXPECT_EQ(alphaAt(s.get(), 10, 5), 255);
    EXPECT_EQ(alphaAt(s.get(), 45, 5), 255);
    EXPECT_NEAR(alphaAt(s.get(), 75, 5), 128, 8);
    EXPECT_LT(alphaAt(s.get(), 99, 5), 8);
}

TEST(GraphicsFill, SpreadMethodsBeyondTheBox) {
    struct Case {
        rt::SpreadMethod spread;
        int sameAs; // the column inside the box that x = 60 repeats
    };
    // The box ends at 50, so x = 60 lies ten columns past it. Pad holds the last column, 49.
    // Repeat starts over at 60 - 50 = 10. Reflect runs backwards: the pixel centre 60.5 mirrors to
    // 100 - 60.5 = 39.5, which is column 39.
    for (const Case& c : {Case{rt::SpreadMethod::Pad, 49}, {rt::SpreadMethod::Repeat, 10}, {rt::SpreadMethod::Reflect, 39}}) {
        rt::Graphics g;
        g.beginGradientFill(rt::GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                            rt::createGradientBox(50, 4), c.spread);
        g.drawRect(0, 0, 100, 4);
        auto s = render(g, 100, 4);
        EXPECT_NEAR(redAt(s.get(), 60, 2), redAt(s.get(), c.sameAs, 2), 6) << int(c.spread);
    }
}

TEST(GraphicsFill, RadialGradientFromCentreToEdge) {
    rt::Graphics g;
    // The box starts at (10, 10) and is 40 wide, so the circle has its centre at (30, 30) and a
    // radius of 20.
    g.beginGradientFill(rt::GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255},
                        rt::createGradientBox(40, 40, 0, 10, 10));
    g.drawRect(0, 0, 60, 60);
    auto s = render(g, 60, 60);
    EXPECT_GT(redAt(s.get(), 30, 30), 245); // centre
    EXPECT_NEAR(redAt(s.get(), 40, 30), 128, 8); // half the radius
    EXPECT_LT(redAt(s.get(), 50, 30), 8);  // on the circle
    EXPECT_LT(redAt(s.get(), 2, 2), 8);    // padded beyond it
    EXPECT_EQ(redAt(s.get(), 30, 40), redAt(s.get(), 40, 30));

    // A focal point moves the bright spot along the box's x axis.
    rt::Graphics f;
    // The focal point sits at 0.8 of the radius along x, which is 30 + 0.8 * 20 = 46.
    f.beginGradientFill(rt::GradientType::Radial, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255},
                        rt::createGradientBox(40, 40, 0, 10, 10), rt::SpreadMethod::Pad, 0.8);
    f.drawRect(0, 0, 60, 60);
    auto fs = render(f, 60, 60);
    EXPECT_GT(redAt(fs.get(), 45, 30), 200);
    // Both columns are ten pixels from the centre and would be equal without a focal point.
    EXPECT_GT(redAt(fs.get(), 40, 30), redAt(fs.get(), 20, 30) + 50);
}

TEST(GraphicsFill, DegenerateGradientsStillDraw) {
    // Each odd fill gets its own strip four pixels wide, so a wrong result can be traced to one
    // case.
    rt::Graphics g;
    g.beginGradientFill(rt::GradientType::Linear, {0x00FF00}, {1}, {0}, rt::createGradientBox(0, 0));
    g.drawRect(0, 0, 4, 4);
    g.beginGradientFill(rt::GradientType::Linear, {}, {}, {});
    g.drawRect(4, 0, 4, 4);
    // One colour with an unusable matrix still paints as that solid colour, as the red pixel below
    // shows.
    g.beginGradientFill(rt::GradientType::Radial, {0xFF0000}, {1}, {0}, rt::Matrix{1, 0, 0, 1, kNaN, 0});
    g.drawRect(8, 0, 4, 4);
    rt::SurfacePtr tile = rt::makeImageSurface(1, 1);
    // An all-zero matrix has no inverse, and cairo puts a context into an error state when given
    // one. The fill has to be skipped before that, or the blue strip after it would be lost as
    // well.
    g.beginBitmapFill(tile.get(), rt::Matrix{0, 0, 0, 0, 0, 0});
    g.drawRect(12, 0, 4, 4);
    g.beginFill(0x0000FF); // later drawing is not spoiled by the bad ones
    g.drawRect(16, 0, 4, 4);
    auto s = render(g, 20, 4); // also checks that the context stays usable
    EXPECT_EQ(pixel(s.get(), 1, 1), 0xFF00FF00u); // end colour of a box without size
    EXPECT_EQ(pixel(s.get(), 5, 1), 0u);          // no stops: nothing
    EXPECT_EQ(pixel(s.get(), 9, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(s.get(), 13, 1), 0u);
    EXPECT_EQ(pixel(s.get(), 17, 1), 0xFF0000FFu);
}

TEST(GraphicsFill, NestedShapesInOneFillLeaveAHole) {
    auto ring = [](rt::Graphics& g, bool oneFill) {
        g.beginFill(0x0000FF);
        g.drawRect(0, 0, 20, 20);
        // Starting a new fill closes the previous shape, so the inner square is filled by itself
        // and not combined with the outer one.
        if (!oneFill) g.beginFill(0x0000FF);
        g.drawRect(5, 5, 10, 10);
        g.endFill();
    };
    rt::Graphics even, separate;
    ring(even, true);
    ring(separate, false);
    auto a = render(even, 20, 20), b = render(separate, 20, 20);
    EXPECT_EQ(alphaAt(a.get(), 2, 2), 255);
    // Within one fill the default rule is even-odd: the middle lies inside two outlines and so
    // counts as outside. hitTest() has to follow the same rule as the painting.
    EXPECT_EQ(alphaAt(a.get(), 10, 10), 0);
    EXPECT_TRUE(even.hitTest(2, 2));
    EXPECT_FALSE(even.hitTest(10, 10));
    EXPECT_EQ(alphaAt(b.get(), 10, 10), 255);
    EXPECT_TRUE(separate.hitTest(10, 10));

    // Non-zero winding with both squares running the same way fills the middle.
    rt::Graphics nz;
    nz.beginFill(0x0000FF);
    // Command 1 is a move and 2 a line, each taking one x, y pair. Both squares run clockwise, so
    // the middle has a winding of 2, which is not zero and is filled.
    nz.drawPath({1, 2, 2, 2, 1, 2, 2, 2}, {0, 0, 20, 0, 20, 20, 0, 20, 5, 5, 15, 5, 15, 15, 5, 15},
                rt::Winding::NonZero);
    EXPECT_EQ(alphaAt(render(nz, 20, 20).get(), 10, 10), 255);
}

TEST(GraphicsFill, RoundRectCornersAreCut) {
    rt::Graphics g;
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(0, 0, 40, 30, 20); // corner radius 10
    auto s = render(g, 40, 30);
    // The corner circle has its centre at (10, 10) and radius 10. The nearest point of pixel (1,
    // 1) is (2, 2), 11.3 away, so it stays fully clear. The hit at (4, 4) is 8.5 away and inside.
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {1, 1}})
        EXPECT_EQ(alphaAt(s.get(), x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{20, 0}, {0, 15}, {39, 15}, {20, 29}, {5, 5}, {20, 15}})
        EXPECT_EQ(alphaAt(s.get(), x, y), 255) << x << "," << y;
    EXPECT_FALSE(g.hitTest(1, 1));
    EXPECT_TRUE(g.hitTest(4, 4));
    EXPECT_EQ(g.bounds(), (rt::Rect{0, 0, 40, 30}));

    // Separate ellipse height, radii limited to half the size, zero = square corners.
    rt::Graphics tall;
    tall.beginFill(0xFFFFFF);
    // The asked width of 100 would need a radius of 50, so it is cut to 5, half the shape's width.
    // The height 4 gives a radius of 2. At (0.5, 1) the ellipse test gives 0.9² + 0.5² = 1.06,
    // just outside.
    tall.drawRoundRect(0, 0, 10, 40, 100, 4);
    EXPECT_FALSE(tall.hitTest(0.3, 0.3));
    EXPECT_TRUE(tall.hitTest(5, 1));
    EXPECT_TRUE(tall.hitTest(0.5, 4));  // straight side below a corner 2 high
    EXPECT_FALSE(tall.hitTest(0.5, 1)); // corner 5 wide: the width is the limit
    rt::Graphics square;
    square.beginFill(0xFFFFFF);
    square.drawRoundRect(0, 0, 10, 10, 0);
    EXPECT_TRUE(square.hitTest(0.1, 0.1));
}

TEST(GraphicsFill, CirclesAndEllipses) {
    rt::Graphics g;
    g.beginFill(0xFFFFFF);
    g.drawCircle(20, 20, 10);
    // An ellipse is placed by its top left corner and size, a circle by its centre. The circle
    // spans 10 to 30 on both axes and the ellipse 40 to 60 by 0 to 10, so together the bounds are
    // 50 x 30.
    g.drawEllipse(40, 0, 20, 10);
    EXPECT_EQ(g.bounds(), (rt::Rect{10, 0, 50, 30}));
    EXPECT_TRUE(g.hitTest(20, 20));
    EXPECT_TRUE(g.hitTest(29.5, 20));
    EXPECT_FALSE(g.hitTest(28, 28)); // inside the box, outside the circle
    EXPECT_TRUE(g.hitTest(50, 5));
    EXPECT_FALSE(g.hitTest(41, 1));
}

TEST(GraphicsFill, OpenFillClosesItselfWithoutStrokingTheClosingEdge) {
    rt::Graphics g;
    g.lineStyle(4, 0xFF0000);
    g.beginFill(0x0000FF);
    g.moveTo(10, 10);
    g.lineTo(50, 10);
    g.lineTo(50, 50);
    g.endFill(); // closes back to (10, 10) along the diagonal
    auto s = render(g, 60, 60);
    // The triangle lies above the diagonal, where x is greater than y.
    EXPECT_EQ(pixel(s.get(), 40, 25), 0xFF0000FFu); // inside the triangle
    EXPECT_EQ(pixel(s.get(), 30, 10), 0xFFFF0000u); // stroked edges
    EXPECT_EQ(pixel(s.get(), 50, 30), 0xFFFF0000u);
    // The nearest corner of this pixel is about 1.4 from the diagonal. A stroke 4 thick reaches 2
    // to each side, so stroking the closing edge would leave some alpha here.
    EXPECT_EQ(alphaAt(s.get(), 28, 31), 0); // just outside the closing edge
}

TEST(GraphicsFill, BitmapFillTilesTheBitmap) {
    rt::SurfacePtr tile = rt::makeImageSurface(2, 1);
    rtest::setPixel(tile.get(), 0, 0, 0xFFFF0000);
    rtest::setPixel(tile.get(), 1, 0, 0xFF0000FF);
    rt::Graphics g;
    // Scaled by two, the tile is 4 pixels wide: columns 0 and 1 red, 2 and 3 blue, then the same
    // again from 4. Exact colours also mean the enlarged pixels are not blended into each other.
    g.beginBitmapFill(tile.get(), rt::Matrix::scaling(2, 2));
    g.drawRect(0, 0, 8, 2);
    tile.reset(); // the fill keeps its own reference
    auto s = render(g, 8, 2);
    EXPECT_EQ(pixel(s.get(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(s.get(), 3, 1), 0xFF0000FFu);
    EXPECT_EQ(pixel(s.get(), 5, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(s.get(), 7, 0), 0xFF0000FFu);
}

TEST(GraphicsFill, LaterFillsPaintOverEarlierStrokes) {
    rt::Graphics g;
    g.lineStyle(10, 0xFF0000);
    g.moveTo(0, 10);
    g.lineTo(40, 10);
    // Without arguments this ends the line, so the rectangle below gets no outline.
    g.lineStyle();
    g.beginFill(0x00FF00);
    g.drawRect(15, 0, 10, 20);
    g.endFill();
    auto s = render(g, 40, 20);
    EXPECT_EQ(pixel(s.get(), 5, 10), 0xFFFF0000u);
    // The rectangle crosses the line here. Painting all fills first and strokes last would leave
    // this pixel red.
    EXPECT_EQ(pixel(s.get(), 20, 10), 0xFF00FF00u);
}

TEST(GraphicsLine, StrokeBoundsIncludeHalfTheThickness) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*draw)(rt::Graphics&);
        rt::Rect bounds;
    };
    // The line of thickness 4 grows by 2 in each direction, its ends included: -2 to 12 is 14. The
    // curve peaks at half its control height, 10, and half the thickness makes that 11. The cubic
    // peaks at three quarters of 40, which is 30, and has no stroke to add. A hairline adds
    // nothing.
    const Case cases[] = {
        {"horizontal line", [](rt::Graphics& g) { g.lineStyle(4); g.moveTo(0, 0); g.lineTo(10, 0); },
         {-2, -2, 14, 4}},
        {"stroked and filled rect", [](rt::Graphics& g) { g.lineStyle(2); g.beginFill(0); g.drawRect(0, 0, 10, 10); },
         {-1, -1, 12, 12}},
        {"hairline", [](rt::Graphics& g) { g.lineStyle(0); g.moveTo(5, 5); g.lineTo(5, 15); }, {5, 5, 0, 10}},
        {"curve bulges past its ends", [](rt::Graphics& g) { g.lineStyle(2); g.moveTo(0, 0); g.curveTo(10, 20, 20, 0); },
         {-1, -1, 22, 12}},
        {"cubic", [](rt::Graphics& g) { g.beginFill(0); g.moveTo(0, 0); g.cubicCurveTo(0, 40, 30, 40, 30, 0); },
         {0, 0, 30, 30}},
        {"moves alone add nothing", [](rt::Graphics& g) { g.beginFill(0); g.moveTo(100, 100); g.drawRect(0, 0, 4, 4); g.moveTo(-50, -50); },
         {0, 0, 4, 4}},
        {"lines without a style add nothing", [](rt::Graphics& g) { g.lineTo(50, 50); g.lineStyle(2); g.lineTo(50, 60); },
         {49, 49, 2, 12}},
        {"nothing", [](rt::Graphics&) {}, {}},
    };
    for (const Case& c : cases) {
        rt::Graphics g;
        c.draw(g);
        const rt::Rect b = g.bounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-9) << c.name;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-9) << c.name;
        EXPECT_NEAR(b.width, c.bounds.width, 1e-9) << c.name;
        EXPECT_NEAR(b.height, c.bounds.height, 1e-9) << c.name;
    }
}

TEST(GraphicsLine, LineStyleWithoutThicknessEndsLines) {
    rt::Graphics g;
    g.lineStyle(2, 0xFFFFFF);
    g.moveTo(0, 5);
    g.lineTo(10, 5);
    // NaN stands for a missing thickness and ends the line. The lineTo() after it moves the pen
    // without painting.
    g.lineStyle(kNaN);
    g.lineTo(20, 5);
    auto s = render(g, 20, 10);
    EXPECT_EQ(alphaAt(s.get(), 5, 5), 255);
    EXPECT_EQ(alphaAt(s.get(), 15, 5), 0);
    EXPECT_FALSE(g.hitTest(15, 5));
}

TEST(GraphicsLine, HairlineAndUnscaledLinesKeepDevicePixels) {
    // At scale 4 a normal line of thickness 2 covers 8 device rows. With LineScaleMode::None it
    // stays at 2, and thickness 0 gives one row at any scale.
    for (auto [thickness, mode, width] : {std::tuple{0.0, rt::LineScaleMode::Normal, 1}, {2.0, rt::LineScaleMode::None, 2},
                                          {2.0, rt::LineScaleMode::Normal, 8}}) {
        rt::Graphics g;
        g.lineStyle(thickness, 0xFFFFFF, 1, mode, rt::CapsStyle::None);
        g.moveTo(0, 5.125); // centred on device row 20 (+ half a pixel) at scale 4
        g.lineTo(10, 5.125);
        auto s = render(g, 40, 40, 4);
        int rows = 0;
        // Counts rows that are more than half covered in one column of the line, so faint
        // antialiased rows do not count.
        for (int y = 0; y < 40; ++y) rows += alphaAt(s.get(), 20, y) > 127;
        EXPECT_EQ(rows, width) << thickness;
    }
}

TEST(GraphicsLine, CapsAndJoints) {
    auto end = [](rt::CapsStyle caps) {
        rt::Graphics g;
        g.lineStyle(6, 0xFFFFFF, 1, rt::LineScaleMode::Normal, caps);
        g.moveTo(10, 10);
        g.lineTo(20, 10);
        // The line ends at x = 20 and a cap adds half the thickness, 3 more. Pixel (21, 11) lies
        // wholly within both the square and the round cap.
        return alphaAt(render(g, 30, 20).get(), 21, 11); // just beyond the end
    };
    EXPECT_EQ(end(rt::CapsStyle::None), 0);
    EXPECT_EQ(end(rt::CapsStyle::Square), 255);
    EXPECT_EQ(end(rt::CapsStyle::Round), 255);

    auto corner = [](rt::JointStyle joints) {
        rt::Graphics g;
        g.lineStyle(8, 0xFFFFFF, 1, rt::LineScaleMode::Normal, rt::CapsStyle::None, joints);
        g.drawRect(10, 10, 20, 20);
        // The outline runs at 10 and is 8 thick, so its outer corner is at (6, 6). A miter fills
        // up to that point, while a bevel cuts straight from (6, 10) to (10, 6) and leaves the
        // pixel empty.
        return alphaAt(render(g, 40, 40).get(), 6, 6); // the outer tip of the top-left corner
    };
    EXPECT_EQ(corner(rt::JointStyle::Miter), 255);
    EXPECT_EQ(corner(rt::JointStyle::Bevel), 0);
}

TEST(GraphicsLine, GradientLineVariesAlongTheLine) {
    rt::Graphics g;
    // lineStyle() supplies the thickness, and the gradient call after it replaces only the paint.
    g.lineStyle(4);
    g.lineGradientStyle(rt::GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                        rt::createGradientBox(100, 4));
    g.moveTo(0, 2);
    g.lineTo(100, 2);
    auto s = render(g, 100, 4);
    EXPECT_GT(redAt(s.get(), 1, 2), 240);
    EXPECT_GT(blueAt(s.get(), 98, 2), 240);
}

TEST(GraphicsHit, FillsOfAnyAlphaAndStrokesHit) {
    rt::Graphics g;
    // A fill with alpha 0 shows nothing but still takes hits, which makes invisible hit areas
    // possible.
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, 10, 10);
    g.endFill();
    g.lineStyle(2, 0xFFFFFF);
    g.moveTo(20, 0);
    g.lineTo(20, 10);
    struct Case {
        double x, y;
        bool hit;
    };
    // Points on the edge count, so (0, 0) hits. The stroke spans 19 to 21, so 20.9 hits and 21.5
    // misses. NaN hits nothing.
    for (const Case& c : {Case{5, 5, true}, {0, 0, true}, {10.5, 5, false}, {-1, 5, false}, {20.9, 5, true},
                          {21.5, 5, false}, {15, 5, false}, {kNaN, 5, false}})
        EXPECT_EQ(g.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(GraphicsState, EmptyAndClear) {
    rt::Graphics g;
    EXPECT_TRUE(g.empty());
    g.beginFill(0xFF0000);
    g.moveTo(5, 5);
    EXPECT_TRUE(g.empty()); // a fill with no edge paints nothing
    g.lineTo(10, 10);
    EXPECT_FALSE(g.empty());
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.bounds().empty());
    // With neither a fill nor a line style left, an edge adds nothing to paint.
    g.lineTo(10, 10); // the fill ended with clear
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(alphaAt(render(g, 10, 10).get(), 5, 5), 0);
}

TEST(GraphicsState, RevisionGrowsOnEveryChange) {
    rt::Graphics g;
    std::uint64_t last = g.revision();
    auto grew = [&] {
        const bool r = g.revision() > last;
        // Remembering the new value makes each check cover just the change before it, not the
        // changes since the start.
        last = g.revision();
        return r;
    };
    g.beginFill(0xFF0000);
    EXPECT_TRUE(grew());
    g.drawRect(0, 0, 5, 5);
    EXPECT_TRUE(grew());
    const rt::Rect before = g.bounds();
    g.lineStyle(2);
    EXPECT_TRUE(grew());
    g.lineTo(20, 0);
    EXPECT_TRUE(grew());
    // The bounds were read before the line was added, so a cached rectangle that ignored the
    // revision would be returned again here.
    EXPECT_NE(g.bounds(), before); // bounds follow the revision
    g.clear();
    EXPECT_TRUE(grew());

    rt::Graphics copy(g);
    // A copy has the same content, so sharing the revision is harmless.
    EXPECT_EQ(copy.revision(), g.revision());
    rt::Graphics other;
    other.beginFill(1);
    other.drawRect(0, 0, 1, 1);
    // Assignment replaces what g held, so its revision must rise above both. Taking over the
    // source's number could repeat one that g had already shown for other content, and a cache
    // keyed on it would keep the old picture.
    const std::uint64_t before2 = std::max(other.revision(), g.revision());
    g = other;
    EXPECT_GT(g.revision(), before2);
    EXPECT_FALSE(g.empty());

    // Moving leaves the source empty and usable, with a new revision.
    const std::uint64_t beforeMove = other.revision();
    rt::Graphics moved(std::move(other));
    EXPECT_FALSE(moved.empty());
    EXPECT_TRUE(other.empty());
    // The source's content changed too, from a shape to nothing, so its own revision must move on.
    EXPECT_GT(other.revision(), beforeMove);
    other.lineTo(5, 5); // the fill went with the move
    EXPECT_TRUE(other.empty());
}

TEST(GraphicsState, BadNumbersAreIgnored) {
    rt::Graphics g;
    // An alpha of NaN is taken as opaque, which the white pixel at the end confirms.
    g.beginFill(0xFFFFFF, kNaN);
    g.drawRect(0, 0, 4, 4);
    g.lineTo(kNaN, 3);
    g.drawCircle(kNaN, 0, 3);
    g.drawRoundRect(0, 0, std::numeric_limits<double>::infinity(), 4, 2);
    g.curveTo(1, kNaN, 2, 2);
    // The move uses 0, 0, and the line then finds just the 4 where it needs two numbers. Reading
    // on would run past the end of the data.
    g.drawPath({1, 2, 6}, {0, 0, 4}); // runs out of data
    g.drawPath({9, 1}, {0, 0});       // unknown command
    g.lineStyle(1e9, 0xFF0000);       // clamped to 255
    g.lineStyle(kNaN);
    // Only the first rectangle counts. One NaN or infinity let into the path would spoil the
    // bounds of the whole drawing.
    EXPECT_EQ(g.bounds(), (rt::Rect{0, 0, 4, 4}));
    auto s = render(g, 8, 8);
    EXPECT_EQ(pixel(s.get(), 2, 2), 0xFFFFFFFFu);
}

TEST(GraphicsState, DrawPathCommands) {
    rt::Graphics g;
    g.beginFill(0xFFFFFF);
    // wide moveTo, lineTo, wide lineTo, then a quadratic back to the start
    g.drawPath({4, 2, 5, 3}, {9, 9, 0, 0, 10, 0, 9, 9, 10, 10, 5, 15, 0, 0});
    EXPECT_TRUE(g.hitTest(8, 4));
    EXPECT_FALSE(g.hitTest(1, 8));
    // Along the curve y is 10 + 10t - 20t², which is largest at t = 0.25: 10 + 2.5 - 1.25 = 11.25.
    EXPECT_NEAR(g.bounds().bottom(), 11.25, 1e-9); // the quadratic bulges below its ends
    rt::Graphics poly;
    poly.beginFill(0xFFFFFF);
    // The polygon closes itself. Its long side is the line x + y = 10, so (2, 2) is inside and (8,
    // 8) outside.
    poly.drawPolygon({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_TRUE(poly.hitTest(2, 2));
    EXPECT_FALSE(poly.hitTest(8, 8));
}

} // namespace
