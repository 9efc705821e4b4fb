// The social agent and the friends manager on the recording fakes (virtual
// clock): page calls and their arguments, the extension's events and the
// pending-callback slot, the social and purchase time-outs, and the friend ids.

#include <gtest/gtest.h>

#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SdkTestSupport.hpp"

namespace sdktest {
namespace {

namespace sp = rt::platform;
using sdk::facebookAgent;

// Base fixture, also for Friends further down. Each test gets its own virtual-clock loop and its
// own recording fakes, which the constructor puts in place for the code under test and the
// destructor takes out again, so no test reads calls recorded for another.
class SocialAgent : public ::testing::Test {
protected:
    // The initializer names only scope, yet social and page are ready in the body: their default
    // initializers run before it, in the order of declaration.
    SocialAgent() : scope(rt::ClockMode::Virtual) {
        sp::setSocialNetwork(social);
        sp::setPageBridge(page);
    }
    // The loop is still installed while this body runs and goes last, because scope is declared
    // first and members are destroyed in reverse order.
    ~SocialAgent() override {
        sp::setSocialNetwork(nullptr);
        sp::setPageBridge(nullptr);
    }
    LoopScope scope;
    std::shared_ptr<sp::FakeSocialNetwork> social = std::make_shared<sp::FakeSocialNetwork>();
    std::shared_ptr<sp::FakePageBridge> page = std::make_shared<sp::FakePageBridge>();
    std::vector<Json> got;
    // The callback holds the fixture's address, so it must not run after the test ends. Calls that
    // share got are told apart only by the order and number of their answers.
    sdk::Callback record() {
        return [this](const Json& v) { got.push_back(v); };
    }
};

TEST_F(SocialAgent, WebPageCallsCarryTheirArguments) {
    facebookAgent agent(false, "", nullptr, 1000);
    EXPECT_TRUE(agent.isFacebookAuthenticated()) << "always on the web, even before a login";
    agent.postWall(record(), "name", "caption", "message", "description", "http://link", "http://image",
                   Json{{"x", 1}});
    agent.makeRequest(record(), "come", {"7", "8", "9"}, "life");
    agent.makeRequest(record(), "come", {"7"}, "life");
    agent.purchase("gold", record());
    ASSERT_EQ(page->calls().size(), 4u);
    // Neither the message nor the extra JSON is passed to the page, and description moves up
    // behind caption.
    EXPECT_EQ(page->calls()[0],
              (sp::RecordedCall{"postToWall", {"name", "caption", "description", "http://link", "http://image"}}));
    // The ids are joined with commas and go last, after "life": 7, 8 and 9 become "7,8,9", while a
    // single id has no comma.
    EXPECT_EQ(page->calls()[1], (sp::RecordedCall{"request", {"come", "life", "7,8,9"}}));
    EXPECT_EQ(page->calls()[2], (sp::RecordedCall{"request", {"come", "life", "7"}}));
    EXPECT_EQ(page->calls()[3], (sp::RecordedCall{"purchase", {"gold"}}));
    EXPECT_EQ(agent.lastSku(), "gold");
    // The page answers the purchase through the exposed function.
    page->callFromPage("purchase", nlohmann::json::array({{{"status", "completed"}, {"signed_request", "a.b"}}}));
    scope.loop.drain();
    // Four calls were given a recorder, but only the purchase has run its own: the page answered
    // nothing else, and drain() does not move the virtual clock, so no social time-out fired.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["status"], "completed");
}

TEST_F(SocialAgent, AWebLoginOrPaymentWithoutHostingPageEndsWithAnError) {
    page->setAvailable(false);
    facebookAgent agent(false, "", nullptr, 1000);
    std::vector<Json> answers;
    agent.login([&](const Json& a, const Json&, bool) { answers.push_back(a); });
    agent.purchase("gold", [&](const Json& a) { answers.push_back(a); });
    scope.loop.drain();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].contains("error"));
    EXPECT_TRUE(answers[1].contains("error")) << "a payment without page ends too";
    // Both errors arise without a single call to the page, so nothing is left waiting for an
    // answer that cannot come.
    EXPECT_TRUE(page->calls().empty());
}

TEST_F(SocialAgent, ASignInReachesTheAutoLoginHandlerWhichStaysInTheSlot) {
    int autoLogins = 0;
    // On a device the constructor itself initializes the social network with the app id, and the
    // handler passed here takes the pending-callback slot without any login() call.
    facebookAgent agent(true, "app-1", [&](const Json&) { ++autoLogins; }, 1000);
    EXPECT_EQ(social->calls()[0], (sp::RecordedCall{"initialize", {"app-1"}}));
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    scope.loop.drain();
    EXPECT_EQ(autoLogins, 2);
    EXPECT_TRUE(agent.online());
    // Unlike a login callback, which is used up by one answer, the auto-login handler ran twice
    // and is still pending.
    EXPECT_TRUE(agent.hasPendingCallback());
}

