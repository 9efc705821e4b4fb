// SIGINT and SIGTERM to the device launcher on its title, in a window (a
// virtual X server of the test's own; skipped without Xvfb) and headless,
// on the real clock: the run ends through the orderly shutdown (the game's
// clean-up runs), with exit status 0, and the player's database is left
// whole (no hot journal, the saved rows as they were). The signal goes when
// the trace shows the title; nothing waits on the wall clock but the
// guards against a run that never ends.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"
#include "support/VirtualDisplay.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kProgress = R"({"areas":[{"id":1,"levels":[{"id":1,"stars":3,"score":4200}]}]})";
const char* const kInventory = R"({"_lives":4,"livesgivenon":1700000000000,"mute":0})";

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The player's database as an earlier run saved it.
void seed(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_TRUE(exec(
        db, "CREATE TABLE IF NOT EXISTS PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL)"));
    EXPECT_TRUE(exec(db, std::string("INSERT INTO PlayerData VALUES (0, '0', '") + kProgress + "')"));
    EXPECT_TRUE(exec(db, std::string("INSERT INTO PlayerData VALUES (0, 'inventory', '") + kInventory + "')"));
    sqlite3_close(db);
    ::chmod(file.c_str(), 0600);
}

std::string queryText(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "(cannot open)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        out = "(no row)";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(
                sqlite3_column_text(st, 0) ? sqlite3_column_text(st, 0) : reinterpret_cast<const unsigned char*>(""));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

struct Ended {
    bool sent = false;  // the title was shown and the signal sent
    bool ended = false; // the process ended by itself after it
    int status = -1;    // its exit status (128 + signal when killed)
    std::string trace;
};

// Starts the launcher, sends `signal` once the title is built, and waits
// for the end.
Ended runAndSignal(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const fs::path& log, int signal) {
    Ended out;
    std::vector<std::string> args{(testsupport::appFolder() / "DorvelCat").string(), "--verbose"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& mine : environment)
            if (entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1)) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const fs::path app = testsupport::appFolder();
    posix_spawn_file_actions_addchdir_np(&actions, app.c_str());
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return out;
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    int status = 0;
    bool done = false;
    while (Clock::now() < deadline && !done) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            done = true;
            break;
        }
        if (testsupport::readFile(log).find("[Quarklab] title screen built") != std::string::npos) {
            out.sent = kill(pid, signal) == 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (out.sent && !done && Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            done = out.ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    out.trace = testsupport::readFile(log);
    return out;
}

class SignalExit : public testsupport::TempFolderTest {
protected:
    SignalExit() : TempFolderTest("signal-exit") {}
    const fs::path& path = dir;
    static testsupport::VirtualDisplay& virtualDisplay() {
        static testsupport::VirtualDisplay d;
        return d;
    }
};

TEST_F(SignalExit, SigintAndSigtermEndTheRunInOrderInAWindowAndHeadless) {
    struct Case {
        int signal;
        bool window;
    };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}, {SIGTERM, true}};
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM") + (c.window ? "-window" : "-headless");
        SCOPED_TRACE(name);
        std::vector<std::string> args, env{"SDL_AUDIODRIVER=dummy"};
        if (c.window) {
            if (!virtualDisplay().available()) {
                std::cout << "[ SKIPPED  ] " << name << ": " << virtualDisplay().why() << "\n";
                continue;
            }
            env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "DISPLAY=" + virtualDisplay().display()});
        } else {
            args.push_back("--headless");
            env.push_back("SDL_VIDEODRIVER=dummy");
        }
        const fs::path storage = path / name;
        fs::create_directories(storage);
        ::chmod(storage.c_str(), 0700);
        const fs::path db = storage / "DorvelCat.db";
        seed(db);
        args.insert(args.end(), {"--storage-dir", storage.string()});

        const Ended r = runAndSignal(args, env, path / (name + ".log"), c.signal);
        ASSERT_TRUE(r.sent) << "the title was never shown; the trace:\n" << r.trace.substr(0, 4000);
        EXPECT_TRUE(r.ended) << "the run did not end after the signal";
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.trace.find(std::string("frontend: ") + (c.signal == SIGINT ? "SIGINT" : "SIGTERM") + ": stopping"),
                  std::string::npos);
        // The orderly way: the game's clean-up ran before the end.
        EXPECT_NE(r.trace.find("[Quarklab] cleaned up"), std::string::npos);
        EXPECT_FALSE(fs::exists(storage / "DorvelCat.db-journal")) << "a hot journal was left";
        EXPECT_FALSE(fs::exists(storage / "DorvelCat.db-wal"));
        EXPECT_EQ(queryText(db, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(queryText(db, "SELECT playerData FROM PlayerData WHERE userId = 0 AND key = '0'"), kProgress);
        EXPECT_EQ(queryText(db, "SELECT playerData FROM PlayerData WHERE userId = 0 AND key = 'inventory'"),
                  kInventory);
    }
}

// Without --verbose a healthy start says nothing on standard error; with
// it, the developer traces are back, and none of them reports an error of
// its own.
TEST_F(SignalExit, AHealthyStartIsQuietUnlessVerbose) {
    const std::vector<std::string> args{"--headless", "--virtual-clock", "--run-for",
                                        "6000",       "--storage-dir",   (path / "storage").string()};
    const auto quiet =
        testsupport::runLauncher(testsupport::appFolder(), "DorvelCat", args, path / "quiet.log", {}, false);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.stderrText, "");
    const auto verbose = testsupport::runLauncher(testsupport::appFolder(), "DorvelCat", args, path / "verbose.log");
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_NE(verbose.stderrText.find("[Quarklab] title screen built"), std::string::npos);
    // The one "ERROR" the trace may hold is the dependency reader's line for
    // a module without an accessor, whose words are the framework's own.
    std::istringstream lines(verbose.stderrText);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("--01- ERROR OnDemandServicesUtility(),  definition ", 0) != 0)
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
}

} // namespace
