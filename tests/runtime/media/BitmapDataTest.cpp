#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/media/BitmapData.hpp"

using rt::BitmapData;
using rt::Matrix;
using rt::Point;
using rt::Rect;

namespace {

// Row-major dump of a bitmap's 0xAARRGGBB pixels.
std::vector<std::uint32_t> dump(const BitmapData& b) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

// A w x h bitmap whose pixel (x, y) is opaque with red = x and green = y.
std::shared_ptr<BitmapData> gradient(int w, int h) {
    auto b = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (x << 16) | (y << 8));
    return b;
}

std::uint32_t grad(int x, int y) { return 0xFF000000u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8); }

} // namespace

TEST(BitmapData, CreateFillsAndOpaqueBitmapsIgnoreAlpha) {
    auto t = BitmapData::create(3, 2, true, 0x80FF0000);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->rect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(t->getPixel32(2, 1), 0x80FF0000u);

    auto o = BitmapData::create(2, 2, false, 0x00123456);
    EXPECT_FALSE(o->transparent());
    EXPECT_EQ(o->getPixel32(0, 0), 0xFF123456u);
    o->setPixel32(1, 1, 0x00ABCDEF);
    EXPECT_EQ(o->getPixel32(1, 1), 0xFFABCDEFu);
    o->fillRect(Rect{0, 0, 1, 1}, 0x10000000);
    EXPECT_EQ(o->getPixel32(0, 0), 0xFF000000u);

    // Impossible sizes give an empty bitmap, not a failure.
    for (auto [w, h] : {std::pair{0, 5}, {-1, 1}, {BitmapData::MAX_SIDE + 1, 1}, {8000, 8000}}) {
        auto e = BitmapData::create(w, h);
        EXPECT_TRUE(e->disposed()) << w << "x" << h;
        EXPECT_EQ(e->width(), 0);
    }
}

TEST(BitmapData, SetAndGetPixelsWithAlpha) {
    struct Case {
        std::uint32_t written;
        std::uint32_t read32;
    };
    // Unpremultiplied at the API; values chosen to survive premultiplied storage.
    const Case cases[] = {
        {0xFF102030, 0xFF102030}, {0x80FF0000, 0x80FF0000}, {0x80402080, 0x80402080},
        {0x01FFFFFF, 0x01FFFFFF}, {0x00FFFFFF, 0x00000000}, // fully transparent loses its colour
    };
    auto b = BitmapData::create(4, 4, true, 0);
    for (const Case& c : cases) {
        b->setPixel32(1, 2, c.written);
        EXPECT_EQ(b->getPixel32(1, 2), c.read32) << std::hex << c.written;
        EXPECT_EQ(b->getPixel(1, 2), c.read32 & 0xFFFFFF) << std::hex << c.written;
    }
    // setPixel keeps the alpha that is there.
    b->setPixel32(0, 0, 0x80000000);
    b->setPixel(0, 0, 0x00FF00);
    EXPECT_EQ(b->getPixel32(0, 0), 0x8000FF00u);

    // Outside the bitmap: reads 0, writes nothing, and counts as no change.
    const auto before = b->revision();
    b->setPixel32(-1, 0, 0xFFFFFFFF);
    b->setPixel32(4, 0, 0xFFFFFFFF);
    b->setPixel32(0, 4, 0xFFFFFFFF);
    EXPECT_EQ(b->getPixel32(-1, 0), 0u);
    EXPECT_EQ(b->getPixel32(4, 3), 0u);
    EXPECT_EQ(b->revision(), before);
    b->setPixel32(3, 3, 0xFFFFFFFF);
    EXPECT_GT(b->revision(), before);
}

