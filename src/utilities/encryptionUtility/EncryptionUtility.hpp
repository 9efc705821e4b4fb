#pragma once
// The encryption utility. There is no built-in key or token: the defaults
// for omitted arguments are the deployment settings DEBUG_KEY and
// DEBUG_TOKEN, and without them a call is refused with a SEV_3 report.
// Keys, tokens and texts are never traced.

#include <optional>
#include <string>

#include "utilities/encryptionUtility/interfaces/IEncryptionUtility.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::encryptionUtility {

class EncryptionUtility : public utilityBase::UtilityBase, public virtual IEncryptionUtility {
public:
    static constexpr const char* VERSION =
        "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";
    static constexpr const char* NO_KEY_MESSAGE =
        "The encryption utility has no key (and no DEBUG_KEY setting); nothing was enciphered.";
    static constexpr const char* NO_TOKEN_MESSAGE =
        "The encryption utility has no token (and no DEBUG_TOKEN setting); nothing was enciphered.";

    EncryptionUtility();

    std::string decrypt(const std::string& text, const std::optional<std::string>& key = std::nullopt) override;
    std::string encrypt(const std::string& text, const std::optional<std::string>& key = std::nullopt,
                        const std::optional<std::string>& token = std::nullopt) override;
    // The first 8 characters of the first text, then characters 8 to 31 of the second.
    static std::string changeKey(const std::string& enciphered, const std::string& key);
    std::string toString() const override { return "[Encryption Utility]"; }

private:
    std::optional<std::string> setting(const char* name) const;
    std::optional<std::string> key_, token_;  // of the last call
};

}  // namespace utilities::encryptionUtility
