#include "runtime/platform/FakeExtensions.hpp"

#include "runtime/loop/EventLoop.hpp"

namespace rt::platform {

std::vector<std::string> CallRecord::callNames() const {
    std::vector<std::string> names;
    for (const auto& c : calls_) names.push_back(c.name);
    return names;
}

PageBridge::Json FakePageBridge::call(const std::string& functionName, const Json& args) {
    record(functionName, args);
    if (!available_) return nullptr;
    auto it = results_.find(functionName);
    return it == results_.end() ? Json(nullptr) : it->second;
}

bool FakePageBridge::callFromPage(const std::string& name, Json args) {
    if (!hasCallback(name)) return false;
    // The closure holds the name rather than the function, so a callback replaced before the loop
    // gets here runs in its newer form. The life check must come before any member is touched.
    EventLoop::current().post([this, life = life_.watch(), name, args = std::move(args)] {
        if (!life) return;
        auto it = callbacks_.find(name);
        if (it == callbacks_.end()) return;
        // A copy: the function may replace itself while it runs.
        PageFunction fn = it->second;
        pageAnswers_.push_back(fn(args));
    });
    return true;
}

void FakeRatingPrompt::create(const RatingPromptSetup& s) {
    setup_ = s;
    // Records seven arguments; the last is itself an array of the four settings.
    record("create", {s.appStoreId, s.title, s.message, s.rateLabel, s.laterLabel, s.neverLabel, s.settings});
}

bool FakeAnalytics::startSession(const std::string& accountId, int dispatchInterval) {
    record("startSession", {accountId, dispatchInterval});
    return trackerAvailable;
}

void FakeSocialNetwork::showFeedDialog(const FeedPost& p) {
    record("showFeedDialog", {p.name, p.caption, p.message, p.description, p.link, p.picture, p.extra});
}

void FakeAndroidBilling::start(const std::string& publicKey) {
    key_ = publicKey;
    record("start");
}

} // namespace rt::platform
