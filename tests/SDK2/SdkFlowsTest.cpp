// The SDK against the social fakes and the stand-in game server on
// loopback: device and web logins, gated calls, the probe and the version
// check, the fatal restart, and every way a call can end.

#include <algorithm>

#include <gtest/gtest.h>

#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SdkTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/platform/StandInExtensions.hpp"

namespace sdktest {
namespace {

namespace sp = rt::platform;

class SdkFlows : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The old server is destroyed before one with the same name is made. This matters when a
        // test runs TearDown and SetUp again within its own body.
        server.reset();
        sent.clear();
        server = std::make_unique<testsupport::GameServerProcess>(name);
    }
    void TearDown() override {
        // The SDK goes first, while the social network and page bridge are still set.
        sdkObj.reset();
        sp::setSocialNetwork(nullptr);
        sp::setPageBridge(nullptr);
    }
    void startServer(const std::string& scenario = "") {
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        gateway = server->base() + "/amf/";
    }
    // The first id is the player's own and the list holds the friends. The returned pointer lets a
    // test set a token, send answers and read the recorded calls.
    std::shared_ptr<rt::platform::StandInSocialNetwork> standInSocial(std::vector<std::string> friends = {"1002", "1003"}) {
        auto s = std::make_shared<rt::platform::StandInSocialNetwork>("1001", std::move(friends));
        sp::setSocialNetwork(s);
        return s;
    }
    std::shared_ptr<rt::platform::StandInPageBridge> standInPage(std::vector<std::string> friends = {"2002", "2003"}) {
        auto b = std::make_shared<rt::platform::StandInPageBridge>("2001", std::move(friends));
        sp::setPageBridge(b);
        return b;
    }
    // Time-outs shorter than the live ones but long enough that a loaded
    // machine's slow answer is not taken for none; a test of a time-out
    // sets its own.
    sdk::SDK& make(bool device, sdk::Settings settings = {}, sdk::Callback autoLogin = {}) {
        // The value 30000 is taken to mean that the test left the default alone. A test that sets
        // 300 or 2500 keeps its value, but 30000 itself cannot be asked for here.
        if (settings.replyTimeoutMs == 30000) settings.replyTimeoutMs = 10000;
        if (settings.socialTimeoutMs == 30000) settings.socialTimeoutMs = 10000;
        accessor = std::make_shared<sdk::ServiceAccessor>();
        // The device data is shared with the fixture, so a test can switch the network off through
        // deviceData.
        accessor->DEVICE_DATA_SERVICE = deviceData;
        // The new SDK is built before the assignment destroys the old one, and references from an
        // earlier make are then dead. A test that needs the old SDK gone first resets sdkObj
        // itself.
        sdkObj = std::make_unique<sdk::SDK>(accessor, 1, device ? sdk::MARKET_ANDROID : sdk::MARKET_WEB, device, gateway,
                                            "1.0.0", "app", std::move(autoLogin), "", settings);
        watchSends(*sdkObj, sent);
        return *sdkObj;
    }
    // initialize, then the social and server login; the login reply.
    Json login(sdk::SDK& s) {
        bool readyCalled = false;
        s.initialize([&](const Json& v) {
            readyCalled = true;
            // Null holds only when no automatic login came before initialize; otherwise the ready
            // callback gets the server's login reply, so such tests do not use this helper.
            EXPECT_TRUE(v.is_null());
        });
        EXPECT_TRUE(readyCalled) << "ready before initialize returns";
        Json reply;
        bool got = false;
        s.logIntoFB([&](const Json& r) {
            reply = r;
            got = true;
        });
        EXPECT_TRUE(scope.runUntil([&] { return got; }));
        return reply;
    }
    // Starts one call with a counting callback and runs the loop until it fires. The 8000 ms limit
    // is below the 10000 ms that make sets, so a call left unanswered fails here before the SDK's
    // own time-out ends it, unless the test sets a shorter one.
    static Json waitReply(LoopScope& scope, const std::function<void(sdk::Callback)>& call, int limitMs = 8000) {
        Json reply;
        int calls = 0;
        call([&](const Json& r) {
            reply = r;
            ++calls;
        });
        EXPECT_TRUE(scope.runUntil([&] { return calls > 0; }, limitMs));
        // The loop runs a little longer so that a wrongly repeated callback is counted too; each
        // call must end exactly once.
        scope.runFor(20);
        EXPECT_EQ(calls, 1);
        return reply;
    }

    // Declared first and therefore destroyed last, after the SDK and the server.
    LoopScope scope;
    std::unique_ptr<testsupport::GameServerProcess> server;
    std::string gateway;
    std::shared_ptr<NetDeviceData> deviceData = std::make_shared<NetDeviceData>();
    std::shared_ptr<sdk::ServiceAccessor> accessor;
    std::unique_ptr<sdk::SDK> sdkObj;
    std::vector<SentCall> sent;
};

