// The launchers run as their own processes on this build's application
// folder, headless on the virtual clock: splash, loading screen with its
// bar and tip, the screen gone 2000 ms after the announcement; and plain
// errors on screen when the configuration or a module file is broken.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/media/ImageCodec.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

// The application folder of this build.
using testsupport::appFolder;

// The first line of the text that starts with the prefix ("" when none).
std::string lineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix)) return line;
    return {};
}

struct LauncherOutput {
    int exitCode = -1;
    std::string trace;  // stderr
    fs::path out;       // where snapshots and dumps went
    std::string dump(std::int64_t ms) const { return readFile(out / ("scene-" + std::to_string(ms) + ".txt")); }
    fs::path snapshot(std::int64_t ms) const { return out / ("frame-" + std::to_string(ms) + ".png"); }
    // The application time of the announcement, from the core loader's
    // trace line.
    std::optional<std::int64_t> announcedAt() const {
        const std::string line = lineStartingWith(trace, "[CoreFilesLoader] (allCoreContentLoadedHandler) ");
        const auto digits = line.find_last_not_of("0123456789");
        if (line.empty() || digits + 1 == line.size()) return std::nullopt;
        return std::stoll(line.substr(digits + 1));
    }
    int count(const std::string& text) const {
        int n = 0;
        for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
        return n;
    }
};

