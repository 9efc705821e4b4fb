#pragma once
// The SDK's request list: first in, first out.

#include <cstdint>
#include <deque>
#include <memory>

#include "SDK2/transportLayer/Request.hpp"

namespace sdk {

class RequestManager {
public:
    void addRequest(std::shared_ptr<AMFRequest> request);
    // Removes and returns the first request; null when the list is empty.
    std::shared_ptr<AMFRequest> getNextRequest();
    void removeRequest(const std::shared_ptr<AMFRequest>& request);
    bool isMoreRequests() const { return !requests_.empty(); }
    std::size_t size() const { return requests_.size(); }

    std::uint32_t requestSequenceCounter = 0;

private:
    std::deque<std::shared_ptr<AMFRequest>> requests_;
    std::shared_ptr<AMFRequest> lastRequest_;
};

}  // namespace sdk
