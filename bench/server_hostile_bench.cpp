// The stand-in game server under attack: eight clients send, over and over
// and all at once, the largest bodies it takes in their worst shapes (an
// array of nulls and one of empty objects by trait reference, each as long
// as the body limit and the reader's value budget allow, and a purchase
// proof that repeats one node by reference 2^40 times), and 300 connections
// drip their request one byte a second (each one dropped is opened again),
// while a good client logs in every 100 ms for 15 s. Prints
// "server hostile peak_rss_mb=R good_reply_ms=G": R the server's peak
// resident memory, G the slowest good reply (10000 when one got none).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StandInServer.hpp"
#include "runtime/remoting/Amf.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace {

using bench::connectTo;
using bench::sendAll;

using Clock = std::chrono::steady_clock;
namespace amf = rt::remoting;

constexpr int kAttackers = 8;
constexpr int kDrippers = 300;
constexpr std::size_t kBodyLimit = std::size_t(1) << 20; // the server's default
constexpr auto kRun = std::chrono::seconds(15);

// Sends one request on its own connection; the whole answer (empty when
// none came within the time-out).
std::string exchange(int port, const std::string& request, int timeoutMs) {
    const int fd = connectTo(port);
    if (fd < 0) return {};
    sendAll(fd, request);
    std::string reply;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) break;
        char buffer[8192];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return reply;
}

std::string post(const std::string& body) {
    return "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string envelope(const std::string& method, const std::vector<amf::Value>& args) {
    amf::Envelope e;
    e.version = 3;
    e.messages.push_back(amf::callMessage(method, 1, args));
    return amf::encodeEnvelope(e);
}

// A login call whose first argument is `filler(n)`, with n as large as the
// body limit and the reader's value budget let through.
std::string paddedLogin(const std::function<amf::Value(std::size_t)>& filler, std::size_t n) {
    std::string body = envelope("AccountService.login", {filler(n), amf::Value("pw")});
    while (body.size() > kBodyLimit && n > 0) {
        n -= std::min(n, (body.size() - kBodyLimit) / 3 + 1);
        body = envelope("AccountService.login", {filler(n), amf::Value("pw")});
    }
    return body;
}

std::vector<std::string> hostileBodies() {
    // A value costs 1 and a node 5 more; a few are left for the envelope.
    const std::size_t values = std::size_t(amf::amfValueLimit(kBodyLimit)) - 64;
    std::vector<std::string> out;
    out.push_back(paddedLogin(
        [](std::size_t n) {
            auto a = amf::makeArray();
            a->dense.assign(n, amf::Value(nullptr));
            return amf::Value(a);
        },
        values));
    out.push_back(paddedLogin(
        [](std::size_t n) {
            auto a = amf::makeArray();
            for (std::size_t i = 0; i < n; ++i) a->dense.emplace_back(amf::makeObject());
            return amf::Value(a);
        },
        values / 5));
    // Item k holds item k-1 twice.
    amf::Value node(amf::makeArray());
    for (int k = 0; k < 40; ++k) node = amf::Value(amf::makeArray({node, node}));
    auto purchase = amf::makeObject();
    purchase->set("marketId", 3);
    purchase->set("confirmationInfo", node);
    out.push_back(envelope("API.event", {amf::Value(""), amf::Value("MobilePurchase"), amf::Value(purchase)}));
    return out;
}

bool seedUser(const std::string& dataFile) {
    sqlite3* db = nullptr;
    if (sqlite3_open(dataFile.c_str(), &db) != SQLITE_OK) return false;
    const bool ok = sqlite3_exec(db,
                                 "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, userName TEXT UNIQUE NOT "
                                 "NULL, password TEXT, token TEXT, worldId INTEGER NOT NULL DEFAULT 1, socialId TEXT);"
                                 "INSERT INTO users (userName, password) VALUES ('bench', 'bench-pw');",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double peakRssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

} // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("server-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string data = (dir / "server.db").string();
    if (!seedUser(data)) {
        std::fprintf(stderr, "server hostile bench: cannot seed %s\n", data.c_str());
        return 1;
    }
    bench::StandInServer standIn(dir, data);
    const int port = standIn.port();
    if (!standIn.started() || !port) {
        std::fprintf(stderr, "server hostile bench: the server did not come up\n");
        return 1;
    }

    const auto bodies = hostileBodies();
    std::atomic<bool> done{false};
    std::atomic<int> hostileAnswers{0}, hostileAccepted{0};
    std::vector<std::thread> attackers;
    for (int i = 0; i < kAttackers; ++i)
        attackers.emplace_back([&, i] {
            const std::string request = post(bodies[std::size_t(i) % bodies.size()]);
            while (!done) {
                const std::string reply = exchange(port, request, 15000);
                ++hostileAnswers;
                if (reply.rfind("HTTP/1.1 200", 0) == 0) ++hostileAccepted;
            }
        });

    // The drippers: one byte a second each, a new connection for each one
    // the server drops.
    const std::string head = "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\nX-Slow: ";
    std::thread dripper([&] {
        struct Drip {
            int fd = -1;
            std::size_t sent = 0;
        };
        std::vector<Drip> drips(kDrippers);
        int dropped = 0;
        while (!done) {
            for (auto& d : drips) {
                if (d.fd < 0) {
                    d.fd = connectTo(port);
                    d.sent = 0;
                    continue;
                }
                char c = head[d.sent % head.size()];
                if (d.sent >= head.size()) c = 'x';
                if (::send(d.fd, &c, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                    ::close(d.fd);
                    d.fd = -1;
                    ++dropped;
                    continue;
                }
                ++d.sent;
                // A drop shows as the end of the stream (the server closed it).
                pollfd p{d.fd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) {
                    char sink[512];
                    if (::recv(d.fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) {
                        ::close(d.fd);
                        d.fd = -1;
                        ++dropped;
                    }
                }
            }
            for (int t = 0; t < 10 && !done; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (auto& d : drips)
            if (d.fd >= 0) ::close(d.fd);
        std::fprintf(stderr, "(dripping connections dropped by the server: %d)\n", dropped);
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the attack under way
    const std::string login = post(envelope("AccountService.login", {amf::Value("bench"), amf::Value("bench-pw")}));
    double worst = 0;
    int good = 0, failed = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < kRun) {
        const auto t0 = Clock::now();
        const std::string reply = exchange(port, login, 10000);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const bool answered = reply.rfind("HTTP/1.1 200", 0) == 0 && reply.find("session") != std::string::npos;
        if (answered)
            ++good;
        else
            ++failed;
        worst = std::max(worst, answered ? ms : 10000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double rss = peakRssMb(standIn.pid());
    done = true;
    for (auto& t : attackers) t.join();
    dripper.join();
    std::printf("server hostile peak_rss_mb=%.0f good_reply_ms=%.0f\n", rss, worst);
    std::fprintf(stderr, "(%d good replies, %d missing; %d hostile answers, %d of them 200)\n", good, failed,
                 hostileAnswers.load(), hostileAccepted.load());
    return failed || rss < 0 ? 1 : 0;
}
