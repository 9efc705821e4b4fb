#include "runtime/frontend/App.hpp"

#include "runtime/fs/AppFolder.hpp"
#include "runtime/fs/PrivateFiles.hpp"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "runtime/display/SceneDump.hpp"
#include "runtime/frontend/Frontends.hpp"
#include "runtime/loop/Signals.hpp"
#include "runtime/loop/Trace.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/platform/DesktopPageNavigator.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/Random.hpp"

namespace rt::frontend {

// Ticks frames at the stage's frame rate. Frame k after the rate was last
// set is due at origin + round(k * 1000 / fps), so 60 fps gives intervals of
// 17, 16, 17 ... ms and no drift. A loop that fell behind (real clock)
// skips the frames it missed instead of ticking them in a burst.
//
// After a frame that leaves nothing to do (App::frameWanted() is false) the
// ticker sleeps: it keeps its place on the frame grid but arms no timer,
// and the loop wakes it just before it next runs anything (a timer, input,
// posted work). It then arms the first frame of the grid not before that
// moment, exactly where the frame would have been had it never slept, so
// everything that moves does so on the same frames. The frames it slept
// through would have changed nothing.
class App::FrameTicker {
public:
    explicit FrameTicker(App& app) : app_(app) {}
    ~FrameTicker() { stop(); }

    void start() {
        fps_ = app_.stage().frameRate();
        origin_ = app_.loop().now();
        index_ = 0;
        arm(origin_);
    }
    void stop() {
        if (pending_) app_.loop().cancel(pending_);
        pending_ = 0;
        if (sleeping_) app_.loop().cancelWake(sleeping_);
        sleeping_ = 0;
    }
    bool asleep() const { return sleeping_ != 0; }

private:
    void arm(std::int64_t due) {
        pending_ = app_.loop().schedule(due, [this, due] {
            pending_ = 0;
            app_.tick();
            next(due);
        });
    }
    void next(std::int64_t lastDue) {
        const double fps = app_.stage().frameRate();
        if (fps != fps_) {
            fps_ = fps;
            origin_ = lastDue;
            index_ = 0;
        }
        ++index_;
        std::int64_t due = dueOf(index_);
        const std::int64_t now = app_.loop().now();
        if (due <= now) {
            index_ = static_cast<std::int64_t>(std::floor((now - origin_) * fps_ / 1000.0)) + 1;
            due = dueOf(index_);
        }
        if (!app_.sleepWhenStill() || app_.frameWanted()) arm(due);
        else sleeping_ = app_.loop().wakeBeforeNextTask([this] { wake(); });
    }
    // The frames slept through changed nothing; the next one is the first
    // that is not due before now.
    void wake() {
        sleeping_ = 0;
        const std::int64_t now = app_.loop().now();
        if (dueOf(index_) < now) {
            index_ = static_cast<std::int64_t>(std::floor((now - origin_) * fps_ / 1000.0));
            while (dueOf(index_) < now) ++index_;
        }
        arm(dueOf(index_));
    }
    std::int64_t dueOf(std::int64_t k) const { return origin_ + std::llround(k * 1000.0 / fps_); }

