// Every program of the build answers --help with its usage on standard
// output and exit 0, --version with one line naming it and its version, and
// an unknown flag with the usage on standard error and exit 2, without doing
// anything else. The scripts and generators of the source tree answer
// --help and an unknown flag the same way, before any work.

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
#include <string_view>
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

// Runs argv[0] with the given arguments, standard input closed, both
// outputs captured. `path` (when set) replaces PATH.
Outcome runArgs(std::vector<std::string> args, const fs::path& scratch, const std::string& path = "") {
    const fs::path outFile = scratch / "out", errFile = scratch / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (path.empty() || std::string_view(*e).substr(0, 5) != "PATH=") envText.emplace_back(*e);
    if (!path.empty()) envText.push_back("PATH=" + path);
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    Outcome r;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

Outcome runWith(const fs::path& program, const std::string& arg, const fs::path& scratch) {
    return runArgs({program.string(), arg}, scratch);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

fs::path sourceDir() {
    const char* dir = std::getenv("DORVEL_SOURCE_DIR");
    return dir ? dir : ".";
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

TEST_F(ToolUsage, VersionPrintsOneLineWithTheNameAndTheVersion) {
    for (const auto& program : programsToCheck()) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::exists(program)) << "not built";
        const Outcome r = runWith(program, "--version", scratch);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, program.filename().string() + " " + DORVEL_VERSION + "\n");
        EXPECT_EQ(r.err, "");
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

// The scripts of scripts/, the balance report and the art generators, run
// as a developer runs them (the Python ones through the system's Python).
std::vector<std::vector<std::string>> scriptsToCheck() {
    const fs::path src = sourceDir();
    std::vector<std::vector<std::string>> out;
    std::set<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(src / "scripts"))
        if (e.is_regular_file() && ::access(e.path().c_str(), X_OK) == 0) scripts.insert(e.path());
    scripts.insert(src / "tools/m3sim/balance-report");
    scripts.insert(src / "tools/art/quarklab/generate");
    for (const auto& s : scripts) out.push_back({s.string()});
    std::set<fs::path> generators;
    for (const auto& e : fs::recursive_directory_iterator(src / "tools/art"))
        if (e.is_regular_file() && e.path().extension() == ".py") generators.insert(e.path());
    for (const auto& g : generators) out.push_back({"/usr/bin/python3", g.string()});
    return out;
}

// A folder of stand-ins for the programs that start real work (configure,
// build, install packages, package, start X): each notes its name in
// `log`, so a script that gets as far as any of them is caught.
fs::path workStandIns(const fs::path& dir, const fs::path& log) {
    fs::create_directories(dir);
    for (const char* name : {"cmake", "ninja", "ctest", "cpack", "apt-get", "dpkg-query", "lintian", "Xvfb", "clang++",
                             "pngquant", "lame"}) {
        const fs::path p = dir / name;
        std::ofstream(p) << "#!/bin/sh\necho " << name << " \"$@\" >>'" << log.string() << "'\nexit 1\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    return dir;
}

TEST_F(ToolUsage, ScriptsAnswerHelpAndRefuseAnUnknownFlagBeforeAnyWork) {
    const fs::path log = scratch / "work.log";
    const fs::path standIns = workStandIns(scratch / "stand-ins", log);
    const std::string path = standIns.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const fs::path cwd = scratch / "cwd";
    fs::create_directories(cwd);
    fs::current_path(cwd);
    const auto scripts = scriptsToCheck();
    ASSERT_GT(scripts.size(), 20u) << "the scripts and generators were not found under " << sourceDir();
    for (const auto& command : scripts) {
        const std::string name = fs::path(command.back()).filename().string();
        SCOPED_TRACE(command.back());
        auto with = [&](const char* arg) {
            auto args = command;
            args.emplace_back(arg);
            return runArgs(args, scratch, path);
        };
        const Outcome help = with("--help");
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_NE(lower(help.out).find("usage:"), std::string::npos) << "--help printed: " << help.out;
        EXPECT_NE(help.out.find(name), std::string::npos) << "the usage names the script: " << help.out;
        const Outcome bad = with("--no-such-flag");
        EXPECT_EQ(bad.exitCode, 2) << bad.err;
        EXPECT_NE(lower(bad.err).find("usage"), std::string::npos) << bad.err;
        EXPECT_EQ(bad.out, "");
        // Nothing was started and nothing written (the generators once took
        // the flag for their output folder).
        EXPECT_FALSE(fs::exists(log)) << "started: " << slurp(log);
        EXPECT_TRUE(fs::is_empty(cwd)) << "wrote into the working folder";
        fs::remove(log);
        for (const auto& e : fs::directory_iterator(cwd)) fs::remove_all(e.path());
    }
}

} // namespace
