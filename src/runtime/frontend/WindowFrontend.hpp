#pragma once
// The window front-end, over SDL2. A resizable window sized to fit the
// desktop's usable area with the stage's aspect; the stage is drawn at the
// window's pixel density, scaled to fit and centred (bars on the spare
// sides), and uploaded through a streaming texture only on frames in which
// something shown changed: the stage's scene revision moved, pixel data
// shown in the last frame was painted, or the window was refitted. A screen
// where nothing changes costs no drawing. With the stage's scaleMode "noScale" the stage takes
// the window's size instead and is drawn at 1:1.
//
// Input goes to the stage's entry points in stage coordinates: mouse
// (left button, move, wheel), touch (finger events; the mouse events SDL
// derives from touches are ignored) and keyboard (key codes of the runtime,
// with the character of the text the key typed). Leaving the window sends
// the pointer away; focus changes dispatch "activate" / "deactivate" on
// the stage; closing the window ends the run.
//
// How frames reach the window is chosen when it opens: by default the
// window's own surface (the finished frame is copied into it; no GPU
// driver, no driver threads), else an SDL renderer with a streaming texture.
// The environment setting DORVEL_WINDOW_RENDERER overrides the choice:
// "surface", "opengl" (SDL's accelerated renderer, whichever it picks) or
// "software" (SDL's software renderer).
//
// SDL events are taken when the display connection has something to read
// (watched by the App's loop), when anything enters SDL's own queue (SDL's
// event filter wakes the loop; an event that another thread queues goes
// to the loop directly), after every
// frame, and, on video drivers whose connection cannot be watched, every
// few milliseconds by a timer. Before the loop waits, SDL reads what Xlib
// has queued already and flushes its requests, so the one wait of the
// loop (for the next timer, the next frame, the connection and SDL's queue)
// misses nothing. Between input and changes on the stage the process
// sleeps: the App's frame ticker stops on a still screen, and nothing else
// wakes it. Signals reach the App through its own watch, not SDL's.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "runtime/frontend/App.hpp"
#include "runtime/frontend/Viewport.hpp"
#include "runtime/render/CairoHandles.hpp"

namespace rt::frontend {

class WindowFrontend : public Frontend {
public:
    // How often SDL events are taken when the display connection cannot be
    // watched, in milliseconds: once a frame at 60 frames a second.
    static constexpr int kPumpMs = 16;

    // How frames reach the window.
    enum class Presenter { Surface, Accelerated, Software };
    // The presenter DORVEL_WINDOW_RENDERER names (the window surface when it
    // is unset); an unknown value is an error.
    static Result<Presenter, Error> presenterFromEnvironment();

    explicit WindowFrontend(std::string title);
    ~WindowFrontend() override;

    const char* name() const override { return "window"; }
    Result<void, Error> open(App& app) override;
    void frameDone(App& app) override;
    void close(App& app) override;
    // After input taken while the last frame was shown, or a refit that
    // still has to be drawn.
    bool wantsFrame() const override { return dirty_ || inputAfterFrame_; }

    // Takes every pending SDL event.
    void pumpEvents();
    void handleEvent(const SDL_Event& e);

    // Where the stage lies in window units (what input maps through).
    const Viewport& viewport() const { return view_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    Presenter presenter() const { return presenter_; }
    // The pixel last shown at (x, y) of the window, as 0xRRGGBB.
    std::uint32_t shownPixel(int x, int y);
    // Frames drawn and uploaded so far.
    std::uint64_t drawnFrames() const { return drawn_; }

private:
    struct PendingKey {
        std::uint32_t keyCode = 0;
        std::uint32_t fallbackChar = 0;
        Modifiers modifiers;
    };
    void refit(int windowWidth, int windowHeight);
    void draw();
    void present();
    void schedulePump();
    void watchDisplayConnection();
    bool openRenderer(Uint32 flags);
    // SDL's event filter: runs on the thread that queues the event.
    static int SDLCALL onQueued(void* self, SDL_Event* event);
    void updateCursor();
    void pointerAt(double wx, double wy, Modifiers m, int kind);
    void keyDown(std::uint32_t keyCode, std::uint32_t charCode, Modifiers m);
    void flushPendingKey();

    std::string title_;
    App* app_ = nullptr;
    bool videoInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Presenter presenter_ = Presenter::Surface;
    SurfacePtr frame_;
    SDL_Surface* frameView_ = nullptr;  // frame_'s pixels seen by SDL (surface presenter)
    Viewport view_;       // window units
    Viewport pixelView_;  // drawable pixels
    int windowWidth_ = 0, windowHeight_ = 0;
    int fittedStageWidth_ = 0, fittedStageHeight_ = 0;
    bool dirty_ = true;
    bool inputAfterFrame_ = false;
    std::uint64_t handled_ = 0;  // SDL events handled so far
    std::uint64_t lastRevision_ = 0;
    std::uint64_t drawn_ = 0;
    EventLoop::TimerId pump_ = 0;
    EventLoop::WatchId connectionWatch_ = 0;
    EventLoop::CheckId beforeWait_ = 0;
    bool eventFilter_ = false;
    SDL_EventFilter previousFilter_ = nullptr;
    void* previousFilterData_ = nullptr;
    std::thread::id loopThread_;
    std::atomic<bool> wakePosted_{false};
    LifeToken life_;
    LifeToken::Watch sdlWake_; // of life_, read by the event watch
    EventLoop* wakeLoop_ = nullptr;
    std::optional<PendingKey> pendingKey_;
    std::map<std::uint32_t, std::uint32_t> charOfKey_;  // for keyUp
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
};

} // namespace rt::frontend
