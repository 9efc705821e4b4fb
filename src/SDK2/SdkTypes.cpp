/*
 * Turns configuration into the SDK's settings and shapes its error objects. errorObject() builds
 * the {error: text} form that answerOf() later tells apart from a normal reply.
 */
#include "SDK2/SdkTypes.hpp"

#include "base/DebugOutput.hpp"
#include "runtime/data/LenientNumber.hpp"

namespace sdk {

bool inHouseBuild() {
#if DORVEL_SDK_IN_HOUSE_BUILD
    return true;
#else
    return false;
#endif
}

std::string chooseGateway(const std::string& configured, const std::string& chooserPick, bool live) {
    if (inHouseBuild() && !live && !chooserPick.empty()) return chooserPick;
    return configured;
}

Settings settingsFromConfig(const std::function<std::optional<std::string>(const std::string&)>& flashVar, bool live) {
    Settings settings;
    settings.live = live;
    if (!flashVar) return settings;
    auto positive = [&](const char* key, int& into) {
        auto text = flashVar(key);
        // At most nine digits are accepted, so the largest value, 999999999, fits an int. Text
        // such as "-5" or "1.5" fails the digit check below, and "0" fails the last test; each
        // leaves the default in place.
        if (!text || text->empty() || text->size() > 9) return;
        for (char c : *text)
            if (c < '0' || c > '9') return;
        const int n = rt::saturatedInt(rt::readNumber(*text).value_or(0));
        if (n > 0) into = n;
    };
    positive("sdkReplyTimeoutMs", settings.replyTimeoutMs);
    positive("sdkSocialTimeoutMs", settings.socialTimeoutMs);
    positive("sdkPurchaseTimeoutMs", settings.purchaseTimeoutMs);
    if (auto request = flashVar("sdkTestSignedRequest")) settings.testSignedRequest = *request;
    return settings;
}

Json errorObject(const std::string& text) {
    Json o = Json::object();
    o["error"] = text;
    return o;
}

rt::Result<Json, SdkError> answerOf(const Json& answer) {
    if (!answer.is_object()) return answer;
    const auto error = answer.find("error");
    // A null error counts as a reply, so {"error": null} passes through unchanged, while {"error":
    // 5} becomes an SdkError with message "5".
    if (error == answer.end() || error->is_null()) return answer;
    return SdkError{error->is_string() ? error->get<std::string>() : rt::json::stringify(*error), answer};
}

void trace(const std::string& text) { base::debugOutput("[SDK] " + text); }

}  // namespace sdk
