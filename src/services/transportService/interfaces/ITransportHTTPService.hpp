#pragma once
// The transport service's contracts: requests, proxies, the two kinds of
// service object, the error record and the service itself.
//
// Queueing rule of this build: every service object has its own oldest-first
// queue inside the service's one RequestManager, so a request is always
// sent, and its reply announced, by the object it was queued through; each
// object serves one request at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/remoting/AmfValue.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace services::transportHTTPService::interfaces {

class IRequest {
public:
    virtual ~IRequest() = default;
    virtual const std::string& requestType() const = 0;
    virtual const std::string& requestTarget() const = 0;
    virtual const std::string& requestSignature() const = 0;
    virtual const std::string& requestQuery() const = 0;
};

using FormVariables = std::vector<std::pair<std::string, std::string>>;

class IHTTPRequest : public virtual IRequest {
public:
    virtual bool useCache() const = 0;
    // The query from its first comma on (the cache key).
    virtual std::string getPlainRequestQuery() const = 0;
    virtual const std::optional<FormVariables>& postVariables() const = 0;
    virtual bool doEncryptRequest() const = 0;
    virtual bool doDecryptResponse() const = 0;
};

using AmfSuccessCallback = std::function<void(const rt::remoting::Value& reply)>;
// Called with a description of the failure (an object with "description",
// or the time-out record {errorCode: 1024, errorMessage}).
using AmfErrorCallback = std::function<void(const rt::remoting::Value& error)>;

class IAMFRequest : public virtual IRequest {
public:
    virtual const AmfSuccessCallback& successCallback() const = 0;
    virtual const AmfErrorCallback& errorCallback() const = 0;
    virtual const std::vector<rt::remoting::Value>& phpArgs() const = 0;
};

// What a proxy hands back: a form-post reply object (JSON) or a
// remote-object reply; `present` false for a failure.
struct ProxyReply {
    bool present = false;
    rt::json::Value json;
    rt::remoting::Value amf;
};
using ProxyCallback = std::function<void(bool status, const ProxyReply& reply, const std::string& text)>;

struct ProxyParameters {
    FormVariables formVariables;
    std::vector<rt::remoting::Value> args;
};

class IServerProxy {
public:
    virtual ~IServerProxy() = default;
    virtual void call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) = 0;
    virtual std::optional<std::string> baseUrl() const = 0;
    virtual void setBaseUrl(std::optional<std::string> url) = 0;
    virtual void close() = 0;
};

class ITransportServiceObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ITransportServiceObject);
    virtual void makeRequest(const std::string& target, const std::string& command, bool useCache = false,
                             const std::string& signature = "") = 0;
    virtual void dispatchResponseReceived(const ProxyReply& reply, const std::string& decipheredText = "") = 0;
    virtual void dispatchErrorReceived(const rt::json::Value& error) = 0;
    virtual std::shared_ptr<IServerProxy> proxy() const = 0;
    virtual void setProxy(std::shared_ptr<IServerProxy> proxy) = 0;
    virtual std::optional<std::string> baseUrl() const = 0;
    virtual void setBaseUrl(std::optional<std::string> url) = 0;
    virtual std::string parsingType() const = 0;
    virtual void setParsingType(std::string type) = 0;
};

class ITransportHTTPServiceObject : public virtual ITransportServiceObject {
public:
    DORVEL_INTERFACE(ITransportHTTPServiceObject);
    virtual std::string userId() const = 0;
    virtual void setUserId(std::string id) = 0;
    virtual void turnCipherOff() = 0;
    virtual void turnCipherOn() = 0;
    virtual bool queueOn() const = 0;
    virtual void setQueueOn(bool on) = 0;
    virtual void makePostRequest(const std::string& scriptName, const FormVariables& variables,
                                 const std::string& eventType = "") = 0;
    virtual void setKeyTokenPair(const std::optional<std::string>& key, const std::optional<std::string>& token) = 0;
};

class ITransportAMFServiceObject : public virtual ITransportServiceObject {
public:
    DORVEL_INTERFACE(ITransportAMFServiceObject);
    virtual std::string userId() const = 0;
    virtual void setUserId(std::string id) = 0;
    virtual void makeAMFRequest(const std::string& name, AmfSuccessCallback success, AmfErrorCallback error,
                                std::vector<rt::remoting::Value> args) = 0;
};

class IWError {
public:
    virtual ~IWError() = default;
    virtual std::string severity() const = 0;
    virtual void setSeverity(std::string s) = 0;
    virtual std::string message() const = 0;
    virtual void setMessage(std::string m) = 0;
};

class ITransportHTTPService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ITransportHTTPService);
    virtual std::shared_ptr<ITransportAMFServiceObject> amfServiceObject() = 0;
    virtual std::string userId() const = 0;
    virtual void sendLoginRequest(const std::string& userName, const std::string& password) = 0;
    virtual bool loggedIn() const = 0;
    virtual std::optional<std::string> token() const = 0;
    virtual std::optional<std::string> key() const = 0;
    virtual bool isCommunicationAvailable() const = 0;
};

}  // namespace services::transportHTTPService::interfaces

namespace services::transportHTTPService {
using namespace interfaces;
}  // namespace services::transportHTTPService
