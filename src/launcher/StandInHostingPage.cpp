/*
 * Plays the web page's side of a two-way bridge. call() picks a canned reply by function name and
 * hands it to answer(), which posts it to the event loop; the reply thus reaches the exposed
 * callback after call() has returned null.
 */
#include "launcher/StandInHostingPage.hpp"

#include "runtime/data/Base64.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace launcher {

namespace {

std::string base64Url(const std::string& bytes) {
    return rt::base64::encode(bytes, rt::base64::Alphabet::UrlSafe);
}

} // namespace

StandInHostingPage::StandInHostingPage(std::string socialId) : socialId_(std::move(socialId)) {}

std::string StandInHostingPage::signedRequestFor(const std::string& userId) {
    const Json payload = {{"algorithm", "HMAC-SHA256"}, {"user_id", userId}};
    // Neither Base64 part can contain a dot, so the one between them cleanly separates signature
    // and payload.
    return base64Url("stand-in-signature") + "." + base64Url(payload.dump());
}

StandInHostingPage::Json StandInHostingPage::call(const std::string& functionName, const Json&) {
    if (functionName == "login") {
        // The outer array is the argument list; the callback receives one object.
        answer("onLogin", Json::array({{{"authResponse",
                                         {{"signedRequest", signedRequestFor(socialId_)},
                                          {"accessToken", "stand-in-token-" + socialId_},
                                          {"userID", socialId_}}},
                                        {"status", "connected"}}}));
    } else if (functionName == "getFLinAPP") {
        answer("getFriendsList", Json::array({{{"data", Json::array()}}}));
    } else if (functionName == "getProfile") {
        answer("getFBProfile", Json::array({{{"id", socialId_}, {"name", "Player " + socialId_}}}));
    } else if (functionName == "purchase") {
        answer("purchase", Json::array({{{"status", "failed"}}}));
    } else if (functionName == "postToWall") {
        answer("onPost", Json::array({false}));
    }
    return nullptr;
}

void StandInHostingPage::answer(const std::string& exposedName, Json args) {
    // The watch tells whether the page still exists when the loop gets here; without it the lambda
    // could use a destroyed object.
    rt::EventLoop::current().post([this, life = life_.watch(), exposedName, args = std::move(args)] {
        if (!life) return;
        // Looked up at delivery, so a callback added after call() but before this turn still gets
        // the answer; with none, the answer is dropped.
        auto it = exposed_.find(exposedName);
        if (it == exposed_.end()) return;
        // A copy: the function may replace itself while it runs.
        PageFunction fn = it->second;
        (void)fn(args);
    });
}

} // namespace launcher
