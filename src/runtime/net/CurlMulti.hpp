#pragma once
// libcurl's multi interface driven by the loop: libcurl says which sockets
// to watch (CURLMOPT_SOCKETFUNCTION) and when to call it back
// (CURLMOPT_TIMERFUNCTION); the loop's descriptor watches and a real-time
// timer call it. One multi handle per loop, shared by every transfer on it
// so that connections are reused; it lives while anyone holds it. Like every
// runtime object, its users must not outlive their loop.

#include <curl/curl.h>

#include <map>
#include <memory>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/RealTimer.hpp"

namespace rt::detail {

// A transfer registered with the multi handle (its CURLOPT_PRIVATE).
class CurlClient {
public:
    virtual ~CurlClient() = default;
    // The transfer ended. Called outside libcurl callbacks, with the easy
    // handle still added; the client removes it.
    virtual void curlDone(CURLcode result) = 0;
};

class CurlMulti : public std::enable_shared_from_this<CurlMulti> {
public:
    static std::shared_ptr<CurlMulti> forLoop(EventLoop& loop);

    explicit CurlMulti(EventLoop& loop);
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    EventLoop& loop() { return loop_; }
    // The easy handle's CURLOPT_PRIVATE must be its CurlClient.
    bool add(CURL* easy);
    void remove(CURL* easy);

private:
    struct Socket {
        EventLoop::WatchId watch;
        short events;
    };
    static int onSocket(CURL* easy, curl_socket_t s, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void socketReady(curl_socket_t s, short revents);
    void timeout();
    void act(curl_socket_t s, int flags);
    void reportDone();

    EventLoop& loop_;
    LifeToken::Watch loopLife_;
    CURLM* multi_ = nullptr;
    std::map<curl_socket_t, Socket> sockets_;
    RealTimer timer_;
    bool kickPosted_ = false;
};

}  // namespace rt::detail
