#pragma once
// A remote-object connection over HTTP: each call is one POST of an
// envelope (AMF3 values) to the gateway address, answered by an envelope
// whose message "/N/onResult" goes to the responder's result handler and
// "/N/onStatus" (a fault) to its status handler.
//
// Failures of the transfer itself (no connection, HTTP error status, an
// idle time-out, a reply that is no envelope or holds no answer to the
// call) are raised as status events to the connection's status handler,
// with the call's id: code "NetConnection.Call.Failed" (transfer) or
// "NetConnection.Call.BadVersion" (undecodable reply), level "error" and a
// description. Every call ends with exactly one of: result, fault, status
// event; except a call that was cancelled, which ends with nothing.
//
// Runs on the runtime loop; the transfer is pluggable for tests (Transport).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/remoting/AmfValue.hpp"

namespace rt {
class URLLoader;
}

namespace rt::remoting {

struct NetStatus {
    std::string code;
    std::string level;
    std::string description;
    int callId = 0;
    static constexpr const char* CALL_FAILED = "NetConnection.Call.Failed";
    static constexpr const char* CALL_BAD_VERSION = "NetConnection.Call.BadVersion";
    static constexpr const char* NETWORK_CHANGE = "NetConnection.Connect.NetworkChange";
    // As a value: {code, level, description}.
    Value toValue() const;
};

struct Responder {
    std::function<void(const Value&)> result;
    std::function<void(const Value&)> status;
};

class NetConnection {
public:
    // One transfer: POST of `body` to `url`; `done` is called once, later
    // on the loop, with the reply bytes or the error that ended the transfer.
    using Reply = Result<std::string, Error>;
    using Done = std::function<void(Reply reply)>;
    class Transport {
    public:
        virtual ~Transport() = default;
        // Returns a handle for cancel().
        virtual int post(const std::string& url, std::string body, int timeoutMs, Done done) = 0;
        virtual void cancel(int handle) = 0;
    };
    // Transfers through the runtime's HTTP client.
    static std::unique_ptr<Transport> httpTransport();

    NetConnection();
    explicit NetConnection(std::unique_ptr<Transport> transport);
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // The gateway address; calls go there from now on.
    void connect(const std::string& url);
    const std::string& uri() const { return url_; }
    bool connected() const { return !url_.empty(); }

    void setStatusHandler(std::function<void(const NetStatus&)> handler) { statusHandler_ = std::move(handler); }
    // Real milliseconds without any reply bytes after which a transfer fails.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Sends one call; returns its id (from 1). Without a connect() the call
    // fails with a status event later on the loop.
    int call(const std::string& command, Responder responder, const std::vector<Value>& args);
    // Ends a call without any further callback; its late reply is dropped.
    void cancel(int callId);
    std::size_t pendingCalls() const { return pending_.size(); }

private:
    void finished(int callId, const Reply& reply);
    void raise(int callId, const char* code, std::string description);

    std::unique_ptr<Transport> transport_;
    std::string url_;
    std::function<void(const NetStatus&)> statusHandler_;
    int timeoutMs_ = 30000;
    int nextId_ = 1;
    struct Pending {
        Responder responder;
        int handle;
    };
    std::map<int, Pending> pending_;
    rt::LifeToken life_;
};

}  // namespace rt::remoting
