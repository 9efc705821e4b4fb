#pragma once
// Runs a launcher of the application folder as its own process for the
// benchmarks: stderr comes back through a pipe, line by line, and the
// process's CPU time and peak resident memory are read when it ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

class Launch {
public:
    // Starts `program` (a path) with its arguments; ok() is false when it
    // could not start.
    explicit Launch(const std::vector<std::string>& args) {
        started_ = Clock::now();
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (pid_ > 0) out_ = fds[0];
        else close(fds[0]);
    }
    ~Launch() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) close(out_);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }

    // Reads stderr until a line for which `stop` returns true (true then),
    // the end of the output, or the time-out (false).
    bool readLines(const std::function<bool(const std::string&)>& stop, double timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(timeoutMs));
        while (out_ >= 0) {
            for (auto nl = pending_.find('\n'); nl != std::string::npos; nl = pending_.find('\n')) {
                const std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                all_ += line + '\n';
                if (stop(line)) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) {
                close(out_);
                out_ = -1;
                break;
            }
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }
    // Everything read from stderr so far.
    const std::string& output() const { return all_; }

    // CPU seconds (user + system) used so far, from /proc.
    double cpuSeconds() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) {
                stime = std::stod(field);
                break;
            }
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // Stops the process (SIGKILL) unless it has ended.
    void stop() {
        if (pid_ > 0 && !ended_) kill(pid_, SIGKILL);
    }
    // Waits for the end; the exit code (128 + signal when killed).
    int wait() {
        if (ended_ || pid_ <= 0) return status_;
        readLines([](const std::string&) { return false; }, 60000);
        int status = 0;
        rusage usage{};
        if (wait4(pid_, &status, 0, &usage) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            peakRssMb_ = static_cast<double>(usage.ru_maxrss) / 1024.0;
            cpu_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
        ended_ = true;
        return status_;
    }
    // Known after wait().
    double peakRssMb() const { return peakRssMb_; }
    double totalCpuSeconds() const { return cpu_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    int status_ = -1;
    double peakRssMb_ = 0;
    double cpu_ = 0;
    std::string pending_, all_;
    Clock::time_point started_;
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string fixed(double v, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

} // namespace bench
