/*
 * Answers HTTP requests on loopback from a table of test-supplied handlers, and separately
 * collects raw TCP bytes from clients that only send. An HTTP request is recorded first, then
 * matched to a handler, and its response is sent whole, streamed, or replaced by a hang-up. The
 * raw listener runs one poll loop on its own thread, which other threads steer through flags and a
 * wake descriptor. In both classes a mutex guards what the threads share, and a condition variable
 * lets tests wait for arrivals and, in the HTTP server, cuts delays short on stop.
 */
#include "support/HttpTestServer.hpp"

#include <arpa/inet.h>
#include <dirent.h>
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

#include <httplib.h>

namespace testsupport {

namespace {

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
    // With port 0 the kernel picks the port at bind, so getsockname has to read it back. On
    // failure boundPort keeps its old value.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    boundPort = ntohs(addr.sin_port);
    return fd;
}

// Makes the eventfd readable, which ends a blocking poll in run(). An eventfd takes writes of
// eight bytes, hence the 64-bit value.
void wake(int fd) {
    const std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof(one));
}

bool sameText(std::string_view a, std::string_view b) {
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The server library has no way to hang up without an answer; the server's
// end of that one connection (local port = the server's, peer port = the
// client's) is shut down instead, so the client sees the connection drop.
void hangUp(int serverPort, int clientPort) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        // Skips "." and "..", which do not parse as a whole number.
        if (!end || *end || fd < 0) continue;
        sockaddr_in local{}, peer{};
        socklen_t ll = sizeof(local), pl = sizeof(peer);
        if (::getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &ll) != 0 || local.sin_family != AF_INET) continue;
        if (::getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        // A client in this same process has its own socket with the two ports swapped, so only the
        // server's end matches. The socket is shut down, not closed, because the library still
        // owns the descriptor.
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort) ::shutdown(int(fd), SHUT_RDWR);
    }
    ::closedir(dir);
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameText(k, name)) return v;
    return {};
}

HttpTestServer::HttpTestServer() = default;
HttpTestServer::~HttpTestServer() { stop(); }

