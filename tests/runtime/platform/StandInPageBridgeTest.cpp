// The web build's stand-in hosting page: each page function of the social
// login, the payment and the post is answered once, later on the loop,
// through the function the app exposed for it; everything else is left
// unanswered.

#include <gtest/gtest.h>

#include "launcher/StandInHostingPage.hpp"
#include "runtime/data/Base64.hpp"
#include "LauncherTestSupport.hpp"

namespace {

using launcher::StandInHostingPage;
using Json = rt::platform::PageBridge::Json;

TEST(StandInHostingPage, AnswersEachPageFunctionOnTheLoopThroughItsExposedFunction) {
    struct Case {
        const char* call;
        const char* answeredThrough;
        Json answer;
    };
    const std::string signedRequest = StandInHostingPage::signedRequestFor("1001");
    const std::vector<Case> cases{
        {"login", "onLogin",
         {{"authResponse", {{"signedRequest", signedRequest}, {"accessToken", "stand-in-token-1001"}, {"userID", "1001"}}},
          {"status", "connected"}}},
        {"getFLinAPP", "getFriendsList", {{"data", Json::array()}}},
        {"getProfile", "getFBProfile", {{"id", "1001"}, {"name", "Player 1001"}}},
        {"purchase", "purchase", {{"status", "failed"}}},
        {"postToWall", "onPost", false},
    };
    for (const auto& c : cases) {
        launchertest::VirtualLoop virtualLoop;
        StandInHostingPage page("1001");
        EXPECT_TRUE(page.available());
        std::vector<std::pair<std::string, Json>> heard;
        for (const auto& other : cases)
            page.addCallback(other.answeredThrough, [&heard, name = std::string(other.answeredThrough)](const Json& args) {
                heard.emplace_back(name, args);
                return Json(nullptr);
            });
        EXPECT_TRUE(page.call(c.call, Json::array({"sku1"})).is_null());
        EXPECT_TRUE(heard.empty()) << c.call << ": answered later, not inside the call";
        virtualLoop.loop.drain();
        ASSERT_EQ(heard.size(), 1u) << c.call;
        EXPECT_EQ(heard[0].first, c.answeredThrough);
        EXPECT_EQ(heard[0].second, Json::array({c.answer})) << c.call;
    }
    // The payload of the signed request names the player.
    const auto dot = signedRequest.find('.');
    ASSERT_NE(dot, std::string::npos);
    const auto payload = rt::base64::decode(signedRequest.substr(dot + 1), rt::base64::Alphabet::UrlSafe);
    ASSERT_TRUE(payload);
    EXPECT_EQ(Json::parse(*payload)["user_id"], "1001");
}

TEST(StandInHostingPage, LeavesOtherPageFunctionsAndUnexposedAnswersAlone) {
    launchertest::VirtualLoop virtualLoop;
    int heard = 0;
    {
        StandInHostingPage page("1001");
        page.addCallback("onLogin", [&heard](const Json&) { return Json(++heard); });
        for (const char* call : {"javascriptPageTracker", "sendToJavaScript", "console.log", "sendGameRequest"})
            EXPECT_TRUE(page.call(call, Json::array({"x"})).is_null());
        page.call("getProfile");  // nothing exposed for its answer
        virtualLoop.loop.drain();
        EXPECT_EQ(heard, 0);
        // A page gone before its answer runs answers nothing.
        page.call("login");
    }
    virtualLoop.loop.drain();
    EXPECT_EQ(heard, 0);
}

} // namespace