    App& app_;
    double fps_ = 60;
    std::int64_t origin_ = 0;
    std::int64_t index_ = 0;
    EventLoop::TimerId pending_ = 0;
    EventLoop::WakeId sleeping_ = 0;
};

App::App(RunOptions options, AppSetup setup) : options_(std::move(options)), setup_(std::move(setup)) {
    loop_ = std::make_unique<EventLoop>(options_.virtualClock ? ClockMode::Virtual : ClockMode::Real);
    EventLoop::install(loop_.get());
    // Ctrl+C and kill end the run as closing the window does. The watch
    // stays until the shutdown work is done, so that a second signal cannot
    // cut it short. SDL, started later, leaves handlers that are there.
    signals_ = std::make_unique<SignalWatch>(*loop_, std::vector<int>{SIGINT, SIGTERM}, [this](int signal) {
        trace(std::string(SignalWatch::name(signal)) + (stopping_ ? " again: stopping already" : ": stopping"));
        if (!stopping_) quit(ExitOk);
    });
    setUp_ = setUp();
    if (!setUp_) exitCode_ = ExitBadUsage;
}

App::~App() {
    stopping_ = true;
    if (frontend_ && running_) frontend_->close(*this);
    while (!shutdown_.empty()) {
        auto work = std::move(shutdown_.back());
        shutdown_.pop_back();
        if (work) work();
    }
    ticker_.reset();
    frontend_.reset();
    // Plays end before the loop that would complete them goes away.
    if (sound_ && sound::backend() == sound_) sound::setBackend(nullptr);
    if (ownsNavigator_) platform::setPageNavigator(nullptr);
    sound_.reset();
    stage_.reset();
    signals_.reset();
    loop_.reset();
}

Result<void, Error> App::setUp() {
    if (!setup_.acceptOtherArguments && !options_.rest.empty())
        return Error{"unknown argument \"" + options_.rest.front() + "\""};

    if (auto selected = options_.deviceProfile.empty() ? platform::selectFromEnvironment()
                                                       : platform::select(options_.deviceProfile);
        !selected)
        return Error{selected.error().message};

    if (!options_.inputFile.empty()) {
        auto loaded = loadInputScript(options_.inputFile);
        if (!loaded) return Error{"input script " + options_.inputFile + ": " + loaded.error().message};
        input_ = std::move(loaded).value();
    }

    if (!options_.storageDir.empty()) {
        std::error_code ec;
        storageDir_ = std::filesystem::absolute(options_.storageDir, ec);
        // The player's own folder: created 0700, or narrowed to at most
        // that; a link in its place is refused.
        const std::string made = ec ? std::string() : fs::makePrivateFolder(storageDir_);
        if (ec || !made.empty() || !std::filesystem::is_directory(storageDir_))
            return Error{"cannot use storage folder " + options_.storageDir +
                         (ec ? ": " + ec.message() : made.empty() ? "" : ": " + made)};
        fs::setStorageFolder(storageDir_);
    } else {
        storageDir_ = fs::defaultStorageFolder(setup_.title);
    }

    if (options_.seed) {
        seed_ = *options_.seed;
        Random::seed(seed_);
    } else if (options_.virtualClock) {
        seed_ = kVirtualClockSeed;
        Random::seed(seed_);
    } else {
        seed_ = Random::seedFromEntropy();
    }

    sound_ = sound::installDefaultBackend(options_.virtualClock || options_.headless);
    // Web addresses go to the desktop's opener; a headless run traces them.
    if (!platform::pageNavigator()->available()) {
        platform::setPageNavigator(std::make_shared<platform::DesktopPageNavigator>(
            options_.headless || options_.virtualClock, [](const std::string& text) { trace(text); }));
        ownsNavigator_ = true;
    }

    const auto& p = platform::profile();
    const int w = setup_.stageWidth > 0 ? setup_.stageWidth : p.stageWidth;
    const int h = setup_.stageHeight > 0 ? setup_.stageHeight : p.stageHeight;
    stage_ = std::make_shared<Stage>(w, h);
    return {};
}

void App::onShutdown(std::function<void()> work) { shutdown_.push_back(std::move(work)); }

void App::setFrontend(std::unique_ptr<Frontend> frontend) { frontend_ = std::move(frontend); }

void App::trace(const std::string& text) {
    if (tracing()) std::cerr << "frontend: " << text << '\n';
}

void App::warn(const std::string& text) { std::cerr << "frontend: " << text << '\n'; }

void App::quit(int code) {
    if (code != ExitOk || exitCode_ == ExitOk) exitCode_ = code;
    quitEarly_ = true;
    loop_->quit();
}

void App::fail(const std::string& why) {
    warn("error: " + why);
    exitCode_ = ExitFailed;
}

int App::run() {
    if (!ok()) return exitCode_;
    if (quitEarly_) return exitCode_;
    if (!frontend_) frontend_ = options_.headless ? makeHeadlessFrontend() : makeWindowFrontend(setup_.title);
    if (auto opened = frontend_->open(*this); !opened) {
        fail(opened.error().message);
        return exitCode_;
    }
    running_ = true;
    const auto& p = platform::profile();
    trace(std::string(frontend_->name()) + " " + std::to_string(stage_->stageWidth()) + "x" +
          std::to_string(stage_->stageHeight()) + ", " + (options_.virtualClock ? "virtual" : "real") +
          " clock, profile " + p.name + ", seed " + std::to_string(seed_) + ", sound " + sound_->name());

    scheduleScript();
    ticker_ = std::make_unique<FrameTicker>(*this);
    ticker_->start();
    loop_->run();
    stopping_ = true;
    ticker_->stop();
    running_ = false;
    frontend_->close(*this);
    trace("stopped at " + std::to_string(loop_->now()) + " ms after " + std::to_string(frames_) + " frames");
    return exitCode_;
}

void App::atTimeAfterFrame(std::int64_t ms, std::function<void()> work) {
    // Posting from the timer puts the work after every timer of the same
    // millisecond, the frame tick included.
    loop_->schedule(ms, [this, work = std::move(work)]() mutable { loop_->post(std::move(work)); });
}

void App::scheduleScript() {
    for (const auto& step : input_.steps) loop_->schedule(step.atMs, [this, step] { replay(step); });
    const std::int64_t end = options_.runForMs.value_or(INT64_MAX);
    for (const auto& s : options_.snapshots) {
        if (s.atMs > end) {
            warn("snapshot at " + std::to_string(s.atMs) + " ms comes after the end of the run; skipped");
            continue;
        }
        atTimeAfterFrame(s.atMs, [this, s] {
            if (auto written = writeSnapshot(s.path); !written) fail(written.error().message);
            else trace("snapshot at " + std::to_string(loop_->now()) + " ms: " + s.path);
        });
    }
    for (const auto& d : options_.sceneDumps) {
        if (d.atMs > end) {
            warn("scene dump at " + std::to_string(d.atMs) + " ms comes after the end of the run; skipped");
            continue;
        }
        atTimeAfterFrame(d.atMs, [this, d] {
            if (auto written = writeSceneDump(d.path); !written) fail(written.error().message);
            else trace("scene dump at " + std::to_string(loop_->now()) + " ms: " + d.path);
        });
    }
    if (options_.runForMs) atTimeAfterFrame(*options_.runForMs, [this] { quit(exitCode_); });
}

void App::replay(const InputStep& step) {
    switch (step.kind) {
    case InputStep::Kind::Down: stage_->pointerDown(step.x, step.y); break;
    case InputStep::Kind::Move: stage_->pointerMove(step.x, step.y); break;
    case InputStep::Kind::Up: stage_->pointerUp(step.x, step.y); break;
    case InputStep::Kind::Wheel: stage_->wheel(step.x, step.y, step.delta); break;
    }
}

void App::tick() {
    ++frames_;
    stage_->advanceFrame();
    if (frontend_) frontend_->frameDone(*this);
}

bool App::frameWanted() const { return stage_->wantsFrames() || (frontend_ && frontend_->wantsFrame()); }

bool App::framesAsleep() const { return ticker_ && ticker_->asleep(); }

bool App::sleepWhenStill() const {
    // A window on the virtual clock keeps its frames: the clock would jump
    // over the time it stands still, and to the end of the run.
    return !setup_.tickEveryFrame && (options_.headless || !options_.virtualClock);
}

BitmapDataPtr App::renderStageBitmap() {
    auto bitmap = BitmapData::create(std::max(1, stage_->stageWidth()), std::max(1, stage_->stageHeight()), false,
                                     0xFF000000u | stage_->color());
    if (cairo_surface_t* s = bitmap->surface()) {
        renderer_.renderStage(*stage_, s, 1);
        bitmap->markChanged();
    }
    return bitmap;
}

Result<void, Error> App::writeSnapshot(const std::string& path) {
    const auto saved = savePng(*renderStageBitmap(), path);
    if (!saved) return Error{"snapshot " + path + ": " + saved.error().describe()};
    return {};
}

Result<void, Error> App::writeSceneDump(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) dumpScene(*stage_, out);
    if (!out) return Error{"scene dump " + path + ": cannot write the file"};
    return {};
}

