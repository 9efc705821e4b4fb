#pragma once
// Recording stand-ins of the platform extensions, for tests. Each records
// the calls it gets, in order, as (name, arguments) and answers as the test
// scripts it: the asynchronous ones through answer(), which dispatches the
// event later on the loop like a real extension would. Secrets (the access
// token, the billing key) are kept apart from the call record.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/platform/Extensions.hpp"

namespace rt::platform {

struct RecordedCall {
    std::string name;
    nlohmann::json args;  // an array, one element per argument
    bool operator==(const RecordedCall&) const = default;
};

class CallRecord {
public:
    const std::vector<RecordedCall>& calls() const { return calls_; }
    // Just the names, in order.
    std::vector<std::string> callNames() const;
    void clearCalls() { calls_.clear(); }

protected:
    void record(std::string name, nlohmann::json args = nlohmann::json::array()) {
        if (keeping_) calls_.push_back(RecordedCall{std::move(name), std::move(args)});
    }
    // From now on nothing is recorded (a stand-in that outlives any test).
    void keepNoRecord() {
        keeping_ = false;
        calls_.clear();
    }

private:
    std::vector<RecordedCall> calls_;
    bool keeping_ = true;
};

// Available unless told otherwise. Records every call, also while
// unavailable, so a test can see a call that should not have been made.
class FakePageBridge : public PageBridge, public CallRecord {
public:
    explicit FakePageBridge(bool available = true) : available_(available) {}
    void setAvailable(bool available) { available_ = available; }
    // What call(functionName, ...) answers from now on (default null).
    void setResult(const std::string& functionName, Json result) { results_[functionName] = std::move(result); }

    bool available() const override { return available_; }
    Json call(const std::string& functionName, const Json& args) override;
    void addCallback(const std::string& name, PageFunction fn) override { callbacks_[name] = std::move(fn); }

    bool hasCallback(const std::string& name) const { return callbacks_.count(name) != 0; }
    // The page calls the exposed function later, on the loop; what it
    // returns lands in pageAnswers(). False when nothing is exposed as name.
    bool callFromPage(const std::string& name, Json args = Json::array());
    const std::vector<Json>& pageAnswers() const { return pageAnswers_; }

private:
    bool available_;
    LifeToken life_;  // for calls still posted
    std::map<std::string, Json> results_;
    std::map<std::string, PageFunction> callbacks_;
    std::vector<Json> pageAnswers_;
};

class FakeRatingPrompt : public RatingPrompt, public CallRecord {
public:
    bool supportedValue = true;
    bool rated = false;

    bool supported() const override { return supportedValue; }
    void create(const RatingPromptSetup& setup) override;
    bool ratedCurrentVersion() const override { return rated; }
    void launched() override { record("launched"); }

    // The setup of the last create(), if any.
    const std::optional<RatingPromptSetup>& setup() const { return setup_; }

private:
    std::optional<RatingPromptSetup> setup_;
};

class FakeAnalytics : public Analytics, public CallRecord {
public:
    bool supportedValue = true;
    bool trackerAvailable = true;

    bool supported() const override { return supportedValue; }
    bool startSession(const std::string& accountId, int dispatchInterval) override;
    void trackPageView(const std::string& path) override { record("trackPageView", {path}); }
};

class FakeSocialNetwork : public SocialNetwork, public CallRecord {
public:
    bool supportedValue = true;
    bool signedInValue = false;

    // The token that accessToken() hands out; not part of calls().
    void setAccessToken(std::string token) { token_ = std::move(token); }
    // Dispatches an answer later on the loop.
    void answer(const std::string& type, nlohmann::json data = nullptr, std::string message = {}) {
        answerLater(ExtensionEvent(type, std::move(data), std::move(message)));
    }

    bool supported() const override { return supportedValue; }
    void initialize(const std::string& appId) override { record("initialize", {appId}); }
    bool signedIn() const override { return signedInValue; }
    void login(const std::vector<std::string>& permissions) override { record("login", {permissions}); }
    void requestGraph(const std::string& path) override { record("requestGraph", {path}); }
    void showFeedDialog(const FeedPost& post) override;
    void logout() override { record("logout"); }
    std::string accessToken() const override { return token_; }

private:
    std::string token_;
};

class FakeAndroidBilling : public AndroidBilling, public CallRecord {
public:
    void answer(const std::string& type, nlohmann::json data = nullptr, std::string message = {}) {
        answerLater(ExtensionEvent(type, std::move(data), std::move(message)));
    }
    // The key given to start(); calls() records "start" without it.
    const std::string& publicKey() const { return key_; }

    void start(const std::string& publicKey) override;
    void purchase(const std::string& itemId) override { record("purchase", {itemId}); }
    void consume(const std::string& itemId) override { record("consume", {itemId}); }
    void loadItemDetails(const std::vector<std::string>& itemIds) override { record("loadItemDetails", {itemIds}); }

private:
    std::string key_;
};

class FakeIosPurchase : public IosPurchase, public CallRecord {
public:
    bool supportedValue = true;
    bool purchasesAvailableValue = true;

    void answer(const std::string& type, nlohmann::json data = nullptr, std::string message = {}) {
        answerLater(ExtensionEvent(type, std::move(data), std::move(message)));
    }

    bool supported() const override { return supportedValue; }
    bool purchasesAvailable() const override { return purchasesAvailableValue; }
    void loadProductDetails(const std::vector<std::string>& ids) override { record("loadProductDetails", {ids}); }
    void purchase(const std::string& productId, int quantity) override { record("purchase", {productId, quantity}); }
    void restoreTransactions() override { record("restoreTransactions"); }
};

// Records the addresses that navigate() let through.
class FakePageNavigator : public PageNavigator, public CallRecord {
public:
    bool available() const override { return true; }

protected:
    bool open(const std::string& url, const std::string& target) override {
        record("open", {url, target});
        return true;
    }
};

} // namespace rt::platform
