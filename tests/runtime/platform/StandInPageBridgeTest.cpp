// The stand-in hosting page: each page function of the social login, and on
// a page with nobody behind it the payment and the post, is answered once,
// later on the loop, through the function the app exposed for it;
// everything else is left unanswered.

#include <gtest/gtest.h>

#include "runtime/data/Base64.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/StandInExtensions.hpp"

namespace {

using rt::platform::StandInPageBridge;
using Json = rt::platform::PageBridge::Json;
using Payments = StandInPageBridge::Payments;

class VirtualLoop {
public:
    VirtualLoop() { rt::EventLoop::install(&loop); }
    ~VirtualLoop() { rt::EventLoop::install(nullptr); }
    rt::EventLoop loop{rt::ClockMode::Virtual};
};

struct Heard {
    std::vector<std::pair<std::string, Json>> answers;
    void listen(StandInPageBridge& page, const std::vector<const char*>& names) {
        for (const char* n : names)
            page.addCallback(n, [this, name = std::string(n)](const Json& args) {
                answers.emplace_back(name, args);
                return Json(nullptr);
            });
    }
};

const std::vector<const char*> kAnswers{"onLogin", "getFriendsList", "getFBProfile", "purchase", "onPost"};

TEST(StandInPageBridge, AnswersEachPageFunctionOnTheLoopThroughItsExposedFunction) {
    struct Case {
        const char* call;
        Payments payments;
        const char* answeredThrough;  // nullptr: left unanswered
        Json answer;
    };
    const std::string signedRequest = StandInPageBridge::signedRequestFor("1001");
    const Json login = {
        {"authResponse", {{"signedRequest", signedRequest}, {"accessToken", "stand-in-token-1001"}, {"userID", "1001"}}},
        {"status", "connected"}};
    const Json friends = {{"data", Json::array({{{"uid", "1002"}, {"id", "1002"}, {"name", "Friend 1002"}}})}};
    const std::vector<Case> cases{
        {"login", Payments::Declined, "onLogin", login},
        {"login", Payments::LeftToTheCaller, "onLogin", login},
        {"getFLinAPP", Payments::Declined, "getFriendsList", friends},
        {"getProfile", Payments::Declined, "getFBProfile", {{"id", "1001"}, {"name", "Player 1001"}}},
        {"purchase", Payments::Declined, "purchase", {{"status", "failed"}}},
        {"postToWall", Payments::Declined, "onPost", false},
        {"purchase", Payments::LeftToTheCaller, nullptr, nullptr},
        {"postToWall", Payments::LeftToTheCaller, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.payments == Payments::Declined ? " declined" : " left"));
        VirtualLoop virtualLoop;
        StandInPageBridge page("1001", {"1002"}, c.payments);
        EXPECT_TRUE(page.available());
        Heard heard;
        heard.listen(page, kAnswers);
        EXPECT_TRUE(page.call(c.call, Json::array({"sku1"})).is_null());
        EXPECT_TRUE(heard.answers.empty()) << "answered later, not inside the call";
        virtualLoop.loop.drain();
        if (!c.answeredThrough) {
            EXPECT_TRUE(heard.answers.empty());
            continue;
        }
        ASSERT_EQ(heard.answers.size(), 1u);
        EXPECT_EQ(heard.answers[0].first, c.answeredThrough);
        EXPECT_EQ(heard.answers[0].second, Json::array({c.answer}));
    }
    // The payload of the signed request names the player.
    const auto dot = signedRequest.find('.');
    ASSERT_NE(dot, std::string::npos);
    const auto payload = rt::base64::decode(signedRequest.substr(dot + 1), rt::base64::Alphabet::UrlSafe);
    ASSERT_TRUE(payload);
    EXPECT_EQ(Json::parse(*payload)["user_id"], "1001");
}

TEST(StandInPageBridge, LeavesOtherPageFunctionsAndUnexposedAnswersAlone) {
    VirtualLoop virtualLoop;
    int heard = 0;
    {
        StandInPageBridge page("1001", {}, Payments::Declined);
        page.addCallback("onLogin", [&heard](const Json&) { return Json(++heard); });
        for (const char* call : {"javascriptPageTracker", "sendToJavaScript", "console.log", "sendGameRequest"})
            EXPECT_TRUE(page.call(call, Json::array({"x"})).is_null());
        page.call("getProfile", Json::array());  // nothing exposed for its answer
        virtualLoop.loop.drain();
        EXPECT_EQ(heard, 0);
        // The page of a whole session keeps no record; a test's page does.
        EXPECT_TRUE(page.calls().empty());
        // A page gone before its answer runs answers nothing.
        page.call("login", Json::array());
    }
    virtualLoop.loop.drain();
    EXPECT_EQ(heard, 0);
    StandInPageBridge recording("1001", {});
    recording.call("console.log", Json::array({"x"}));
    EXPECT_EQ(recording.callNames(), std::vector<std::string>{"console.log"});
}

} // namespace
