/*
 * Keeps waiting requests in a deque, added at the back and taken from the front.
 */
#include "SDK2/transportLayer/RequestManager.hpp"

#include <algorithm>

namespace sdk {

void RequestManager::addRequest(std::shared_ptr<AMFRequest> request) { requests_.push_back(std::move(request)); }

std::shared_ptr<AMFRequest> RequestManager::getNextRequest() {
    if (requests_.empty()) return nullptr;
    lastRequest_ = requests_.front();
    requests_.pop_front();
    return lastRequest_;
}

void RequestManager::removeRequest(const std::shared_ptr<AMFRequest>& request) {
    // Matches by pointer, not by content; a request no longer waiting is ignored.
    auto it = std::find(requests_.begin(), requests_.end(), request);
    if (it != requests_.end()) requests_.erase(it);
}

}  // namespace sdk