TEST_F(SocialAgent, ACancelledOrFailedSignInEmptiesTheSlot) {
    facebookAgent agent(true, "", nullptr, 1000);
    std::vector<Json> answers;
    agent.login([&](const Json& a, const Json&, bool) { answers.push_back(a); });
    EXPECT_EQ(social->calls().back(), (sp::RecordedCall{"login", {std::vector<std::string>{"basic_info"}}}));
    social->answer(sp::SocialNetwork::SIGN_IN_CANCELLED);
    // This sign-in comes after the cancel has emptied the slot, so it finds no callback, and
    // answers stays at one entry.
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    scope.loop.drain();
    ASSERT_EQ(answers.size(), 1u);
    // A cancel is reported with the fixed word "cancel", while a failed sign-in, checked below,
    // passes on the text that came with it.
    EXPECT_EQ(answers[0], (Json{{"error", "cancel"}}));
    EXPECT_FALSE(agent.hasPendingCallback());

    agent.login([&](const Json& a, const Json&, bool) { answers.push_back(a); });
    social->answer(sp::SocialNetwork::SIGN_IN_FAILED, nullptr, "no network");
    scope.loop.drain();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], (Json{{"error", "no network"}}));
    // A SIGNED_IN event arrived earlier in this test, yet after the failed sign-in the agent does
    // not count as online.
    EXPECT_FALSE(agent.online());
}

TEST_F(SocialAgent, AFailedGraphRequestEndsAfterTheSocialTimeOut) {
    facebookAgent agent(true, "", nullptr, 1000);
    agent.returnFBUserInfo(record());
    social->answer(sp::SocialNetwork::GRAPH_FAILED, {{"path", "me"}}, "denied");
    scope.loop.drain();
    EXPECT_TRUE(got.empty()) << "a failed graph request is only traced";
    // The clock has stood still since the request, so advancing by the 1000 ms given to the
    // constructor lands exactly on the time-out.
    scope.loop.advance(1000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Json{{"error", sdk::errors::SOCIAL_NO_ANSWER}}));
    // A late answer calls nothing.
    social->answer(sp::SocialNetwork::GRAPH_ANSWER, {{"path", "me"}, {"records", {{{"id", "5"}}}}});
    scope.loop.drain();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(SocialAgent, APageAnswerAfterTheTimeOutIsDropped) {
    facebookAgent agent(false, "", nullptr, 500);
    agent.getFL(record());
    // The limit is inclusive: at 500 ms the request has already ended, and the page's answer below
    // comes too late.
    scope.loop.advance(500);
    page->callFromPage("getFriendsList", nlohmann::json::array({{{"data", nlohmann::json::array()}}}));
    scope.loop.drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["error"], sdk::errors::SOCIAL_NO_ANSWER);
}

TEST_F(SocialAgent, AnUnansweredPaymentEndsAsAFailedOneAfterThePurchaseTimeOut) {
    // The fourth argument is the social time-out and the fifth the purchase time-out, both in
    // milliseconds.
    facebookAgent agent(false, "", nullptr, 1000, 600000);
    agent.purchase("gold", record());
    // A person may take long to pay: the social time-out does not end it.
    scope.loop.advance(599999);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(agent.hasPendingCallback());
    // 599999 + 1 reaches the 600000 limit exactly, which shows that the payment ends at that
    // moment and not before.
    scope.loop.advance(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (Json{{"status", "failed"}})) << "what the page answers for a failed payment";
    EXPECT_FALSE(agent.hasPendingCallback());
    // The page's answer after that calls nothing.
    page->callFromPage("purchase", nlohmann::json::array({{{"status", "completed"}, {"signed_request", "a.b"}}}));
    scope.loop.drain();
    EXPECT_EQ(got.size(), 1u);
    // An answer in time disarms it.
    agent.purchase("gold", record());
    page->callFromPage("purchase", nlohmann::json::array({{{"status", "completed"}, {"signed_request", "a.b"}}}));
    scope.loop.drain();
    // Waiting the full purchase time-out once more proves that the answer stopped the timer. A
    // timer still armed would add a third entry, a failed payment after the completed one.
    scope.loop.advance(600000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1]["status"], "completed");
}

TEST_F(SocialAgent, TheFeedDialogAnswersTrueOrFalse) {
    facebookAgent agent(true, "", nullptr, 1000);
    agent.postWall(record(), "n", "c", "m", "d");
    // The first post was made with nobody signed in and needs no dialog. From here on the fake
    // reports a signed-in user, so the second post waits for FEED_FINISHED.
    social->signedInValue = true;
    agent.postWall(record(), "n", "c", "m", "d");
    social->answer(sp::SocialNetwork::FEED_FINISHED);
    scope.loop.drain();
    EXPECT_EQ(got, (std::vector<Json>{false, true})) << "without a signed-in user: false at once";
}