// ---- logins

TEST_F(SdkFlows, DeviceLoginSignsInLoadsProfileAndFriendsThenLogsIntoTheServer) {
    startServer();
    auto social = standInSocial();
    social->setAccessToken("device-token-1");
    auto& s = make(true);
    Json reply = login(s);
    ASSERT_TRUE(reply.is_array()) << reply.dump();
    EXPECT_EQ(reply[0]["id"], "ok");
    EXPECT_TRUE(s.getSyncManager()->hasSession());
    EXPECT_TRUE(s.getSyncManager()->loggedIntoVessa);
    EXPECT_TRUE(s.isFacebookAuthenticated());
    // On a device the profile ("me") is requested before the friends ("me/friends"); the web login
    // does it the other way round.
    EXPECT_EQ(social->callNames(), (std::vector<std::string>{"initialize", "login", "requestGraph", "requestGraph"}));
    EXPECT_EQ(social->calls()[2].args[0], "me");
    EXPECT_EQ(social->calls()[3].args[0], "me/friends");
    // Searched by name, because the version check goes out independently and the login's place in
    // sent is not fixed.
    auto login = std::find_if(sent.begin(), sent.end(), [](const SentCall& c) { return c.name == "LoggedIn"; });
    ASSERT_NE(login, sent.end());
    EXPECT_EQ(login->session, "");
    EXPECT_EQ(login->object, (Json{{"marketId", 3},
                                   {"socialNetworkId", 4},
                                   {"id", "1001"},
                                   {"token", "device-token-1"},
                                   {"version", "1.0.0"},
                                   {"gameId", 1}}));
    EXPECT_EQ(s.getFriendManagerObj()->getFLID(), (std::vector<std::string>{"1002", "1003"}));
    // The lookup takes the id as a number although the lists hold strings, and an unknown id gives
    // null.
    EXPECT_EQ(s.getFriendManagerObj()->getFriend(1003)["name"], "Friend 1003");
    EXPECT_TRUE(s.getFriendManagerObj()->getFriend(9).is_null());

    // A forced social log-out leaves the list held but hands out no ids.
    s.getSyncManager()->forceFBDisconnect();
    // The log-out finishes later, in the event loop, so the checks below have to wait until the
    // agent is offline.
    ASSERT_TRUE(scope.runUntil([&] { return !s.getSyncManager()->getfbAgent()->online(); }));
    EXPECT_TRUE(s.getFriendManagerObj()->friendsList().is_array());
    EXPECT_TRUE(s.getFriendManagerObj()->getFLID().empty());
    EXPECT_FALSE(s.isFacebookAuthenticated());
    EXPECT_TRUE(s.getSyncManager()->hasSession()) << "the game-server session stays";
}

TEST_F(SdkFlows, ACancelledDeviceSignInEndsWithLoginFailAndSendsNothingToTheServer) {
    startServer();
    auto social = std::make_shared<sp::FakeSocialNetwork>();
    sp::setSocialNetwork(social);
    auto& s = make(true);
    s.initialize([](const Json&) {});
    Json reply = waitReply(scope, [&](sdk::Callback cb) {
        s.logIntoFB(cb);
        // This fake does not answer by itself. The cancel has to come after logIntoFB, which has
        // by then left a callback for it to reach.
        social->answer(sp::SocialNetwork::SIGN_IN_CANCELLED);
    });
    EXPECT_EQ(reply, (Json{{"error", "login fail"}}));
    // A callback left behind could be called by a later sign-in answer.
    EXPECT_FALSE(s.getSyncManager()->getfbAgent()->hasPendingCallback());
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const SentCall& c) { return c.name == "LoggedIn"; }));
}

TEST_F(SdkFlows, AnAutoLoginBeforeInitializeCarriesOnToTheServerLogin) {
    startServer();
    auto social = standInSocial();
    int autoLogins = 0;
    auto& s = make(true, {}, [&](const Json&) { ++autoLogins; });
    // The signed-in state is set before the report, so that the SDK finds both in agreement when
    // it handles the answer.
    social->signedInValue = true;
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    scope.runFor(50);
    EXPECT_EQ(autoLogins, 1);
    Json ready;
    bool got = false;
    // With the automatic login already reported, initialize carries on to the server login. Ready
    // therefore comes only with the reply and has to be waited for, unlike in login.
    s.initialize([&](const Json& v) {
        ready = v;
        got = true;
    });
    ASSERT_TRUE(scope.runUntil([&] { return got; }));
    ASSERT_TRUE(ready.is_array()) << "the ready callback gets the server's login reply: " << ready.dump();
    EXPECT_TRUE(s.getSyncManager()->hasSession());
}

