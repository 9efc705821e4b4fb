#pragma once
// Runs a launcher of a copied application folder as its own process, in
// that folder, with its standard error written to a file: the exit code
// (128 + the signal for a killed run, -1 when it could not start) and the
// text it wrote there.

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

extern char** environ;

namespace testsupport {

// The application folder of this build (DORVEL_BINARY_DIR/app), or the one
// the test target names when the variable is not set.
inline std::filesystem::path appFolder() {
    if (const char* bin = std::getenv("DORVEL_BINARY_DIR"); bin && *bin) return std::filesystem::path(bin) / "app";
#ifdef DORVEL_APP_FALLBACK
    return DORVEL_APP_FALLBACK;
#else
    return "app";
#endif
}

// A whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The shipped configuration text with its stand-in server address
// (127.0.0.1:8408) turned to the one a test's server listens on.
inline std::string withServerPort(const std::string& config, int port) {
    return std::regex_replace(config, std::regex("127\\.0\\.0\\.1:8408"), "127.0.0.1:" + std::to_string(port));
}

struct LauncherResult {
    int exitCode = -1;
    std::string stderrText;
};

// Runs appFolder/launcher with the arguments until it ends, in `workDir`
// (the application folder itself when empty); with the developer traces
// (--verbose) unless `verbose` is false.
inline LauncherResult runLauncher(const std::filesystem::path& appFolder, const std::string& launcher,
                                  const std::vector<std::string>& arguments, const std::filesystem::path& log,
                                  const std::filesystem::path& workDir = {}, bool verbose = true) {
    std::vector<std::string> args{(appFolder / launcher).string()};
    if (verbose) args.push_back("--verbose");
    args.insert(args.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::filesystem::path cwd = workDir.empty() ? appFolder : workDir;
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    LauncherResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.stderrText = text.str();
    return result;
}

} // namespace testsupport
