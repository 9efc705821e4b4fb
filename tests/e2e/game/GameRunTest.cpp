// The launchers with the game module shipped, as their own processes on a
// copy of this build's application folder that talks to the stand-in game
// server on a free port: many starts and ends, each exiting 0 with no
// sanitizer report and with the game's clean-up run before the core goes;
// and two runs with one seed and one input script that draw the same
// frames and scenes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameServerProcess.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using testsupport::appFolder;

using testsupport::readFile;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct LauncherProcess {
    std::vector<std::string> args;
    fs::path log;
    pid_t pid = 0;
    int exitCode = -1;
    std::string trace;
};

class GameRun : public testsupport::TempFolderTest {
protected:
    GameRun() : TempFolderTest("e2e-game") {}
    testsupport::GameServerProcess server{"e2e-game"};

    void SetUp() override {
        ASSERT_TRUE(server.start()) << "the stand-in game server did not come up";
        testsupport::pointAtServer(privateApp(), server.port());
    }

    // A launcher run headless on the virtual clock, with a storage folder
    // of its own; started at once, ended by finish().
    LauncherProcess start(const std::string& launcher, const std::string& name, std::int64_t runFor,
              std::vector<std::string> extra = {}) {
        LauncherProcess r;
        r.args = {(dir / "app" / launcher).string(),
                  "--verbose",
                  "--headless",
                  "--virtual-clock",
                  "--run-for",
                  std::to_string(runFor),
                  "--storage-dir",
                  (dir / ("storage-" + name)).string()};
        r.args.insert(r.args.end(), extra.begin(), extra.end());
        r.log = dir / ("stderr-" + name + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, r.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, (dir / "app").c_str());
        std::vector<char*> argv;
        for (auto& a : r.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&r.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) r.pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        return r;
    }
    static void finish(LauncherProcess& r) {
        if (r.pid > 0) {
            int status = 0;
            waitpid(r.pid, &status, 0);
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        r.trace = readFile(r.log);
    }

    // Starts and ends `count` runs, a few at a time, each ending at another
    // moment of the start (during loading, as the game's assets load, on
    // the title): every one exits 0 with no sanitizer report, and a run
    // that reached the title ran the game's clean-up.
    void startAndEndManyTimes(const std::string& launcher, const std::vector<std::vector<std::string>>& variants,
                              int count) {
        constexpr int kAtOnce = 5;
        int titles = 0;
        for (int first = 0; first < count; first += kAtOnce) {
            std::vector<LauncherProcess> batch;
            for (int i = first; i < std::min(count, first + kAtOnce); ++i) {
                // Every fourth run goes the full 16 s; the others end earlier.
                const std::int64_t runFor = i % 4 == 0 ? 16000 : 300 + (i * 1231) % 9000;
                batch.push_back(start(launcher, std::to_string(i), runFor, variants[i % variants.size()]));
            }
            for (auto& r : batch) {
                finish(r);
                const std::string which = launcher + " run " + r.args[5] + " ms " + r.args.back();
                EXPECT_EQ(r.exitCode, 0) << which << "\n" << r.trace;
                for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                           "Segmentation fault"})
                    EXPECT_FALSE(has(r.trace, report)) << which << "\n" << r.trace;
                if (has(r.trace, "[Quarklab] title screen built")) {
                    ++titles;
                    EXPECT_TRUE(has(r.trace, "[Quarklab] cleaned up: the game's process-wide objects are released"))
                        << which << "\n" << r.trace;
                }
            }
        }
        EXPECT_GT(titles, count / 4) << "the title showed in too few runs to tell";
    }
};

TEST_F(GameRun, TheWebBuildStartsAndEndsCleanlyAgainAndAgain) {
    startAndEndManyTimes("DorvelCatWeb", {{}}, 30);
}

TEST_F(GameRun, TheDeviceBuildStartsAndEndsCleanlyAgainAndAgainOnEveryProfile) {
    startAndEndManyTimes("DorvelCat",
                         {{"--device-profile", "android-phone"}, {"--device-profile", "ios-tablet"},
                          {"--device-profile", "desktop-portrait"}},
                         30);
}

// The stage box of the first object of that name in a scene dump, as its
// centre ("" when there is none).
std::string centreOf(const std::string& dump, const std::string& name) {
    const std::regex box(" name=" + name + " [^\\n]*stage=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)");
    std::smatch m;
    if (!std::regex_search(dump, m, box)) return {};
    const double x = std::stod(m[1]) + std::stod(m[3]) / 2, y = std::stod(m[2]) + std::stod(m[4]) / 2;
    std::ostringstream s;
    s << x << " " << y;
    return s.str();
}

TEST_F(GameRun, OneSeedAndOneInputScriptGiveTheSameFramesAndScenes) {
    // Where the title's how-to-play button lies on this profile.
    const std::vector<std::string> profile{"--device-profile", "android-phone", "--seed", "20261227"};
    auto probeArgs = profile;
    probeArgs.insert(probeArgs.end(), {"--dump-scene", "6000:" + (dir / "probe.txt").string()});
    LauncherProcess probe = start("DorvelCat", "probe", 6000, probeArgs);
    finish(probe);
    ASSERT_EQ(probe.exitCode, 0) << probe.trace;
    const std::string button = centreOf(readFile(dir / "probe.txt"), "instructionsButton");
    ASSERT_FALSE(button.empty()) << readFile(dir / "probe.txt");
    std::ofstream(dir / "input.txt") << "6000 down " << button << "\n6050 up " << button << "\n";

    const std::vector<std::int64_t> times{3000, 6100, 8000, 9000};
    std::vector<LauncherProcess> runs;
    for (const char* name : {"a", "b"}) {
        auto args = profile;
        args.insert(args.end(), {"--input", (dir / "input.txt").string()});
        for (auto t : times)
            args.insert(args.end(), {"--snapshot", std::to_string(t) + ":" + (dir / name).string() + "-" +
                                                       std::to_string(t) + ".png",
                                     "--dump-scene", std::to_string(t) + ":" + (dir / name).string() + "-" +
                                                         std::to_string(t) + ".txt"});
        runs.push_back(start("DorvelCat", name, 9000, args));
    }
    for (auto& r : runs) {
        finish(r);
        ASSERT_EQ(r.exitCode, 0) << r.trace;
    }
    EXPECT_TRUE(has(readFile(dir / "a-9000.txt"), "name=instructionScreen")) << "the press opened the pages";
    for (auto t : times)
        for (const char* ext : {".txt", ".png"}) {
            const std::string file = std::to_string(t) + ext;
            const std::string a = readFile(dir / ("a-" + file)), b = readFile(dir / ("b-" + file));
            EXPECT_FALSE(a.empty()) << file;
            EXPECT_TRUE(a == b) << "the two runs differ at " << file;
        }
}

}  // namespace