TEST_F(SdkFlows, AnAutoLoginAfterReadyLogsInWithoutCallingTheReadyCallback) {
    startServer();
    auto social = standInSocial();
    auto& s = make(true, {}, [](const Json&) {});
    int readyCalls = 0;
    s.initialize([&](const Json&) { ++readyCalls; });
    // Nothing was pending, so ready fired inside initialize; the later automatic login must leave
    // this count at 1.
    EXPECT_EQ(readyCalls, 1);
    social->signedInValue = true;
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    ASSERT_TRUE(scope.runUntil([&] { return s.getSyncManager()->hasSession(); }));
    // The session may be set before other callbacks have run, so the loop goes on for 50 ms to
    // catch a second ready call.
    scope.runFor(50);
    EXPECT_EQ(readyCalls, 1);
}

TEST_F(SdkFlows, AnAutoLoginWithoutNetworkDoesNothing) {
    startServer();
    auto social = standInSocial();
    // The network is switched off before the SDK is built, so it is missing from the start.
    deviceData->network = false;
    int autoLogins = 0;
    auto& s = make(true, {}, [&](const Json&) { ++autoLogins; });
    s.initialize([](const Json&) {});
    social->signedInValue = true;
    social->answer(sp::SocialNetwork::SIGNED_IN, nlohmann::json::object());
    // Nothing is expected to happen, so there is no condition to wait for, and a fixed time has to
    // do.
    scope.runFor(150);
    EXPECT_EQ(autoLogins, 0);
    EXPECT_FALSE(s.getSyncManager()->hasSession());
    EXPECT_FALSE(s.isFacebookAuthenticated()) << "no network: never authenticated";
}

TEST_F(SdkFlows, WebLoginLoadsFriendsThenProfileThenSendsTheSignedRequest) {
    startServer();
    auto page = standInPage();
    auto& s = make(false);
    Json reply = login(s);
    ASSERT_TRUE(reply.is_array()) << reply.dump();
    EXPECT_EQ(page->callNames(), (std::vector<std::string>{"login", "getFLinAPP", "getProfile"}));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].name, "LoggedIn");
    // The web login proves the player by the signed request alone: the id, token, version and
    // market of the device login are not sent.
    EXPECT_EQ(sent[0].object, (Json{{"socialNetworkId", 4},
                                    {"credentials", rt::platform::StandInPageBridge::signedRequestFor("2001")},
                                    {"gameId", 1}}));
    EXPECT_EQ(s.getSyncManager()->getfbAgent()->myFBProfile()["id"], "2001");
    EXPECT_EQ(s.getFriendManagerObj()->getFLID(), (std::vector<std::string>{"2002", "2003"}));
    EXPECT_TRUE(s.isFacebookAuthenticated());
    // The web build keeps no probe, no version check and no store agents.
    EXPECT_FALSE(s.hasData());
    EXPECT_FALSE(s.offline());
    // On the web these three getters return null, so code shared with devices has to check before
    // using them.
    EXPECT_EQ(s.getSyncManager()->getRecoveryAgent(), nullptr);
    EXPECT_EQ(s.getSyncManager()->getAndroidAgent(), nullptr);
    EXPECT_EQ(s.getSyncManager()->getIOSAgent(), nullptr);
    // Gives a version check sent by mistake time to appear before its absence is checked.
    scope.runFor(100);
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const SentCall& c) { return c.name == "VersionCheck"; }));
}

TEST_F(SdkFlows, OnTheWebASessionCallBeforeTheLoginUsesUpTheLoginObject) {
    startServer();
    standInPage();
    auto& s = make(false);
    s.initialize([](const Json&) {});
    // The credentials go into the first object built, whichever call builds it. Here the update
    // builds one and is then refused for lack of a session, so the login that follows carries only
    // gameId and the server turns it down.
    EXPECT_EQ(waitReply(scope, [&](sdk::Callback cb) { s.getSyncManager()->updateGameData("0", cb, "{}", 0); }),
              (Json{{"error", sdk::errors::NOT_LOGGED_IN}}));
    Json reply = waitReply(scope, [&](sdk::Callback cb) { s.logIntoFB(cb); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].object, (Json{{"gameId", 1}})) << "the first object built was the skipped call's";
    EXPECT_EQ(reply["error"], sdk::errors::SERVER_ERROR);
    EXPECT_FALSE(s.getSyncManager()->hasSession());
}

