#include "runtime/frontend/WindowFrontend.hpp"

#include <SDL_syswm.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "runtime/frontend/Frontends.hpp"
#include "runtime/frontend/SdlKeys.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt::frontend {

namespace {

enum PointerKind { kMove, kDown, kUp };

// The bars beside a letterboxed stage: a very dark blue rather than pure
// black, which reads as part of the screen on most themes.
constexpr Uint8 kBarR = 6, kBarG = 8, kBarB = 18;

// Keys whose press is followed by a text event with the character typed:
// space, letters, digits, the keypad and punctuation.
bool typesText(std::uint32_t keyCode) {
    return keyCode == 32 || (keyCode >= 48 && keyCode <= 57) || (keyCode >= 65 && keyCode <= 90) ||
           (keyCode >= 96 && keyCode <= 111 && keyCode != 108) || (keyCode >= 186 && keyCode <= 222);
}

Error sdlError(const char* what) { return Error{std::string(what) + ": " + SDL_GetError()}; }

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

} // namespace

WindowFrontend::WindowFrontend(std::string title) : title_(std::move(title)) {}

WindowFrontend::~WindowFrontend() {
    if (app_) close(*app_);
}

Result<WindowFrontend::Presenter, Error> WindowFrontend::presenterFromEnvironment() {
    const char* v = std::getenv("DORVEL_WINDOW_RENDERER");
    const std::string_view name = v ? v : "";
    if (name.empty() || name == "surface") return Presenter::Surface;
    if (name == "opengl") return Presenter::Accelerated;
    if (name == "software") return Presenter::Software;
    return Error{"DORVEL_WINDOW_RENDERER is \"" + std::string(name) + "\"; it takes surface, opengl or software"};
}

bool WindowFrontend::openRenderer(Uint32 flags) {
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    return renderer_ != nullptr;
}

Result<void, Error> WindowFrontend::open(App& app) {
    app_ = &app;
    auto chosen = presenterFromEnvironment();
    if (!chosen) return chosen.error();
    presenter_ = *chosen;
    // SDL would back the window surface (which its software renderer draws
    // into too) with an OpenGL texture, and with no GPU load Mesa's software
    // rasteriser and its threads; the frame is drawn on the CPU already, so
    // it goes to the display directly.
    if (presenter_ != Presenter::Accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdlError("cannot start the video system");
    videoInit_ = true;

    Stage& stage = app.stage();
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = SDL_Rect{0, 0, mode.w, mode.h};
    }
    const Size size = windowSizeFor(stage.stageWidth(), stage.stageHeight(), usable.w, usable.h);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return sdlError("cannot open a window");
    // The window surface needs no renderer; when the video driver offers
    // none, an SDL renderer draws instead (and the software one when the
    // accelerated one cannot be had).
    if (presenter_ == Presenter::Surface && !SDL_GetWindowSurface(window_)) presenter_ = Presenter::Accelerated;
    if (presenter_ == Presenter::Accelerated && !openRenderer(SDL_RENDERER_ACCELERATED)) presenter_ = Presenter::Software;
    if (presenter_ == Presenter::Software && !openRenderer(SDL_RENDERER_SOFTWARE))
        return sdlError("cannot draw into the window");

    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_StartTextInput();

    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    refit(w, h);
    std::string drawing = "the window surface";
    if (renderer_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        drawing = info.name ? info.name : "an unknown renderer";
    }
    App::trace("window " + sizeText(w, h) + " on a usable desktop of " + sizeText(usable.w, usable.h) +
               ", stage scale " + std::to_string(view_.scale) + ", drawing with " + drawing);
    watchDisplayConnection();
    if (!connectionWatch_) schedulePump();
    // Every event that enters SDL's queue wakes the loop, and one queued
    // by another thread comes to the loop directly; before the loop waits,
    // SDL reads what the display connection delivered already (into Xlib's
    // queue, where the descriptor shows nothing) and sends what it has
    // buffered.
    sdlWake_ = life_.watch();
    wakeLoop_ = &app.loop();
    loopThread_ = std::this_thread::get_id();
    if (!SDL_GetEventFilter(&previousFilter_, &previousFilterData_)) previousFilter_ = nullptr;
    SDL_SetEventFilter(&WindowFrontend::onQueued, this);
    eventFilter_ = true;
    beforeWait_ = app.loop().checkBeforeWait([] { SDL_PumpEvents(); });
    return {};
}

