/*
 * Checks the arithmetic between stage and window, and the translation of SDL keys into the
 * runtime's codes. The functions under test take numbers and return values, so no window is
 * opened.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "runtime/frontend/SdlKeys.hpp"
#include "runtime/frontend/Viewport.hpp"

namespace {

using rt::frontend::Size;
using rt::frontend::Viewport;

TEST(Viewport, FitsCentredWithTheAspectKept) {
    // Stage size, window size, then the expected scale, offsets and content size. The smaller of
    // the two ratios wins: for 768x1280 in 1000x640 that is 640 / 1280 = 0.5, so the content is
    // 384 wide and (1000 - 384) / 2 = 308 is left on each side.
    struct Case {
        int sw, sh, ww, wh;
        double scale, ox, oy;
        int cw, ch;
    };
    const Case cases[] = {
        {768, 1280, 768, 1280, 1, 0, 0, 768, 1280},       // exact
        {768, 1280, 1000, 640, 0.5, 308, 0, 384, 640},    // portrait stage, landscape window: side bars
        {400, 200, 800, 1000, 2, 0, 300, 800, 400},       // scaled up, bars above and below
        {400, 200, 0, 300, 1, 0, 0, 400, 200},            // a window without size: 1:1
        {0, 200, 300, 300, 1, 0, 0, 0, 200},              // a stage without size
    };
    for (const auto& c : cases) {
        const Viewport v = Viewport::fit(c.sw, c.sh, c.ww, c.wh);
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " in " + std::to_string(c.ww) + "x" +
                     std::to_string(c.wh));
        EXPECT_DOUBLE_EQ(v.scale, c.scale);
        EXPECT_DOUBLE_EQ(v.offsetX, c.ox);
        EXPECT_DOUBLE_EQ(v.offsetY, c.oy);
        EXPECT_EQ(v.contentWidth, c.cw);
        EXPECT_EQ(v.contentHeight, c.ch);
    }
    const Viewport v = Viewport::fit(768, 1280, 1000, 640);
    EXPECT_EQ(v.toStage(308, 0), (rt::Point{0, 0}));
    // Takes off the bar first and then divides by the scale: (500 - 308) / 0.5 = 384.
    EXPECT_EQ(v.toStage(500, 320), (rt::Point{384, 640}));
    EXPECT_EQ(v.toWindow(384, 640), (rt::Point{500, 320}));
}

TEST(Viewport, WindowSizeFitsTheDesktopWithoutGrowingPastOneToOne) {
    // 92% of 1040 is 956.8, and the width follows as 768 * 956.8 / 1280 = 574.08. Both are
    // rounded.
    EXPECT_EQ(rt::frontend::windowSizeFor(768, 1280, 1920, 1040), (Size{574, 957}));  // 92% of the height
    EXPECT_EQ(rt::frontend::windowSizeFor(640, 480, 1920, 1040), (Size{640, 480}));
    // Here the width is the limit: 920 / 2000 = 0.46, and 500 * 0.46 = 230.
    EXPECT_EQ(rt::frontend::windowSizeFor(2000, 500, 1000, 1000), (Size{920, 230}));
    EXPECT_EQ(rt::frontend::windowSizeFor(640, 480, 0, 0), (Size{640, 480}));  // desktop unknown
    EXPECT_EQ(rt::frontend::windowSizeFor(0, 480, 1000, 1000), (Size{1, 1}));
}

TEST(SdlKeys, MapToTheRuntimeKeyCodes) {
    // Letters give their capital's code, both Enter keys share 13, and a key without a counterpart
    // gives 0.
    const std::pair<SDL_Keycode, std::uint32_t> cases[] = {
        {SDLK_a, 65},      {SDLK_z, 90},       {SDLK_0, 48},      {SDLK_9, 57},        {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},  {SDLK_F1, 112},     {SDLK_F12, 123},   {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},   {SDLK_LEFT, 37},   {SDLK_UP, 38},       {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},   {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},    {SDLK_DELETE, 46},   {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},  {SDLK_RALT, 18},    {SDLK_HOME, 36},   {SDLK_END, 35},      {SDLK_PAGEUP, 33},
        {SDLK_SEMICOLON, 186}, {SDLK_QUOTE, 222}, {SDLK_MUTE, 0},
    };
    for (const auto& [sym, code] : cases) EXPECT_EQ(rt::frontend::runtimeKeyCode(sym), code) << "key " << sym;
    EXPECT_EQ(rt::frontend::controlCharCode(SDLK_BACKSPACE), 8u);
    EXPECT_EQ(rt::frontend::controlCharCode(SDLK_DELETE), 127u);
    EXPECT_EQ(rt::frontend::controlCharCode(SDLK_a), 0u);
    // Either side of the keyboard sets the same flag.
    const rt::Modifiers m = rt::frontend::modifiersOf(KMOD_RCTRL | KMOD_LSHIFT);
    EXPECT_TRUE(m.ctrl && m.shift);
    EXPECT_FALSE(m.alt || m.command);
}

} // namespace