// Runs a launcher of this build with `workDir` as its current folder (the
// application folder it runs on), taking a snapshot and a scene dump at
// each of the times.
LauncherOutput launch(const std::string& launcher, const fs::path& workDir, const fs::path& out,
           const std::vector<std::int64_t>& times, std::int64_t runFor, std::vector<std::string> extra = {}) {
    fs::create_directories(out);
    std::vector<std::string> args{"--headless", "--virtual-clock", "--run-for", std::to_string(runFor), "--storage-dir",
                                  (out / "storage").string()};
    for (std::int64_t t : times) {
        args.insert(args.end(), {"--snapshot", std::to_string(t) + ":" + (out / ("frame-" + std::to_string(t) + ".png")).string(),
                                 "--dump-scene", std::to_string(t) + ":" + (out / ("scene-" + std::to_string(t) + ".txt")).string()});
    }
    args.insert(args.end(), extra.begin(), extra.end());

    const auto run = testsupport::runLauncher(appFolder(), launcher, args, out / "stderr.txt", workDir);
    LauncherOutput r;
    r.out = out;
    r.exitCode = run.exitCode;
    r.trace = run.stderrText;
    return r;
}

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const fs::path& png, int x, int y) {
    auto image = rt::loadImageFile(png.string());
    if (!image) return Rgb{-1, -1, -1};
    const std::uint32_t p = image.value()->getPixel(x, y);
    return Rgb{int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
bool isBarGreen(Rgb c) { return c.g > 170 && c.r < 200 && c.b < 120; }
bool isCatOrange(Rgb c) { return c.r > 220 && c.g > 100 && c.g < 200 && c.b < 110; }
bool isNightBlue(Rgb c) { return c.b > 60 && c.b > c.r + 30 && c.b > c.g + 30 && c.r < 90; }
bool isNoticeRed(Rgb c) { return c.r > 200 && c.g < 140 && c.b < 110; }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The first child of the launcher root in a scene dump.
std::string firstChildOfLauncher(const std::string& dump) {
    const auto at = dump.find("  Sprite name=launcher ");
    if (at == std::string::npos) return {};
    const auto next = dump.find('\n', at) + 1;
    return dump.substr(next, dump.find('\n', next) - next);
}

class LauncherRun : public testsupport::TempFolderTest {
protected:
    LauncherRun() : TempFolderTest("e2e-launcher") {}
};

TEST_F(LauncherRun, DeviceBuildShowsSplashThenLoadingScreenWhichGoes2000MsAfterTheAnnouncement) {
    ASSERT_TRUE(fs::exists(appFolder() / "DorvelCat")) << appFolder();
    // A first run finds when loading ends; the clock is virtual, so a
    // second run repeats it exactly and looks at the edges of the delay.
    const LauncherOutput first = launch("DorvelCat", appFolder(), dir / "first", {0, 500}, 500);
    ASSERT_EQ(first.exitCode, 0) << first.trace;
    EXPECT_TRUE(has(first.trace, "frontend: headless 768x1280, virtual clock, profile desktop-portrait"))
        << first.trace;
    const auto t = first.announcedAt();
    ASSERT_TRUE(t) << "no announcement:\n" << first.trace;
    ASSERT_LT(*t, 500);

    const LauncherOutput run = launch("DorvelCat", appFolder(), dir / "second", {0, *t + 1000, *t + 1999, *t + 2000}, *t + 2000);
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    EXPECT_EQ(run.announcedAt(), t);
    EXPECT_EQ(run.count("(allCoreContentLoadedHandler)"), 1);
    EXPECT_EQ(run.count("Failing in the core"), 0) << run.trace;

    // The splash alone at the start.
    const std::string start = run.dump(0);
    EXPECT_TRUE(firstChildOfLauncher(start).starts_with("    Bitmap name=splash x=0 y=0 w=1152 h=1920")) << start;
    EXPECT_FALSE(has(start, "loadingScreen")) << start;
    EXPECT_TRUE(isCatOrange(rgbAt(run.snapshot(0), 270, 390)));

    // The loading screen over it, with a full bar and one of the tips.
    const std::string loading = run.dump(*t + 1000);
    EXPECT_TRUE(firstChildOfLauncher(loading).starts_with("    Bitmap name=splash")) << loading;
    EXPECT_TRUE(has(loading, "\n    Sprite name=loadingScreen ")) << loading;
    EXPECT_TRUE(has(loading, "\n      Sprite name=BarFrame x=64 y=592 w=640 h=96 ")) << loading;
    EXPECT_TRUE(has(loading, "\n      Sprite name=Bar x=89.6 y=617.6 w=588.8 h=44.8 ")) << loading;
    const std::string tip = lineStartingWith(loading, "      TextField name=tipText x=25 ");
    EXPECT_TRUE(has(tip, " w=718 ")) << loading;
    const auto text = tip.find("font=Impact size=48 text=\"");
    ASSERT_NE(text, std::string::npos) << loading;
    EXPECT_GT(tip.size() - text, 60u) << "a whole sentence: " << tip;
    // The game's view lies over it: the title shows, night-blue.
    EXPECT_LT(loading.find("\n    Sprite name=loadingScreen "), loading.find("\n    Sprite name=ViewsContainerRoot "))
        << loading;
    EXPECT_TRUE(has(loading, " Sprite name=titleScreen ")) << loading;
    EXPECT_FALSE(isBarGreen(rgbAt(run.snapshot(*t + 1000), 384, 640)));
    EXPECT_TRUE(isNightBlue(rgbAt(run.snapshot(*t + 1000), 20, 20)));
    EXPECT_TRUE(has(run.dump(*t + 1999), "loadingScreen"));

    // Gone at the announcement plus 2000 ms; the splash stays the lowest
    // child, under the game's title.
    const std::string after = run.dump(*t + 2000);
    EXPECT_FALSE(has(after, "loadingScreen")) << after;
    EXPECT_FALSE(has(after, "tipText")) << after;
    EXPECT_TRUE(firstChildOfLauncher(after).starts_with("    Bitmap name=splash")) << after;
    EXPECT_TRUE(has(after, " Sprite name=titleScreen ")) << after;
    EXPECT_FALSE(isBarGreen(rgbAt(run.snapshot(*t + 2000), 384, 640)));
    EXPECT_TRUE(isNightBlue(rgbAt(run.snapshot(*t + 2000), 20, 20)));
}

TEST_F(LauncherRun, WebBuildRunsInAWebPageOn650By650) {
    const LauncherOutput first = launch("DorvelCatWeb", appFolder(), dir / "first", {}, 500);
    ASSERT_EQ(first.exitCode, 0) << first.trace;
    const auto t = first.announcedAt();
    ASSERT_TRUE(t) << first.trace;
    const LauncherOutput run = launch("DorvelCatWeb", appFolder(), dir / "second", {*t + 1000, *t + 2000}, *t + 2000);
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    EXPECT_TRUE(has(run.trace, "frontend: headless 650x650, virtual clock, profile web")) << run.trace;
    EXPECT_EQ(run.count("/crossdomain.xml"), 2);
    const std::string loading = run.dump(*t + 1000);
    EXPECT_TRUE(has(loading, "\n    Bitmap name=splash x=0 y=0 w=975 h=975")) << loading;
    EXPECT_TRUE(has(lineStartingWith(loading, "      TextField name=tipText "), "font=Impact size=40 ")) << loading;
    EXPECT_FALSE(has(run.dump(*t + 2000), "loadingScreen"));
}

TEST_F(LauncherRun, ABrokenConfigurationShowsAPlainErrorOverTheSplash) {
    const fs::path app = privateApp();
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
        const char* message;
    };
    for (Case c : {Case{"missing", nullptr, "settings file is missing"},
                   Case{"malformed", "<flashvars><dtaSandbox>./</flashvars>", "settings file is damaged"}}) {
        fs::remove(app / "flashvars.xml");
        if (c.content) testsupport::replaceFile(app / "flashvars.xml", c.content);
        const LauncherOutput run = launch("DorvelCat", app, dir / c.name, {3000}, 3000);
        EXPECT_EQ(run.exitCode, 3) << "start-up failed: " << c.name << "\n" << run.trace;
        EXPECT_TRUE(has(run.trace, "[DorvelCat] ")) << c.name;
        EXPECT_TRUE(has(run.trace, "./flashvars.xml")) << c.name;
        EXPECT_FALSE(has(run.trace, "[Core]")) << "no core starts: " << c.name;
        const std::string scene = run.dump(3000);
        EXPECT_TRUE(has(scene, "\n    Sprite name=errorNotice ")) << scene;
        EXPECT_TRUE(has(scene, c.message)) << scene;
        EXPECT_FALSE(has(scene, "loadingScreen")) << scene;
        // The notice's red header just under the middle line.
        EXPECT_TRUE(isNoticeRed(rgbAt(run.snapshot(3000), 600, 700))) << c.name;
    }
}

TEST_F(LauncherRun, AModuleFileThatFailsKeepsTheLoadingScreenWithAPlainError) {
    const fs::path app = privateApp();
    // The first service of the device build's list loses its module file.
    const std::string list = readFile(app / "services" / "services_mobile.xml");
    const auto open = list.find("<name>"), close = list.find("</name>");
    ASSERT_NE(open, std::string::npos) << "the shipped list names no service";
    const std::string name = list.substr(open + 6, close - open - 6);
    ASSERT_TRUE(fs::remove(app / "services" / (name + ".so"))) << name;

    const LauncherOutput run = launch("DorvelCat", app, dir / "run", {5000}, 5000);
    EXPECT_EQ(run.exitCode, 3) << "start-up failed\n" << run.trace;
    EXPECT_GE(run.count("[CoreFilesLoader] (coreCriticalErrorHandler) Failing in the core."), 1) << run.trace;
    EXPECT_FALSE(run.announcedAt()) << "the announcement is withheld";
    const std::string scene = run.dump(5000);
    EXPECT_TRUE(has(scene, "\n    Sprite name=loadingScreen ")) << scene;
    EXPECT_TRUE(has(scene, "\n      Sprite name=errorNotice ")) << scene;
    EXPECT_TRUE(has(scene, "Part of the game could not be loaded")) << scene;
    EXPECT_TRUE(has(scene, "tipText") && has(scene, "visible=0")) << "the error takes the tip's place";
}

} // namespace
