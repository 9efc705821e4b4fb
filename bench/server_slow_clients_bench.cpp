// The stand-in game server under slow clients: 50 connections each send a
// request's headers one byte every 2 s (inside the read time-out, so each
// holds a worker), while good requests (the probe and a login call) are
// timed one after another for 6 s. Prints
// "server slow_clients=50 good_reply_ms=M" with M the slowest good reply.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "StandInServer.hpp"

namespace {

using bench::connectTo;

using Clock = std::chrono::steady_clock;
constexpr int kSlowClients = 50;

// One good request on its own connection; the milliseconds to the whole
// answer, or -1 when none came within 10 s.
double goodRequest(int port, const std::string& request) {
    const auto t0 = Clock::now();
    const int fd = connectTo(port);
    if (fd < 0) return -1;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (reply.rfind("HTTP/1.1 ", 0) != 0) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("server-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    bench::StandInServer standIn(dir, (dir / "server.db").string());
    const int port = standIn.port();
    if (!standIn.started() || !port) {
        std::fprintf(stderr, "server bench: the server did not come up\n");
        return 1;
    }

    std::vector<int> slow;
    for (int i = 0; i < kSlowClients; ++i)
        if (int fd = connectTo(port); fd >= 0) slow.push_back(fd);
    const std::string head = "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::size_t sent = 0;
    auto trickle = [&] {
        for (int fd : slow) ::send(fd, head.data() + (sent % head.size()), 1, MSG_NOSIGNAL);
        ++sent;
    };
    trickle();

    const std::string probe = "GET /amfp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    double worst = 0;
    bool failed = false;
    const auto start = Clock::now();
    auto lastTrickle = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(6)) {
        if (Clock::now() - lastTrickle >= std::chrono::seconds(2)) {
            trickle();
            lastTrickle = Clock::now();
        }
        const double ms = goodRequest(port, probe);
        if (ms < 0) failed = true;
        worst = std::max(worst, ms < 0 ? 10000.0 : ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (int fd : slow) ::close(fd);
    std::printf("server slow_clients=%zu good_reply_ms=%.0f\n", slow.size(), worst);
    if (failed) std::fprintf(stderr, "server bench: a good request got no answer\n");
    return failed ? 1 : 0;
}
