#pragma once
// The SDK's server proxies. AMFServerProxy sends one remote call at once on
// its own remote-object connection (AMF3 over HTTP) to the gateway and
// hands the outcome to the call's callback:
//   status true,  the reply as JSON            a normal reply
//   status true,  {error: description}         a connection failure
//   status false, {error: text[, data]}        a reply carrying `error`, a
//                                              fault, a failure marker
// A network-change status leaves the call waiting for its reply.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "runtime/remoting/NetConnection.hpp"

namespace sdk {

class ServerProxy {
public:
    using ProxyCallback = std::function<void(bool status, const Json& reply)>;

    virtual ~ServerProxy() = default;

    const std::string& baseUrl() const { return baseUrl_; }
    // Adds a trailing "/" when missing.
    void setBaseUrl(const std::string& url);

    virtual void call(const std::string& command, const std::vector<Json>& parameters, ProxyCallback callback);
    virtual void close();

protected:
    void onIOError(const std::string& text);
    void onHTTPStatus(int status);
    void onSecurityError(const std::string& text);
    // Hands a failure on: status false and the error object.
    void failed(const Json& errorObject);

    std::string baseUrl_;
    ProxyCallback callback_;
};

class AMFServerProxy : public ServerProxy {
public:
    // The connection transfers through the runtime's HTTP client unless a
    // transport is given (tests).
    explicit AMFServerProxy(const std::string& gatewayUrl,
                            std::unique_ptr<rt::remoting::NetConnection::Transport> transport = nullptr);
    ~AMFServerProxy() override;

    void call(const std::string& command, const std::vector<Json>& parameters, ProxyCallback callback) override;
    // Traces only.
    void close() override;
    // Drops the call in flight: no callback will follow for it.
    void cancelCall();

    rt::remoting::NetConnection& connection() { return *connection_; }

private:
    void onResult(const rt::remoting::Value& reply);
    void onFault(const rt::remoting::Value& fault);
    void onStatus(const rt::remoting::NetStatus& status);

    std::unique_ptr<rt::remoting::NetConnection> connection_;
    int callId_ = 0;
};

// Remote-object values as JSON, for the SDK's replies (calls are made with
// rt::remoting::toAmf).
Json fromAmf(const rt::remoting::Value& value);

}  // namespace sdk
