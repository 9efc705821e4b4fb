#pragma once
// The web build's hosting page on this machine, which runs the web launcher
// without a web page around it: a fake page that signs one player in with
// the social network and answers the page functions of the social login at
// once, on the loop:
//   "login"      -> "onLogin" with {authResponse: {signedRequest, accessToken,
//                   userID}, status: "connected"}
//   "getFLinAPP" -> "getFriendsList" with {data: []} (no friends)
//   "getProfile" -> "getFBProfile" with {id, name}
// It has no payments and no posts: "purchase" is answered with the status
// "failed" and "postToWall" with false, so neither waits for an answer that
// never comes. Every other page function (trackers, console, crash report,
// layout, reload) does nothing and answers null.

#include <map>
#include <string>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/platform/PageBridge.hpp"

namespace launcher {

class StandInHostingPage final : public rt::platform::PageBridge {
public:
    explicit StandInHostingPage(std::string socialId);

    bool available() const override { return true; }
    Json call(const std::string& functionName, const Json& args = Json::array()) override;
    void addCallback(const std::string& name, PageFunction fn) override { exposed_[name] = std::move(fn); }

    // The signed request of the login answer: "signature.payload", the
    // payload URL-safe Base64 JSON naming the user id. The signature is a
    // placeholder; no key signs it.
    static std::string signedRequestFor(const std::string& userId);

private:
    // The page calls the exposed function later, on the loop.
    void answer(const std::string& exposedName, Json args);

    std::string socialId_;
    std::map<std::string, PageFunction> exposed_;
    rt::LifeToken life_;
};

} // namespace launcher
