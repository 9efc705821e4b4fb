// The loading screen: layout per screen size, the bar, the random tip and
// the error notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "launcher/ErrorNotice.hpp"
#include "launcher/LauncherAssets.hpp"
#include "launcher/LoadingScreen.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/skins/SymbolRender.hpp"
#include "runtime/text/TextField.hpp"

namespace {

using launcher::LoadingScreen;

// The unscaled size of a part, from its own bounds.
rt::Rect ownBounds(const rt::DisplayObject& o) { return o.getBounds(&o); }

// Reads the built-in tips in file order, so a position here is the index that a scripted random
// number picks.
std::vector<std::string> shippedTips() {
    std::vector<std::string> tips;
    auto doc = rt::xml::parse(launcher::assets::tipsText());
    for (pugi::xml_node tip : doc->document_element().children("tip")) tips.push_back(rt::xml::text(tip));
    return tips;
}

// Expected results for one screen. The scale is width / 480 but at least 1, the font size is 30 x
// scale without its fraction, and the background scale is the larger of width / 320 and height /
// 480. The web page gives 650 / 480 = 1.354, then 30 x 1.354 = 40.6 and so 40, and 650 / 320 =
// 2.03125. On the phone the height decides: 1184 / 480 = 2.467 against 720 / 320 = 2.25.
struct Geometry {
    const char* screen;
    double width, height;
    double scale;
    double fontSize;
    double backgroundScale;
};

// GoogleTest finds this overload by argument-dependent lookup and names the screen in its messages
// instead of printing raw bytes.
void PrintTo(const Geometry& g, std::ostream* os) { *os << g.screen << " " << g.width << "x" << g.height; }

class LoadingScreenLayout : public ::testing::TestWithParam<Geometry> {};

TEST_P(LoadingScreenLayout, PlacesEveryPartForTheScreen) {
    const Geometry g = GetParam();
    LoadingScreen screen;
    screen.setSize(g.width, g.height, 160);
    // Scripts the random number, so the first tip is shown on every run. The size is set before,
    // because the tip's font and box follow from it.
    EXPECT_TRUE(rt::Random::script({0.0}));
    screen.displayRandomTipText();
    const double w = g.width, h = g.height, s = g.scale;

    EXPECT_DOUBLE_EQ(screen.scale(), s);
    EXPECT_EQ(screen.textFormat().size, g.fontSize);
    EXPECT_EQ(screen.textField()->getTextFormat().size, g.fontSize);

    rt::Sprite& frame = *screen.barFrame();
    rt::Sprite& bar = *screen.bar();
    rt::Sprite& logo = *screen.logo();
    rt::Sprite& bg = *screen.background();
    // Own bounds are unscaled, so the expected positions below multiply them by s.
    const rt::Rect frameOwn = ownBounds(frame);
    EXPECT_DOUBLE_EQ(frame.scaleX(), s);
    EXPECT_DOUBLE_EQ(frame.scaleY(), s);
    EXPECT_NEAR(frame.x(), (w - frameOwn.width * s) / 2, 1e-9);
    EXPECT_NEAR(frame.y(), (h - frameOwn.height * s) / 2, 1e-9);
    // The bar's offset inside the frame grows with the scale: 16 x 1.5 = 24 on the phone.
    EXPECT_NEAR(bar.x(), frame.x() + 16 * s, 1e-9);
    EXPECT_NEAR(bar.y(), frame.y() + 16 * s, 1e-9);
    // Just the vertical scale is compared, since the bar's width also carries the progress.
    EXPECT_DOUBLE_EQ(bar.scaleY(), s);

    const rt::Rect logoOwn = ownBounds(logo);
    EXPECT_DOUBLE_EQ(logo.scaleX(), s);
    EXPECT_NEAR(logo.x(), w / 2 - logoOwn.width * s / 2, 1e-9);
    // The logo is centred at half the frame's top edge and then moved down by 40, which is not
    // scaled.
    EXPECT_NEAR(logo.y(), frame.y() / 2 - logoOwn.height * s / 2 + 40, 1e-9);

    EXPECT_DOUBLE_EQ(bg.scaleX(), g.backgroundScale);
    EXPECT_DOUBLE_EQ(bg.scaleY(), g.backgroundScale);
    EXPECT_EQ(bg.x(), 0);
    EXPECT_EQ(bg.y(), 0);
    // Uniform "cover": the background reaches both far edges.
    EXPECT_GE(bg.width(), w - 1e-9);
    EXPECT_GE(bg.height(), h - 1e-9);

    rt::TextField& tip = *screen.textField();
    EXPECT_EQ(tip.x(), 25);
    EXPECT_EQ(tip.boxWidth(), w - 50);
    // b is the frame's lower edge. The tip is centred between it and the bottom of the screen and
    // then raised by 20, again unscaled.
    const double b = frame.y() + frame.height();
    EXPECT_NEAR(tip.y(), b + (h - b) / 2 - tip.height() / 2 - 20, 1e-9);
}

// Relative luminance of an 0xRRGGBB colour, and the contrast ratio of two
// (1 for equal colours, 21 for black on white).
double luminance(std::uint32_t rgb) {
    auto channel = [](std::uint32_t c) {
        const double v = c / 255.0;
        // Turns a gamma-encoded sRGB channel into linear light, which is what the weights below
        // apply to.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every tip, wherever its lines fall on this screen, is drawn over background
// pixels it stands out from as well as body text must.
TEST_P(LoadingScreenLayout, EveryTipStandsOutFromTheBackgroundUnderIt) {
    const Geometry g = GetParam();
    // Below the layout width nothing shrinks, so the tip outgrows the lit
    // middle of the art; no device profile has a screen that small.
    if (g.width < LoadingScreen::LAYOUT_WIDTH) GTEST_SKIP() << "narrower than the layout";
    LoadingScreen screen;
    screen.setSize(g.width, g.height, 160);
    rt::Point origin;
    // One picture of the background serves every tip, as the text does not change it. origin
    // receives where the picture's top-left pixel lies, which the pixel loop subtracts.
    const rt::BitmapDataPtr bg = rt::skins::snapshot(*screen.background(), {.scale = 1, .margin = 0}, &origin);
    ASSERT_TRUE(bg && bg->width() > 0);

    const std::size_t tipCount = shippedTips().size();
    for (std::size_t i = 0; i < tipCount; ++i) {
        // Aims at the middle of tip i's share of the range: with seven tips, i = 2 gives 2.5 / 7 =
        // 0.357, well clear of rounding at the borders.
        ASSERT_TRUE(rt::Random::script({(double(i) + 0.5) / double(tipCount)}));
        screen.displayRandomTipText();
        const rt::TextField& tip = *screen.textField();
        const std::uint32_t ink = tip.getTextFormat().color.value_or(0);
        const rt::Rect r = tip.getBounds(&screen);
        // 21 is the highest ratio possible, so the first pixel with less contrast replaces it.
        double worst = 21;
        int worstX = 0, worstY = 0;
        std::uint32_t worstPixel = 0;
        // Walks the whole pixels inside the tip's box and not just those under glyphs, so the
        // result does not depend on where the lines break.
        for (int y = int(std::ceil(r.y)); y < int(r.y + r.height); ++y)
            for (int x = int(std::ceil(r.x)); x < int(r.x + r.width); ++x) {
                const int bx = x - int(std::lround(origin.x)), by = y - int(std::lround(origin.y));
                ASSERT_TRUE(bx >= 0 && by >= 0 && bx < bg->width() && by < bg->height()) << x << "," << y;
                const std::uint32_t pixel = bg->getPixel(bx, by) & 0xFFFFFF;
                const double c = contrast(ink, pixel);
                if (c < worst) worst = c, worstX = x, worstY = y, worstPixel = pixel;
            }
        EXPECT_GE(worst, 4.5) << "tip " << i << " at " << worstX << "," << worstY << " over #" << std::hex
                              << worstPixel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LoadingScreenLayout,
    ::testing::Values(Geometry{"web", 650, 650, 650.0 / 480, 40, 2.03125},
                      Geometry{"phone", 720, 1184, 1.5, 45, 1184.0 / 480},
                      Geometry{"reference", 768, 1280, 1.6, 48, 1280.0 / 480},
                      Geometry{"tablet", 1536, 2008, 3.2, 96, 4.8},
                      Geometry{"tallTablet", 1200, 1820, 2.5, 75, 1820.0 / 480},
                      // Narrower than 480: the parts never shrink.
                      Geometry{"narrow", 320, 480, 1, 30, 1}),
    [](const auto& info) { return std::string(info.param.screen); });

TEST(LoadingScreenBar, FillsTheFrameInsideItsInsetsAndClampsTheProgress) {
    LoadingScreen screen;
    screen.setSize(960, 1600, 320);  // scale 2
    // The frame's width less an inset on both sides, unscaled; the checks below multiply it by the
    // scale 960 / 480 = 2.
    const double inner = ownBounds(*screen.barFrame()).width - 2 * LoadingScreen::BAR_INSET;
    EXPECT_NEAR(ownBounds(*screen.bar()).width, inner, 1e-9) << "the bar is authored to the frame's inner width";

    struct Case {
        double given, shown;
    };
    // Values above 1 become 1, values below 0 become 0. NaN compares false with everything, so a
    // clamp built from plain comparisons could let it through; it has to end as 0.
    for (Case c : {Case{0.01, 0.01}, Case{0.5, 0.5}, Case{1, 1}, Case{1.7, 1}, Case{-0.3, 0}, Case{NAN, 0}}) {
        screen.setProgress(c.given);
        EXPECT_DOUBLE_EQ(screen.progress(), c.shown) << c.given;
        EXPECT_NEAR(screen.bar()->width(), inner * 2 * c.shown, 1e-9) << c.given;
    }
    screen.setProgress();
    EXPECT_DOUBLE_EQ(screen.progress(), 1) << "no argument means full";

    // A new layout keeps the progress.
    screen.setProgress(0.25);
    // At 480 wide the scale is 1, so the factor 2 drops out. The bar keeps its quarter without
    // another setProgress call.
    screen.setSize(480, 800, 160);
    EXPECT_NEAR(screen.bar()->width(), inner * 0.25, 1e-9);
}

TEST(LoadingScreenBar, StartsNearlyEmpty) {
    LoadingScreen screen;
    EXPECT_DOUBLE_EQ(screen.progress(), 0.01);
    // Background first, then logo, frame and bar.
    ASSERT_EQ(screen.numChildren(), 4);
    EXPECT_EQ(screen.getChildAt(0), screen.background());
    EXPECT_EQ(screen.getChildAt(1), screen.logo());
    EXPECT_EQ(screen.getChildAt(2), screen.barFrame());
    EXPECT_EQ(screen.getChildAt(3), screen.bar());
}

// The tips of the built-in file, in order.

TEST(LoadingScreenTip, IsOneTipOfTheFilePickedUniformly) {
    const auto tips = shippedTips();
    ASSERT_EQ(tips.size(), 7u);
    struct Pick {
        double random;
        std::size_t index;
    };
    // The index is the random number times 7, cut down: 0.142 x 7 = 0.994 gives 0, 0.143 x 7 =
    // 1.001 gives 1, and 0.999999 stays at 6, inside the list.
    for (Pick p : {Pick{0.0, 0}, Pick{0.142, 0}, Pick{0.143, 1}, Pick{0.5, 3}, Pick{0.999999, 6}}) {
        LoadingScreen screen;
        screen.setSize(650, 650, 72);
        ASSERT_TRUE(rt::Random::script({p.random}));
        screen.displayRandomTipText();
        EXPECT_EQ(screen.tipText(), tips[p.index]) << p.random;
        EXPECT_EQ(screen.getChildAt(screen.numChildren() - 1), screen.textField()) << "the tip lies on top";
    }
}

TEST(LoadingScreenTip, IsBoldImpactInTheScreenColourCentred) {
    LoadingScreen screen;
    screen.setSize(650, 650, 72);
    // 0.3 x 7 = 2.1 picks the tip at index 2. The choice matters for the last check, as this tip
    // has to wrap in a box 650 - 50 = 600 wide.
    EXPECT_TRUE(rt::Random::script({0.3}));
    screen.displayRandomTipText();
    const rt::TextField& f = *screen.textField();
    const rt::TextFormat format = f.getTextFormat();
    EXPECT_EQ(format.font, "Impact");
    EXPECT_EQ(format.bold, true);
    EXPECT_EQ(format.size, 40);
    EXPECT_EQ(format.color, 0x003051u);
    EXPECT_EQ(format.align, rt::TextAlign::Center);
    EXPECT_EQ(f.defaultTextFormat().font, "Impact");
    EXPECT_FALSE(f.selectable());
    EXPECT_FALSE(f.mouseEnabled());
    EXPECT_TRUE(f.multiline());
    EXPECT_TRUE(f.wordWrap());
    EXPECT_EQ(f.autoSize(), rt::AutoSize::Center);
    EXPECT_GT(f.numLines(), 1) << "a tip wraps inside the screen's width";
}

TEST(LoadingScreenTip, PlainTextUsesTheScreenFormatAndABlankWhenEmpty) {
    LoadingScreen screen;
    screen.setSize(768, 1280, 320);
    // Without an argument the field is still made and holds a single space.
    screen.setText();
    EXPECT_EQ(screen.textField()->text(), " ");
    EXPECT_EQ(screen.textField()->getTextFormat().font, "_sans");
    EXPECT_EQ(screen.textField()->getTextFormat().bold, false);
    screen.setText("Hello");
    EXPECT_EQ(screen.textField()->text(), "Hello");
    // Background, logo, frame and bar plus one text field, although setText ran twice.
    EXPECT_EQ(screen.numChildren(), 5) << "a new text replaces the last one";
}

TEST(LoadingScreenTip, AFileWithoutTipsShowsNoneAndABrokenOneNeitherFails) {
    // The first file is well-formed but lists no tips, the other two do not parse. They all end
    // with a count of 0, where there is no index to pick and no text field to make.
    for (const char* file : {"\xEF\xBB\xBF<tips/>", "<tips><tip>unclosed", "not xml at all"}) {
        LoadingScreen screen(file);
        screen.setSize(650, 650, 72);
        screen.displayRandomTipText();
        EXPECT_EQ(screen.textField(), nullptr) << file;
        EXPECT_EQ(screen.tipCount(), 0u) << file;
    }
}

TEST(TipsFile, HasAByteOrderMarkAndSevenCdataTips) {
    const std::string_view text = launcher::assets::tipsText();
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    auto doc = rt::xml::parse(text);
    ASSERT_TRUE(doc) << doc.error().describe();
    const pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(root.name(), "tips");
    int tips = 0;
    // Visits every child node and not just those named tip, so a stray element fails the test.
    for (pugi::xml_node tip : root.children()) {
        EXPECT_STREQ(tip.name(), "tip");
        ASSERT_TRUE(tip.first_child());
        EXPECT_EQ(tip.first_child().type(), pugi::node_cdata) << rt::xml::text(tip);
        // First and last child being the same node means that the tip's text is one CDATA section
        // with nothing around it.
        EXPECT_EQ(tip.first_child(), tip.last_child()) << rt::xml::text(tip);
        ++tips;
    }
    EXPECT_EQ(tips, 7);
}

TEST(LoadingScreenError, TakesThePlaceOfTheTipInsideTheScreen) {
    for (auto size : {rt::Point{768, 1280}, rt::Point{650, 650}, rt::Point{320, 480}}) {
        LoadingScreen screen;
        screen.setSize(size.x, size.y, 160);
        EXPECT_TRUE(rt::Random::script({0.0}));
        screen.displayRandomTipText();
        screen.showError(launcher::failure::TITLE, launcher::failure::LOADING_FAILED);
        ASSERT_NE(screen.errorNotice(), nullptr);
        // The tip is hidden and not removed, so textField() still answers.
        EXPECT_FALSE(screen.textField()->visible());
        EXPECT_EQ(screen.errorNotice()->message(), launcher::failure::LOADING_FAILED);
        // The notice has to fit between the frame's lower edge and the bottom of the screen, even
        // at 320 x 480, where the parts keep their full size.
        const rt::Rect r = screen.errorNotice()->getBounds(&screen);
        const double frameBottom = screen.barFrame()->y() + screen.barFrame()->height();
        EXPECT_GE(r.x, 0) << size.x;
        EXPECT_LE(r.x + r.width, size.x) << size.x;
        EXPECT_GE(r.y, frameBottom) << size.x;
        EXPECT_LE(r.y + r.height, size.y) << size.x;
        // The bar and the rest stay.
        EXPECT_EQ(screen.bar()->parent(), &screen);
    }
}

TEST(LoadingScreenDeconstruct, RemovesEveryPartAndLeavesTheParent) {
    auto parent = std::make_shared<rt::Sprite>();
    auto screen = parent->addChild(std::make_shared<LoadingScreen>());
    screen->setSize(650, 650, 72);
    screen->displayRandomTipText();
    // Empties the screen and takes it off its parent. The accessors return null from here on, so
    // setSize and setProgress below have to cope with missing parts.
    screen->deconstruct();
    EXPECT_EQ(screen->numChildren(), 0);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(screen->logo(), nullptr);
    EXPECT_EQ(screen->bar(), nullptr);
    EXPECT_EQ(screen->textField(), nullptr);
    // Later calls find nothing to lay out.
    screen->setSize(768, 1280, 160);
    screen->setProgress(0.5);
}

TEST(LauncherArt, HoldsEverySymbolTheScreensUse) {
    const auto& art = launcher::assets::art();
    ASSERT_TRUE(art.library) << art.error;
    // Symbols are looked up by name at run time, so a renamed one would show up here and not when
    // compiling.
    for (const char* symbol : {"BG_Blue", "MagicDorvel", "LoadingText", "BarFrame", "Bar", "ErrorPanel"})
        EXPECT_TRUE(art.library->hasDefinition(symbol)) << symbol;
    auto panel = art.library->instantiate("ErrorPanel");
    // The panel's two text fields are also found by name, so the art has to keep both names.
    EXPECT_NE(panel->findAs<rt::TextField>("title"), nullptr);
    EXPECT_NE(panel->findAs<rt::TextField>("message"), nullptr);
}

} // namespace
