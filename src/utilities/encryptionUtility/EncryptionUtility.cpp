/*
 * Wraps the request cipher: settles which key and token apply, parses the key and passes the text
 * on. An argument wins over its setting, and a refused call returns the empty text. The key and
 * token chosen stay in the object until the next call that chooses them.
 */
#include "utilities/encryptionUtility/EncryptionUtility.hpp"

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "services/transportService/encrypt/RequestCipher.hpp"

namespace utilities::encryptionUtility {

namespace cipher = services::transportHTTPService::encrypt;
using base::Report;

EncryptionUtility::EncryptionUtility() { setVersion(VERSION); }

// An empty setting counts as absent, so it meets the same refusal as a missing one.
std::optional<std::string> EncryptionUtility::setting(const char* name) const {
    if (!coreRef()) return std::nullopt;
    auto v = coreRef()->getFlashVar(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

std::string EncryptionUtility::encrypt(const std::string& text, const std::optional<std::string>& key,
                                       const std::optional<std::string>& token) {
    // Just an omitted argument falls back to the setting; an empty string passed in counts as
    // given.
    key_ = key ? key : setting("DEBUG_KEY");
    token_ = token ? token : setting("DEBUG_TOKEN");
    if (!key_) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), NO_KEY_MESSAGE);
        return {};
    }
    if (!token_) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), NO_TOKEN_MESSAGE);
        return {};
    }
    auto k = cipher::parseKey(*key_);
    if (!k) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), "The encryption key is not 32 hex digits; nothing was enciphered.");
        return {};
    }
    return cipher::encipherText(text, *k, *token_);
}

std::string EncryptionUtility::decrypt(const std::string& text, const std::optional<std::string>& key) {
    // Text starting with '<' is taken as already readable and returned before a key is looked up,
    // so it needs no key.
    if (!text.empty() && text[0] == '<') return text;
    key_ = key ? key : setting("DEBUG_KEY");
    if (!key_) {
        Report::ERROR(*this, Report::SEV_3_ERROR(), "The encryption utility has no key; nothing was deciphered.");
        return {};
    }
    auto k = cipher::parseKey(*key_);
    if (!k) return {};
    auto plain = cipher::decipherText(text, *k);
    return plain ? *plain : std::string();
}

std::string EncryptionUtility::changeKey(const std::string& enciphered, const std::string& key) {
    // With a 32-character key the result has 8 + 24 = 32 characters. The size test is needed
    // because substr throws when its start lies past the end.
    return enciphered.substr(0, 8) + (key.size() > 8 ? key.substr(8, 24) : std::string());
}

}  // namespace utilities::encryptionUtility
