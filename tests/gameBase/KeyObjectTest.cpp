// Key flags set from real key events: SDL key presses go through the
// window front-end to the stage, where a game's handler sets the flags.

#include <gtest/gtest.h>

#include <SDL.h>

#include "gameBase/keyboard/KeyObject.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/frontend/WindowFrontend.hpp"

using gameBase::KeyObject;

namespace {

// What an arcade game writes in its key handlers.
void setKey(std::uint32_t code, bool down) {
    // The flags are static members, so a change here is seen by the whole process. A code without
    // a case is dropped.
    switch (code) {
    case KeyObject::KEY_A: KeyObject::DOWN_A = down; break;
    case KeyObject::KEY_W: KeyObject::DOWN_W = down; break;
    case KeyObject::KEY_1: KeyObject::DOWN_1 = down; break;
    case KeyObject::KEY_Space: KeyObject::DOWN_Space = down; break;
    case KeyObject::KEY_ESC: KeyObject::DOWN_ESC = down; break;
    case KeyObject::KEY_UP: KeyObject::DOWN_Up = down; break;
    case KeyObject::KEY_DOWN: KeyObject::DOWN_Down = down; break;
    case KeyObject::KEY_LEFT: KeyObject::DOWN_Left = down; break;
    case KeyObject::KEY_RIGHT: KeyObject::DOWN_Right = down; break;
    case KeyObject::KEY_SHIFT: KeyObject::DOWN_Shift = down; break;
    default: break;
    }
}

// Fills in the two fields that vary between the events of this test: the kind of event and the key
// symbol.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

} // namespace

TEST(KeyObject, FlagsFollowKeyEventsOfTheWindow) {
    // The app is never run here. The test hands events to the window itself, so nothing depends on
    // real time.
    rt::frontend::RunOptions o;
    o.virtualClock = true;
    o.runForMs = 100;
    rt::frontend::App app(o, {.title = "keys", .stageWidth = 200, .stageHeight = 100});
    rt::frontend::WindowFrontend window{"keys"};
    auto opened = window.open(app);
    // Without an open window none of the steps below can work, so the test stops here.
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The stage passes a plain Event. The cast holds because KEY_DOWN is raised with a
    // KeyboardEvent.
    app.stage().addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Callback::fromFunction([](rt::Event& e) {
                                     setKey(static_cast<rt::KeyboardEvent&>(e).keyCode, true);
                                 }));
    app.stage().addEventListener(rt::KeyboardEvent::KEY_UP, rt::Callback::fromFunction([](rt::Event& e) {
                                     setKey(static_cast<rt::KeyboardEvent&>(e).keyCode, false);
                                 }));
    // Static flags may still carry values from earlier code in the process, so they are cleared
    // before the first press.
    KeyObject::initAll();

    // One press for each case in setKey; the left shift key stands for KEY_SHIFT.
    for (SDL_Keycode sym : {SDLK_a, SDLK_w, SDLK_1, SDLK_SPACE, SDLK_ESCAPE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                            SDLK_LSHIFT})
        window.handleEvent(key(SDL_KEYDOWN, sym));
    window.pumpEvents();  // keys that type text go out at the end of the batch
    for (bool flag : {KeyObject::DOWN_A, KeyObject::DOWN_W, KeyObject::DOWN_1, KeyObject::DOWN_Space,
                      KeyObject::DOWN_ESC, KeyObject::DOWN_Up, KeyObject::DOWN_Down, KeyObject::DOWN_Left,
                      KeyObject::DOWN_Right, KeyObject::DOWN_Shift})
        EXPECT_TRUE(flag);
    // A key that was not pressed must stay up.
    EXPECT_FALSE(KeyObject::DOWN_Z);

    // A release clears its own flag alone: left goes up while right stays down. It needs no
    // pumpEvents call.
    window.handleEvent(key(SDL_KEYUP, SDLK_a));
    window.handleEvent(key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_FALSE(KeyObject::DOWN_A);
    EXPECT_FALSE(KeyObject::DOWN_Left);
    EXPECT_TRUE(KeyObject::DOWN_Right);

    // No key handler touches this flag, so it is set by hand. initAll must clear it together with
    // the keys still held down.
    KeyObject::DOWN_Mouse = true;
    KeyObject::initAll();
    for (bool flag : {KeyObject::DOWN_W, KeyObject::DOWN_Space, KeyObject::DOWN_Shift, KeyObject::DOWN_Mouse})
        EXPECT_FALSE(flag);
    window.close(app);
}