TEST(BitmapData, FillRectClipsAndRounds) {
    struct Case {
        Rect rect;
        std::vector<int> filled; // indices into the 4x3 bitmap
    };
    const Case cases[] = {
        {{1, 1, 2, 1}, {5, 6}},
        {{-5, -5, 6.4, 6.4}, {0}},           // mostly outside, rounds to one pixel
        {{2.6, 0, 10, 1}, {3}},              // 2.6 rounds to 3, clipped at the right
        {{0, 0, 100, 100}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {{1, 1, 0, 5}, {}},                  // empty
        {{4, 0, 1, 1}, {}},                  // entirely outside
    };
    for (const Case& c : cases) {
        auto b = BitmapData::create(4, 3, true, 0);
        b->fillRect(c.rect, 0xFF123456);
        std::vector<std::uint32_t> want(12, 0);
        for (int i : c.filled) want[i] = 0xFF123456;
        EXPECT_EQ(dump(*b), want) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
}

TEST(BitmapData, CopyPixelsOffsetsAndClipping) {
    auto src = gradient(8, 8);
    auto run = [&](Rect sr, Point dp) {
        auto dst = BitmapData::create(4, 4, true, 0xFF111111);
        dst->copyPixels(*src, sr, dp);
        return dump(*dst);
    };
    // Per destination pixel: the source pixel index sy * 8 + sx, or -1 for untouched.
    auto expected = [](std::initializer_list<int> map) {
        std::vector<std::uint32_t> out;
        for (int m : map) out.push_back(m < 0 ? 0xFF111111u : grad(m % 8, m / 8));
        return out;
    };
    // Plain offset: source (2,3) 2x2 to (1,1).
    EXPECT_EQ(run({2, 3, 2, 2}, {1, 1}),
              expected({-1, -1, -1, -1, -1, 26, 27, -1, -1, 34, 35, -1, -1, -1, -1, -1}));
    // Destination partly left of and above the bitmap.
    EXPECT_EQ(run({0, 0, 3, 3}, {-1, -2}),
              expected({17, 18, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Source rectangle partly outside the source: only real pixels are copied.
    EXPECT_EQ(run({6, 6, 4, 4}, {0, 0}),
              expected({54, 55, -1, -1, 62, 63, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Destination beyond the right and bottom edges.
    EXPECT_EQ(run({0, 0, 8, 8}, {3, 3}),
              expected({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0}));
    // Entirely outside: nothing changes.
    EXPECT_EQ(run({0, 0, 2, 2}, {4, 0}), expected({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(BitmapData, CopyPixelsAlphaOptions) {
    auto src = BitmapData::create(2, 1, true, 0);
    src->setPixel32(0, 0, 0x80FF0000);
    src->setPixel32(1, 0, 0x00000000);

    // Without merging the source replaces the pixels, alpha included.
    auto replaced = BitmapData::create(2, 1, true, 0xFF0000FF);
    replaced->copyPixels(*src, src->rect(), {0, 0});
    EXPECT_EQ(dump(*replaced), (std::vector<std::uint32_t>{0x80FF0000, 0x00000000}));

    // Merging composites over what is there.
    auto merged = BitmapData::create(2, 1, true, 0xFF0000FF);
    merged->copyPixels(*src, src->rect(), {0, 0}, nullptr, {}, true);
    EXPECT_EQ(dump(*merged), (std::vector<std::uint32_t>{0xFF80007F, 0xFF0000FF}));

    // An opaque destination takes the colour without its alpha.
    auto opaque = BitmapData::create(1, 1, false, 0xFF0000FF);
    opaque->copyPixels(*src, src->rect(), {0, 0});
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFFFF0000u);

    // An alpha bitmap masks the source; outside it nothing comes through.
    auto full = BitmapData::create(3, 1, true, 0xFF00FF00);
    auto mask = BitmapData::create(2, 1, true, 0);
    mask->setPixel32(0, 0, 0xFF000000);
    mask->setPixel32(1, 0, 0x80000000);
    auto masked = BitmapData::create(3, 1, true, 0);
    masked->copyPixels(*full, full->rect(), {0, 0}, mask.get(), {0, 0});
    EXPECT_EQ(dump(*masked), (std::vector<std::uint32_t>{0xFF00FF00, 0x8000FF00, 0}));
}

TEST(BitmapData, CopyPixelsWithinOneBitmapOverlapping) {
    auto b = gradient(4, 1);
    b->copyPixels(*b, Rect{0, 0, 3, 1}, Point{1, 0});
    EXPECT_EQ(dump(*b), (std::vector<std::uint32_t>{grad(0, 0), grad(0, 0), grad(1, 0), grad(2, 0)}));
}

TEST(BitmapData, DrawWithoutSmoothingGivesExactPixels) {
    auto src = gradient(2, 2);

    // Whole-pixel translation.
    auto moved = BitmapData::create(4, 4, true, 0);
    moved->draw(*src, Matrix::translation(1, 2));
    std::vector<std::uint32_t> want(16, 0);
    want[9] = grad(0, 0), want[10] = grad(1, 0), want[13] = grad(0, 1), want[14] = grad(1, 1);
    EXPECT_EQ(dump(*moved), want);

    // Scale by 2 then translate: each source pixel becomes a 2x2 block.
    auto scaled = BitmapData::create(5, 4, true, 0);
    scaled->draw(*src, Matrix::scaling(2, 2).then(Matrix::translation(1, 0)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t expect = x == 0 ? 0 : grad((x - 1) / 2, y / 2);
            EXPECT_EQ(scaled->getPixel32(x, y), expect) << x << "," << y;
        }

    // A clip rectangle limits what is painted.
    auto clipped = BitmapData::create(2, 2, true, 0);
    const Rect clip{1, 0, 1, 2};
    clipped->draw(*src, Matrix{}, nullptr, false, &clip);
    EXPECT_EQ(dump(*clipped), (std::vector<std::uint32_t>{0, grad(1, 0), 0, grad(1, 1)}));
}

TEST(BitmapData, DrawCompositesAndAppliesColorTransform) {
    auto src = BitmapData::create(1, 1, true, 0x80FF0000);
    auto dst = BitmapData::create(2, 1, true, 0xFF0000FF);
    rt::ColorTransform ct;
    ct.redMultiplier = 0;
    ct.greenOffset = 255;
    dst->draw(*src, Matrix::translation(1, 0), &ct);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF0000FFu);
    // Half-alpha green over opaque blue.
    const std::uint32_t p = dst->getPixel32(1, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 128, 1);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
    EXPECT_EQ((p >> 16) & 0xFF, 0u);

    // Drawing a bitmap onto itself reads the pixels from before the draw.
    auto self = gradient(3, 1);
    self->draw(*self, Matrix::translation(1, 0));
    EXPECT_EQ(dump(*self), (std::vector<std::uint32_t>{grad(0, 0), grad(0, 0), grad(1, 0)}));
}

TEST(BitmapData, DisposeIsSeenByEveryOwnerAndMakesEverythingANoOp) {
    auto owner = gradient(3, 3);
    std::shared_ptr<BitmapData> other = owner; // a second display object's reference
    auto source = gradient(2, 2);
    const auto rev = owner->revision();

    owner->dispose();
    EXPECT_TRUE(other->disposed());
    EXPECT_GT(other->revision(), rev); // caches drop what they held
    EXPECT_EQ(other->surface(), nullptr);
    EXPECT_EQ(other->width(), 0);
    EXPECT_EQ(other->height(), 0);
    EXPECT_EQ(other->rect(), Rect{});

    other->setPixel32(0, 0, 0xFFFFFFFF);
    other->setPixel(0, 0, 0xFFFFFF);
    other->fillRect(Rect{0, 0, 3, 3}, 0xFFFFFFFF);
    other->copyPixels(*source, source->rect(), {0, 0});
    other->draw(*source);
    other->colorTransform(Rect{0, 0, 3, 3}, rt::ColorTransform::tint(0xFF0000));
    other->markChanged();
    other->dispose();
    EXPECT_EQ(other->getPixel32(0, 0), 0u);
    EXPECT_TRUE(other->clone()->disposed());

    // A disposed source draws and copies nothing.
    auto target = BitmapData::create(2, 2, true, 0xFF00FF00);
    const auto before = dump(*target);
    target->copyPixels(*other, Rect{0, 0, 2, 2}, {0, 0});
    target->draw(*other);
    EXPECT_EQ(dump(*target), before);
}

TEST(BitmapData, CloneCopiesPixelsIndependently) {
    auto a = gradient(3, 2);
    auto b = a->clone();
    EXPECT_EQ(dump(*b), dump(*a));
    EXPECT_EQ(b->transparent(), a->transparent());
    b->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(a->getPixel32(0, 0), grad(0, 0));
    EXPECT_NE(a->surface(), b->surface());
}

TEST(BitmapData, ColorTransformOnARegion) {
    auto b = BitmapData::create(2, 1, true, 0x80402010);
    rt::ColorTransform t;
    t.redMultiplier = 2;
    t.alphaMultiplier = 0.5;
    t.blueOffset = 100;
    b->colorTransform(Rect{1, 0, 1, 1}, t);
    EXPECT_EQ(b->getPixel32(0, 0), 0x80402010u);
    const std::uint32_t p = b->getPixel32(1, 0);
    EXPECT_EQ(p >> 24, 0x40u);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0x80, 2);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x20, 2);
    EXPECT_NEAR(int(p & 0xFF), 0x10 + 100, 2);
}

TEST(BitmapData, RevisionGrowsOnEveryChange) {
    auto b = BitmapData::create(2, 2);
    auto src = BitmapData::create(1, 1, true, 0xFF000000);
    std::uint64_t last = b->revision();
    auto changed = [&](const char* what) {
        EXPECT_GT(b->revision(), last) << what;
        last = b->revision();
    };
    b->setPixel32(0, 0, 0xFF000000);
    changed("setPixel32");
    b->fillRect(Rect{0, 0, 1, 1}, 0);
    changed("fillRect");
    b->copyPixels(*src, src->rect(), {1, 1});
    changed("copyPixels");
    b->draw(*src);
    changed("draw");
    b->markChanged();
    changed("markChanged");
}
