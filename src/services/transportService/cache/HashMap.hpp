#pragma once
// The response cache of a form-post object: replies by the request's plain
// query. No limit, no expiry.

#include <map>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"

namespace services::transportHTTPService::cache {

class HashMap {
public:
    std::optional<rt::json::Value> isCacheDataAvailable(const std::string& key) const {
        auto it = map_.find(key);
        if (it == map_.end()) return std::nullopt;
        return it->second;
    }
    void updateIfNecessary(const std::string& key, rt::json::Value reply) { map_[key] = std::move(reply); }

private:
    std::map<std::string, rt::json::Value> map_;
};

}  // namespace services::transportHTTPService::cache