int WindowFrontend::onQueued(void* self, SDL_Event* event) {
    auto* window = static_cast<WindowFrontend*>(self);
#if SDL_VERSION_ATLEAST(2, 0, 18)
    // SDL_PollEvent queues this marker each time it reads the connection;
    // waking for it would have the loop poll for ever.
    if (event->type == SDL_POLLSENTINEL) return 1;
#endif
    if (std::this_thread::get_id() != window->loopThread_) {
        // SDL queues the event only after its filter has returned: a loop
        // woken from here could look before it is there and sleep on. It
        // goes to the loop itself instead, and SDL drops it.
        window->wakeLoop_->postFromAnyThread([window, copy = *event, life = window->sdlWake_] {
            if (!life) return;
            window->handleEvent(copy);
            window->flushPendingKey();
        });
        return 0;
    }
    // On the loop's thread the event is queued before the loop can look.
    if (!window->wakePosted_.exchange(true))
        window->wakeLoop_->post([window, life = window->sdlWake_] {
            if (!life) return;
            window->wakePosted_ = false;
            window->pumpEvents();
        });
    return 1;
}

void WindowFrontend::watchDisplayConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    const int fd = ConnectionNumber(info.info.x11.display);
    connectionWatch_ = app_->loop().watchFd(fd, POLLIN, [this](int, short) { pumpEvents(); });
#endif
}

void WindowFrontend::close(App& app) {
    (void)app;
    if (window_) App::trace("window drew " + std::to_string(drawn_) + " frames");
    if (eventFilter_) SDL_SetEventFilter(previousFilter_, previousFilterData_);
    eventFilter_ = false;
    life_.renew();
    if (beforeWait_ && app_) app_->loop().cancelCheck(beforeWait_);
    beforeWait_ = 0;
    if (pump_ && app_) app_->loop().cancel(pump_);
    pump_ = 0;
    if (connectionWatch_ && app_) app_->loop().unwatchFd(connectionWatch_);
    connectionWatch_ = 0;
    if (frameView_) SDL_FreeSurface(frameView_);
    frameView_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    arrow_ = hand_ = nullptr;
    frame_.reset();
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
    app_ = nullptr;
}

void WindowFrontend::schedulePump() {
    pump_ = app_->loop().callLater(kPumpMs, [this] {
        pump_ = 0;
        pumpEvents();
        if (app_ && window_) schedulePump();
    });
}

void WindowFrontend::refit(int windowWidth, int windowHeight) {
    if (!app_ || !window_) return;
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    Stage& stage = app_->stage();
    // Drawable pixels per window unit (above 1 on high-density screens).
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    double density = 1;
    if (renderer_) {
        if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0) pw = 0;
    } else {
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    }
    if (ww > 0 && pw > 0) density = double(pw) / ww;

    if (stage.scaleMode() == "noScale") {
        stage.setStageSize(windowWidth_, windowHeight_);
        view_ = Viewport::unscaled(windowWidth_, windowHeight_);
        pixelView_ = Viewport::unscaled(int(std::lround(windowWidth_ * density)), int(std::lround(windowHeight_ * density)));
        pixelView_.scale = density;
    } else {
        view_ = Viewport::fit(stage.stageWidth(), stage.stageHeight(), windowWidth_, windowHeight_);
        pixelView_ = Viewport::fit(stage.stageWidth(), stage.stageHeight(), int(std::lround(windowWidth_ * density)),
                                   int(std::lround(windowHeight_ * density)));
    }
    fittedStageWidth_ = stage.stageWidth();
    fittedStageHeight_ = stage.stageHeight();

    const int fw = std::max(1, pixelView_.contentWidth), fh = std::max(1, pixelView_.contentHeight);
    if (!frame_ || cairo_image_surface_get_width(frame_.get()) != fw ||
        cairo_image_surface_get_height(frame_.get()) != fh) {
        frame_ = makeImageSurface(fw, fh);
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (frameView_) SDL_FreeSurface(frameView_);
        frameView_ = nullptr;
        // cairo's ARGB32 is a native-endian 32-bit word, which is SDL's
        // ARGB8888; the stage's opaque background makes premultiplying moot.
        if (renderer_) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
            if (!texture_) app_->fail(sdlError("cannot make the window's texture").message);
        } else {
            frameView_ = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(frame_.get()), fw, fh, 32,
                                                            cairo_image_surface_get_stride(frame_.get()),
                                                            SDL_PIXELFORMAT_ARGB8888);
            if (frameView_) SDL_SetSurfaceBlendMode(frameView_, SDL_BLENDMODE_NONE);
            else app_->fail(sdlError("cannot show the frame in the window").message);
        }
    }
    dirty_ = true;
}

