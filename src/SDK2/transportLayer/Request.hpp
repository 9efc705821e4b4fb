#pragma once
// The SDK's requests: four texts fixed at creation; an AMFRequest adds the
// callbacks and the positional arguments of one remote call.

#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"

namespace sdk {

class Request {
public:
    Request(std::string requestType, std::string requestTarget, std::string signature = {}, std::string query = {})
        : requestType_(std::move(requestType)),
          requestTarget_(std::move(requestTarget)),
          signature_(std::move(signature)),
          query_(std::move(query)) {}
    virtual ~Request() = default;

    const std::string& requestType() const { return requestType_; }
    const std::string& requestTarget() const { return requestTarget_; }
    const std::string& signature() const { return signature_; }
    const std::string& query() const { return query_; }

private:
    std::string requestType_, requestTarget_, signature_, query_;
};

class AMFRequest : public Request {
public:
    static constexpr const char* REQUEST_TYPE_AMF = "REQUEST_TYPE_AMF";

    AMFRequest(std::string method, Callback success, Callback error, std::vector<Json> args)
        : Request(REQUEST_TYPE_AMF, std::move(method)),
          successCallback(std::move(success)),
          errorCallback(std::move(error)),
          phpArgs(std::move(args)) {}

    // Every outcome of the call reaches the success callback (the reply or
    // an error object); the error callback is kept and never called.
    Callback successCallback;
    Callback errorCallback;
    std::vector<Json> phpArgs;
};

}  // namespace sdk