bool HttpTestServer::start(int port) {
    // A second start() keeps the running server and its port, even if another port was asked for.
    if (running()) return true;
    auto server = std::make_unique<httplib::Server>();
    // One request per connection, as "Connection: close".
    server->set_keep_alive_max_count(1);
    server->set_payload_max_length(64 * 1024 * 1024);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    const std::string any = ".*";
    server->Get(any, handler);
    server->Post(any, handler);
    server->Put(any, handler);
    server->Patch(any, handler);
    server->Delete(any, handler);
    server->Options(any, handler);
    // Binding happens here rather than on the listener thread, so a taken port is reported to the
    // caller and port_ is known before start() returns.
    const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1") : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    port_ = bound;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Clears the flag of an earlier stop(); otherwise delays after a restart would be cut
        // short at once. Routes and recorded requests carry over.
        stopping_ = false;
    }
    server_ = std::move(server);
    // The thread holds a plain pointer, so server_ may be reset only after the join in stop().
    listener_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpTestServer::stop() {
    if (!running()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set and announced before the server is stopped, so that handlers waiting in
        // sleepUnlessStopped() give up and do not hold up the join.
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    listener_.join();
    server_.reset();
}

std::string HttpTestServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::route(const std::string& path, HttpResponse response) { route("", path, std::move(response)); }

// Wraps the fixed response in a handler that returns a fresh copy per request.
void HttpTestServer::route(const std::string& method, const std::string& path, HttpResponse response) {
    route(method, path, [response = std::move(response)](const HttpRequest&) { return response; });
}

void HttpTestServer::route(const std::string& path, HttpHandler handler) { route("", path, std::move(handler)); }

void HttpTestServer::route(const std::string& method, const std::string& path, HttpHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty method stands for any method; answer() falls back to it. A request that already
    // copied the old handler still finishes with it.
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
    // Counts requests since the last clearRequests(), and returns at once when enough are already
    // there.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

bool HttpTestServer::sleepUnlessStopped(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // True when the full time passed, false when stop() ended it. Arriving requests also signal
    // changed_, but the predicate sends the wait back to sleep.
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
}

HttpResponse HttpTestServer::answer(const HttpRequest& request) {
    HttpHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = routes_.find({request.method, request.path});
        if (it == routes_.end()) it = routes_.find({"", request.path});
        // The handler is copied so that it runs without the lock, and may itself call route() or
        // requests() without deadlock.
        if (it != routes_.end()) handler = it->second;
    }
    if (!handler) return HttpResponse(404, "Not Found").withHeader("Content-Type", "text/plain");
    try {
        return handler(request);
    } catch (const std::exception& e) {
        return HttpResponse(500, e.what()).withHeader("Content-Type", "text/plain");
    }
}

void HttpTestServer::serve(const httplib::Request& in, httplib::Response& out) {
    HttpRequest req;
    req.method = in.method;
    // The target as sent (the library decodes its own path).
    const std::string& target = in.target.empty() ? in.path : in.target;
    const auto q = target.find('?');
    // For "/a?x=1" the path is "/a" and the query "x=1". Percent escapes stay as sent, so routes
    // must be registered in that form.
    req.path = target.substr(0, q);
    if (q != std::string::npos) req.query = target.substr(q + 1);
    for (const auto& [k, v] : in.headers) {
        if (sameText(k, "REMOTE_ADDR") || sameText(k, "REMOTE_PORT") || sameText(k, "LOCAL_ADDR") ||
            sameText(k, "LOCAL_PORT"))
            continue;  // added by the library, not sent by the client
        req.headers.emplace_back(k, v);
    }
    req.body = in.body;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the answer is made, so waitForRequests() can return while the response
        // is still delayed.
        requests_.push_back(req);
    }
    changed_.notify_all();

    const HttpResponse res = answer(req);
    // A dropped response with a delay waits first and then hangs up.
    if ((res.delayMs > 0 && !sleepUnlessStopped(res.delayMs)) || res.dropConnection) {
        hangUp(port_, in.remote_port);
        return;
    }
    out.status = res.status;
    std::string contentType;
    for (const auto& [k, v] : res.headers) {
        // Content-Type is passed on with the body below, and the length is left to the library, so
        // neither is set as a plain header here.
        if (sameText(k, "Content-Type")) contentType = v;
        else if (!sameText(k, "Content-Length")) out.set_header(k.c_str(), v);
    }
    if (res.streamLength >= 0) {
        const std::string piece = res.body.empty() ? std::string(16384, 'x') : res.body;
        const auto total = static_cast<std::size_t>(res.streamLength);
        const int drip = res.dripMs;
        // The library calls this after serve() has returned, so piece, total and drip are captured
        // by value.
        auto provide = [this, piece, total, drip](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            if (drip > 0) {
                if (!sleepUnlessStopped(drip)) return false;
                // The modulo repeats the body: with a 3-byte piece, offset 7 sends byte 1.
                // Returning false above ends the stream early on stop.
                return sink.write(piece.data() + offset % piece.size(), 1);
            }
            // Without dripping, whole pieces go out until the remainder: 40000 bytes of the
            // 16384-byte filler are sent as 16384, 16384 and 7232.
            const std::size_t n = std::min(piece.size(), total - offset);
            return sink.write(piece.data(), n);
        };
        const std::string type = contentType.empty() ? "application/octet-stream" : contentType;
        if (res.streamAnnounced) {
            out.set_content_provider(total, type, [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return provide(offset, sink);
            });
        } else {
            out.set_chunked_content_provider(type, provide);
        }
        return;
    }
    out.set_content(res.body, contentType.c_str());
    // set_content() would otherwise leave an empty Content-Type header in the answer.
    if (contentType.empty()) out.headers.erase("Content-Type");
}

// --- TcpTestListener ---

TcpTestListener::~TcpTestListener() { stop(); }

bool TcpTestListener::start(int port) {
    if (listenFd_ >= 0) return true;
    listenFd_ = listenLoopback(port, port_);
    if (listenFd_ < 0) return false;
    // Non-blocking, so that the loop draining it in run() ends once the counter is empty.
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
    // The descriptors are closed only after the join, since run() polls them until it exits. It
    // closes the client sockets itself.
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
    // Counts accepted connections in total; closed ones are not subtracted.
    return connections_;
}

bool TcpTestListener::waitForConnections(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_ >= count; });
}

void TcpTestListener::dropConnections() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a request: the listener thread does the closing, possibly after this returns.
        dropRequested_ = true;
    }
    wake(wakeFd_);
}

void TcpTestListener::run() {
    std::vector<int> clients;
    char chunk[4096];
    for (;;) {
        // Rebuilt on each pass because clients come and go: entry 0 is the listener, 1 the wake
        // descriptor, and clients start at 2.
        std::vector<pollfd> fds = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (int c : clients) fds.push_back({c, POLLIN, 0});
        // After an interrupted poll the revents are still zero, so the pass does nothing and polls
        // again.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[1].revents) {
            std::uint64_t v;
            while (::read(wakeFd_, &v, sizeof(v)) > 0) {}
            std::lock_guard<std::mutex> lock(mutex_);
            // Checked before clients are read, so bytes still unread at stop() are lost; wait with
            // waitForReceived() first.
            if (stopping_) break;
            if (dropRequested_) {
                for (int c : clients) ::close(c);
                clients.clear();
                dropRequested_ = false;
                // The entries in fds now name closed sockets, so the list must be rebuilt before
                // anything is read.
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
                // Erasing is possible here because the loop walks fds, not clients. Zero from recv
                // means the peer closed; errors are treated alike.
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
