// Every program of the build answers --help with its usage on standard
// output and exit 0, and an unknown flag with the usage on standard error
// and exit 2, without doing anything else.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs the program with one argument, standard input closed, both outputs
// captured.
Outcome runWith(const fs::path& program, const std::string& arg, const fs::path& scratch) {
    const fs::path outFile = scratch / "out", errFile = scratch / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string path = program.string();
    std::string a = arg;
    char* argv[] = {path.data(), a.data(), nullptr};
    pid_t pid = -1;
    Outcome r;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

fs::path binaryDir() {
    const char* dir = std::getenv("DORVEL_BINARY_DIR");
    return dir ? dir : ".";
}

// Programs that must be there, by their place in the build folder. Any
// other program found in bin/ is held to the same manners.
const char* const kPrograms[] = {
    "bin/amfdump", "bin/game-server", "bin/m3sim", "bin/runtime-demo", "bin/sdk-cli", "bin/skinview",
    "bin/xtea",    "app/DorvelCat",   "app/DorvelCatWeb",
};

std::vector<fs::path> programsToCheck() {
    std::set<fs::path> all;
    for (const char* p : kPrograms) all.insert(binaryDir() / p);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(binaryDir() / "bin", ec))
        if (e.is_regular_file() && ::access(e.path().c_str(), X_OK) == 0) all.insert(e.path());
    return {all.begin(), all.end()};
}

class ToolUsage : public ::testing::Test {
protected:
    fs::path scratch = fs::temp_directory_path() / ("tool-usage-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(scratch);
        // Nothing a program might write lands in the source or build folder.
        fs::current_path(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
};

TEST_F(ToolUsage, HelpPrintsTheUsageOnStandardOutput) {
    for (const auto& program : programsToCheck()) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::exists(program)) << "not built";
        for (const char* flag : {"--help", "-h"}) {
            const Outcome r = runWith(program, flag, scratch);
            EXPECT_EQ(r.exitCode, 0) << flag;
            EXPECT_NE(lower(r.out).find("usage:"), std::string::npos) << flag << " printed: " << r.out;
            EXPECT_NE(r.out.find(program.filename().string()), std::string::npos) << "the usage names the program";
            EXPECT_EQ(r.err, "") << flag;
        }
    }
}

TEST_F(ToolUsage, AnUnknownFlagPrintsTheUsageOnStandardErrorAndExitsTwo) {
    for (const auto& program : programsToCheck()) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::exists(program)) << "not built";
        const Outcome r = runWith(program, "--no-such-flag", scratch);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--no-such-flag"), std::string::npos) << "the error names the flag: " << r.err;
        EXPECT_NE(lower(r.err).find("usage:"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