void WindowFrontend::frameDone(App& app) {
    if (!window_) return;
    Stage& stage = app.stage();
    if (stage.stageWidth() != fittedStageWidth_ || stage.stageHeight() != fittedStageHeight_)
        refit(windowWidth_, windowHeight_);
    const bool drawing = dirty_ || stage.sceneRevision() != lastRevision_ || app.renderer().stagePixelsChanged();
    if (drawing) draw();
    updateCursor();
    // Events the display connection delivered while the frame was shown
    // wait in SDL's queue, where watching the connection does not see them.
    // What they change is for the next frame.
    const std::uint64_t before = handled_;
    if (drawing && connectionWatch_) pumpEvents();
    inputAfterFrame_ = handled_ != before;
}

void WindowFrontend::draw() {
    if ((!texture_ && !frameView_) || !frame_) return;
    Stage& stage = app_->stage();
    lastRevision_ = stage.sceneRevision();
    app_->renderer().renderStage(stage, frame_.get(), pixelView_.scale);
    cairo_surface_flush(frame_.get());
    if (texture_)
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame_.get()),
                          cairo_image_surface_get_stride(frame_.get()));
    dirty_ = false;
    ++drawn_;
    present();
}

std::uint32_t WindowFrontend::shownPixel(int x, int y) {
    std::uint32_t p = 0;
    if (renderer_) {
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p & 0xFFFFFF;
    }
    SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!one) return 0;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(s, &r, one, nullptr);
    p = *static_cast<std::uint32_t*>(one->pixels);
    SDL_FreeSurface(one);
    return p & 0xFFFFFF;
}

