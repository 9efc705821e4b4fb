#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

RunOptions headless(std::int64_t runFor) {
    RunOptions o;
    o.headless = true;
    o.virtualClock = true;
    o.runForMs = runFor;
    return o;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh folder for a test's files, removed afterwards.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
        dir = fs::temp_directory_path() /
              ("frontend-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AppTest() override {
        fs::remove_all(dir);
        (void)rt::platform::select("desktop");
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

    fs::path dir;
};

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
        RunOptions o = headless(100);
        c.set(o);
        App app(o);
        ASSERT_FALSE(app.ok()) << c.what;
        const std::string& message = app.setUpResult().error().message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(app.exitCode(), rt::frontend::ExitBadUsage) << c.what;
        EXPECT_EQ(app.run(), rt::frontend::ExitBadUsage) << c.what;
        EXPECT_EQ(app.frames(), 0u) << c.what;
    }
}

TEST_F(AppTest, ProfileSizesTheStageSeedRepeatsAndStorageIsMade) {
    RunOptions o = headless(0);
    o.deviceProfile = "android-phone";
    o.seed = 42;
    o.storageDir = file("store/nested");
    App app(o);
    ASSERT_TRUE(app.ok()) << app.setUpResult().error().message;
    EXPECT_EQ(app.profile().name, "android-phone");
    EXPECT_EQ(app.stage().stageWidth(), 720);
    EXPECT_EQ(app.stage().stageHeight(), 1280);
    EXPECT_TRUE(fs::is_directory(dir / "store" / "nested"));
    EXPECT_STREQ(app.soundBackend()->name(), "virtual");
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
    probe->addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([&](rt::Event&) {
        at.push_back(app.loop().now());
        // After half a second the content slows down to 10 frames a second.
        if (at.back() >= 500) app.stage().setFrameRate(10);
    }));
    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    EXPECT_EQ(app.loop().now(), 1000);
    ASSERT_GE(at.size(), 4u);
    EXPECT_EQ((std::vector<std::int64_t>(at.begin(), at.begin() + 4)), (std::vector<std::int64_t>{0, 17, 33, 50}));
    // 60 fps up to 500 ms (31 frames), then every 100 ms from there.
    const std::vector<std::int64_t> tail(at.end() - 6, at.end());
    EXPECT_EQ(tail, (std::vector<std::int64_t>{500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(app.frames(), at.size());
}

TEST_F(AppTest, ScriptedInputReachesTheStageAndSnapshotsShowTheSameMillisecond) {
    write("input.txt", "100 move 30 30\n100 down 30 30\n150 move 60 35\n200 up 60 35\n250 wheel 10 10 -3\n");
    RunOptions o = headless(300);
    o.inputFile = file("input.txt");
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
                                         auto& m = static_cast<rt::MouseEvent&>(e);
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
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseDown@100 30,30", "mouseUp@200 60,35", "click@200 60,35",
                                               "mouseWheel@250 10,10 -3"}));
    auto png = rt::loadImageFile(file("at200.png"));
    ASSERT_TRUE(png) << png.error().describe();
    EXPECT_EQ(png.value()->width(), 100);
    EXPECT_EQ(png.value()->height(), 80);
    EXPECT_EQ(png.value()->getPixel(55, 30), 0x00FF00u);  // moved by (30, 5), recoloured
    EXPECT_EQ(png.value()->getPixel(25, 22), 0x000000u);  // no longer where it was
    EXPECT_NE(readFile(dir / "at200.txt").find("  Sprite name=target x=50 y=25 w=20 h=20 stage=50,25,20,20 pointer=1\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "end.png"));
}

TEST_F(AppTest, ASnapshotThatCannotBeWrittenFailsTheRunButNotTheOthers) {
    RunOptions o = headless(100);
    o.snapshots = {{10, file("no/such/folder/a.png")}, {20, file("b.png")}};
    o.sceneDumps = {{30, file("no/such/folder/scene.txt")}, {500, file("late.txt")}};
    App app(o, {.stageWidth = 10, .stageHeight = 10});
    EXPECT_EQ(app.run(), rt::frontend::ExitFailed);
    EXPECT_EQ(app.loop().now(), 100);
    EXPECT_TRUE(fs::exists(dir / "b.png"));
    EXPECT_FALSE(fs::exists(dir / "late.txt"));  // after the end of the run
}

TEST_F(AppTest, VirtualClockRunsGiveTheSameBytes) {
    auto once = [&](const std::string& name) {
        RunOptions o = headless(400);
        o.snapshots = {{400, file(name)}};
        App app(o, {.stageWidth = 120, .stageHeight = 90});
        auto b = box(app.stage(), "mover", 0x3366CC, 0, 30, 30, 30);
        b->setFilters({rt::DropShadowFilter{}});
        rt::Sprite* mover = b.get();
        b->addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([mover](rt::Event&) {
            mover->setX(mover->x() + 0.37 + rt::Random::next());
        }));
        EXPECT_EQ(app.run(), rt::frontend::ExitOk);
        return readFile(dir / name);
    };
    const std::string a = once("a.png"), b = once("b.png");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(AppTest, QuitEndsTheRunWithItsCode) {
    // Before run(): nothing runs at all.
    App early(headless(1000));
    early.quit(3);
    EXPECT_EQ(early.run(), 3);
    EXPECT_EQ(early.frames(), 0u);

    // From content, without --run-for.
    RunOptions o = headless(0);
    o.runForMs.reset();
    App app(o);
    app.stage().addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([&](rt::Event&) {
        if (app.frames() == 5) app.quit();
    }));
    EXPECT_EQ(app.run(), rt::frontend::ExitOk);
    EXPECT_EQ(app.frames(), 5u);
}

TEST_F(AppTest, RunMainAnswersHelpAndRefusesBadFlags) {
    bool built = false;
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
