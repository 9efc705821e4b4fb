#pragma once
// The request cipher as a framework utility: the same bytes as the
// form-post channel's cipher, with key and token passed on each call.

#include <optional>
#include <string>

#include "utilityBase/IUtilityBase.hpp"

namespace utilities::encryptionUtility::interfaces {

class IEncryptionUtility : public virtual utilityBase::IUtilityBase {
public:
    DORVEL_INTERFACE(IEncryptionUtility);

    // An omitted key is the deployment's default key (setting DEBUG_KEY);
    // without one nothing is deciphered and the empty text comes back.
    virtual std::string decrypt(const std::string& text, const std::optional<std::string>& key = std::nullopt) = 0;
    // Omitted key or token: the deployment's defaults (settings DEBUG_KEY,
    // DEBUG_TOKEN); without them enciphering is refused (a report, the
    // empty text).
    virtual std::string encrypt(const std::string& text, const std::optional<std::string>& key = std::nullopt,
                                const std::optional<std::string>& token = std::nullopt) = 0;
};

}  // namespace utilities::encryptionUtility::interfaces

namespace utilities::encryptionUtility {
using interfaces::IEncryptionUtility;
}
