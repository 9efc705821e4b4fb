/*
 * Runs whole applications without a window and checks set-up, frame timing, scripted input,
 * snapshots, quitting and the command line entry. A test fills in run options, builds an App,
 * which does its set-up in the constructor, adds content to its stage and calls run(). Time comes
 * from a virtual clock, so exact milliseconds and image bytes can be expected. Files pass through
 * a temporary folder owned by the fixture, where the tests write input and read back what the run
 * produced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/frontend/Frontends.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/sound/SoundBackend.hpp"

namespace {

namespace fs = std::filesystem;
using rt::frontend::App;
using rt::frontend::RunOptions;

// Common options for the tests: no window, and a clock that doesn't follow real time, so a run of
// 1000 ms need not take a second. The argument is the length of the run in milliseconds.
RunOptions headless(std::int64_t runFor) {
    RunOptions o;
    o.headless = true;
    o.virtualClock = true;
    o.runForMs = runFor;
    return o;
}

// Reads in binary mode, since snapshots are compared byte by byte. A file that can't be opened
// gives an empty string, so callers that compare two files must also check that they aren't empty.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh folder for a test's files, removed afterwards.
class AppTest : public ::testing::Test {
protected:
    // The process id and the test's name keep test programs running at the same time out of each
    // other's folders. Anything left under that name is deleted first.
    AppTest() {
        dir = fs::temp_directory_path() /
              ("frontend-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Selects the desktop platform again, so a test that ran with a device profile doesn't pass
    // its choice on to the next one.
    ~AppTest() override {
        fs::remove_all(dir);
        (void)rt::platform::select("desktop");
    }
public:
    // Public, unlike the folder itself, because the free function runScene takes the fixture as an
    // argument and needs both helpers.
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right after.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

protected:
    fs::path dir;
};

// The rectangle is drawn at the sprite's own origin and the sprite is then moved, so x and y alone
// give its place in the parent. The parent holds a reference as well, so the result may be
// ignored.
std::shared_ptr<rt::Sprite> box(rt::DisplayObjectContainer& parent, const std::string& name, std::uint32_t rgb,
                                double x, double y, double w, double h) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->setX(x);
    s->setY(y);
    parent.addChild(s);
    return s;
}

TEST_F(AppTest, SettingsThatCannotBeHonouredStopBeforeAnythingRuns) {
    write("bad-input.txt", "100 jump 1 2\n");
    write("plain-file", "x");
    // One setting to spoil and a piece of text the error must contain. For the unknown profile
    // that is the name of a valid one, so the message has to list the choices.
    struct Case {
        const char* what;
        std::function<void(RunOptions&)> set;
        const char* message;
    };
    const Case cases[] = {
        {"unknown profile", [](RunOptions& o) { o.deviceProfile = "toaster"; }, "android-phone"},
        {"missing input", [this](RunOptions& o) { o.inputFile = file("missing.txt"); }, "cannot read"},
        {"bad input", [this](RunOptions& o) { o.inputFile = file("bad-input.txt"); }, "line 1: unknown event"},
        {"storage is a file", [this](RunOptions& o) { o.storageDir = file("plain-file"); }, "storage folder"},
        {"stray argument", [](RunOptions& o) { o.rest = {"--fullscreen"}; }, "--fullscreen"},
    };
    for (const auto& c : cases) {
        // Starts from good options each time, so only the case's own setting can be the reason for
        // the failure.
        RunOptions o = headless(100);
        c.set(o);
        App app(o);
        ASSERT_FALSE(app.ok()) << c.what;
        const std::string& message = app.setUpResult().error().message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(app.exitCode(), rt::frontend::ExitBadUsage) << c.what;
        // Calling run() after a failed set-up is allowed: it returns the same code and ticks no
        // frame.
        EXPECT_EQ(app.run(), rt::frontend::ExitBadUsage) << c.what;
        EXPECT_EQ(app.frames(), 0u) << c.what;
    }
}

TEST_F(AppTest, ProfileSizesTheStageSeedRepeatsAndStorageIsMade) {
    RunOptions o = headless(0);
    o.deviceProfile = "android-phone";
    o.seed = 42;
    // Two levels that don't exist yet, so set-up has to create the parent folder too.
    o.storageDir = file("store/nested");
    App app(o);
    ASSERT_TRUE(app.ok()) << app.setUpResult().error().message;
    EXPECT_EQ(app.profile().name, "android-phone");
    EXPECT_EQ(app.stage().stageWidth(), 720);
    EXPECT_EQ(app.stage().stageHeight(), 1280);
    EXPECT_TRUE(fs::is_directory(dir / "store" / "nested"));
    EXPECT_STREQ(app.soundBackend()->name(), "virtual");
    // Must be the first number drawn after set-up. Seeding with 42 again restarts the sequence, so
    // the two draws match only if the App had used the seed from its options.
    const double first = rt::Random::next();
    rt::Random::seed(42);
    EXPECT_EQ(rt::Random::next(), first);

    // A given size wins over the profile; a virtual clock without a seed
    // still repeats.
    App sized(headless(0), {.stageWidth = 300, .stageHeight = 200});
    EXPECT_EQ(sized.stage().stageWidth(), 300);
    EXPECT_EQ(sized.seed(), App::kVirtualClockSeed);
}

TEST_F(AppTest, FramesTickAtTheStageRateUntilTheRunEnds) {
    App app(headless(1000));
    std::vector<std::int64_t> at;
    auto probe = std::make_shared<rt::Sprite>();
    app.stage().addChild(probe);
    // Notes the clock on each frame and changes the frame rate from inside a frame, so the new
    // pace must apply from the very next one.
    probe->addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([&](rt::Event&) {
        at.push_back(app.loop().now());
        // After half a second the content slows down to 10 frames a second.
        if (at.back() >= 500) app.stage().setFrameRate(10);
    }));
    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    EXPECT_EQ(app.loop().now(), 1000);
    ASSERT_GE(at.size(), 4u);
    // Frame times are rounded from the exact multiples of 1000 / 60: 16.67 gives 17, 33.33 gives
    // 33, and 50 stays. Adding a rounded 17 each time would give 34 and 51 and drift away.
    EXPECT_EQ((std::vector<std::int64_t>(at.begin(), at.begin() + 4)), (std::vector<std::int64_t>{0, 17, 33, 50}));
    // 60 fps up to 500 ms (31 frames), then every 100 ms from there.
    const std::vector<std::int64_t> tail(at.end() - 6, at.end());
    // The run includes its last millisecond: the frame due at 1000 is still ticked.
    EXPECT_EQ(tail, (std::vector<std::int64_t>{500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(app.frames(), at.size());
}

TEST_F(AppTest, ScriptedInputReachesTheStageAndSnapshotsShowTheSameMillisecond) {
    write("input.txt", "100 move 30 30\n100 down 30 30\n150 move 60 35\n200 up 60 35\n250 wheel 10 10 -3\n");
    RunOptions o = headless(300);
    o.inputFile = file("input.txt");
    // The snapshot, the scene dump and the release of the button all fall on 200 ms. Input has to
    // be handled before the pictures are taken, or they would show the red box.
    o.snapshots = {{200, file("at200.png")}, {300, file("end.png")}};
    o.sceneDumps = {{200, file("at200.txt")}};
    App app(o, {.stageWidth = 100, .stageHeight = 80});
    ASSERT_TRUE(app.ok()) << app.setUpResult().error().message;
    app.stage().setColor(0x000000);
    auto b = box(app.stage(), "target", 0xFF0000, 20, 20, 20, 20);
    std::vector<std::string> heard;
    for (const char* type : {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_WHEEL,
                             rt::MouseEvent::CLICK})
        app.stage().addEventListener(type, rt::Callback::fromFunction([&](rt::Event& e) {
                                         // The cast holds because this listener is registered for
                                         // mouse event types only.
                                         auto& m = static_cast<rt::MouseEvent&>(e);
                                         // The delta is added only when it isn't zero, so just the
                                         // wheel entry ends in a third number.
                                         heard.push_back(e.type() + "@" + std::to_string(app.loop().now()) + " " +
                                                         std::to_string(int(m.stageX)) + "," +
                                                         std::to_string(int(m.stageY)) +
                                                         (m.delta ? " " + std::to_string(m.delta) : ""));
                                     }));
    // Pressed at 100 it follows the pointer; released at 200 it turns green,
    // and the snapshot of 200 already shows both.
    b->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback::fromFunction([&](rt::Event&) { b->startDrag(); }));
    b->addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([&](rt::Event&) {
        b->stopDrag();
        b->graphics().clear();
        b->graphics().beginFill(0x00FF00);
        b->graphics().drawRect(0, 0, 20, 20);
    }));

    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    // The press and the release both land on the box, so a click follows the release in the same
    // millisecond.
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseDown@100 30,30", "mouseUp@200 60,35", "click@200 60,35",
                                               "mouseWheel@250 10,10 -3"}));
    auto png = rt::loadImageFile(file("at200.png"));
    ASSERT_TRUE(png) << png.error().describe();
    EXPECT_EQ(png.value()->width(), 100);
    EXPECT_EQ(png.value()->height(), 80);
    // The box now covers x 50 to 70 and y 25 to 45, so this point is inside it, while (25, 22)
    // lies in the place it left.
    EXPECT_EQ(png.value()->getPixel(55, 30), 0x00FF00u);  // moved by (30, 5), recoloured
    EXPECT_EQ(png.value()->getPixel(25, 22), 0x000000u);  // no longer where it was
    EXPECT_NE(readFile(dir / "at200.txt").find("  Sprite name=target x=50 y=25 w=20 h=20 stage=50,25,20,20 pointer=1\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "end.png"));
}

TEST_F(AppTest, ASnapshotThatCannotBeWrittenFailsTheRunButNotTheOthers) {
    RunOptions o = headless(100);
    // The first path is in a folder that doesn't exist. The second comes later in the run, so it
    // shows that the failure didn't stop the rest.
    o.snapshots = {{10, file("no/such/folder/a.png")}, {20, file("b.png")}};
    o.sceneDumps = {{30, file("no/such/folder/scene.txt")}, {500, file("late.txt")}};
    App app(o, {.stageWidth = 10, .stageHeight = 10});
    // The failed writes show only in the exit code: the clock still reaches the full 100 ms.
    EXPECT_EQ(app.run(), rt::frontend::ExitFailed);
    EXPECT_EQ(app.loop().now(), 100);
    EXPECT_TRUE(fs::exists(dir / "b.png"));
    EXPECT_FALSE(fs::exists(dir / "late.txt"));  // after the end of the run
}

TEST_F(AppTest, VirtualClockRunsGiveTheSameBytes) {
    // Builds a complete App each time. No seed is given, so set-up seeds the random numbers with
    // the fixed value for virtual clocks, and the second run draws the same ones as the first.
    auto once = [&](const std::string& name) {
        RunOptions o = headless(400);
        o.snapshots = {{400, file(name)}};
        App app(o, {.stageWidth = 120, .stageHeight = 90});
        auto b = box(app.stage(), "mover", 0x3366CC, 0, 30, 30, 30);
        // The shadow makes the compared bytes cover filter output as well as plain shapes.
        b->setFilters({rt::DropShadowFilter{}});
        // A plain pointer, because the sprite owns the listener: a shared one inside it would keep
        // the sprite alive through itself.
        rt::Sprite* mover = b.get();
        b->addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([mover](rt::Event&) {
            // The uneven steps put the box between whole pixels, so a small difference in position
            // or random order would show in the edges.
            mover->setX(mover->x() + 0.37 + rt::Random::next());
        }));
        EXPECT_EQ(app.run(), rt::frontend::ExitOk);
        return readFile(dir / name);
    };
    const std::string a = once("a.png"), b = once("b.png");
    // Two files that were never written would both read as empty and compare as equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// A scene where things start and stop moving at odd moments, by timers,
// scripted input and posted work: what it shows and hears, as text, and
// the bytes of its snapshots.
struct SceneRun {
    std::vector<std::string> log;
    std::vector<std::string> snapshots;
    std::uint64_t frames = 0;
    std::uint64_t stillFrames = 0;  // ticked between 700 and 790 ms, where nothing moves
};

// Plays the same scene with frames ticked at every beat or only when needed. The content must not
// depend on the flag, since the caller expects identical logs and pictures. Both runs use the same
// file names in one folder.
SceneRun runScene(AppTest& t, bool tickEveryFrame) {
    SceneRun out;
    t.write("input.txt", "600 move 10 10\n650 move 50 30\n");
    RunOptions o = headless(1500);
    o.inputFile = t.file("input.txt");
    // The times cover moments on a frame, such as 250 and 317, and moments between frames: 1105
    // comes after the button has moved at 1101 but before the frame of 1200.
    const std::int64_t shots[] = {250, 317, 610, 1105, 1200, 1500};
    for (auto at : shots) o.snapshots.push_back({at, t.file("shot" + std::to_string(at) + ".png")});
    App app(o, {.stageWidth = 60, .stageHeight = 40, .tickEveryFrame = tickEveryFrame});
    app.stage().setColor(0x000000);
    auto& loop = app.loop();
    // Stamps the entry with the loop's clock, so the log shows on which frame a thing happened as
    // well as its order.
    auto note = [&](const std::string& what) { out.log.push_back(what + "@" + std::to_string(loop.now())); };

    // A button that lights up under the pointer.
    auto button = box(app.stage(), "button", 0xFF0000, 0, 0, 20, 20);
    // Holds a plain pointer to the button, since copies of this function end up in the button's
    // own listeners.
    auto paint = [b = button.get()](std::uint32_t rgb) {
        b->graphics().clear();
        b->graphics().beginFill(rgb);
        b->graphics().drawRect(0, 0, 20, 20);
    };
    button->addEventListener(rt::MouseEvent::ROLL_OVER, rt::Callback::fromFunction([&, paint](rt::Event&) {
        note("over");
        paint(0x0000FF);
    }));
    button->addEventListener(rt::MouseEvent::ROLL_OUT, rt::Callback::fromFunction([&, paint](rt::Event&) {
        note("out");
        paint(0xFF0000);
    }));
    // A clip that stands still until 303 ms, then plays through once.
    auto clip = std::make_shared<rt::MovieClip>();
    const std::uint32_t colours[] = {0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF};
    for (int f = 1; f <= 4; ++f) {
        auto cell = std::make_shared<rt::Sprite>();
        cell->graphics().beginFill(colours[f - 1]);
        cell->graphics().drawRect(30, 0, 10, 10);
        // Each cell exists on a single frame, so the colour on screen tells which frame the clip
        // is showing.
        clip->placeChild(cell, f, f);
        clip->addFrameScript(f, [&, f] { note("clip " + std::to_string(f)); });
    }
    // A second script on frame 4. The log still expects "clip 4", so it has to run along with the
    // first one and not replace it.
    clip->addFrameScript(4, [c = clip.get()] { c->stop(); });
    clip->stop();
    app.stage().addChild(clip);
    // 303 lies between the frames of 300 and 317, so the first step, to frame 2, is due at 317 in
    // both kinds of run.
    loop.callLater(303, [&, c = clip.get()] { c->play(); });
    // Frame listeners off and on the stage, for a few frames each; the rate
    // changes in between, while nothing moves.
    std::vector<std::unique_ptr<rt::Callback>> listeners;  // outlive the run
    // Listens for a given number of frames and then removes itself. To do so the listener needs
    // its own address, so the callback is created empty, stored, and only then filled. Each sits
    // behind a unique pointer, so its address stays the same when the list grows. The counter is
    // shared, so copies of the function count down together.
    auto listenFor = [&](rt::DisplayObject& who, int frames, const std::string& name) {
        listeners.push_back(std::make_unique<rt::Callback>());
        rt::Callback* cb = listeners.back().get();
        *cb = rt::Callback::fromFunction([&, who = &who, left = std::make_shared<int>(frames), cb, name](rt::Event&) {
            note(name);
            if (--*left == 0) who->removeEventListener(rt::Event::ENTER_FRAME, *cb);
        });
        who.addEventListener(rt::Event::ENTER_FRAME, *cb);
    };
    auto offStage = std::make_shared<rt::Sprite>();
    // The sprite is never added to the stage, yet it must hear frames, so a sleeping run has to
    // wake for it too: 217, 233, 250 and 267.
    loop.callLater(205, [&] { listenFor(*offStage, 4, "off-stage frame"); });
    // Holds the frame count at 700 for the moment. The timer at 790 replaces it with the number of
    // frames ticked in between.
    loop.callLater(700, [&] { out.stillFrames = app.frames(); });
    loop.callLater(790, [&] { out.stillFrames = app.frames() - out.stillFrames; });
    loop.callLater(800, [&] { app.stage().setFrameRate(10); });
    loop.callLater(1010, [&] { listenFor(*button, 3, "button frame"); });
    // The button moves under the still pointer; the frame after notices.
    loop.callLater(1101, [&] { loop.post([&] { button->setX(40); button->setY(20); }); });

    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    out.frames = app.frames();
    // Read before returning, because the next run writes over the same files.
    for (auto at : shots) out.snapshots.push_back(readFile(t.file("shot" + std::to_string(at) + ".png")));
    return out;
}

TEST_F(AppTest, AStillScreenTicksNoFramesYetEverythingMovesOnTheSameFrames) {
    const SceneRun ticking = runScene(*this, true);
    const SceneRun sleeping = runScene(*this, false);
    EXPECT_EQ(sleeping.log, ticking.log);
    // Stops the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(sleeping.snapshots.size(), ticking.snapshots.size());
    for (std::size_t i = 0; i < ticking.snapshots.size(); ++i) {
        EXPECT_FALSE(ticking.snapshots[i].empty()) << i;
        // Compared inside EXPECT_TRUE, so a failure prints the snapshot's number and not the bytes
        // of two images.
        EXPECT_TRUE(sleeping.snapshots[i] == ticking.snapshots[i]) << "snapshot " << i;
    }
    // The scene's moments, on the frames they fall on.
    EXPECT_EQ(ticking.log, (std::vector<std::string>{
                               "off-stage frame@217", "off-stage frame@233", "off-stage frame@250",
                               "off-stage frame@267", "clip 2@317", "clip 3@333", "clip 4@350", "over@600",
                               "out@650", "button frame@1100", "button frame@1200", "over@1200",
                               "button frame@1300"}));
    EXPECT_EQ(ticking.stillFrames, 6u);  // 700 (after the timer of 700), 717 ... 783
    EXPECT_LE(sleeping.stillFrames, 1u);
    // Waking less often is the point of the sleeping run: it must tick fewer than half as many
    // frames.
    EXPECT_LT(sleeping.frames * 2, ticking.frames);
}

TEST_F(AppTest, QuitEndsTheRunWithItsCode) {
    // Before run(): nothing runs at all.
    App early(headless(1000));
    // A quit before run() is remembered, so run() returns its code without ticking.
    early.quit(3);
    EXPECT_EQ(early.run(), 3);
    EXPECT_EQ(early.frames(), 0u);

    // From content, without --run-for.
    RunOptions o = headless(0);
    // Without a time limit only quit() can end this run.
    o.runForMs.reset();
    App app(o);
    app.stage().addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([&](rt::Event&) {
        // The count already includes the frame being ticked, so this is true during the fifth one,
        // and no sixth may follow.
        if (app.frames() == 5) app.quit();
    }));
    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    EXPECT_EQ(app.frames(), 5u);
}

TEST_F(AppTest, RunMainAnswersHelpAndRefusesBadFlags) {
    bool built = false;
    // Records whether the content was built. It must stay false for help, for flags that don't
    // parse and for a profile that fails in set-up.
    auto build = [&](App&) { built = true; };
    const char* help[] = {"prog", "--help"};
    EXPECT_EQ(rt::frontend::runMain(2, help, {}, build), rt::frontend::ExitOk);
    const char* bad[] = {"prog", "--run-for", "soon"};
    EXPECT_EQ(rt::frontend::runMain(3, bad, {}, build), rt::frontend::ExitBadUsage);
    const char* profile[] = {"prog", "--headless", "--device-profile", "toaster"};
    EXPECT_EQ(rt::frontend::runMain(4, profile, {}, build), rt::frontend::ExitBadUsage);
    EXPECT_FALSE(built);
    const char* good[] = {"prog", "--headless", "--virtual-clock", "--run-for", "50"};
    EXPECT_EQ(rt::frontend::runMain(5, good, {}, build), rt::frontend::ExitOk);
    EXPECT_TRUE(built);
}

} // namespace
