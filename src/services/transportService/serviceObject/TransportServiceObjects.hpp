#pragma once
// The service objects of the transport service: the shared base (one
// request at a time, 60-second time-out), the form-post object and the
// remote-object object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/timerService/interfaces/ITimerObject.hpp"
#include "services/transportService/cache/HashMap.hpp"
#include "services/transportService/encrypt/EncryptionHandler.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace rt::remoting {
class Object;
}

namespace services::transportHTTPService {

class TransportHTTPService;

namespace serviceObject {

class TransportServiceObject : public serviceBase::ServiceObjectBase, public virtual ITransportServiceObject {
public:
    static constexpr int REQUEST_TIMEOUT_MS = 60000;

    TransportServiceObject(core::ICore* core, std::string serviceName);
    ~TransportServiceObject() override;

    void makeRequest(const std::string& target, const std::string& command, bool useCache = false,
                     const std::string& signature = "") override;
    void dispatchResponseReceived(const ProxyReply& reply, const std::string& decipheredText = "") override;
    // The error hook: given the time-out record; no effect.
    void dispatchErrorReceived(const rt::json::Value&) override {}
    std::shared_ptr<IServerProxy> proxy() const override { return proxy_; }
    void setProxy(std::shared_ptr<IServerProxy> p) override { proxy_ = std::move(p); }
    std::optional<std::string> baseUrl() const override { return proxy_ ? proxy_->baseUrl() : std::nullopt; }
    void setBaseUrl(std::optional<std::string> url) override {
        if (proxy_) proxy_->setBaseUrl(std::move(url));
    }
    std::string parsingType() const override { return parsingType_; }
    void setParsingType(std::string type) override { parsingType_ = std::move(type); }

    // The owning service, set by its factory.
    void setOwner(TransportHTTPService* service) { owner_ = service; }
    bool busy() const { return busy_; }
    std::shared_ptr<IRequest> currentRequest() const { return current_; }

    // Reports the can't-connect text at SEV_1 when logged in.
    void handlePHPErrorResponse(int status, const std::optional<std::string>& message);

protected:
    TransportHTTPService* owner() const { return owner_; }
    bool loggedIn() const;
    // Adds to the service's queue for this object, then takes a request.
    void queueRequest(std::shared_ptr<IRequest> r);
    void processQueue();
    // Channel objects send the request; the base arms the time-out.
    virtual void processRequest(const std::shared_ptr<IRequest>& r);
    // End of a request: time-out stopped, current cleared, not busy, next.
    void finishRequest();
    // The channel's share of a time-out (after the record went to the hook).
    virtual void requestTimedOut(const std::shared_ptr<IRequest>&) {}
    void dispatchOnSelf(const std::string& type, const ProxyReply& reply, const std::string& text,
                        std::shared_ptr<IRequest> request, bool withUid = true);
    // Counts requests; a proxy callback of an earlier request is stale.
    std::uint64_t requestSerial() const { return serial_; }
    rt::LifeToken life_;

    std::shared_ptr<IServerProxy> proxy_;
    std::string parsingType_ = "XML_PARSER";
    std::string userId_ = "NOT_INIIALIZED";

private:
    void armTimeout();
    void stopTimeout();
    void onRequestTimedOut();

    TransportHTTPService* owner_ = nullptr;
    std::shared_ptr<IRequest> current_;
    bool busy_ = false;
    std::uint64_t serial_ = 0;
    std::shared_ptr<timerService::interfaces::ITimerObject> timer_;
    rt::EventLoop::TimerId loopTimer_ = 0;
};

class TransportHTTPServiceObject : public TransportServiceObject, public ITransportHTTPServiceObject {
public:
    TransportHTTPServiceObject(core::ICore* core, std::string serviceName);

    std::string userId() const override { return userId_; }
    void setUserId(std::string id) override { userId_ = std::move(id); }
    void turnCipherOff() override;
    void turnCipherOn() override;
    bool queueOn() const override { return queueOn_; }
    void setQueueOn(bool on) override { queueOn_ = on; }
    void makeRequest(const std::string& target, const std::string& command, bool useCache = false,
                     const std::string& signature = "") override;
    void makePostRequest(const std::string& scriptName, const FormVariables& variables,
                         const std::string& eventType = "") override;
    void setKeyTokenPair(const std::optional<std::string>& key, const std::optional<std::string>& token) override;

    bool hasKeyTokenPair() const { return keyTokenSet_; }
    const cache::HashMap& responseCache() const { return cache_; }

protected:
    void processRequest(const std::shared_ptr<IRequest>& r) override;
    void requestTimedOut(const std::shared_ptr<IRequest>& r) override;

private:
    void onResponse(std::uint64_t serial, bool status, const ProxyReply& reply, const std::string& text);

    std::shared_ptr<encrypt::EncryptionHandler> cipher_;
    std::shared_ptr<encrypt::EncryptionHandler> cipherAside_;
    bool keyTokenSet_ = false;
    bool queueOn_ = true;
    cache::HashMap cache_;
};

class TransportAMFServiceObject : public TransportServiceObject, public ITransportAMFServiceObject {
public:
    TransportAMFServiceObject(core::ICore* core, std::string serviceName);

    // The current session record of the whole program (null before the
    // first reply that carries one), as its decoded object.
    static std::shared_ptr<rt::remoting::Object> CURRENT_SESSION;
    static void resetSharedState();

    std::string userId() const override { return userId_; }
    void setUserId(std::string id) override { userId_ = std::move(id); }
    void makeRequest(const std::string& target, const std::string& command, bool useCache = false,
                     const std::string& signature = "") override;
    void makeAMFRequest(const std::string& name, AmfSuccessCallback success, AmfErrorCallback error,
                        std::vector<rt::remoting::Value> args) override;

protected:
    void processRequest(const std::shared_ptr<IRequest>& r) override;
    void requestTimedOut(const std::shared_ptr<IRequest>& r) override;

private:
    void onResponse(std::uint64_t serial, bool status, const ProxyReply& reply, const std::string& text);
    void failRequest(const std::shared_ptr<IRequest>& r, const rt::remoting::Value& error, ProxyReply attachment);
};

bool isLoginCall(const std::string& name);

// A server's message as it may be shown in a popup: plain text (control
// characters removed), at most SERVER_MESSAGE_CAP bytes, cut on a character
// boundary and marked with "...".
inline constexpr std::size_t SERVER_MESSAGE_CAP = 500;
std::string serverMessageForPopup(const std::string& message);

}  // namespace serviceObject
}  // namespace services::transportHTTPService