TEST_F(SocialAgent, AGraphAnswerForMeKeepsTheProfileAndAnEmptyFriendListIsAnAnswer) {
    facebookAgent agent(true, "", nullptr, 1000);
    agent.returnFBUserInfo(record());
    social->answer(sp::SocialNetwork::GRAPH_ANSWER, {{"path", "me"}, {"records", {{{"id", "5"}, {"name", "Ann"}}}}});
    scope.loop.drain();
    // The profile is the record itself, not the list around it, so its fields can be read
    // directly.
    EXPECT_EQ(agent.myFBProfile()["name"], "Ann");
    agent.getFL(record());
    social->answer(sp::SocialNetwork::GRAPH_ANSWER, {{"path", "me/friends"}, {"records", nlohmann::json::array()}});
    scope.loop.drain();
    ASSERT_EQ(got.size(), 2u);
    // An empty list must still run the callback. Were it taken for a missing answer, the caller
    // would wait for the time-out and get an error.
    EXPECT_EQ(got[1]["records"], Json::array());
}

// ---- friends manager

class Friends : public SocialAgent {
protected:
    // The reference is valid until the next make() or the end of the test. A second call builds
    // the new SDK before it destroys the old one.
    sdk::SDK& make(bool device) {
        sdkObj = std::make_unique<sdk::SDK>(nullptr, 1, device ? sdk::MARKET_IOS : sdk::MARKET_WEB, device,
                                            "http://127.0.0.1:9/amf/");
        sdkObj->initialize([](const Json&) {});
        return *sdkObj;
    }
    // As a member of the derived fixture it is destroyed before the base destructor runs, so the
    // SDK goes while the fakes and the loop are still installed.
    std::unique_ptr<sdk::SDK> sdkObj;
};

TEST_F(Friends, BeforeAnyLoadTheIdListIsEmpty) {
    EXPECT_TRUE(make(true).getFriendManagerObj()->getFLID().empty());
    EXPECT_TRUE(make(false).getFriendManagerObj()->getFLID().empty());
}

TEST_F(Friends, TheWebListReadsUidForIdsAndIdForLookups) {
    auto& s = make(false);
    std::vector<Json> loads;
    s.getFriendManagerObj()->makeRequest([&](const Json& o) { loads.push_back(o); });
    page->callFromPage("getFriendsList",
                       nlohmann::json::array({{{"data", {{{"uid", "u1"}, {"id", 11}}, {{"uid", "u2"}, {"id", 12}}}}}}));
    scope.loop.drain();
    EXPECT_TRUE(loads.empty()) << "the profile comes before the load ends";
    page->callFromPage("getFBProfile", nlohmann::json::array({{{"id", "me"}}}));
    scope.loop.drain();
    ASSERT_EQ(loads.size(), 1u);
    // A null argument tells the caller that the load succeeded.
    EXPECT_TRUE(loads[0].is_null());
    EXPECT_EQ(s.getFriendManagerObj()->getFLID(), (std::vector<std::string>{"u1", "u2"}));
    // The lookup compares "id", so 12 finds the entry whose "uid" is "u2". An unknown id gives
    // null rather than an error.
    EXPECT_EQ(s.getFriendManagerObj()->getFriend(12)["uid"], "u2");
    EXPECT_TRUE(s.getFriendManagerObj()->getFriend(99).is_null());
}

TEST_F(Friends, OnADeviceTheIdsNeedAnOnlineSocialSession) {
    auto& s = make(true);
    s.getFriendManagerObj()->makeRequest([](const Json&) {});
    social->answer(sp::SocialNetwork::GRAPH_ANSWER,
                   {{"path", "me/friends"}, {"records", {{{"id", "3"}}, {{"id", 1}}, {{"id", "2"}}}}});
    scope.loop.drain();
    EXPECT_TRUE(s.getFriendManagerObj()->getFLID().empty()) << "not online";
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    scope.loop.drain();
    // The same records show up after the sign-in without a new request, so they were kept all
    // along and only withheld. Numeric ids become text, 1 to "1", and the order of the answer is
    // kept, not sorted.
    EXPECT_EQ(s.getFriendManagerObj()->getFLID(), (std::vector<std::string>{"3", "1", "2"}));
}

TEST_F(Friends, TheRecoveredListIsOneListForTheRun) {
    auto& s = make(true);
    // The address is taken before the push, so the checks below fail if the getter returned a
    // fresh list or if the push replaced the list object.
    const auto* first = &s.getSyncManager()->recoveredItems();
    s.getSyncManager()->pushItemRecover("gold");
    EXPECT_EQ(first, &s.getSyncManager()->recoveredItems());
    EXPECT_EQ(*first, (std::vector<std::string>{"gold"}));
}

}  // namespace
}  // namespace sdktest
