#pragma once
// The cipher of one form-post object: the request cipher with one key and
// token at a time. The key and token are never traced.

#include <optional>
#include <string>

#include "services/transportService/encrypt/RequestCipher.hpp"

namespace services::transportHTTPService::encrypt {

class EncryptionHandler {
public:
    EncryptionHandler(const std::string& key, const std::string& token) { setKeyTokenPair(key, token); }
    void setKeyTokenPair(const std::string& key, const std::string& token) {
        auto k = parseKey(key);
        key_ = k ? std::optional<Key>(*k) : std::nullopt;
        token_ = token;
    }
    // False when the key is not 32 hex digits (nothing can be enciphered).
    bool usable() const { return key_.has_value(); }
    std::string encrypt(const std::string& text) const { return key_ ? encipherText(text, *key_, token_) : std::string(); }
    std::optional<std::string> decrypt(const std::string& text) const {
        if (!text.empty() && text[0] == '<') return text;
        if (!key_) return std::nullopt;
        auto r = decipherText(text, *key_);
        if (!r) return std::nullopt;
        return *r;
    }
    static std::string changeKey(const std::string& enciphered, const std::string& key) {
        return enciphered.substr(0, 8) + (key.size() > 8 ? key.substr(8, 24) : std::string());
    }

private:
    std::optional<Key> key_;
    std::string token_;
};

}  // namespace services::transportHTTPService::encrypt
