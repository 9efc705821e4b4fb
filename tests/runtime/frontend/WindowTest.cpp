// The window front-end under SDL's dummy video driver (set by CTest): a
// real SDL window, drawn through its surface or SDL's software renderer,
// without a display.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/frontend/WindowFrontend.hpp"

namespace {

using rt::frontend::App;
using rt::frontend::WindowFrontend;

// Tests the window front-end in both directions: SDL events go in and come out as stage events,
// and stage changes come out as pixels read back from the window. Small builders make zeroed SDL
// events, which the fixture hands straight to the front-end while listeners on the stage log what
// arrives as strings. Drawing tests resize the real window, pump its events, then call frameDone
// and compare pixels and the drawn-frame count. The apps here use a virtual clock with a 100 ms
// run limit.
rt::frontend::RunOptions windowed() {
    rt::frontend::RunOptions o;
    o.virtualClock = true;
    o.runForMs = 100;
    return o;
}

// For a size change, a and b are the new width and height in window pixels; a close request leaves
// them 0.
SDL_Event windowEvent(Uint8 kind, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// Passing SDL_TOUCH_MOUSEID as which marks the event as SDL's mouse copy of a touch.
SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the last byte is left alone, so the text stays terminated even
    // when a longer string is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// A 400 x 200 stage in an open window, recording the input it hears.
class WindowTest : public ::testing::Test {
protected:
    // Listeners are attached before the window opens, so the log covers input from the start. They
    // capture this, which holds because app is a member of the fixture.
    WindowTest() : app(windowed(), {.title = "test", .stageWidth = 400, .stageHeight = 200}) {
        for (const char* t : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_MOVE,
                              rt::MouseEvent::MOUSE_WHEEL})
            app.stage().addEventListener(t, rt::Callback::fromFunction([this](rt::Event& e) {
                                             auto& m = static_cast<rt::MouseEvent&>(e);
                                             // A log entry is the type, the rounded stage position
                                             // and, if it is not zero, the wheel delta, as in
                                             // "mouseWheel 100,0 2".
                                             heard.push_back(e.type() + " " + num(m.stageX) + "," + num(m.stageY) +
                                                             (m.delta ? " " + std::to_string(m.delta) : ""));
                                         }));
        for (const char* t : {rt::KeyboardEvent::KEY_DOWN, rt::KeyboardEvent::KEY_UP})
            app.stage().addEventListener(t, rt::Callback::fromFunction([this](rt::Event& e) {
                                             auto& k = static_cast<rt::KeyboardEvent&>(e);
                                             heard.push_back(e.type() + " " + std::to_string(k.keyCode) + " " +
                                                             std::to_string(k.charCode) +
                                                             (k.ctrlKey() ? " ctrl" : ""));
                                         }));
        // The result is stored because ASSERT macros cannot be used in a constructor; the tests
        // check it first.
        opened = window.open(app);
    }
    // Closes in the destructor body, while app and window, both members, are still alive.
    ~WindowTest() override { window.close(app); }

    static std::string num(double v) { return std::to_string(int(std::lround(v))); }
    // Empties the log as it returns it, so each expectation covers just the input since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(heard, {}); }
    // Calls the handler directly instead of going through SDL's queue. A key press may stay
    // pending after the last event, until pumpEvents ends the batch.
    void feed(std::initializer_list<SDL_Event> events) {
        for (const auto& e : events) window.handleEvent(e);
    }
    // The window's pixel at (x, y) as 0xRRGGBB.
    std::uint32_t windowPixel(int x, int y) { return window.shownPixel(x, y); }

    App app;
    WindowFrontend window{"test"};
    rt::Result<void, rt::Error> opened;
    std::vector<std::string> heard;
};

TEST_F(WindowTest, OpensAtTheStageSizeAndLetterboxesOnResize) {
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    EXPECT_EQ(w, 400);  // fits the dummy desktop at 1:1
    EXPECT_EQ(h, 200);
    EXPECT_DOUBLE_EQ(window.viewport().scale, 1);

    // A tall window: the stage is scaled up twice and centred vertically.
    feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 1000)});
    // The smaller ratio wins: 800/400 is 2 and 1000/200 is 5, so the scale is 2. The stage is then
    // 400 high and leaves (1000 - 400) / 2 = 300 above it.
    EXPECT_DOUBLE_EQ(window.viewport().scale, 2);
    EXPECT_DOUBLE_EQ(window.viewport().offsetY, 300);
    // Window to stage subtracts the offset, then divides by the scale: (400, 500) gives 400/2 =
    // 200 and (500 - 300)/2 = 100.
    feed({button(SDL_MOUSEBUTTONDOWN, 400, 500), button(SDL_MOUSEBUTTONUP, 0, 300)});
    EXPECT_EQ(take(), (std::vector<std::string>{"mouseDown 200,100", "mouseUp 0,0"}));
    EXPECT_EQ(app.stage().stageWidth(), 400);  // the stage keeps its size

    // With noScale the stage follows the window instead.
    app.stage().setScaleMode("noScale");
    feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480)});
    EXPECT_EQ(app.stage().stageWidth(), 640);
    EXPECT_EQ(app.stage().stageHeight(), 480);
    EXPECT_DOUBLE_EQ(window.viewport().scale, 1);
}

