#pragma once
// Proxies that carry a service object's request: the base, the form-post
// proxy (one transfer at a time over the runtime's HTTP client) and the
// remote-object proxy (one program-wide connection and call queue: at most
// one remote call in flight in the whole program).

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/net/URLLoader.hpp"
#include "runtime/remoting/NetConnection.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace base {
class ReportSource;
}

namespace services::transportHTTPService {
class TransportHTTPService;
}

namespace services::transportHTTPService::proxies {

class ServerProxy : public IServerProxy {
public:
    explicit ServerProxy(std::optional<std::string> url = std::nullopt) { setBaseUrl(std::move(url)); }
    void call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) override;
    std::optional<std::string> baseUrl() const override { return baseUrl_; }
    // Appends "/" unless the text already ends with one.
    void setBaseUrl(std::optional<std::string> url) override;
    void close() override;
    void setOwner(TransportHTTPService* service) { owner_ = service; }

protected:
    void callBack(bool status, const ProxyReply& reply, const std::string& text) {
        if (callback_) callback_(status, reply, text);
    }
    // The error step: the callback with a failure and its description.
    void fail(const std::string& description) { callBack(false, ProxyReply{}, description); }
    void trace(const std::string& message) const;

    std::optional<std::string> baseUrl_;
    ProxyCallback callback_;
    TransportHTTPService* owner_ = nullptr;
};

class HttpServerProxy : public ServerProxy {
public:
    explicit HttpServerProxy(std::optional<std::string> url = std::nullopt);
    ~HttpServerProxy() override;
    void call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) override;
    void close() override;

    // The reply object of a body: control characters removed; JSON's data
    // member when the text holds {"data":, else the form variables. None
    // when the body is neither.
    static std::optional<rt::json::Value> decodeBody(const std::string& body, std::string& cleaned);

private:
    void onComplete(rt::Event&);
    void onFailed(rt::Event&);
    std::unique_ptr<rt::URLLoader> loader_;
};

class AMFServerProxy : public ServerProxy, public std::enable_shared_from_this<AMFServerProxy> {
public:
    // A fresh program-wide connection state (tests; the service's set-up).
    static void resetShared();
    // Replaces the transfer of the shared connection (tests).
    static void useTransport(std::unique_ptr<rt::remoting::NetConnection::Transport> transport);
    static rt::remoting::NetConnection* connection();
    static bool waitingForCall();
    static std::size_t queuedCalls();

    static std::shared_ptr<AMFServerProxy> create(std::optional<std::string> url, TransportHTTPService* owner);
    ~AMFServerProxy() override;

    void call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) override;
    // Frees the shared slot when this proxy's call is in flight (its late
    // reply is dropped) and drops its calls still queued; reports nothing.
    void close() override;

private:
    explicit AMFServerProxy(std::optional<std::string> url) : ServerProxy(std::move(url)) {}
    void send(std::vector<rt::remoting::Value> parameters, const std::string& command);
    static void runQueue();
    void onResult(const rt::remoting::Value& reply);
    void onFault(const rt::remoting::Value& fault);
    void onStatus(const rt::remoting::NetStatus& status);
};

// A reply that carries any failure marker.
bool hasFailureMarker(const rt::remoting::Value& reply);

}  // namespace services::transportHTTPService::proxies