TEST_F(SdkFlows, AWebFriendListThatNeverComesEndsTheLoginWithLoginFail) {
    startServer();
    auto page = std::make_shared<sp::FakePageBridge>();
    sp::setPageBridge(page);
    sdk::Settings settings;
    settings.socialTimeoutMs = 300;
    auto& s = make(false, settings);
    s.initialize([](const Json&) {});
    Json reply = waitReply(scope, [&](sdk::Callback cb) {
        s.logIntoFB(cb);
        // The page reports a login, which makes the SDK ask for the friends. The fake never
        // answers that, so the 300 ms social time-out ends the login before the profile is
        // requested or the server is called.
        page->callFromPage("onLogin", nlohmann::json::array({{{"authResponse", {{"signedRequest", "a.b"}}}}}));
    });
    EXPECT_EQ(reply, (Json{{"error", "login fail"}}));
    EXPECT_EQ(page->callNames(), (std::vector<std::string>{"login", "getFLinAPP"}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(SdkFlows, TheTestLoginIsRefusedOutsideAnInHouseRun) {
    startServer();
    auto page = std::make_shared<sp::FakePageBridge>();
    sp::setPageBridge(page);
    // The second pass replaces the first SDK through make; sent is cleared so that each pass sees
    // its own calls only.
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "not live");
        sdk::Settings settings;
        settings.testSignedRequest = rt::platform::StandInPageBridge::signedRequestFor("3001");
        settings.live = live;
        sent.clear();
        auto& s = make(false, settings);
        s.initialize([](const Json&) {});
        Json reply = waitReply(scope, [&](sdk::Callback cb) {
            s.logIntoFB(cb);
            // Only the page can ask for the test login.
            page->callFromPage("onLogin", nlohmann::json::array({nullptr, nullptr, true}));
        });
        // Both conditions are needed: an in-house build and settings that are not live. The live
        // pass must therefore be refused in every build, with an error and nothing sent.
        if (sdk::inHouseBuild() && !live) {
            ASSERT_TRUE(reply.is_array()) << reply.dump();
            EXPECT_EQ(sent.at(0).object["credentials"], settings.testSignedRequest);
        } else {
            EXPECT_EQ(reply, (Json{{"error", sdk::errors::NO_TEST_LOGIN}}));
            EXPECT_TRUE(sent.empty());
        }
    }
}

// ---- sessions

TEST_F(SdkFlows, SessionCallsBeforeLoginAndAfterLogOutEndWithAnErrorAndSendNothing) {
    startServer();
    standInSocial();
    auto& s = make(true);
    auto* sync = s.getSyncManager();
    // Builds the list of calls that need a session. It is run once before the login and once after
    // the log-out, and each entry must give the same error both times.
    auto calls = [&] {
        std::vector<std::function<void(sdk::Callback)>> list = {
            [&](sdk::Callback cb) { sync->updateGameData("0", cb, "{}", 0); },
            [&](sdk::Callback cb) { sync->ListGameData("0", cb, false); },
            [&](sdk::Callback cb) { sync->getInventory(cb); },
            [&](sdk::Callback cb) { sync->checkForRequestItems(cb); },
            [&](sdk::Callback cb) { sync->replyRequestMobile(cb, {"1002"}, "gift"); },
            [&](sdk::Callback cb) { sync->replyRequestWeb(cb, "r1", 1); },
        };
        return list;
    };
    // The probe and the version check go out by themselves first.
    ASSERT_TRUE(scope.runUntil([&] { return sync->versionCheckSent(); }));
    // Taken after the version check has gone out; otherwise that check could land between the two
    // lists and make them differ without any session call being sent.
    const auto before = sentNames(sent);
    for (auto& call : calls()) EXPECT_EQ(waitReply(scope, call), (Json{{"error", sdk::errors::NOT_LOGGED_IN}}));
    EXPECT_EQ(sentNames(sent), before);

    login(s);
    EXPECT_TRUE(waitReply(scope, [&](sdk::Callback cb) { sync->updateGameData("0", cb, "{\"a\":1}", 0); }).is_array());
    bool disconnected = false;
    s.disconnectFB([&](const Json&) { disconnected = true; });
    // The session is gone as soon as disconnectFB returns, before its callback. Calls made while
    // the social log-out is still running are thus refused already.
    EXPECT_FALSE(sync->hasSession());
    ASSERT_TRUE(scope.runUntil([&] { return disconnected; }));
    const auto afterLogout = sentNames(sent);
    for (auto& call : calls()) EXPECT_EQ(waitReply(scope, call), (Json{{"error", sdk::errors::NOT_LOGGED_IN}}));
    EXPECT_EQ(sentNames(sent), afterLogout);
}

TEST_F(SdkFlows, TheGamesListingsReadTheServersRecords) {
    startServer();
    standInSocial({"1002", "1003"});
    auto& s = make(true);
    login(s);
    auto* sync = s.getSyncManager();
    // Scores of a level: the player and two friends, two plays each.
    ASSERT_TRUE(server->sql(
        "INSERT INTO users (userName, socialId) VALUES ('b', '1002'), ('c', '1003');"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A3_L5', '{\"name\":\"B\"}', 900 FROM users WHERE socialId='1002';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A3_L5', '{\"name\":\"C\"}', 300 FROM users WHERE socialId='1003';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'UserLevel', '{\"name\":\"B\",\"levelId\":4}', 3 FROM users WHERE socialId='1002';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'UserLevel', '{\"name\":\"C\",\"levelId\":2}', 1 FROM users WHERE socialId='1003';"));
    EXPECT_TRUE(waitReply(scope, [&](sdk::Callback cb) { sync->updateGameData("A3_L5", cb, "{\"name\":\"Me\"}", 500); })
                    .is_array());
    // Ranking after a level: top 8, best row of each friend, highest first;
    // the player's own row (500) is not among the friends' rows.
    Json ranking = waitReply(scope, [&](sdk::Callback cb) { sync->ListGameData("A3_L5", cb, true, 0, 8, true); });
    ASSERT_TRUE(ranking.is_array()) << ranking.dump();
    std::vector<double> scores;
    for (const auto& row : ranking[0]["data"]) scores.push_back(row["metric"].get<double>());
    EXPECT_EQ(scores, (std::vector<double>{900, 300}));
    // This refers to an element of sent, so it must not be used after the next call, which may
    // move the elements.
    auto& last = sent.back();
    EXPECT_EQ(last.object["friends"], (Json{"1002", "1003"}));
    EXPECT_EQ(last.object["top"], 8);
    EXPECT_EQ(last.object["bottom"], 0);
    EXPECT_EQ(last.object["each"], true);
    // Arguments left out of the call are still sent: the metric as -1 and the key list as null.
    EXPECT_EQ(last.object["metric"], -1);
    EXPECT_TRUE(last.object["keyList"].is_null());
    // Best friend in the preview: top 1.
    Json best = waitReply(scope, [&](sdk::Callback cb) { sync->ListGameData("A3_L5", cb, true, 0, 1, true); });
    // Of the friends' 900 and 300, top 1 leaves the 900.
    ASSERT_EQ(best[0]["data"].size(), 1u);
    EXPECT_EQ(best[0]["data"][0]["account"], "1002");
    // Friends on area 3: the metric filters UserLevel rows by area.
    Json onArea =
        waitReply(scope, [&](sdk::Callback cb) { sync->ListGameData("UserLevel", cb, true, 0, 100, false, nullptr, 3); });
    // The stored metrics are 3 for 1002 and 1 for 1003, so asking for 3 leaves one row although
    // top allows 100.
    ASSERT_EQ(onArea[0]["data"].size(), 1u);
    EXPECT_EQ(onArea[0]["data"][0]["account"], "1002");
    // Without friends: only the player's own rows, and an empty friend list sent.
    Json own = waitReply(scope, [&](sdk::Callback cb) { sync->ListGameData("A3_L5", cb, false); });
    EXPECT_EQ(sent.back().object["friends"], Json::array());
    ASSERT_EQ(own[0]["data"].size(), 1u);
    EXPECT_EQ(own[0]["data"][0]["data"], "{\"name\":\"Me\"}");
    // Items that friends sent, after a gift from 1002's side is stored.
    ASSERT_TRUE(server->sql(
        "INSERT INTO friend_items (userId, fromAccount, sku) SELECT id, '1002', 'life' FROM users WHERE socialId='1001';"));
    Json items = waitReply(scope, [&](sdk::Callback cb) { sync->checkForRequestItems(cb); });
    EXPECT_EQ(items[0]["data"].size(), 1u);
    // Help sent to friends: each playing friend gets the item.
    Json help = waitReply(scope, [&](sdk::Callback cb) { sync->replyRequestMobile(cb, {"1002", "9999"}, "gift"); });
    // The request carries both ids, but 9999 has no user row, so the server's answer names 1002
    // alone.
    EXPECT_EQ(help[0]["data"]["friends"], (Json{"1002"}));
    EXPECT_EQ(sent.back().object, (Json{{"friends", {"1002", "9999"}}, {"sku", "gift"}, {"offer", true}, {"gameId", 1}}));
}

TEST_F(SdkFlows, AFriendRequestCanBeAnsweredByTheFriend) {
    startServer();
    standInSocial({"1002"});
    auto& s = make(true);
    login(s);
    auto* sync = s.getSyncManager();
    EXPECT_TRUE(waitReply(scope, [&](sdk::Callback cb) { sync->makeRequest("req-1", {"1002"}, "life", cb); }).is_array());
    // The friend answers from their own session.
    sdkObj.reset();
    // The roles are swapped: 1002 is now the player and 1001 the friend. The server keeps running
    // and so still holds the request. The references s and sync belong to the destroyed SDK and
    // must not be used from here on.
    sp::setSocialNetwork(std::make_shared<rt::platform::StandInSocialNetwork>("1002", std::vector<std::string>{"1001"}));
    sent.clear();
    auto& friendSdk = make(true);
    login(friendSdk);
    auto* fsync = friendSdk.getSyncManager();
    // The friend manager takes a bool and sends it as a number: true goes out as 1, false as 0.
    Json accepted = waitReply(scope, [&](sdk::Callback cb) { friendSdk.getFriendManagerObj()->replyRequestWeb(cb, "req-1", true); });
    ASSERT_TRUE(accepted.is_array()) << accepted.dump();
    EXPECT_EQ(sent.back().object["accepted"], 1);
    Json items = waitReply(scope, [&](sdk::Callback cb) { fsync->checkForRequestItems(cb); });
    ASSERT_EQ(items[0]["data"].size(), 1u);
    EXPECT_EQ(items[0]["data"][0]["sku"], "life");
    // A second answer to the same request is refused.
    Json again =
        waitReply(scope, [&](sdk::Callback cb) { friendSdk.getFriendManagerObj()->replyRequestWeb(cb, "req-1", false); });
    // The SDK does not hold back a second answer; it is sent, and the server is the one that
    // refuses it.
    EXPECT_EQ(sent.back().object["accepted"], 0);
    EXPECT_EQ(again["error"], sdk::errors::SERVER_ERROR);
}

// ---- probe and version check

TEST_F(SdkFlows, TheVersionCheckGoesOutOnceAtTheFirstReachableReport) {
    startServer();
    standInSocial();
    auto& s = make(true);
    Json version;
    int versionReplies = 0;
    // Registered before the loop runs, so the reply cannot arrive ahead of its callback.
    s.getSyncManager()->getServerVersion([&](const Json& r) {
        version = r;
        ++versionReplies;
    });
    ASSERT_TRUE(scope.runUntil([&] { return versionReplies > 0; }));
    EXPECT_TRUE(s.hasData());
    EXPECT_TRUE(version.is_array()) << version.dump();
    EXPECT_EQ(sentNames(sent), (std::vector<std::string>{"VersionCheck"}));
    EXPECT_EQ(sent[0].object, (Json{{"version", "1.0.0"}, {"gameId", 1}}));
    EXPECT_TRUE(s.offline()) << "reachable, no social session";
    // A network change starts another probe. The version check belongs to the first reachable
    // report only, so the lists below must stay at one entry.
    sdk::notifyNetworkChange();
    scope.runFor(300);
    EXPECT_EQ(sentNames(sent), (std::vector<std::string>{"VersionCheck"}));
    EXPECT_EQ(versionReplies, 1);
}

TEST_F(SdkFlows, AnOutdatedVersionGetsAnError) {
    startServer();
    // The minimum has to be stored before the SDK is built, as the check goes out without being
    // asked for. The SDK's 1.0.0 is below 1.2, so the server answers with an error.
    ASSERT_TRUE(server->sql("INSERT INTO settings (name, value) VALUES ('sdkMinimumVersion', '1.2');"));
    standInSocial();
    auto& s = make(true);
    Json version;
    s.getSyncManager()->getServerVersion([&](const Json& r) { version = r; });
    ASSERT_TRUE(scope.runUntil([&] { return !version.is_null(); }));
    EXPECT_EQ(version["error"], sdk::errors::SERVER_ERROR);
}

TEST_F(SdkFlows, AnUnreachableGatewaySendsNoVersionCheck) {
    // A port that nothing listens on.
    gateway = "http://127.0.0.1:9/amf/";
    standInSocial();
    auto& s = make(true);
    scope.runFor(400);
    EXPECT_FALSE(s.hasData());
    // Offline means a reachable server without a social session; an unreachable gateway therefore
    // gives false here, just as a full login would.
    EXPECT_FALSE(s.offline());
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(s.getSyncManager()->versionCheckSent());
}

// ---- every call ends

TEST_F(SdkFlows, EveryFailureOfACallReachesItsCallbackAndTheNextCallGoesOut) {
    // Pairs the action word written into the server's rule with the error the caller must see. A
    // fatal reply reaches the caller as the same error as a plain one.
    struct Case {
        const char* action;
        std::string expectedError;
    };
    const std::vector<Case> cases = {
        {"error", sdk::errors::SERVER_ERROR},
        {"fatal", sdk::errors::SERVER_ERROR},
        {"fault", sdk::errors::FAULT},
        {"marker", sdk::errors::FAILURE_MARKER},
        {"silence", sdk::errors::NO_REPLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case needs a server with its own rule, and rules are given before the start, so the
        // fixture is torn down and set up again inside the test.
        TearDown();
        SetUp();
        // With times at 1 the rule spends itself on the first listing; the login and the update
        // are answered normally.
        startServer(std::string("{\"rules\":[{\"match\":\"ListGameData\",\"action\":\"") + c.action +
                    "\",\"message\":\"scripted\",\"times\":1}]}");
        standInSocial();
        // Only the silent call waits for the time-out; the other calls keep
        // the default, so a loaded machine's slow answer is not taken for
        // silence.
        sdk::Settings settings;
        settings.replyTimeoutMs = c.expectedError == sdk::errors::NO_REPLY ? 2500 : 10000;
        auto& s = make(true, settings);
        login(s);
        auto* sync = s.getSyncManager();
        std::vector<Json> replies;
        sync->ListGameData("0", [&](const Json& r) { replies.push_back(r); }, false);
        // Issued without waiting for the listing. Its reply has to come second, which shows that a
        // failed call, even a silent one, does not block those behind it.
        sync->updateGameData("0", [&](const Json& r) { replies.push_back(r); }, "{}", 0);
        ASSERT_TRUE(scope.runUntil([&] { return replies.size() == 2; }));
        EXPECT_EQ(replies[0].value("error", ""), c.expectedError) << replies[0].dump();
        EXPECT_TRUE(replies[1].is_array()) << "the next call went out: " << replies[1].dump();
        // The social session was closed before the error was handed on.
        EXPECT_FALSE(s.getSyncManager()->getfbAgent()->online());
        // A failed call closes the social session only; the game-server session stays usable.
        EXPECT_TRUE(sync->hasSession());
    }
}

TEST_F(SdkFlows, AFatalReplyOnADeviceGivesARestartActionThatClearsTheSession) {
    startServer("{\"rules\":[{\"match\":\"UpdateGameData\",\"action\":\"fatal\",\"times\":1}]}");
    standInSocial();
    auto& s = make(true);
    login(s);
    std::vector<std::string> order;
    sdk::VoidCallback restart;
    int restarts = 0;
    s.getSyncManager()->fatalMessageCB([&](sdk::VoidCallback action) {
        order.push_back("fatal callback");
        // The action is kept rather than run, so the test can look at the state between the fatal
        // reply and the restart.
        restart = action;
    });
    s.getSyncManager()->setRestartHook([&] { ++restarts; });
    Json reply = waitReply(scope, [&](sdk::Callback cb) {
        // cb is captured by copy because the outer lambda's parameter is gone when the reply
        // arrives; order belongs to the test and can be taken by reference.
        s.getSyncManager()->updateGameData("0", [&, cb](const Json& r) {
            order.push_back("caller");
            cb(r);
        }, "{}", 0);
    });
    // The fatal callback comes before the caller's own, so the game has the restart action in hand
    // when the failed call returns.
    EXPECT_EQ(order, (std::vector<std::string>{"fatal callback", "caller"}));
    EXPECT_EQ(reply["error"], sdk::errors::SERVER_ERROR);
    ASSERT_TRUE(restart);
    // The fatal reply alone does not end the session. Only running the action clears it, resets
    // loggedIntoVessa and calls the restart hook once.
    EXPECT_TRUE(s.getSyncManager()->hasSession());
    restart();
    EXPECT_FALSE(s.getSyncManager()->hasSession());
    EXPECT_FALSE(s.getSyncManager()->loggedIntoVessa);
    EXPECT_EQ(restarts, 1);
    // The game logs in again.
    Json again = waitReply(scope, [&](sdk::Callback cb) { s.logIntoFB(cb); });
    EXPECT_TRUE(again.is_array());
    EXPECT_TRUE(s.getSyncManager()->hasSession());
}

TEST_F(SdkFlows, AFatalReplyOnTheWebRestartsThroughANamedPageFunction) {
    startServer("{\"rules\":[{\"match\":\"UpdateGameData\",\"action\":\"fatal\",\"times\":1}]}");
    auto page = standInPage();
    auto& s = make(false);
    login(s);
    sdk::VoidCallback restart;
    s.getSyncManager()->fatalMessageCB([&](sdk::VoidCallback action) { restart = action; });
    waitReply(scope, [&](sdk::Callback cb) { s.getSyncManager()->updateGameData("0", cb, "{}", 0); });
    ASSERT_TRUE(restart);
    // Drops the calls recorded during the login, so that the count below covers the restart alone.
    page->clearCalls();
    restart();
    ASSERT_EQ(page->calls().size(), 1u);
    // Where the device calls the restart hook, the web calls this page function by name, without
    // arguments.
    EXPECT_EQ(page->calls()[0].name, "startover");
    EXPECT_EQ(page->calls()[0].args, nlohmann::json::array());
}

TEST_F(SdkFlows, AFatalReplyWithoutFatalCallbackIsOnlyHandedToTheCaller) {
    startServer("{\"rules\":[{\"match\":\"UpdateGameData\",\"action\":\"fatal\",\"times\":1}]}");
    standInSocial();
    auto& s = make(true);
    login(s);
    Json reply = waitReply(scope, [&](sdk::Callback cb) { s.getSyncManager()->updateGameData("0", cb, "{}", 0); });
    EXPECT_EQ(reply["error"], sdk::errors::SERVER_ERROR);
    // Without a fatal callback no restart action is handed out, and the session stays as it was.
    EXPECT_TRUE(s.getSyncManager()->hasSession());
}

TEST_F(SdkFlows, AFailedLoginKeepsTheEarlierSessionAndClosesTheSocialSession) {
    startServer("{\"rules\":[{\"match\":\"LoggedIn\",\"action\":\"error\",\"times\":1}]}");
    standInSocial();
    auto& s = make(true);
    Json first = login(s);
    EXPECT_EQ(first["error"], sdk::errors::SERVER_ERROR);
    EXPECT_FALSE(s.getSyncManager()->hasSession());
    // The same SDK logs in again. The rule was used up by the first attempt, so this one succeeds,
    // which shows that a refused login leaves nothing behind that blocks the next.
    Json second = waitReply(scope, [&](sdk::Callback cb) { s.logIntoFB(cb); });
    ASSERT_TRUE(second.is_array());
    ASSERT_TRUE(s.getSyncManager()->hasSession());
}

// ---- secrets

TEST_F(SdkFlows, TracesCarryNoSessionIdTokenOrSignedRequest) {
    startServer();
    auto social = standInSocial();
    social->setAccessToken("secret-device-token");
    // Capturing starts before the SDK is built, so traces from its construction are covered as
    // well.
    base::DebugCapture capture;
    auto& s = make(true);
    Json reply = login(s);
    // The session id is the data of the reply's first element, so the search uses the real value
    // of this run.
    const std::string session = reply[0]["data"].get<std::string>();
    waitReply(scope, [&](sdk::Callback cb) { s.getSyncManager()->updateGameData("0", cb, "{\"x\":1}", 0); });
    // With no lines captured the loop would check nothing and the test would pass for the wrong
    // reason.
    ASSERT_FALSE(capture.lines().empty());
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.find(session), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-device-token"), std::string::npos) << line;
    }
}

TEST_F(SdkFlows, WebTracesCarryNoSignedRequest) {
    startServer();
    standInPage();
    base::DebugCapture capture;
    auto& s = make(false);
    Json reply = login(s);
    ASSERT_TRUE(reply.is_array());
    const std::string signedRequest = rt::platform::StandInPageBridge::signedRequestFor("2001");
    const std::string session = reply[0]["data"].get<std::string>();
    ASSERT_FALSE(capture.lines().empty());
    for (const auto& line : capture.lines()) {
        // Only the part after the dot is searched for: for "a.b" that is "b". A trace that printed
        // this part without the one before it would be found too.
        EXPECT_EQ(line.find(signedRequest.substr(signedRequest.find('.') + 1)), std::string::npos) << line;
        EXPECT_EQ(line.find(session), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sdktest

namespace sdktest {
namespace {

TEST_F(SdkFlows, AGatewayThatComesUpAfterANetworkChangeGetsTheVersionCheckThen) {
    // Learn a free port, then let it go: the first probe finds nothing there.
    startServer();
    const int port = server->port();
    // The SDK is built while the port is closed, so its first probe fails and the version check
    // stays unsent.
    server->stop();
    gateway = "http://127.0.0.1:" + std::to_string(port) + "/amf/";
    standInSocial();
    auto& s = make(true);
    int versionReplies = 0;
    s.getSyncManager()->getServerVersion([&](const Json&) { ++versionReplies; });
    scope.runFor(300);
    EXPECT_FALSE(s.hasData());
    EXPECT_TRUE(sent.empty());
    // The server must come back on the same port, since the SDK keeps the gateway it was built
    // with.
    ASSERT_TRUE(server->start(port));
    // This starts a new probe, the first to reach the server, and the held-back version check goes
    // out with it.
    sdk::notifyNetworkChange();
    ASSERT_TRUE(scope.runUntil([&] { return versionReplies == 1; }));
    EXPECT_TRUE(s.hasData());
    // A further change probes again but must not repeat the check, so one send and one reply
    // remain.
    sdk::notifyNetworkChange();
    scope.runFor(300);
    EXPECT_EQ(sentNames(sent), (std::vector<std::string>{"VersionCheck"}));
    EXPECT_EQ(versionReplies, 1);
}

}  // namespace
}  // namespace sdktest