TEST_F(WindowTest, MouseTouchAndWheelArriveInStageCoordinates) {
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 400)});  // half size, bars above and below
    ASSERT_DOUBLE_EQ(window.viewport().scale, 0.5);
    ASSERT_DOUBLE_EQ(window.viewport().offsetY, 150);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 200;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.mouseX = 50;
    wheel.wheel.mouseY = 150;
    // A right press at a valid stage position; the expected log has no entry for it.
    SDL_Event right = button(SDL_MOUSEBUTTONDOWN, 10, 160);
    right.button.button = SDL_BUTTON_RIGHT;
    // SDL's mouse copies of touches are dropped: the finger events count.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // Finger positions are fractions of the window: 0.25 of 200 is 50 and 0.5 of 400 is 200. On
    // the stage that is 50/0.5 = 100 and (200 - 150)/0.5 = 100. The touch is heard as a move
    // followed by a press.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    SDL_Event lift = finger;
    lift.type = SDL_FINGERUP;
    feed({move, wheel, right, button(SDL_MOUSEBUTTONDOWN, 10, 160, SDL_TOUCH_MOUSEID), finger, lift});
    EXPECT_EQ(take(), (std::vector<std::string>{"mouseMove 200,100", "mouseWheel 100,0 2", "mouseMove 100,100",
                                                "mouseDown 100,100", "mouseUp 100,100"}));
}

TEST_F(WindowTest, KeysCarryTheCharacterTheyTyped) {
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // SDL sends the typed text after the key press, so the press is reported once its character is
    // known. The release carries no text yet repeats character 65 from the press. Return gets 13
    // without text, while Left gets 0. Text after Ctrl+C is not joined to that key: "é" arrives as
    // its own press with key code 0 and character 233.
    feed({key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT), text("A"), key(SDL_KEYUP, SDLK_a),
          key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_LEFT),
          key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL), text("é"), key(SDL_KEYDOWN, SDLK_1)});
    window.pumpEvents();  // ends the batch: the last key typed no text
    EXPECT_EQ(take(), (std::vector<std::string>{"keyDown 65 65", "keyUp 65 65", "keyDown 13 13", "keyDown 37 0",
                                                "keyDown 67 0 ctrl", "keyDown 0 233", "keyDown 49 0"}));
}

TEST_F(WindowTest, DrawsChangedFramesIntoTheLetterboxedWindow) {
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // Resizes the real window rather than feeding an event, since pixels are read back from it;
    // pumpEvents then lets the front-end take in the new size.
    SDL_SetWindowSize(window.window(), 400, 400);
    window.pumpEvents();
    ASSERT_DOUBLE_EQ(window.viewport().offsetY, 100);
    app.stage().setColor(0x336699);
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 50, 50);
    app.stage().addChild(s);

    window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 1u);
    EXPECT_EQ(windowPixel(200, 200), 0x336699u);  // the stage, centred: rows 100..299
    // Window row 110 is stage row 10 after the offset of 100, inside the 50 x 50 red square. Once
    // the square moves to x = 100, the same pixel shows the stage colour.
    EXPECT_EQ(windowPixel(10, 110), 0xFF0000u);
    EXPECT_EQ(windowPixel(200, 50), 0x060812u);   // the bar above it
    for (int i = 0; i < 120; ++i) window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 1u);  // nothing changed, nothing drawn
    s->setX(100);
    window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 2u);
    EXPECT_EQ(windowPixel(10, 110), 0x336699u);

    // Pixel data painted in place changes nothing in the tree, but what is
    // shown changed: the next frame draws it.
    auto pixels = rt::BitmapData::create(20, 20, false, 0x00FF00);
    app.stage().addChild(std::make_shared<rt::Bitmap>(pixels));
    window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 3u);
    EXPECT_EQ(windowPixel(5, 105), 0x00FF00u);
    window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 3u);
    // Changes the pixels through the shared BitmapData, without touching the Bitmap on the stage.
    pixels->fillRect(rt::Rect{0, 0, 20, 20}, 0xFF0000FFu);
    window.frameDone(app);
    EXPECT_EQ(window.drawnFrames(), 4u);
    EXPECT_EQ(windowPixel(5, 105), 0x0000FFu);
}

