#include "tools/game-server/GameServerListener.hpp"

#include <malloc.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace gs {

namespace {

// Decoded values take at most this much memory per byte of the body they
// came from (a value of the reader is some 40 bytes and needs at least one
// byte on the wire; an object by trait reference takes three bytes for one
// node), and at most kDecodedCap for any body: the reader's budget stops
// far below it.
constexpr std::size_t kDecodedBytesPerByte = 96;
constexpr std::size_t kDecodedCap = std::size_t(96) << 20;
// Any request: its headers, the parsed request and the answer.
constexpr std::size_t kRequestOverhead = std::size_t(64) << 10;
// After a large request the freed memory goes back to the system, so that
// one worker thread's arena does not keep what another will need.
constexpr std::size_t kTrimAfter = std::size_t(8) << 20;
// How long a worker waits for the first bytes of a new connection before
// setting it apart.
constexpr int kFirstBytesMs = 5;

using Clock = std::chrono::steady_clock;

// A connection's socket as the library reads and writes it, with a read
// buffer; every wait for the peer ends at the read or write time-out and,
// whichever comes first, at the connection's deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout,
                   std::chrono::milliseconds deadline, Clock::time_point start)
        : sock_(sock), readTimeout_(readTimeout), writeTimeout_(writeTimeout), span_(deadline),
          deadline_(start + deadline) {}

    // The deadline from now on; hold() stops it until the next restart().
    void restart() { deadline_ = Clock::now() + span_; }
    void hold() { deadline_ = Clock::time_point::max(); }
    Clock::time_point deadline() const { return deadline_; }

    bool is_readable() const override { return wait(POLLIN, readTimeout_); }
    bool is_writable() const override { return wait(POLLOUT, writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (used_ == filled_) {
            if (!is_readable()) return -1;
            const ssize_t n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (n <= 0) return n;
            used_ = 0;
            filled_ = std::size_t(n);
        }
        const std::size_t n = std::min(size, filled_ - used_);
        std::memcpy(ptr, buffer_ + used_, n);
        used_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    bool wait(short events, std::chrono::milliseconds timeout) const {
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline_) return false;
            auto left = deadline_ == Clock::time_point::max()
                            ? timeout
                            : std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now));
            pollfd p{sock_, events, 0};
            const int n = ::poll(&p, 1, int(left.count()));
            if (n < 0 && errno == EINTR) continue;
            return n > 0 && !(p.revents & POLLNVAL);
        }
    }
    void address(bool peer, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t size = sizeof a;
        const int rc = peer ? ::getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &size)
                            : ::getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &size);
        char host[NI_MAXHOST] = "", service[NI_MAXSERV] = "";
        if (rc != 0 || ::getnameinfo(reinterpret_cast<sockaddr*>(&a), size, host, sizeof host, service, sizeof service,
                                     NI_NUMERICHOST | NI_NUMERICSERV) != 0)
            return;
        ip = host;
        port = std::atoi(service);
    }

    int sock_;
    std::chrono::milliseconds readTimeout_, writeTimeout_, span_;
    Clock::time_point deadline_;
    char buffer_[16384];
    std::size_t used_ = 0, filled_ = 0;
};

// The connection of this worker thread.
struct Current {
    DeadlineStream* stream = nullptr;
    std::size_t reserved = 0;
};
thread_local Current current;

bool readCount(const char* text, long long low, long long high, long long& out) {
    try {
        std::size_t used = 0;
        const std::string s = text;
        out = std::stoll(s, &used);
        return used == s.size() && out >= low && out <= high;
    } catch (...) {
        return false;
    }
}

void refuse(httplib::Response& res, int status, const std::string& text) {
    std::cerr << "game-server: " << text << "\n";
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content(text + "\n", "text/plain");
}

}  // namespace

std::size_t requestMemoryFor(std::size_t bodyBytes) {
    const std::size_t decoded =
        bodyBytes > kDecodedCap / kDecodedBytesPerByte ? kDecodedCap : bodyBytes * kDecodedBytesPerByte;
    return kRequestOverhead + bodyBytes + decoded;
}

