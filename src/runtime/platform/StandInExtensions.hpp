#pragma once
// Stand-ins of the social network (this machine has neither the device
// extension nor a hosting page): fakes that answer at once, on the loop, as
// a player who signs in and has the given friends. sdk-cli and the tests use
// them; the device launcher installs the social network one.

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

// The hosting page: "login" answers "onLogin" with a signed request for the
// social id; "getFLinAPP" answers "getFriendsList"; "getProfile" answers
// "getFBProfile".
class StandInPageBridge : public FakePageBridge {
public:
    StandInPageBridge(std::string socialId, std::vector<std::string> friends);
    Json call(const std::string& functionName, const Json& args) override;

    // A signed request "signature.payload" whose payload (URL-safe Base64
    // JSON) names the user id; the signature is a stand-in.
    static std::string signedRequestFor(const std::string& userId);

private:
    std::string socialId_;
    std::vector<std::string> friends_;
};

}  // namespace rt::platform
