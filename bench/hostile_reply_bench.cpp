// sdk-cli logging in against a gateway that answers every call with a
// hostile reply, one shape at a time:
//   doubling  one AMF3 array whose item k holds two references to item k-1
//             (40 levels, under 300 bytes);
//   nulls     30 MB of AMF3 nulls in one array;
//   objects   10 million empty dynamic objects, each by trait reference;
//   trickle   a reply that arrives one byte a second, without end.
// The gateway is a small loopback server inside this program; the probe
// (HEAD) is answered at once. Prints, for the worst shape on each count,
// "hostile-reply peak_rss_mb=R ms=T" (R: sdk-cli's peak resident memory,
// T: the run's wall time); each shape's own figures go to standard error.
// Usage: hostile_reply_bench [path/to/sdk-cli]

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void u29(std::string& out, std::uint32_t v) {
    if (v < 0x80) {
        out += char(v);
    } else if (v < 0x4000) {
        out += char(0x80 | (v >> 7));
        out += char(v & 0x7F);
    } else if (v < 0x200000) {
        out += char(0x80 | (v >> 14));
        out += char(0x80 | ((v >> 7) & 0x7F));
        out += char(v & 0x7F);
    } else {
        out += char(0x80 | (v >> 22));
        out += char(0x80 | ((v >> 15) & 0x7F));
        out += char(0x80 | ((v >> 8) & 0x7F));
        out += char(v & 0xFF);
    }
}

std::string doubling(int levels) {
    std::string v;
    v += '\x09';
    u29(v, std::uint32_t((levels + 1) << 1 | 1));
    v += '\x01';
    v += "\x09\x01\x01"; // item 0: an empty array (object reference 1)
    for (int k = 1; k <= levels; ++k) {
        v += "\x09\x05\x01"; // two items, no associative part
        for (int twice = 0; twice < 2; ++twice) {
            v += '\x09';
            u29(v, std::uint32_t(k << 1)); // item k-1 is object reference k
        }
    }
    return v;
}

std::string nulls(std::uint32_t count) {
    std::string v;
    v += '\x09';
    u29(v, count << 1 | 1);
    v += '\x01';
    v.append(count, '\x01');
    return v;
}

std::string objects(std::uint32_t count) {
    std::string v;
    v += '\x09';
    u29(v, count << 1 | 1);
    v += '\x01';
    v += "\x0A\x0B\x01\x01";                                       // dynamic, anonymous, no members
    for (std::uint32_t i = 1; i < count; ++i) v += "\x0A\x01\x01"; // traits by reference 0, no members
    return v;
}

void u16(std::string& out, std::size_t v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// A remoting envelope whose one message answers call `response` ("/1").
std::string envelope(const std::string& response, const std::string& amf3) {
    std::string out;
    u16(out, 3);
    u16(out, 0);
    u16(out, 1);
    const std::string target = response + "/onResult";
    u16(out, target.size());
    out += target;
    u16(out, 4);
    out += "null";
    const std::uint32_t length = std::uint32_t(amf3.size() + 1);
    for (int shift = 24; shift >= 0; shift -= 8) out += char((length >> shift) & 0xFF);
    out += '\x11'; // switch to AMF3
    out += amf3;
    return out;
}

// The response URI of the first message of a request envelope ("/1").
std::string responseOf(const std::string& body) {
    auto readUtf8 = [&](std::size_t& at) {
        if (at + 2 > body.size()) return std::string();
        const std::size_t n = (std::size_t(std::uint8_t(body[at])) << 8) | std::uint8_t(body[at + 1]);
        at += 2;
        if (at + n > body.size()) return std::string();
        std::string s = body.substr(at, n);
        at += n;
        return s;
    };
    std::size_t at = 2;
    if (body.size() < 6 || body[at] != 0 || body[at + 1] != 0) return "/1"; // no headers: what the client sends
    at += 2 + 2;
    readUtf8(at);
    const std::string response = readUtf8(at);
    return response.empty() ? "/1" : response;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

struct Gateway {
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    // Makes the AMF3 value (none: the trickle). Called on the first call,
    // after sdk-cli started: the shape is never part of what its peak
    // memory counts from before it ran its own program.
    std::function<std::string()> make;
    std::mutex mutex;
    std::string shape;
    bool made = false;
    std::thread thread;

    bool start() {
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd, 64) != 0)
            return false;
        socklen_t len = sizeof a;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] { run(); });
        return true;
    }
    void finish() {
        stop = true;
        thread.join();
        ::close(listenFd);
    }
    void run() {
        std::vector<std::thread> connections;
        while (!stop) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            connections.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
        for (auto& c : connections) c.join();
    }
    void serve(int fd) {
        std::string in;
        std::size_t headerEnd = std::string::npos;
        auto readMore = [&] {
            pollfd p{fd, POLLIN, 0};
            while (!stop) {
                if (::poll(&p, 1, 100) > 0) break;
            }
            if (stop) return false;
            char buffer[65536];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            in.append(buffer, std::size_t(n));
            return true;
        };
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos)
            if (!readMore()) return;
        std::string head = in.substr(0, headerEnd);
        for (auto& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (head.rfind("head ", 0) == 0) {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        std::size_t length = 0;
        if (auto at = head.find("content-length:"); at != std::string::npos) length = std::stoul(head.substr(at + 15));
        while (in.size() < headerEnd + 4 + length)
            if (!readMore()) return;
        const bool trickle = !make;
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!made && make) shape = make();
            made = true;
            reply = envelope(responseOf(in.substr(headerEnd + 4)), trickle ? nulls(1000) : shape);
        }
        if (!trickle) {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: " +
                            std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
            return;
        }
        // One byte a second, until the client gives up (or the run ends).
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nConnection: close\r\n\r\n")) return;
        for (std::size_t i = 0; !stop; ++i) {
            if (!sendAll(fd, reply.substr(i % reply.size(), 1))) return;
            for (int tick = 0; tick < 10 && !stop; ++tick) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) > 0) {
                    char c;
                    if (::recv(fd, &c, 1, MSG_PEEK) <= 0) return; // the client hung up
                }
            }
        }
    }
};