rt::Result<bool, rt::Error> readListenerFlag(int argc, char** argv, int& i, ListenerLimits& limits) {
    const std::string a = argv[i];
    if (a != "--max-body-bytes" && a != "--read-timeout-ms" && a != "--request-deadline-ms" && a != "--workers" &&
        a != "--request-memory-mb")
        return false;
    long long value = 0;
    if (i + 1 >= argc) return rt::Error{a + " needs a value"};
    const char* text = argv[++i];
    if (a == "--max-body-bytes") {
        if (!readCount(text, 0, 1LL << 30, value)) return rt::Error{a + " takes a byte count up to 1073741824"};
        limits.maxBodyBytes = std::size_t(value);
    } else if (a == "--read-timeout-ms") {
        if (!readCount(text, 1, 3600000, value)) return rt::Error{a + " takes milliseconds from 1 to 3600000"};
        limits.readTimeoutMs = int(value);
    } else if (a == "--request-deadline-ms") {
        if (!readCount(text, 1, 3600000, value)) return rt::Error{a + " takes milliseconds from 1 to 3600000"};
        limits.requestDeadlineMs = int(value);
    } else if (a == "--request-memory-mb") {
        if (!readCount(text, 1, 1 << 20, value)) return rt::Error{a + " takes megabytes from 1 to 1048576"};
        limits.memoryBytes = std::size_t(value) << 20;
    } else {
        if (!readCount(text, 1, 4096, value)) return rt::Error{a + " takes a count from 1 to 4096"};
        limits.workers = int(value);
    }
    return true;
}

rt::Result<void, rt::Error> checkListenerLimits(const ListenerLimits& limits) {
    if (requestMemoryFor(limits.maxBodyBytes) > limits.memoryBytes)
        return rt::Error{"a body of --max-body-bytes " + std::to_string(limits.maxBodyBytes) + " may take " +
                         std::to_string((requestMemoryFor(limits.maxBodyBytes) + (1 << 20) - 1) >> 20) +
                         " MB to handle, more than --request-memory-mb " + std::to_string(limits.memoryBytes >> 20)};
    return {};
}

// The worker pool. Once the server stops taking work, parked connections
// are no longer handed to it.
class Listener::Queue : public httplib::TaskQueue {
public:
    Queue(Listener& listener, std::size_t workers) : listener_(listener), pool_(workers) {}
    void enqueue(std::function<void()> fn) override { pool_.enqueue(std::move(fn)); }
    void shutdown() override {
        listener_.closeQueue();
        pool_.shutdown();
    }

private:
    Listener& listener_;
    httplib::ThreadPool pool_;
};

