// The window's loop on a virtual X server of the test's own, on the real
// clock: a still screen waits in one place, and that wait ends for a timer,
// for an X event (also one that Xlib has read into its queue already, where
// the connection shows nothing) and for an event queued in SDL's own queue
// from another thread. A watchdog thread ends a run that would sleep on;
// nothing here depends on how fast the machine is.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/display/Sprite.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/frontend/WindowFrontend.hpp"
#include "runtime/loop/Timer.hpp"
#include "support/VirtualDisplay.hpp"

// Last: Xlib's macros (None, Status, ...) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using rt::frontend::App;
using rt::frontend::WindowFrontend;

// SDL on the virtual display for one test.
class VideoOn {
public:
    explicit VideoOn(const std::string& display) {
        if (const char* d = std::getenv("DISPLAY")) oldDisplay_ = d;
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = v;
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~VideoOn() {
        restore("DISPLAY", oldDisplay_);
        restore("SDL_VIDEODRIVER", oldDriver_);
    }

private:
    static void restore(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    std::string oldDisplay_, oldDriver_;
};

class WindowWake : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.available()) GTEST_SKIP() << display.why();
        video = std::make_unique<VideoOn>(display.display());
        rt::frontend::RunOptions o; // real clock, in a window, until quit()
        app = std::make_unique<App>(o, rt::frontend::AppSetup{.title = "wake", .stageWidth = 200, .stageHeight = 200});
        ASSERT_TRUE(app->ok());
        auto back = std::make_shared<rt::Sprite>();
        back->graphics().beginFill(0x336699);
        back->graphics().drawRect(0, 0, 200, 200);
        app->stage().addChild(back);
        // Every wait of the loop passes here first.
        app->loop().checkBeforeWait([this] {
            ++waits;
            std::lock_guard<std::mutex> lock(mutex);
            waiting = true;
            changed.notify_all();
        });
    }
    void TearDown() override {
        if (watchdog.joinable()) watchdog.join();
        if (helper.joinable()) helper.join();
        if (app) app->stage().removeChildren();
        app.reset();
        video.reset();
    }

    // Runs the app; a run still going after 30 s is ended and fails.
    int run() {
        watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_for(lock, std::chrono::seconds(30), [this] { return ended; })) {
                timedOut = true;
                app->loop().postFromAnyThread([this] { app->quit(rt::frontend::ExitFailed); });
            }
        });
        const int code = app->run();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            changed.notify_all();
        }
        return code;
    }
    // On the loop: `work` runs on another thread once the loop waits again.
    void whenWaiting(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting = false;
        }
        helper = std::thread([this, work = std::move(work)] {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return waiting || ended; });
            }
            work();
        });
    }
    WindowFrontend& window() { return *static_cast<WindowFrontend*>(app->frontend()); }

    // One server for the process, started by the first test that runs.
    static testsupport::VirtualDisplay& virtualDisplay() {
        static testsupport::VirtualDisplay d;
        return d;
    }
    testsupport::VirtualDisplay& display = virtualDisplay();
    std::unique_ptr<VideoOn> video;
    std::unique_ptr<App> app;
    std::atomic<int> waits{0};
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false, ended = false;
    std::atomic<bool> timedOut{false};
    std::thread watchdog, helper;
};

TEST_F(WindowWake, TimersFireOnAStillScreenWhileFramesSleep) {
    // Ticks that change nothing: each wakes the loop for itself (and at most
    // a frame or two). A loop kept awake by anything else ticks its frames
    // at 60 a second through the timer's second.
    rt::Timer timer(100, 10, &app->loop());
    bool complete = false;
    std::uint64_t framesBefore = 0, framesDuring = 0;
    timer.addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Callback::fromFunction([&](rt::Event&) {
                               complete = true;
                               framesDuring = app->frames() - framesBefore;
                               app->quit();
                           }));
    app->loop().callLater(300, [&] {
        framesBefore = app->frames();
        timer.start();
    });
    EXPECT_EQ(run(), rt::frontend::ExitOk);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(complete);
    EXPECT_EQ(timer.currentCount(), 10);
    EXPECT_LE(framesDuring, 30u);
}

TEST_F(WindowWake, AnEventQueuedInSdlFromAnotherThreadWakesAStillScreen) {
    app->loop().callLater(300, [&] {
        whenWaiting([] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
    });
    EXPECT_EQ(run(), rt::frontend::ExitOk);
    EXPECT_FALSE(timedOut) << "the quit event waited in SDL's queue";
}

TEST_F(WindowWake, AnXEventAlreadyReadIntoXlibsQueueIsTakenBeforeTheLoopWaits) {
    // The window manager's close request, sent by another client; the
    // window's own connection then reads it into Xlib's queue (XSync), so
    // the descriptor the loop watches has nothing left to read.
    app->loop().callLater(300, [&] {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window().window(), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* own = info.info.x11.display;
        Display* other = XOpenDisplay(display.display().c_str());
        ASSERT_NE(other, nullptr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = info.info.x11.window;
        e.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(other, info.info.x11.window, False, NoEventMask, &e);
        XSync(other, False);
        XCloseDisplay(other);
        XSync(own, False);
        EXPECT_GT(XPending(own), 0) << "the close request should wait in Xlib's queue";
    });
    EXPECT_EQ(run(), rt::frontend::ExitOk);
    EXPECT_FALSE(timedOut) << "the close request waited in Xlib's queue";
}

} // namespace
