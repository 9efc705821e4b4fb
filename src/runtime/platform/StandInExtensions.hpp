#pragma once
// Stand-ins of the social network (this machine has neither the device
// extension nor a hosting page): fakes that answer at once, on the loop, as
// a player who signs in and has the given friends. sdk-cli and the tests use
// them; the device launcher installs the social network one, the web
// launcher the hosting page.

#include <string>
#include <vector>

#include "runtime/platform/FakeExtensions.hpp"

namespace rt::platform {

// The device extension: sign-in succeeds; "me" is {id, name}; "me/friends"
// lists the friend ids; a feed dialog is posted at once.
class StandInSocialNetwork : public FakeSocialNetwork {
public:
    StandInSocialNetwork(std::string socialId, std::vector<std::string> friends);
    void login(const std::vector<std::string>& permissions) override;
    void requestGraph(const std::string& path) override;
    void showFeedDialog(const FeedPost& post) override;
    void logout() override;

private:
    std::string socialId_;
    std::vector<std::string> friends_;
};

// The hosting page. It answers the page functions of the social login
// later, on the loop, through the function the app exposed:
//   "login"      -> "onLogin" with {authResponse: {signedRequest, accessToken,
//                   userID}, status: "connected"}
//   "getFLinAPP" -> "getFriendsList" with {data: [{uid, id, name}...]}
//   "getProfile" -> "getFBProfile" with {id, name}
// What only a person at the page could answer, a payment and a wall post,
// is left to the caller (a test answers it through callFromPage), or, for a
// page with nobody behind it, declined at once: "purchase" -> "purchase"
// with {status: "failed"}, "postToWall" -> "onPost" with false, so that
// neither waits for an answer that never comes. Every other page function
// does nothing and answers null.
class StandInPageBridge : public FakePageBridge {
public:
    enum class Payments { LeftToTheCaller, Declined };

    StandInPageBridge(std::string socialId, std::vector<std::string> friends,
                      Payments payments = Payments::LeftToTheCaller);
    Json call(const std::string& functionName, const Json& args) override;

    // A signed request "signature.payload" whose payload (URL-safe Base64
    // JSON) names the user id; the signature is a stand-in.
    static std::string signedRequestFor(const std::string& userId);

private:
    std::string socialId_;
    std::vector<std::string> friends_;
    Payments payments_;
};

}  // namespace rt::platform
