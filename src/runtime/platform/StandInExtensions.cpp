/*
 * Plays a social network and a host page that reply by themselves, on top of the recording fakes.
 * Each override first runs the fake's version, which handles the recording, and then queues a
 * made-up reply built from the given id and friends. Replies arrive later on the loop, as events
 * from the network or as calls to functions the app exposed on the bridge.
 */
#include "runtime/platform/StandInExtensions.hpp"

#include "runtime/data/Base64.hpp"

namespace rt::platform {

namespace {

std::string base64Url(const std::string& bytes) { return rt::base64::encode(bytes, rt::base64::Alphabet::UrlSafe); }

}  // namespace

StandInSocialNetwork::StandInSocialNetwork(std::string socialId, std::vector<std::string> friends)
    : socialId_(std::move(socialId)), friends_(std::move(friends)) {
    setAccessToken("stand-in-token-" + socialId_);
}

void StandInSocialNetwork::login(const std::vector<std::string>& permissions) {
    FakeSocialNetwork::login(permissions);
    // Set before the answer is queued, so signedIn() is already true when the SIGNED_IN listener
    // runs.
    signedInValue = true;
    answer(SIGNED_IN, nlohmann::json::object());
}

void StandInSocialNetwork::requestGraph(const std::string& path) {
    FakeSocialNetwork::requestGraph(path);
    // Any path other than the two below still gets a successful answer, with an empty records
    // array. For "me/friends", a friend "42" becomes {"id": "42", "name": "Friend 42"}.
    nlohmann::json records = nlohmann::json::array();
    if (path == "me") {
        records.push_back({{"id", socialId_}, {"name", "Player " + socialId_}});
    } else if (path == "me/friends") {
        for (const auto& f : friends_) records.push_back({{"id", f}, {"name", "Friend " + f}});
    }
    answer(GRAPH_ANSWER, {{"path", path}, {"records", records}});
}

void StandInSocialNetwork::showFeedDialog(const FeedPost& post) {
    FakeSocialNetwork::showFeedDialog(post);
    answer(FEED_FINISHED, nlohmann::json::object());
}

void StandInSocialNetwork::logout() {
    FakeSocialNetwork::logout();
    signedInValue = false;
    answer(LOGGED_OUT, nlohmann::json::object());
}

StandInPageBridge::StandInPageBridge(std::string socialId, std::vector<std::string> friends, Payments payments)
    : FakePageBridge(true), socialId_(std::move(socialId)), friends_(std::move(friends)), payments_(payments) {
    // A page with nobody behind it runs for a whole session: it keeps no
    // record of the calls.
    if (payments_ == Payments::Declined) keepNoRecord();
}

// Builds two URL-safe base64 parts joined by a dot, signature first and JSON payload second. The
// signature part encodes a fixed text and does not depend on the payload; only the user id varies.
std::string StandInPageBridge::signedRequestFor(const std::string& userId) {
    nlohmann::json payload = {{"algorithm", "HMAC-SHA256"}, {"user_id", userId}};
    return base64Url("stand-in-signature") + "." + base64Url(payload.dump());
}

PageBridge::Json StandInPageBridge::call(const std::string& functionName, const Json& args) {
    // Taken first so that a result scripted with setResult() is still what the caller gets; the
    // page's reply travels separately through callFromPage(), after this call has returned.
    Json result = FakePageBridge::call(functionName, args);
    if (functionName == "login") {
        Json answer = {{"authResponse",
                        {{"signedRequest", signedRequestFor(socialId_)},
                         {"accessToken", "stand-in-token-" + socialId_},
                         {"userID", socialId_}}},
                       {"status", "connected"}};
        // The app must have exposed "onLogin" before calling login: callFromPage() drops the reply
        // when the name is unknown, and its false result is ignored here. The same holds for the
        // other replies below.
        callFromPage("onLogin", Json::array({answer}));
    } else if (functionName == "getFLinAPP") {
        Json list = Json::array();
        for (const auto& f : friends_) list.push_back({{"uid", f}, {"id", f}, {"name", "Friend " + f}});
        // The callback receives one argument, an object whose "data" member holds the list, not
        // the bare list.
        callFromPage("getFriendsList", Json::array({{{"data", list}}}));
    } else if (functionName == "getProfile") {
        callFromPage("getFBProfile", Json::array({{{"id", socialId_}, {"name", "Player " + socialId_}}}));
    } else if (payments_ == Payments::Declined && functionName == "purchase") {
        callFromPage("purchase", Json::array({{{"status", "failed"}}}));
    } else if (payments_ == Payments::Declined && functionName == "postToWall") {
        callFromPage("onPost", Json::array({false}));
    }
    return result;
}

}  // namespace rt::platform