void WindowFrontend::present() {
    if (!renderer_) {
        // The window surface lasts until the window's size changes; asking
        // again each time is cheap and follows a resize.
        SDL_Surface* target = window_ ? SDL_GetWindowSurface(window_) : nullptr;
        if (!target) return;
        const SDL_Rect dst{int(pixelView_.offsetX), int(pixelView_.offsetY), pixelView_.contentWidth,
                           pixelView_.contentHeight};
        const Uint32 bar = SDL_MapRGB(target->format, kBarR, kBarG, kBarB);
        // Only the bars beside the frame are filled; the frame covers the rest.
        const SDL_Rect bars[] = {{0, 0, target->w, dst.y},
                                 {0, dst.y + dst.h, target->w, target->h - dst.y - dst.h},
                                 {0, dst.y, dst.x, dst.h},
                                 {dst.x + dst.w, dst.y, target->w - dst.x - dst.w, dst.h}};
        for (const SDL_Rect& b : bars)
            if (b.w > 0 && b.h > 0) SDL_FillRect(target, &b, bar);
        if (frameView_) {
            SDL_Rect at = dst;
            SDL_BlitSurface(frameView_, nullptr, target, &at);
        }
        SDL_UpdateWindowSurface(window_);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, kBarR, kBarG, kBarB, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        const SDL_Rect dst{int(pixelView_.offsetX), int(pixelView_.offsetY), pixelView_.contentWidth,
                           pixelView_.contentHeight};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

void WindowFrontend::updateCursor() {
    const bool hand = app_->stage().wantsHandCursor();
    if (hand == handShown_) return;
    handShown_ = hand;
    if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

void WindowFrontend::pumpEvents() {
    SDL_Event e;
    while (app_ && SDL_PollEvent(&e)) handleEvent(e);
    flushPendingKey();
}

void WindowFrontend::pointerAt(double wx, double wy, Modifiers m, int kind) {
    const Point p = view_.toStage(wx, wy);
    Stage& stage = app_->stage();
    switch (kind) {
    case kMove: stage.pointerMove(p.x, p.y, m); break;
    case kDown: stage.pointerDown(p.x, p.y, m); break;
    default: stage.pointerUp(p.x, p.y, m); break;
    }
}

void WindowFrontend::keyDown(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m) {
    if (keyCode) charOfKey_[keyCode] = charCode;
    app_->stage().keyDown(keyCode, charCode, m);
}

void WindowFrontend::flushPendingKey() {
    if (!pendingKey_ || !app_) return;
    const PendingKey k = *pendingKey_;
    pendingKey_.reset();
    keyDown(k.keyCode, k.fallbackChar, k.modifiers);
}

void WindowFrontend::handleEvent(const SDL_Event& e) {
    if (!app_) return;
    ++handled_;
    Stage& stage = app_->stage();
    // A key press is held back until the text it types (the next event, when
    // it types any) is known, so that keyDown carries its character.
    if (pendingKey_ && e.type != SDL_TEXTINPUT) flushPendingKey();
    switch (e.type) {
    case SDL_QUIT:
        App::trace("window closed");
        app_->quit(ExitOk);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            App::trace("window closed");
            app_->quit(ExitOk);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            refit(e.window.data1, e.window.data2);
            App::trace("window resized to " + sizeText(windowWidth_, windowHeight_) + ", stage scale " +
                       std::to_string(view_.scale));
            break;
        case SDL_WINDOWEVENT_EXPOSED: present(); break;
        case SDL_WINDOWEVENT_LEAVE: stage.pointerLeave(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            Event a(Event::ACTIVATE);
            stage.dispatchEvent(a);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            Event d(Event::DEACTIVATE);
            stage.dispatchEvent(d);
            break;
        }
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointerAt(e.motion.x, e.motion.y, modifiersOf(SDL_GetModState()), kMove);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointerAt(e.button.x, e.button.y, modifiersOf(SDL_GetModState()),
                      e.type == SDL_MOUSEBUTTONDOWN ? kDown : kUp);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (steps == 0) break;
        const Point p = view_.toStage(e.wheel.mouseX, e.wheel.mouseY);
        stage.wheel(p.x, p.y, steps, modifiersOf(SDL_GetModState()));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Point p = view_.toStage(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
        const int id = int(e.tfinger.fingerId & 0x7FFFFFFF);
        if (e.type == SDL_FINGERDOWN) stage.touchBegin(id, p.x, p.y);
        else if (e.type == SDL_FINGERMOTION) stage.touchMove(id, p.x, p.y);
        else stage.touchEnd(id, p.x, p.y);
        break;
    }
    case SDL_KEYDOWN: {
        const std::uint32_t code = runtimeKeyCode(e.key.keysym.sym);
        const Modifiers m = modifiersOf(e.key.keysym.mod);
        const std::uint32_t control = controlCharCode(e.key.keysym.sym);
        // Keys that type no text go out at once; with Ctrl or a control
        // character no text event follows either.
        if (control || m.ctrl || m.command || !typesText(code))
            keyDown(code, control, m);
        else
            pendingKey_ = PendingKey{code, 0, m};
        break;
    }
    case SDL_TEXTINPUT: {
        const std::u32string chars = utf8::decode(e.text.text);
        std::size_t i = 0;
        if (pendingKey_ && !chars.empty()) {
            PendingKey k = *pendingKey_;
            pendingKey_.reset();
            keyDown(k.keyCode, chars[0], k.modifiers);
            i = 1;
        }
        // Text that no key press announced (an input method): one keyDown
        // per character, without a key code.
        for (; i < chars.size(); ++i) keyDown(0, chars[i], modifiersOf(SDL_GetModState()));
        break;
    }
    case SDL_KEYUP: {
        const std::uint32_t code = runtimeKeyCode(e.key.keysym.sym);
        std::uint32_t ch = controlCharCode(e.key.keysym.sym);
        if (auto it = charOfKey_.find(code); it != charOfKey_.end()) ch = it->second;
        stage.keyUp(code, ch, modifiersOf(e.key.keysym.mod));
        break;
    }
    default: break;
    }
}

std::unique_ptr<Frontend> makeWindowFrontend(const std::string& title) {
    return std::make_unique<WindowFrontend>(title);
}

} // namespace rt::frontend