int runMain(int argc, const char* const* argv, const AppSetup& setup, const std::function<void(App&)>& build) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "Usage: " << (argc > 0 ? argv[0] : "program") << " [options]\n"
                      << runOptionsUsage()
                      << "  --help                  print this usage and exit\n"
                         "  --version               print the version and exit\n";
            return ExitOk;
        }
        if (a == "--version") {
            const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "program";
            std::cout << name << ' ' << (setup.version.empty() ? "(no version)" : setup.version) << '\n';
            return ExitOk;
        }
    }
    auto parsed = parseRunOptions(argc, argv);
    const char* program = argc > 0 ? argv[0] : "program";
    if (!parsed) {
        std::cerr << parsed.error().message << "\nUsage: " << program << " [options]\n" << runOptionsUsage();
        return ExitBadUsage;
    }
    if (!setup.acceptOtherArguments && !parsed->rest.empty()) {
        std::cerr << "unknown argument \"" << parsed->rest.front() << "\"\nUsage: " << program << " [options]\n"
                  << runOptionsUsage();
        return ExitBadUsage;
    }
    // Developer traces only when asked for, up to the end of the App's
    // shutdown; then the switch is as it was.
    struct TracingFor {
        bool before = tracing();
        explicit TracingFor(bool on) { setTracing(on); }
        ~TracingFor() { setTracing(before); }
    } tracingForRun(parsed->verbose);
    App app(std::move(parsed).value(), setup);
    if (!app.ok()) {
        std::cerr << app.setUpResult().error().message << '\n';
        return app.exitCode();
    }
    build(app);
    return app.run();
}

} // namespace rt::frontend