Listener::Listener(const ListenerLimits& limits) : limits_(limits) {
    const std::size_t maxBody = limits.maxBodyBytes;
    // The library's own check reads an oversized body to its end before it
    // answers; this one answers from the headers and reads nothing more.
    set_payload_max_length(maxBody);
    set_pre_routing_handler([this, maxBody](const httplib::Request& req, httplib::Response& res) {
        if (req.has_header("Transfer-Encoding")) {
            refuse(res, 411, "refused a request body of unknown length (chunked); the limit is " +
                                 std::to_string(maxBody) + " bytes");
            return httplib::Server::HandlerResponse::Handled;
        }
        std::size_t body = 0;
        if (req.has_header("Content-Length")) {
            const std::string text = req.get_header_value("Content-Length");
            unsigned long long size = 0;
            bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            if (number) {
                try {
                    size = std::stoull(text);
                } catch (...) {
                    number = false;
                }
            }
            if (!number || size > maxBody) {
                refuse(res, 413, (number ? "refused a request body of " + std::to_string(size) + " bytes"
                                         : "refused a request body of unreadable length '" + text + "'") +
                                     "; the limit is " + std::to_string(maxBody) + " bytes");
                return httplib::Server::HandlerResponse::Handled;
            }
            body = std::size_t(size);
        }
        if (!reserve(requestMemoryFor(body))) {
            if (current.stream) current.stream->restart(); // the refusal has its own time to be written
            refuse(res, 503,
                   "too busy for a request body of " + std::to_string(body) +
                       " bytes; it could not be taken before its deadline");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: after a refusal the unread body must not
    // be taken for the next request (the library would read it whole as
    // one request line), and no idle kept-alive connection holds a worker.
    set_keep_alive_max_count(1);
    set_read_timeout(limits.readTimeoutMs / 1000, (limits.readTimeoutMs % 1000) * 1000);
    new_task_queue = [this] {
        auto* queue = new Queue(*this, std::size_t(limits_.workers));
        std::lock_guard lock(parkMutex_);
        queue_ = queue;
        return queue;
    };
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
    parker_ = std::thread([this] { parking(); });
    // The listening socket is kept to give it its backlog once bound.
    set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        listenFd_ = sock;
    });
}

int Listener::bindLoopback(int port) {
    int bound = -1;
    if (port == 0)
        bound = bind_to_any_port("127.0.0.1");
    else if (bind_to_port("127.0.0.1", port))
        bound = port;
    if (bound <= 0) return -1;
    // The library listens with a backlog of 5: a burst of new clients
    // beyond it waits for the client's SYN to be sent again (a second or
    // more). Listening again on Linux sets the backlog of the bound socket.
    if (listenFd_ >= 0) ::listen(listenFd_, std::max(limits_.workers, 128));
    return bound;
}

std::size_t Listener::memoryInUse() const {
    std::lock_guard lock(memoryMutex_);
    return memoryInUse_;
}

Listener::~Listener() {
    {
        std::lock_guard lock(parkMutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    parker_.join();
    for (const auto& [sock, start] : parked_) ::close(sock);
    ::close(epoll_);
    ::close(wake_);
}

bool Listener::process_and_close_socket(socket_t sock) {
    const auto start = Clock::now();
    // A client's request follows its connection at once, most often within
    // a few milliseconds of the accept; only a connection still silent then
    // is set apart.
    pollfd p{sock, POLLIN, 0};
    if (::poll(&p, 1, kFirstBytesMs) == 0)
        park(sock, start);
    else
        serve(sock, start);
    return true;
}

void Listener::park(int sock, Clock::time_point start) {
    std::lock_guard lock(parkMutex_);
    if (!queue_ || stopping_) {
        ::close(sock);
        return;
    }
    parked_[sock] = start;
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = sock;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &e);
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one); // its time-out may be the nearest
}

void Listener::parking() {
    const auto idle = std::chrono::milliseconds(std::min(limits_.readTimeoutMs, limits_.requestDeadlineMs));
    epoll_event events[64];
    for (;;) {
        int timeoutMs = -1;
        {
            std::lock_guard lock(parkMutex_);
            if (stopping_) return;
            const auto now = Clock::now();
            for (auto it = parked_.begin(); it != parked_.end();) {
                if (it->second + idle <= now) {
                    // Silent for its whole read time-out.
                    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
                    ::close(it->first);
                    it = parked_.erase(it);
                    continue;
                }
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->second + idle - now).count();
                timeoutMs = timeoutMs < 0 ? int(left) : std::min(timeoutMs, int(left));
                ++it;
            }
        }
        const int n = ::epoll_wait(epoll_, events, 64, timeoutMs);
        std::lock_guard lock(parkMutex_);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_) {
                std::uint64_t count = 0;
                (void)!::read(wake_, &count, sizeof count);
                continue;
            }
            auto it = parked_.find(fd);
            if (it == parked_.end()) continue;
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
            const auto start = it->second;
            parked_.erase(it);
            if (queue_ && !stopping_)
                queue_->enqueue([this, fd, start] { serve(fd, start); });
            else
                ::close(fd);
        }
    }
}

void Listener::closeQueue() {
    std::lock_guard lock(parkMutex_);
    queue_ = nullptr;
}

void Listener::serve(int sock, Clock::time_point start) {
    DeadlineStream stream(sock, std::chrono::milliseconds(limits_.readTimeoutMs), std::chrono::milliseconds(5000),
                          std::chrono::milliseconds(limits_.requestDeadlineMs), start);
    current = Current{&stream, 0};
    bool closed = false;
    const bool ok = process_request(stream, true, closed, {});
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    if (current.reserved) release(current.reserved);
    current = Current{};
    (void)ok;
}

bool Listener::reserve(std::size_t bytes) {
    std::unique_lock lock(memoryMutex_);
    const auto fits = [&] { return memoryInUse_ + bytes <= limits_.memoryBytes; };
    const auto deadline = current.stream ? current.stream->deadline() : Clock::now();
    if (!fits() && !memoryFreed_.wait_until(lock, deadline, fits)) return false;
    memoryInUse_ += bytes;
    current.reserved += bytes;
    return true;
}

void Listener::release(std::size_t bytes) {
    {
        std::lock_guard lock(memoryMutex_);
        memoryInUse_ -= bytes;
    }
    memoryFreed_.notify_all();
    if (bytes >= kTrimAfter) ::malloc_trim(0);
}

Listener::ServerTime::ServerTime() {
    if (current.stream) current.stream->hold();
}

Listener::ServerTime::~ServerTime() {
    if (current.stream) current.stream->restart();
}

}  // namespace gs