struct Run {
    double rssMb = 0;
    double ms = 0;
    int status = -1;
};

constexpr rlim_t kAddressSpaceLimit = rlim_t(4) << 30;

// sdk-cli's device login against the gateway, ended at 30 s should it hang.
Run login(const std::string& cli, int port) {
    const std::string gateway = "http://127.0.0.1:" + std::to_string(port) + "/amf/";
    std::vector<std::string> args = {cli, "--gateway", gateway, "login-device"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    // The child's peak counts what it shared of this process before its
    // program ran: hand the memory of earlier shapes back first.
    ::malloc_trim(0);
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        // A client that still blows up stops at a few GB, not at the
        // machine's whole memory.
        const rlimit space{kAddressSpaceLimit, kAddressSpaceLimit};
        ::setrlimit(RLIMIT_AS, &space);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execve(cli.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (Clock::now() - t0 > std::chrono::seconds(30)) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    run.rssMb = double(usage.ru_maxrss) / 1024.0;
    run.status = status;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    // Large buffers (the shapes, the replies) are mapped and unmapped, never
    // kept in the heap.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const auto self = std::filesystem::canonical("/proc/self/exe");
    const std::string cli = argc > 1 ? argv[1] : (self.parent_path().parent_path() / "bin" / "sdk-cli").string();
    if (!std::filesystem::exists(cli)) {
        std::fprintf(stderr, "hostile_reply_bench: no sdk-cli at %s\n", cli.c_str());
        return 1;
    }
    struct Shape {
        const char* name;
        std::function<std::string()> make;
    };
    const std::vector<Shape> shapes = {
        {"doubling", [] { return doubling(40); }},
        {"nulls", [] { return nulls(30'000'000); }},
        {"objects", [] { return objects(10'000'000); }},
        {"trickle", nullptr},
    };
    double worstRss = 0, worstMs = 0;
    for (const auto& shape : shapes) {
        Gateway gateway;
        gateway.make = shape.make;
        if (!gateway.start()) {
            std::fprintf(stderr, "hostile_reply_bench: cannot listen on loopback\n");
            return 1;
        }
        const Run run = login(cli, gateway.port);
        gateway.finish();
        std::fprintf(stderr, "hostile-reply shape=%s bytes=%zu peak_rss_mb=%.0f ms=%.0f exit=%d\n", shape.name,
                     gateway.shape.size(), run.rssMb, run.ms, WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1);
        worstRss = std::max(worstRss, run.rssMb);
        worstMs = std::max(worstMs, run.ms);
    }
    std::printf("hostile-reply peak_rss_mb=%.0f ms=%.0f\n", worstRss, worstMs);
    return 0;
}
