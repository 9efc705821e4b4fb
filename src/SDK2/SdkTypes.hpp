#pragma once
// Shared types of the game-server SDK: JSON values (event objects, replies,
// social answers), callbacks, the game's accessor and the SDK's settings.
//
// Callbacks take one JSON value. A callback "with no argument" is called
// with null. A callback given as empty (none) drops what it would receive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"

namespace services::deviceDataService::interfaces {
class IDeviceDataService;
}
namespace services::localStorageService::interfaces {
class ILocalStorageService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}

namespace sdk {

using Json = rt::json::Value;
using Callback = std::function<void(const Json&)>;
using VoidCallback = std::function<void()>;

// The modules of the game that the SDK reads (the game's accessor object).
// Any of them may be missing; the SDK then assumes a network and no
// database.
struct ServiceAccessor {
    std::shared_ptr<services::deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;
    std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService> LOCAL_STORAGE_SERVICE;
    std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService> SYSTEM_DIALOG_SERVICE;
};

// Settings of one SDK object. The defaults are those of a live run.
struct Settings {
    // How long a request to the game server may stay without an answer
    // before its caller gets the time-out error object (loop milliseconds).
    int replyTimeoutMs = 30000;
    // How long a question to the social network (sign-in aside: the player
    // may take their time) may stay without an answer.
    int socialTimeoutMs = 30000;
    // How long the hosting page's payment may stay without an answer before
    // it ends as a failed payment. A person pays there, which can take a
    // while: the wait is long.
    int purchaseTimeoutMs = 600000;
    // The signed request of the test login; empty: no test login. It is
    // honoured only in an in-house build (see inHouseBuild()) during a run
    // that is not live.
    std::string testSignedRequest;
    // Whether this run is live (the configuration's isLive). Live runs
    // never use the test login or the server chooser.
    bool live = true;
};

// The settings from the launcher configuration: sdkReplyTimeoutMs,
// sdkSocialTimeoutMs and sdkPurchaseTimeoutMs (positive whole numbers;
// others keep the defaults),
// sdkTestSignedRequest, and whether the run is live.
Settings settingsFromConfig(const std::function<std::optional<std::string>(const std::string&)>& flashVar, bool live);

// True when the SDK was built with the framework's in-house option.
bool inHouseBuild();

// The gateway address that the SDK connects to: the server picked in the
// developer's server chooser when one was picked in an in-house build
// during a run that is not live, otherwise the configured one.
std::string chooseGateway(const std::string& configured, const std::string& chooserPick, bool live);

// Error texts of the objects that end a call without a normal reply.
namespace errors {
inline constexpr const char* SERVER_ERROR = "An error/fatal error was encounter";
inline constexpr const char* NOT_LOGGED_IN = "Not logged into the game server";
inline constexpr const char* NO_REPLY = "The game server did not answer in time";
inline constexpr const char* REPLY_ERROR = "The game server answered with an error";
inline constexpr const char* FAULT = "The game server answered with a fault";
inline constexpr const char* FAILURE_MARKER = "The game server's reply carries a failure marker";
inline constexpr const char* SOCIAL_NO_ANSWER = "The social network did not answer in time";
inline constexpr const char* LOGIN_FAIL = "login fail";
inline constexpr const char* NO_TEST_LOGIN = "The test login is not available in this build or run";
}  // namespace errors

// An object {error: text}.
Json errorObject(const std::string& text);

// The error an SDK call answered instead of a reply: the object's `error`
// as text (a text as it is, anything else as JSON) and the whole object,
// which may carry more (the server's `data` of an "error" element).
struct SdkError {
    std::string message;
    Json object;

    std::string describe() const { return message; }
};

// An answer of the SDK as the game's code reads it: an object whose
// `error` is present and not null is the error; anything else is the reply.
rt::Result<Json, SdkError> answerOf(const Json& answer);

// Traces of the SDK ("[SDK] " and the text) on the framework's debug
// output. Callers never pass secrets (session ids, tokens, signed
// requests, receipts).
void trace(const std::string& text);

}  // namespace sdk
