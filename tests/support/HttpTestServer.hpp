#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests, on the cpp-httplib server:
// routes registered by the test, every request recorded, one request per
// connection ("Connection: close"). start() binds an ephemeral port unless
// given one (a restart can take the old port back). stop() cuts delays
// short; a delayed answer cut short, and a dropped one, hang up without
// any answer.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", without it
    Headers headers;
    std::string body;

    // The first header of that name, any case; empty when absent.
    std::string header(std::string_view name) const;
};

struct HttpResponse {
    HttpResponse() = default;
    explicit HttpResponse(int statusCode, std::string bodyBytes = {}) : status(statusCode), body(std::move(bodyBytes)) {}
    // Closes the connection without any answer.
    static HttpResponse dropped() {
        HttpResponse r;
        r.dropConnection = true;
        return r;
    }
    HttpResponse& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    HttpResponse& withDelay(int ms) {
        delayMs = ms;
        return *this;
    }
    // The body repeated up to `length` bytes, written as the client reads;
    // announced by Content-Length, or sent chunked without one.
    HttpResponse& streamed(std::int64_t length, bool announced) {
        streamLength = length;
        streamAnnounced = announced;
        return *this;
    }

    // As streamed() without an announced length, one byte every intervalMs
    // (a peer that trickles its answer); the body repeats without end.
    HttpResponse& dripped(int intervalMs) {
        streamLength = std::int64_t(1) << 40;
        streamAnnounced = false;
        dripMs = intervalMs;
        return *this;
    }

    int status = 200;
    Headers headers;  // Content-Length and Connection are added
    std::string body;
    int delayMs = 0;              // wait before answering (cut short by stop())
    bool dropConnection = false;  // close without any answer
    std::int64_t streamLength = -1;  // >= 0: see streamed()
    bool streamAnnounced = false;
    int dripMs = 0;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // False when the port cannot be bound.
    bool start(int port = 0);
    void stop();
    bool running() const { return server_ != nullptr; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(std::string_view path = "/") const;

    // A fixed answer for a path, for any method or for one method. Unknown
    // paths get 404. A later route for the same key replaces the earlier.
    void route(const std::string& path, HttpResponse response);
    void route(const std::string& method, const std::string& path, HttpResponse response);
    void route(const std::string& path, HttpHandler handler);
    void route(const std::string& method, const std::string& path, HttpHandler handler);

    std::vector<HttpRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Real-time wait, for requests whose answer the test does not wait for.
    bool waitForRequests(std::size_t count, int timeoutMs) const;

private:
    void serve(const httplib::Request& in, httplib::Response& out);
    HttpResponse answer(const HttpRequest& request);
    bool sleepUnlessStopped(int ms);

    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, HttpHandler> routes_;
    std::vector<HttpRequest> requests_;
};

// A loopback TCP listener that records every byte it receives, for clients
// that only send (a socket log console).
class TcpTestListener {
public:
    TcpTestListener() = default;
    ~TcpTestListener();
    TcpTestListener(const TcpTestListener&) = delete;
    TcpTestListener& operator=(const TcpTestListener&) = delete;

    bool start(int port = 0);
    void stop();
    int port() const { return port_; }

    // All bytes received on all connections, in arrival order.
    std::string received() const;
    bool waitForReceived(std::size_t bytes, int timeoutMs) const;
    std::size_t connectionCount() const;
    bool waitForConnections(std::size_t count, int timeoutMs) const;
    // Closes the accepted connections (the peer goes away); keeps listening.
    void dropConnections();

private:
    void run();

    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string received_;
    std::size_t connections_ = 0;
    bool dropRequested_ = false;
    bool stopping_ = false;
};

}  // namespace testsupport