// Sets DORVEL_WINDOW_RENDERER for the life of the object.
struct PresenterSetting {
    // A null value removes the variable, which selects the default presenter. The object must
    // exist before the window is opened.
    explicit PresenterSetting(const char* value) {
        if (value) ::setenv("DORVEL_WINDOW_RENDERER", value, 1);
        else ::unsetenv("DORVEL_WINDOW_RENDERER");
    }
    ~PresenterSetting() { ::unsetenv("DORVEL_WINDOW_RENDERER"); }
};

TEST(WindowPresenter, EveryPresenterShowsTheSameLetterboxedFrame) {
    using P = WindowFrontend::Presenter;
    struct Case {
        const char* setting;
        P expected;  // the dummy driver has no accelerated renderer
    } cases[] = {{nullptr, P::Surface}, {"surface", P::Surface}, {"software", P::Software}, {"opengl", P::Software}};
    // Each pass builds a new setting, app and window, so no presenter carries over to the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        PresenterSetting setting(c.setting);
        App app(windowed(), {.title = "p", .stageWidth = 200, .stageHeight = 100});
        WindowFrontend window{"p"};
        ASSERT_TRUE(window.open(app).ok());
        EXPECT_EQ(window.presenter(), c.expected);
        // A wide window: bars left and right of the stage (columns 100..299).
        SDL_SetWindowSize(window.window(), 400, 100);
        window.pumpEvents();
        app.stage().setColor(0x336699);
        auto s = std::make_shared<rt::Sprite>();
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(190, 0, 10, 10);
        app.stage().addChild(s);
        window.frameDone(app);
        EXPECT_EQ(window.drawnFrames(), 1u);
        EXPECT_EQ(window.shownPixel(50, 50), 0x060812u);
        EXPECT_EQ(window.shownPixel(150, 50), 0x336699u);
        // The square covers stage columns 190 to 199. With scale 1 and a left bar of 100 it lands
        // on window columns 290 to 299, so 295 tests the stage's right edge.
        EXPECT_EQ(window.shownPixel(295, 5), 0xFF0000u);
        EXPECT_EQ(window.shownPixel(350, 50), 0x060812u);
        window.close(app);
    }
}

TEST(WindowPresenter, AnUnknownSettingIsRefusedWithTheChoices) {
    PresenterSetting setting("vulkan");
    App app(windowed(), {.title = "p", .stageWidth = 200, .stageHeight = 100});
    WindowFrontend window{"p"};
    const auto opened = window.open(app);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("surface, opengl or software"), std::string::npos) << opened.error().message;
    // close is also called after an open that failed.
    window.close(app);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The close request does not stop anything by itself here; it marks the loop to quit, with the
    // normal exit code.
    feed({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(app.loop().quitRequested());
    EXPECT_EQ(app.exitCode(), rt::frontend::ExitOk);
}

TEST(WindowRun, AppRunsInAWindowUnderTheDummyDriver) {
    App app(windowed(), {.stageWidth = 300, .stageHeight = 500});
    // The app takes ownership below; the raw pointer is kept to inspect the front-end after the
    // run and is valid while the app holds it.
    auto* frontend = new WindowFrontend("run");
    app.setFrontend(std::unique_ptr<WindowFrontend>(frontend));
    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    // The virtual clock stops exactly at the 100 ms limit, so equality can be tested.
    EXPECT_EQ(app.loop().now(), 100);
    EXPECT_GE(frontend->drawnFrames(), 1u);
    EXPECT_EQ(frontend->window(), nullptr);  // closed at the end
}

} // namespace
