#pragma once
// One run of a program on the runtime, set up from the launcher flags
// (RunOptions.hpp): the loop (virtual clock with --virtual-clock), the
// device profile, the random seed, the sound backend, the storage folder,
// the stage, and a front-end that shows it (a window, or nothing with
// --headless).
//
// run() drives "enterFrame" at the stage's frame rate, replays --input,
// writes --snapshot PNGs and --dump-scene texts at their application times,
// and returns after --run-for milliseconds (or quit()). Within one
// millisecond things happen in this order: scripted input, the frame tick,
// then snapshots and scene dumps, then the end of --run-for; so a snapshot
// at T shows the frame of T with the input of T.
//
//   rt::frontend::App app(options, {.stageWidth = 768, .stageHeight = 1280});
//   if (!app.ok()) return app.exitCode();
//   app.stage().addChild(scene);
//   return app.run();
//
// Trace output goes to stderr, one line each, starting "frontend: ", while
// tracing is on; runMain turns it off unless --verbose is given. SIGINT and
// SIGTERM end the run as quit() does (exit status 0 unless a failure was
// noted), also while the loop waits for nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/frontend/InputScript.hpp"
#include "runtime/frontend/RunOptions.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "runtime/sound/SoundBackend.hpp"

namespace rt {
class SignalWatch;
}

namespace rt::frontend {

class App;

// What shows the stage. App calls open() once before the loop runs,
// frameDone() after every frame tick, and close() once at the end.
class Frontend {
public:
    virtual ~Frontend() = default;
    virtual const char* name() const = 0;
    // Fails when it cannot open.
    virtual Result<void, Error> open(App& app) = 0;
    virtual void frameDone(App& app) = 0;
    virtual void close(App& app) { (void)app; }
    // Whether the next frame has work here even if nothing else happens
    // before it (input taken during the last frame, a frame still to show).
    virtual bool wantsFrame() const { return false; }
};

// Exit codes of a run.
enum ExitCode : int {
    ExitOk = 0,
    ExitFailed = 1,    // something went wrong while running (a window, a file)
    ExitBadUsage = 2,  // bad flags or settings; nothing ran
};

struct AppSetup {
    std::string title = "DorvelCat";
    // What --version prints after the command's name ("dorvelcat 0.1.0").
    std::string version;
    // The stage's size; 0: the device profile's stage size.
    int stageWidth = 0;
    int stageHeight = 0;
    // Arguments that no flag knows (RunOptions::rest) are an error unless
    // the program reads them itself.
    bool acceptOtherArguments = false;
    // Ticks every frame, also while nothing can change; by default the
    // frame ticker sleeps then (see frames()), except in a window on the
    // virtual clock.
    bool tickEveryFrame = false;
};

class App {
public:
    // The seed of --virtual-clock runs without --seed, so that they repeat.
    static constexpr std::uint64_t kVirtualClockSeed = 1;

    explicit App(RunOptions options, AppSetup setup = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Failed when the options could not be honoured (unknown device
    // profile, unreadable input script, unusable storage folder ...); its
    // error says why, exitCode() is ExitBadUsage and run() does nothing.
    const Result<void, Error>& setUpResult() const { return setUp_; }
    bool ok() const { return setUp_.ok(); }
    int exitCode() const { return exitCode_; }

    const RunOptions& options() const { return options_; }
    const AppSetup& setup() const { return setup_; }
    EventLoop& loop() { return *loop_; }
    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stageHandle() const { return stage_; }
    Renderer& renderer() { return renderer_; }
    const platform::DeviceProfile& profile() const { return platform::profile(); }
    // --storage-dir (created when missing), else the user's data folder
    // for the application (not created here).
    const std::filesystem::path& storageDir() const { return storageDir_; }
    std::uint64_t seed() const { return seed_; }
    const std::shared_ptr<SoundBackend>& soundBackend() const { return sound_; }
    // Frames ticked so far. A still screen ticks none: after a frame that
    // leaves nothing to do the ticker sleeps until the loop runs something
    // else, and then ticks on the same frame grid as before.
    std::uint64_t frames() const { return frames_; }
    // Whether the next frame has work even if nothing else happens before
    // it: the stage's (Stage::wantsFrames) or the front-end's.
    bool frameWanted() const;
    // Whether the frame ticker sleeps now.
    bool framesAsleep() const;

    // The front-end run() uses; without one it makes the window or, with
    // --headless, the headless front-end.
    void setFrontend(std::unique_ptr<Frontend> frontend);
    Frontend* frontend() const { return frontend_.get(); }

    // Opens the front-end and runs the loop until --run-for has passed or
    // quit() is called. Returns the exit code.
    int run();
    // Work for the end of the program: run once, in the reverse order of
    // registration, when the App goes, before the front-end, the stage,
    // the sound and the loop are released. What the program put on the
    // stage is released here while the runtime still exists.
    void onShutdown(std::function<void()> work);

    // Ends the run after the work under way (also before run()).
    void quit(int code = ExitOk);
    // Notes a failure (the run goes on, but ends with ExitFailed).
    void fail(const std::string& why);

    // The stage drawn at 1:1 into an opaque bitmap of its size.
    BitmapDataPtr renderStageBitmap();
    // Writes the PNG of renderStageBitmap().
    Result<void, Error> writeSnapshot(const std::string& path);
    // Writes the scene dump of the stage.
    Result<void, Error> writeSceneDump(const std::string& path);

    // One line on stderr, "frontend: <text>", while tracing is on
    // (runtime/loop/Trace.hpp).
    static void trace(const std::string& text);
    // The same line for something that went wrong, also without tracing.
    static void warn(const std::string& text);

private:
    class FrameTicker;
    bool ownsNavigator_ = false;
    Result<void, Error> setUp();
    void scheduleScript();
    void atTimeAfterFrame(std::int64_t ms, std::function<void()> work);
    void replay(const InputStep& step);
    void tick();
    bool sleepWhenStill() const;

    RunOptions options_;
    AppSetup setup_;
    Result<void, Error> setUp_;
    int exitCode_ = ExitOk;
    bool quitEarly_ = false;
    bool running_ = false;
    bool stopping_ = false; // the loop has ended; the shutdown work runs
    std::unique_ptr<EventLoop> loop_;
    std::unique_ptr<SignalWatch> signals_;
    std::shared_ptr<SoundBackend> sound_;
    std::shared_ptr<Stage> stage_;
    Renderer renderer_;
    std::unique_ptr<FrameTicker> ticker_;
    std::unique_ptr<Frontend> frontend_;
    InputScript input_;
    std::filesystem::path storageDir_;
    std::uint64_t seed_ = 0;
    std::uint64_t frames_ = 0;
    std::vector<std::function<void()>> shutdown_;
};

// The main() of a program on the runtime: parses the flags (--help prints
// them), makes the App, lets `build` fill the stage, and runs. Errors go to
// stderr with exit code ExitBadUsage. `build` may call app.quit(code) to
// stop before anything runs.
int runMain(int argc, const char* const* argv, const AppSetup& setup, const std::function<void(App&)>& build);

} // namespace rt::frontend
