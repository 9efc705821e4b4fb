#pragma once
// Watches whether an address can be reached, with a HEAD request (or
// whatever method the given request has) on start, every poll interval, and
// whenever notifyNetworkChange() reports a change of network.
//
// Available means: the request got an HTTP answer, whatever its status.
// A 404 or a 503 still proves that the network and the server's front are
// up, which is what callers ask; a refused connection, an unknown host, a
// timeout or a refused request is unavailable.
//
// A "status" StatusEvent follows the first check after start() and every
// check that changes availability. The poll interval is in loop
// milliseconds (virtual in tests); 0 checks only at start and on network
// changes. Cookies are never managed by this runtime.

#include <cstdint>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/URLLoader.hpp"
#include "runtime/net/URLRequest.hpp"

namespace rt {

class URLMonitor : public EventDispatcher {
public:
    explicit URLMonitor(URLRequest request, int pollIntervalMs = 0, EventLoop* loop = nullptr);
    ~URLMonitor() override;

    void start();
    void stop();
    bool running() const { return running_; }

    // False until a check has found the address reachable.
    bool available() const { return available_; }
    int pollInterval() const { return pollIntervalMs_; }
    // Takes effect at once: the next timed check is due this long after the
    // last one ended (or after now, when changed between checks).
    void setPollInterval(int ms);
    const URLRequest& request() const { return request_; }

    // Makes every running monitor of the process check again now.
    static void notifyNetworkChange();

private:
    void check();
    void sawStatus(HTTPStatusEvent& e);
    void loadEnded(Event& e);
    void schedulePoll();
    void cancelPoll();

    EventLoop* loop_;
    LifeToken::Watch loopLife_;
    URLRequest request_;
    int pollIntervalMs_;
    URLLoader probe_;
    EventLoop::TimerId pollTimer_ = 0;
    bool running_ = false;
    bool checking_ = false;
    bool checkedOnce_ = false;
    bool answered_ = false;
    bool available_ = false;
};

}  // namespace rt
