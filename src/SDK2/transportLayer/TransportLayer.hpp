#pragma once
// The SDK's carrier of "API.event" calls: one request in flight at a time,
// the next sent when the current one has been handed over. Every request
// ends with exactly one call of its success callback (when it has one):
//   - a normal reply: unchanged;
//   - a reply whose first element has id "error" or "fatal":
//     {error: "An error/fatal error was encounter", data: element's data};
//     "fatal" first runs the owner's fatal callback;
//   - a connection failure: {error: the failure's description};
//   - a reply carrying `error`, a fault or a failure marker: {error, ...};
//   - no answer within the reply time-out: {error: "The game server did
//     not answer in time"}.
// Before handing on any object with `error`, the owner forces the social
// log-out (on a device).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "SDK2/transportLayer/RequestManager.hpp"
#include "SDK2/transportLayer/ServerProxy.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace sdk {

// What the layer asks of its owner (the sync manager).
class ITransportOwner {
public:
    virtual ~ITransportOwner() = default;
    virtual void forceFBDisconnect() = 0;
    virtual void invokeFatalFunction() = 0;
};

class transportLayer {
public:
    // Sees every call as it goes out (tools print it; secrets are the
    // watcher's to redact).
    using SendWatcher = std::function<void(const std::string& method, const std::vector<Json>& args)>;

    transportLayer(ITransportOwner* owner, bool onDevice, const std::string& gatewayUrl, int replyTimeoutMs,
                   std::unique_ptr<rt::remoting::NetConnection::Transport> transport = nullptr);
    ~transportLayer();

    // Queues one remote call; success receives the outcome (see above).
    void makeAMFRequest(const std::string& method, Callback success, Callback error, std::vector<Json> args);

    void setSendWatcher(SendWatcher watcher) { watcher_ = std::move(watcher); }
    bool busy() const { return inFlight_ != nullptr; }
    std::size_t queued() const { return requests_.size(); }
    std::uint32_t requestCount() const { return requests_.requestSequenceCounter; }
    AMFServerProxy& proxy() { return *proxy_; }

private:
    void runQueue();
    void responseHandler(bool status, const Json& reply);

    ITransportOwner* owner_;
    bool onDevice_;
    int replyTimeoutMs_;
    RequestManager requests_;
    std::shared_ptr<AMFRequest> inFlight_;
    std::unique_ptr<AMFServerProxy> proxy_;
    SendWatcher watcher_;
    rt::EventLoop::TimerId timer_ = 0;
    bool handing_ = false;  // the callback of the request in flight runs
    rt::LifeToken life_;
};

}  // namespace sdk
