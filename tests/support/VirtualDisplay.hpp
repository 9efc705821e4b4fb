#pragma once
// A virtual X server (Xvfb) of the test's own, on a display number it picks
// itself (-displayfd), stopped with the object. available() is false when
// Xvfb is not installed or did not start; tests skip then.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

extern char** environ;

namespace testsupport {

class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) {
            why_ = "Xvfb is not installed (scripts/deps.extra lists it)";
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string program = xvfb;
        std::string args[] = {"-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), args[6].data(), nullptr};
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (pid_ <= 0 || poll(&p, 1, 30000) <= 0) break;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return !display_.empty(); }
    // Why it is not available.
    const std::string& why() const { return why_; }
    // The DISPLAY value, ":N".
    const std::string& display() const { return display_; }

    static std::string findProgram(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const std::filesystem::path p = std::filesystem::path(dir) / name;
            if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p.string();
        }
        return {};
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string why_ = "Xvfb did not start";
};

} // namespace testsupport
