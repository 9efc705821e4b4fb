#include "support/HttpTestServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

// A listening socket on 127.0.0.1; -1 on failure. port 0 picks a free one.
int listenLoopback(int port, int& boundPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    boundPort = ntohs(addr.sin_port);
    return fd;
}

void wake(int fd) {
    const std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof(one));
}

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool hasHeader(const Headers& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameText(h.first, name); });
}

// Parses the request line and headers of head (without the final blank line).
bool parseHead(std::string_view head, HttpRequest& req) {
    const auto lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    req.method = std::string(line.substr(0, sp1));
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const auto q = target.find('?');
    req.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));
    std::size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view h = head.substr(pos, end - pos);
        const auto colon = h.find(':');
        if (colon != std::string_view::npos) req.headers.emplace_back(trim(h.substr(0, colon)), trim(h.substr(colon + 1)));
        pos = end + 2;
    }
    return true;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameText(k, name)) return v;
    return {};
}

HttpTestServer::~HttpTestServer() { stop(); }

bool HttpTestServer::start(int port) {
    if (running()) return true;
    listenFd_ = listenLoopback(port, port_);
    if (listenFd_ < 0) return false;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void HttpTestServer::stop() {
    if (!running()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    wake(wakeFd_);
    acceptor_.join();
    reapWorkers(true);
    ::close(listenFd_);
    ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

std::string HttpTestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::route(const std::string& path, HttpResponse response) { route("", path, std::move(response)); }

void HttpTestServer::route(const std::string& method, const std::string& path, HttpResponse response) {
    route(method, path, [response = std::move(response)](const HttpRequest&) { return response; });
}

void HttpTestServer::route(const std::string& path, HttpHandler handler) { route("", path, std::move(handler)); }

void HttpTestServer::route(const std::string& method, const std::string& path, HttpHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

std::vector<HttpRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void HttpTestServer::clearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

bool HttpTestServer::waitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void HttpTestServer::reapWorkers(bool all) {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (all || it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpTestServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                ::close(fd);
                return;
            }
            openFds_.insert(fd);
        }
        reapWorkers(false);
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(Worker{std::thread([this, fd, done] {
                                      serve(fd);
                                      {
                                          std::lock_guard<std::mutex> lock(mutex_);
                                          openFds_.erase(fd);
                                          ::close(fd);
                                      }
                                      done->store(true);
                                  }),
                                  done});
    }
}

bool HttpTestServer::sleepUnlessStopped(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
}

HttpResponse HttpTestServer::answer(const HttpRequest& request) {
    HttpHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = routes_.find({request.method, request.path});
        if (it == routes_.end()) it = routes_.find({"", request.path});
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) return HttpResponse(404, "Not Found").withHeader("Content-Type", "text/plain");
    try {
        return handler(request);
    } catch (const std::exception& e) {
        return HttpResponse(500, e.what()).withHeader("Content-Type", "text/plain");
    }
}

void HttpTestServer::serve(int fd) {
    std::string buffer;
    std::size_t headEnd;
    char chunk[16 * 1024];
    auto receive = [&] {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
        return n > 0;
    };
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxHeaderBytes || !receive()) return;
    }
    HttpRequest req;
    if (!parseHead(std::string_view(buffer).substr(0, headEnd), req)) {
        sendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const std::string length = req.header("Content-Length");
    const std::size_t bodyBytes = length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10);
    if (bodyBytes > kMaxBodyBytes) return;
    if (sameText(req.header("Expect"), "100-continue") && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    buffer.erase(0, headEnd + 4);
    while (buffer.size() < bodyBytes)
        if (!receive()) return;
    req.body = buffer.substr(0, bodyBytes);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
    }
    changed_.notify_all();

    const HttpResponse res = answer(req);
    if (res.delayMs > 0 && !sleepUnlessStopped(res.delayMs)) return;
    if (res.dropConnection) return;
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
    if (!hasHeader(res.headers, "Content-Length")) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (req.method != "HEAD") out += res.body;
    if (sendAll(fd, out)) ::shutdown(fd, SHUT_WR);
}

// --- TcpTestListener ---

TcpTestListener::~TcpTestListener() { stop(); }

bool TcpTestListener::start(int port) {
    if (listenFd_ >= 0) return true;
    listenFd_ = listenLoopback(port, port_);
    if (listenFd_ < 0) return false;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void TcpTestListener::stop() {
    if (listenFd_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake(wakeFd_);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

std::string TcpTestListener::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

bool TcpTestListener::waitForReceived(std::size_t bytes, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= bytes; });
}

std::size_t TcpTestListener::connectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

bool TcpTestListener::waitForConnections(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_ >= count; });
}

void TcpTestListener::dropConnections() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropRequested_ = true;
    }
    wake(wakeFd_);
}

void TcpTestListener::run() {
    std::vector<int> clients;
    char chunk[4096];
    for (;;) {
        std::vector<pollfd> fds = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (int c : clients) fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[1].revents) {
            std::uint64_t v;
            while (::read(wakeFd_, &v, sizeof(v)) > 0) {}
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            if (dropRequested_) {
                for (int c : clients) ::close(c);
                clients.clear();
                dropRequested_ = false;
                continue;
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const ssize_t n = ::recv(fds[i].fd, chunk, sizeof(chunk), 0);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(chunk, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                clients.erase(std::find(clients.begin(), clients.end(), fds[i].fd));
            }
            changed_.notify_all();
        }
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                clients.push_back(c);
                std::lock_guard<std::mutex> lock(mutex_);
                ++connections_;
            }
            changed_.notify_all();
        }
    }
    for (int c : clients) ::close(c);
}

}  // namespace testsupport
