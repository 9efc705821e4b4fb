// The runtime demo, run as its own process the way scripts and the
// launcher's tests run programs: headless, virtual clock, scripted input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/media/ImageCodec.hpp"
#include "support/TempFolderTest.hpp"

// POSIX leaves it to the program to declare this variable; it hands the test's environment on to
// the demo.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care must check for that.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The demo of this build: under DORVEL_BINARY_DIR when CTest sets it, else
// where the build put it.
fs::path demoPath() {
    // A variable that is set but empty counts as not set.
    if (const char* bin = std::getenv("DORVEL_BINARY_DIR"); bin && *bin) return fs::path(bin) / "bin" / "runtime-demo";
    return DORVEL_DEMO_FALLBACK;
}

struct DemoRun {
    // Stays -1 when the process could not be started at all.
    int exitCode = -1;
    std::string stderrText;
};

// Runs the demo in `dir` with the given arguments; its stderr is kept.
DemoRun runDemo(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path log = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take effect in the child only. O_TRUNC empties the log, so a second run in the
    // same folder does not keep the first one's messages.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string exe = demoPath().string();
    std::vector<std::string> all{exe, "--verbose"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, which must not change or go away before the spawn.
    // The list has to end with a null pointer.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    DemoRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as a shell would do it, 128 plus the signal number, so
        // signal 11 gives 139 and cannot pass for a normal exit with 0.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has written everything.
    r.stderrText = readFile(log);
    return r;
}

struct Rgb {
    int r, g, b;
};
// The pixel is split as 0xRRGGBB: 0x0B1A4A gives 11, 26 and 74.
Rgb rgbAt(const rt::BitmapData& image, int x, int y) {
    const std::uint32_t p = image.getPixel(x, y);
    return Rgb{int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
// The lit side of the blue atom's body: bright blue, unlike the dark
// gradient behind it.
bool blueAtomAt(const rt::BitmapData& image, int x, int y) {
    const Rgb c = rgbAt(image, x, y);
    // The gradient's corner colour has a blue of only 74 and fails the first test, while the red
    // limit keeps out white and yellow.
    return c.b > 180 && c.g > 110 && c.r < c.b;
}

// A drag of the blue atom from (384, 580) to (384, 780) and a click on the
// switch; frames at 0 and 1000 ms.
const char* kInput =
    "100 move 384 580\n"
    "150 down 364 590\n"
    "200 move 364 640\n"
    "300 move 364 720\n"
    "400 move 364 790\n"
    "450 up 364 790\n"
    "700 move 384 1090\n"
    "750 down 384 1090\n"
    "800 up 384 1090\n";

// The two folders keep the runs' images, dumps and storage apart, while both runs read the same
// input file.
class RuntimeDemo : public testsupport::TempFolderTest {
protected:
    RuntimeDemo() : TempFolderTest("e2e-demo") {
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        std::ofstream(dir / "input.txt") << kInput;
    }
    // Takes one snapshot before any input and one after all of it, as the last scripted event is
    // at 800 ms. The scene dump belongs to the second moment.
    DemoRun play(const std::string& sub) {
        const fs::path out = dir / sub;
        return runDemo(out, {"--headless", "--virtual-clock", "--run-for", "1000", "--input",
                             (dir / "input.txt").string(), "--snapshot", "0:" + (out / "start.png").string(),
                             "--snapshot", "1000:" + (out / "end.png").string(), "--dump-scene",
                             "1000:" + (out / "scene.txt").string(), "--storage-dir", (out / "storage").string()});
    }
};

TEST_F(RuntimeDemo, DragAndClickShowInTheFrameAndTheSceneDump) {
    ASSERT_TRUE(fs::exists(demoPath())) << demoPath();
    const DemoRun run = play("a");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("frontend: headless 768x1280, virtual clock"), std::string::npos) << run.stderrText;

    auto start = rt::loadImageFile((dir / "a" / "start.png").string());
    auto end = rt::loadImageFile((dir / "a" / "end.png").string());
    ASSERT_TRUE(start) << start.error().describe();
    ASSERT_TRUE(end) << end.error().describe();
    EXPECT_EQ(end.value()->width(), 768);
    EXPECT_EQ(end.value()->height(), 1280);
    // The top of the night-blue gradient in the corner.
    const Rgb corner = rgbAt(*end.value(), 0, 0);
    EXPECT_NEAR(corner.r, 0x0B, 3);
    EXPECT_NEAR(corner.g, 0x1A, 3);
    EXPECT_NEAR(corner.b, 0x4A, 3);
    // The atom was dragged 200 pixels down.
    EXPECT_TRUE(blueAtomAt(*start.value(), 364, 590));
    EXPECT_FALSE(blueAtomAt(*start.value(), 364, 790));
    EXPECT_FALSE(blueAtomAt(*end.value(), 364, 590));
    // The press at (364, 590) is 20 left of and 10 below the atom's centre at (384, 580). The
    // release is 200 lower, and as the drag keeps that offset, the centre ends at (384, 780), the
    // position the dump must show for dragAtom.
    EXPECT_TRUE(blueAtomAt(*end.value(), 364, 790));
    // The switch lit up: yellow where it was purple.
    EXPECT_GT(rgbAt(*end.value(), 384, 1120).r, 200);
    // The click falls between 750 and 800 ms, so the picture from 0 ms still shows the switch off.
    EXPECT_LT(rgbAt(*start.value(), 384, 1120).r, 150);

    const std::string scene = readFile(dir / "a" / "scene.txt");
    // The line break and the indentation pin the depth: two blanks for a child of the stage, four
    // for one level deeper. The blank after a name keeps a longer name from matching.
    for (const char* line : {"Stage x=0 y=0", "\n  Shape name=background ", "\n  TextField name=title ",
                             "\n  Sprite name=floaters ", "\n    Sprite name=atom0 ", "\n  Sprite name=dragAtom x=384 y=780 ",
                             "\n  MovieClip name=switch x=384 y=1090 ", " label=on", "text=\"Clicks: 1\"",
                             "\n    TextField name=stateLabel ", "text=\"ON\""})
        EXPECT_NE(scene.find(line), std::string::npos) << line << "\n" << scene;
    EXPECT_TRUE(fs::is_directory(dir / "a" / "storage"));
}

// What an outside tool does: read a dump of the running program, find a
// button by its stage bounds, press it through an input script, and see
// the effect in the next dump.
TEST_F(RuntimeDemo, AToolFindsTheSwitchInTheDumpAndPressesIt) {
    const fs::path first = dir / "a";
    // There is no input in this run, so its dump shows the switch as nobody has touched it.
    ASSERT_EQ(runDemo(first, {"--headless", "--virtual-clock", "--run-for", "100", "--dump-scene",
                              "100:" + (first / "scene.txt").string(), "--storage-dir", (first / "storage").string()})
                  .exitCode,
              0);
    const std::string scene = readFile(first / "scene.txt");
    std::istringstream lines(scene);
    std::string line;
    // The body is empty on purpose: the loop stops with the switch's line still in line.
    while (std::getline(lines, line) && line.find(" name=switch ") == std::string::npos) {
    }
    ASSERT_NE(line.find(" pointer=1"), std::string::npos) << line;
    double x = 0, y = 0, w = 0, h = 0;
    const auto at = line.find(" stage=");
    ASSERT_NE(at, std::string::npos) << line;
    // sscanf returns how many numbers it read, so 4 means that position and size are all there.
    ASSERT_EQ(std::sscanf(line.c_str() + at, " stage=%lf,%lf,%lf,%lf", &x, &y, &w, &h), 4) << line;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Bounds of 100,200,40,20 would give the point 120, 210. The width and height checks above
    // make sure that this point lies inside the switch.
    const std::string centre = std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
    // The move comes before the press at the same 200 ms, so the pointer is already over the
    // switch when the button goes down. The release at 250 ms leaves time before the dump at 300
    // ms.
    std::ofstream(dir / "press.txt") << "200 move " << centre << "\n200 down " << centre << "\n250 up " << centre << "\n";

    const fs::path second = dir / "b";
    const DemoRun run = runDemo(second, {"--headless", "--virtual-clock", "--run-for", "300", "--input",
                                         (dir / "press.txt").string(), "--dump-scene",
                                         "300:" + (second / "scene.txt").string(), "--storage-dir",
                                         (second / "storage").string()});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::string after = readFile(second / "scene.txt");
    EXPECT_NE(after.find("text=\"Clicks: 1\""), std::string::npos) << after;
    // The first dump must lack the text, otherwise finding it in the second would not prove that
    // the press had any effect.
    EXPECT_EQ(scene.find("text=\"Clicks: 1\""), std::string::npos);
    EXPECT_NE(after.find(" label=on"), std::string::npos) << after;
}

TEST_F(RuntimeDemo, TwoRunsGiveTheSameBytes) {
    // The runs write to different folders, so the files can only match if no output path gets into
    // them.
    const DemoRun a = play("a"), b = play("b");
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    for (const char* file : {"start.png", "end.png", "scene.txt"}) {
        const std::string first = readFile(dir / "a" / file);
        // Without this check two missing files would both read as empty and count as equal.
        EXPECT_FALSE(first.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps the raw image bytes out of a failure message.
        EXPECT_TRUE(first == readFile(dir / "b" / file)) << file << " differs between runs";
    }
}

TEST_F(RuntimeDemo, BadFlagsExitWithCodeTwo) {
    const DemoRun profile = runDemo(dir, {"--headless", "--device-profile", "toaster"});
    EXPECT_EQ(profile.exitCode, 2);
    EXPECT_NE(profile.stderrText.find("unknown device profile \"toaster\""), std::string::npos) << profile.stderrText;
    // The value "soon.png" has no time and colon before the file name, so the demo must refuse it
    // and say which form it needs.
    const DemoRun flag = runDemo(dir, {"--headless", "--snapshot", "soon.png"});
    EXPECT_EQ(flag.exitCode, 2);
    EXPECT_NE(flag.stderrText.find("--snapshot needs MS:FILE"), std::string::npos) << flag.stderrText;
}

} // namespace
