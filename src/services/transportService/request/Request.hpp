/*
 * Describes requests as records without setters and keeps them waiting until their sender is free.
 * A service object builds a record, the manager stores it under that object's identifier, and the
 * object takes it back from the front of the same queue. The manager drops a queue as soon as it
 * is empty, and its lookups and its overall "anything waiting" test build on that.
 */
#pragma once
// Request records and the service's request manager.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::transportHTTPService::request {

// The virtual base lets a channel interface that derives from IRequest the same way share one
// IRequest with this class, so a derived record converts to IRequest without ambiguity.
class Request : public virtual IRequest {
public:
    Request(std::string type, std::string target, std::string signature, std::string query)
        : type_(std::move(type)), target_(std::move(target)), signature_(std::move(signature)), query_(std::move(query)) {}
    const std::string& requestType() const override { return type_; }
    const std::string& requestTarget() const override { return target_; }
    const std::string& requestSignature() const override { return signature_; }
    const std::string& requestQuery() const override { return query_; }

private:
    std::string type_, target_, signature_, query_;
};

class HTTPRequest : public Request, public IHTTPRequest {
public:
    HTTPRequest(std::string type, std::string target, std::string signature, std::string query, bool useCache,
                std::optional<FormVariables> postVariables, bool encrypt, bool decrypt)
        : Request(std::move(type), std::move(target), std::move(signature), std::move(query)), useCache_(useCache),
          postVariables_(std::move(postVariables)), encrypt_(encrypt), decrypt_(decrypt) {}
    bool useCache() const override { return useCache_; }
    // Cuts off the sequence number in front of the first comma but keeps the comma: "7,getItems"
    // gives ",getItems". Two requests for the same command therefore yield the same text despite
    // different numbers, which lets it serve as the cache key. Without a comma the result is
    // empty.
    std::string getPlainRequestQuery() const override {
        const auto& q = requestQuery();
        auto comma = q.find(',');
        return comma == std::string::npos ? std::string() : q.substr(comma);
    }
    const std::optional<FormVariables>& postVariables() const override { return postVariables_; }
    bool doEncryptRequest() const override { return encrypt_; }
    bool doDecryptResponse() const override { return decrypt_; }

private:
    bool useCache_;
    std::optional<FormVariables> postVariables_;
    bool encrypt_, decrypt_;
};

class AMFRequest : public Request, public IAMFRequest {
public:
    // The signature is passed empty, so a reply to a remote call is announced under the general
    // completion type.
    AMFRequest(std::string target, AmfSuccessCallback success, AmfErrorCallback error,
               std::vector<rt::remoting::Value> args)
        : Request(events::TransportHTTPEvent::REQUEST_TYPE_AMF, std::move(target), "", ""),
          success_(std::move(success)), error_(std::move(error)), args_(std::move(args)) {}
    const AmfSuccessCallback& successCallback() const override { return success_; }
    const AmfErrorCallback& errorCallback() const override { return error_; }
    const std::vector<rt::remoting::Value>& phpArgs() const override { return args_; }

private:
    AmfSuccessCallback success_;
    AmfErrorCallback error_;
    std::vector<rt::remoting::Value> args_;
};

// One per service. Waiting requests are kept per service object (by its
// unique identifier), oldest first; the sequence counter is shared by both
// channels.
class RequestManager {
public:
    std::uint32_t requestSequenceCounter = 0;
    std::shared_ptr<IRequest> request;  // the request taken last

    // Creates the owner's queue on first use. Duplicates are not checked: a record added twice is
    // handed out twice.
    void addRequest(const std::string& owner, std::shared_ptr<IRequest> r) { waiting_[owner].push_back(std::move(r)); }
    // Returns null when nothing waits for this owner, leaving the last taken request as it was.
    // The emptied queue is erased at once to keep the rule stated above.
    std::shared_ptr<IRequest> getNextRequest(const std::string& owner) {
        auto it = waiting_.find(owner);
        if (it == waiting_.end() || it->second.empty()) return nullptr;
        request = it->second.front();
        it->second.pop_front();
        if (it->second.empty()) waiting_.erase(it);
        return request;
    }
    bool isMoreRequests(const std::string& owner) const {
        auto it = waiting_.find(owner);
        return it != waiting_.end() && !it->second.empty();
    }
    // Testing the map alone is enough because no empty queue stays in it.
    bool isMoreRequests() const { return !waiting_.empty(); }
    // Compares pointers, not contents, and searches the queues of all owners. A request already
    // taken is no longer in a queue, so this does not stop it.
    void removeRequest(const std::shared_ptr<IRequest>& r) {
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            std::erase(it->second, r);
            it = it->second.empty() ? waiting_.erase(it) : std::next(it);
        }
    }

private:
    std::map<std::string, std::deque<std::shared_ptr<IRequest>>> waiting_;
};

}  // namespace services::transportHTTPService::request
