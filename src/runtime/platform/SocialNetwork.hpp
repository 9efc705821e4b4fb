#pragma once
// The social network's extension on devices: sign-in, graph requests
// (profile "me", friends "me/friends"), the feed dialog, the access token.
// Every answer is an ExtensionEvent dispatched later on the loop.
//
// The access token is a secret: it is never written to a log or trace.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/platform/ExtensionEvent.hpp"

namespace rt::platform {

struct FeedPost {
    std::string name;
    std::string caption;
    std::string message;
    std::string description;
    std::string link;
    std::string picture;
    nlohmann::json extra;  // further dialog parameters, or null
};

class SocialNetwork : public AsyncExtension {
public:
    // data: what the extension knows of the session.
    static constexpr const char* SIGNED_IN = "socialSignedIn";
    static constexpr const char* SIGN_IN_CANCELLED = "socialSignInCancelled";
    static constexpr const char* SIGN_IN_FAILED = "socialSignInFailed";  // message
    static constexpr const char* LOGGED_OUT = "socialLoggedOut";
    // data: {"path": text, "records": [objects]}.
    static constexpr const char* GRAPH_ANSWER = "socialGraphAnswer";
    // data: {"path": text}; message.
    static constexpr const char* GRAPH_FAILED = "socialGraphFailed";
    static constexpr const char* FEED_FINISHED = "socialFeedFinished";
    static constexpr const char* FEED_CANCELLED = "socialFeedCancelled";
    static constexpr const char* FEED_FAILED = "socialFeedFailed";  // message

    virtual bool supported() const = 0;
    virtual void initialize(const std::string& appId) = 0;
    virtual bool signedIn() const = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;
    virtual void requestGraph(const std::string& path) = 0;
    virtual void showFeedDialog(const FeedPost& post) = 0;
    virtual void logout() = 0;
    // Empty without a session.
    virtual std::string accessToken() const = 0;
};

// Answers every request with its failure event.
class UnavailableSocialNetwork final : public SocialNetwork {
public:
    bool supported() const override { return false; }
    void initialize(const std::string&) override {}
    bool signedIn() const override { return false; }
    void login(const std::vector<std::string>&) override;
    void requestGraph(const std::string& path) override;
    void showFeedDialog(const FeedPost&) override;
    void logout() override;
    std::string accessToken() const override { return {}; }
};

} // namespace rt::platform
