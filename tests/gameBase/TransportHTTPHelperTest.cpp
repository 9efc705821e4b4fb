// The arcade request channel on the real transport service, against the
// stand-in game server on loopback: the RPC texts it sends, how replies
// reach the listeners of each call, and failures.

#include "TransportTestRig.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/SubmitStats.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "support/GameServerProcess.hpp"

namespace transporttest {
namespace {

using gameBase::RpcArgs;
using gameBase::TransportHTTPHelper;

const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "00112233445566778899aabbccddeeff";

class ArcadeRequests : public TransportTest {
protected:
    void start(const std::string& scenario = "") {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = std::make_unique<testsupport::GameServerProcess>("arcade-" + name);
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(server->sql("INSERT INTO users (userName, password, token, worldId) VALUES ('ann', 'pw1', '" +
                                std::string(kToken) + "', 2);"
                                "INSERT INTO settings (name, value) VALUES ('key', '" + kKey + "');"
                                "INSERT INTO form_replies (command, reply) VALUES ('RPC', '<user id=\"7\"/>');"));
        core.flashVars = {{"userName", "ann"},
                          {"AMFdomain", server->base() + "/amf"},
                          {"NAPIdomain", "127.0.0.1:" + std::to_string(server->port())},
                          {"key", kKey},
                          {"token", kToken}};
        startTransport();
        ASSERT_TRUE(waitFor([this] { return ready > 0; }));
        reward = std::make_shared<gameBase::RewardData>();
        aggregation = std::make_unique<gameBase::ServiceAggregation>(&core, reward);
        ASSERT_TRUE(aggregation->transportHTTPService());
        helper.initialize("7", *aggregation);
    }
    void TearDown() override {
        helper.destroy();
        aggregation.reset();
        TransportTest::TearDown();
    }
    // A listener that records "tag query" of each event it gets.
    TransportHTTPHelper::Listener record(const std::string& tag) {
        return [this, tag](TransportHTTPHelper::Event& e) {
            heard.push_back(tag + " " + (e.request() ? e.request()->requestQuery() : std::string("-")));
        };
    }

    std::unique_ptr<testsupport::GameServerProcess> server;
    std::shared_ptr<gameBase::RewardData> reward;
    std::unique_ptr<gameBase::ServiceAggregation> aggregation;
    TransportHTTPHelper helper;
    std::vector<std::string> heard;
};

TEST_F(ArcadeRequests, CallsReachTheListenersOfTheirText) {
    start();
    // The token login took sequence number 0.
    EXPECT_EQ(helper.makeRPCCall("Badge.grant", RpcArgs{{"id", 3.0}, {"name", std::string("gold")}}, "ignored",
                                 record("badge")),
              R"(RPC(7,"Badge.grant",{"name":"gold","id":"3"}))");
    EXPECT_EQ(helper.makeRPCCall("Tag.set", std::nullopt, "level=[2]", record("tag")), R"(RPC(7,"Tag.set",level=[2]))");
    EXPECT_EQ(helper.makeRPCCall("Ping.now", RpcArgs{}, "", record("ping")), R"(RPC(7,"Ping.now",{}))");
    EXPECT_EQ(helper.makeProgressCall("Game.progress", std::vector<gameBase::RpcValue>{std::string("a"), 4.0}, "",
                                      record("progress")),
              R"(RPC(7,"Game.progress",{"1":"4","0":"a"}))");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 4; }));
    EXPECT_EQ(heard, (std::vector<std::string>{R"(badge 1,RPC(7,"Badge.grant",{"name":"gold","id":"3"}))",
                                               R"(tag 2,RPC(7,"Tag.set",level=[2]))", R"(ping 3,RPC(7,"Ping.now",{}))",
                                               R"(progress 4,RPC(7,"Game.progress",{"1":"4","0":"a"}))"}));
    heard.clear();

    // The same text again: the later listener replaces the earlier one; a
    // call without listeners keeps the entry in place.
    helper.makeRPCCall("Ping.now", RpcArgs{}, "", record("ping2"));
    helper.makeRPCCall("Ping.now", RpcArgs{});
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{R"(ping2 5,RPC(7,"Ping.now",{}))", R"(ping2 6,RPC(7,"Ping.now",{}))"}));
}

TEST_F(ArcadeRequests, TheInitialCallsListenersCatchLaterRepliesOfItsCommand) {
    start();
    helper.makeInitCall("");  // no initial call
    helper.makeInitCall("Game.init", RpcArgs{{"v", 1.0}}, record("init"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], R"(init 1,RPC(7,"Game.init",{"v":"1"}))");
    helper.makeRPCCall("Game.init", std::nullopt, "again");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], R"(init 2,RPC(7,"Game.init",again))");
    // A call whose text holds no key reaches nobody.
    helper.makeRPCCall("Other.call");
    helper.makeRPCCall("Game.init", std::nullopt, "last");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[2], R"(init 4,RPC(7,"Game.init",last))");
}

TEST_F(ArcadeRequests, AFailedCallReachesItsOwnFailureListener) {
    // The stand-in server names every call of this channel "RPC"; the first
    // one it answers with an error, the second normally.
    start(R"({"rules":[{"match":"RPC","action":"error","severity":"1","message":"No badge","times":1}]})");
    helper.makeRPCCall("Badge.grant", std::nullopt, "a=1", record("ok-badge"), record("failed-badge"));
    helper.makeRPCCall("Tag.set", std::nullopt, "b=2", record("ok-tag"), record("failed-tag"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"failed-badge -", R"(ok-tag 2,RPC(7,"Tag.set",b=2))"}));

    // Without the server the call fails through its own listener too.
    heard.clear();
    server->stop();
    helper.makeRPCCall("Tag.set", std::nullopt, "b=3", record("ok-tag3"), record("failed-tag3"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], "failed-tag3 -");

    // After destroy no reply reaches the game.
    helper.destroy();
    EXPECT_EQ(helper.makeRPCCall("Tag.set", std::nullopt, "b=4", record("late")), "");
    loop.runOnce(50);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ArcadeRequests, StatisticsNeedTheOldHostBridge) {
    start();
    reward->setHasLevels(true);
    reward->setScore(1200);
    reward->setUserQuitGame(true);
    gameBase::SubmitStats stats(aggregation.get());
    EXPECT_FALSE(aggregation->hostBridgeService()) << "no build carries the bridge";
    EXPECT_FALSE(stats.submitStatsToArcade()) << "nothing is sent without the bridge";
    stats.cleanup();
    EXPECT_FALSE(stats.submitStatsToArcade());
}

} // namespace
} // namespace transporttest
