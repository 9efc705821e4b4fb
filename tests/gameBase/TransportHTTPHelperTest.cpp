// The arcade request channel on the real transport service, against the
// stand-in game server on loopback: the RPC texts it sends, how replies
// reach the listeners of each call, and failures.

#include <sqlite3.h>

#include "TransportTestRig.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/AwardController.hpp"
#include "gameBase/communication/SerializeUtil.hpp"
#include "gameBase/communication/SubmitStats.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "support/GameServerProcess.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace transporttest {
namespace {

using gameBase::RpcArgs;
using gameBase::TransportHTTPHelper;

// start() puts this key and the token below both into the server's database and into the flash
// variables, so the two sides hold the same values. Change them here only, or they no longer
// match.
const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "00112233445566778899aabbccddeeff";

// Each test calls start() first, makes calls on helper, turns the loop through waitFor and then
// checks heard, which lists the listener events in the order they arrived. The Awards fixture
// further down builds on the same server and helper.
class ArcadeRequests : public TransportTest {
protected:
    // Called from the test body rather than SetUp, because scenario, stored reply and login data
    // differ per test. The reply is pasted into an SQL text between single quotes, so it must hold
    // none itself. A failed ASSERT in here leaves start() only, not the test that called it.
    void start(const std::string& scenario = "", const std::string& reply = "<user id=\"7\"/>",
               bool keyed = true) {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Named after the running test, so no two tests of this fixture share a server name.
        server = std::make_unique<testsupport::GameServerProcess>("arcade-" + name);
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        // The channel's user 7 is the session's user: the server checks it.
        ASSERT_TRUE(server->sql("INSERT INTO users (id, userName, password, token, worldId) VALUES (7, 'ann', 'pw1', '" +
                                std::string(kToken) + "', 2);"
                                "INSERT INTO settings (name, value) VALUES ('key', '" + kKey + "');"
                                "INSERT INTO form_replies (command, reply) VALUES ('RPC', '" + reply + "');"));
        // Filled in only now because the port is known once the server runs, and before
        // startTransport(), which comes up with these values.
        core.flashVars = {{"userName", "ann"},
                          {"AMFdomain", server->base() + "/amf"},
                          {"NAPIdomain", "127.0.0.1:" + std::to_string(server->port())},
                          {"key", kKey},
                          {"token", kToken}};
        // The comma joins both erasures into one statement, so the if governs the two of them.
        if (!keyed) core.flashVars.erase("key"), core.flashVars.erase("token");
        startTransport();
        // Nothing may be sent before the transport reports ready. With key and token the login is
        // done by then and has used sequence number 0, which is why the first call of a test is
        // number 1.
        ASSERT_TRUE(waitFor([this] { return ready > 0; }));
        reward = std::make_shared<gameBase::RewardData>();
        aggregation = std::make_unique<gameBase::ServiceAggregation>(&core, reward);
        ASSERT_TRUE(aggregation->transportHTTPService());
        helper.initialize("7", *aggregation);
    }
    // The helper goes first because it was initialized with the aggregation, and the aggregation
    // goes before the base class takes down the transport it was built on. A test may already have
    // destroyed the helper itself, so destroy() has to bear a second call.
    void TearDown() override {
        helper.destroy();
        aggregation.reset();
        TransportTest::TearDown();
    }
    // A listener that records "tag query" of each event it gets.
    TransportHTTPHelper::Listener record(const std::string& tag) {
        // The lambda holds a pointer to the fixture, so it may only be called while the test
        // lives. An event without a request is written as "-", which is how the failures below are
        // told from replies: "failed -" against "tag 2,RPC(...)".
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
    // Without an argument map the third parameter goes into the text as it stands; in the call
    // above a map was given and the string "ignored" left no trace. Numbers are sent as quoted
    // text without a fraction, so 3.0 became "3".
    EXPECT_EQ(helper.makeRPCCall("Tag.set", std::nullopt, "level=[2]", record("tag")), R"(RPC(7,"Tag.set",level=[2]))");
    // An empty map is not the same as no map: it sends {}, while std::nullopt with an empty string
    // sends no third argument at all, as Ping.later shows below.
    EXPECT_EQ(helper.makeRPCCall("Ping.now", RpcArgs{}, "", record("ping")), R"(RPC(7,"Ping.now",{}))");
    // A list is sent as a map keyed by position, so "a" goes under "0" and 4.0 under "1". The
    // later position stands first in the text, and the comparison depends on that order.
    EXPECT_EQ(helper.makeProgressCall("Game.progress", std::vector<gameBase::RpcValue>{std::string("a"), 4.0}, "",
                                      record("progress")),
              R"(RPC(7,"Game.progress",{"1":"4","0":"a"}))");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 4; }));
    // The number in front of each text is the call's sequence number, so this checks the order of
    // sending as well as which listener heard which reply.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(badge 1,RPC(7,"Badge.grant",{"name":"gold","id":"3"}))",
                                               R"(tag 2,RPC(7,"Tag.set",level=[2]))", R"(ping 3,RPC(7,"Ping.now",{}))",
                                               R"(progress 4,RPC(7,"Game.progress",{"1":"4","0":"a"}))"}));
    heard.clear();

    // The same text twice: each reply reaches the listeners of its own call
    // only, and an answered call's entry is gone.
    helper.makeRPCCall("Ping.now", RpcArgs{}, "", record("ping2"));
    // Call 6 has the same text as call 5 but no listeners. Were replies matched by text alone,
    // ping2 could hear this one too and the list below would hold a second ping2 entry.
    helper.makeRPCCall("Ping.now", RpcArgs{});
    helper.makeRPCCall("Ping.later", std::nullopt, "", record("later"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{R"(ping2 5,RPC(7,"Ping.now",{}))", R"(later 7,RPC(7,"Ping.later"))"}));
    // Call 6 counts here as well: its entry must go even though nobody listened to its reply.
    EXPECT_EQ(helper.openCalls(), 0u);
}

TEST_F(ArcadeRequests, RepliesMatchTheWholeCallNotAPartOfIt) {
    start();
    helper.makeInitCall("");  // no initial call
    EXPECT_EQ(helper.openCalls(), 0u);
    helper.makeInitCall("Game.init", RpcArgs{{"v", 1.0}}, record("init"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], R"(init 1,RPC(7,"Game.init",{"v":"1"}))");
    // A later call that holds the same command, or the first call's text,
    // does not reach the initial call's listeners.
    helper.makeRPCCall("Game.init", std::nullopt, "again");
    // This is call 3 and its text equals that of call 1, so only the sequence number tells them
    // apart.
    helper.makeRPCCall("Game.init", RpcArgs{{"v", 1.0}}, "");
    // Call 4 has the earlier command as the beginning of its own. Its reply also serves as the end
    // mark: the wait below ends with exactly one new entry, so a stray "init" entry would show up
    // in its place.
    helper.makeRPCCall("Game.initMore", std::nullopt, "", record("more"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1], R"(more 4,RPC(7,"Game.initMore"))");
}

TEST_F(ArcadeRequests, OnlyADecimalUserIdIsSent) {
    start();
    // The cases are an empty id, a trailing letter, a sign, an id that would close the argument
    // and add text of its own, and 19 digits, which are refused for their length although each is
    // a decimal digit.
    for (const std::string id : {"", "7x", "-7", "7,\"Admin.reset\"", "1234567890123456789"}) {
        // A helper of its own for each id leaves the fixture's helper on user 7.
        TransportHTTPHelper refused;
        refused.initialize(id, *aggregation);
        // An empty return value means that no call was made, so there is no text to report.
        EXPECT_EQ(refused.makeRPCCall("Badge.grant", std::nullopt, "", record("refused")), "") << id;
        refused.destroy();
    }
    // Leading zeros are accepted; the check looks at the characters and not at the number's usual
    // form.
    EXPECT_TRUE(TransportHTTPHelper::isDecimalUserId("0042"));
    // Gives the loop a turn, so that a reply or failure event would have had the chance to arrive
    // before heard is checked.
    loop.runOnce(50);
    EXPECT_TRUE(heard.empty());
}

TEST_F(ArcadeRequests, ACallWithoutAnswerFailsAfterTheBoundedWait) {
    // The rule applies once, so the server leaves just the first RPC call unanswered.
    start(R"({"rules":[{"match":"RPC","action":"silence","times":1}]})");
    // Set before the call, so that the call is made under the short wait.
    helper.setReplyWaitMs(300);
    // Drops whatever was reported during start-up, so the check at the end sees only reports
    // caused by this call.
    errors->reports.clear();
    helper.makeRPCCall("Trophy.grant", std::nullopt, "", record("ok"), record("failed"));
    // The clock is moved by hand to both sides of the limit: at 299 ms the call is still waiting,
    // at 300 ms it fails.
    loop.advance(299);
    EXPECT_TRUE(heard.empty());
    loop.advance(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "failed -");
    // A call that ran out of time is removed like an answered one, so nothing is left to wait for
    // a late reply.
    EXPECT_EQ(helper.openCalls(), 0u);
    // The caller's failure path is the whole of it: no report (and so no
    // popup) of the channel's own.
    EXPECT_TRUE(errors->reports.empty()) << errors->reports.front();
}

TEST_F(ArcadeRequests, AFailedCallReachesItsOwnFailureListener) {
    // The stand-in server names every call of this channel "RPC"; the first
    // one it answers with an error, the second normally.
    start(R"({"rules":[{"match":"RPC","action":"error","severity":"1","message":"No badge","times":1}]})");
    // The rule's single use is spent on this call, number 1, so the next one gets the stored
    // reply.
    helper.makeRPCCall("Badge.grant", std::nullopt, "a=1", record("ok-badge"), record("failed-badge"));
    helper.makeRPCCall("Tag.set", std::nullopt, "b=2", record("ok-tag"), record("failed-tag"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    // The second call keeps number 2, so a failed call uses up its number. Neither "ok-badge" nor
    // "failed-tag" may appear, since each call ends in just one of its two listeners.
    EXPECT_EQ(heard, (std::vector<std::string>{"failed-badge -", R"(ok-tag 2,RPC(7,"Tag.set",b=2))"}));

    // Without the server the call fails through its own listener too.
    heard.clear();
    server->stop();
    helper.makeRPCCall("Tag.set", std::nullopt, "b=3", record("ok-tag3"), record("failed-tag3"));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], "failed-tag3 -");

    // After destroy no reply reaches the game.
    helper.destroy();
    // A destroyed helper refuses new calls in the same way as one with a bad user id: it returns
    // an empty text and calls no listener.
    EXPECT_EQ(helper.makeRPCCall("Tag.set", std::nullopt, "b=4", record("late")), "");
    loop.runOnce(50);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ArcadeRequests, WithoutKeyAndTokenNothingGoesOut) {
    // The transport still becomes ready without login data, so start() gets through; only the
    // channel has nothing to sign on with.
    start("", "<user id=\"7\"/>", false);
    // The refusal shows in the return value alone. Not even the failure listener is called, so a
    // caller that waits for one of its listeners has to check for the empty text first.
    EXPECT_EQ(helper.makeRPCCall("Badge.grant", std::nullopt, "", record("ok"), record("failed")), "");
    loop.runOnce(50);
    EXPECT_TRUE(heard.empty());
}

// "command|args" of every call the stand-in server recorded, in order.
std::vector<std::string> recordedCalls(const testsupport::GameServerProcess& server) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(server.dataFile().c_str(), &db) != SQLITE_OK) return rows;
    sqlite3_stmt* st = nullptr;
    // Sorted by seq so that a row's index can be compared with the order in which the test made
    // its calls.
    if (sqlite3_prepare_v2(db, "SELECT userId, command, args FROM arcade_calls ORDER BY seq", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto text = [&](int c) {
                // SQLite returns a null pointer for a NULL column, and a std::string must not be
                // built from one, so NULL is read as empty text.
                const unsigned char* t = sqlite3_column_text(st, c);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            // A row also starts with the user id, so a call without arguments reads
            // "7|Game.trophy|".
            rows.push_back(text(0) + "|" + text(1) + "|" + text(2));
        }
    }
    // If preparing failed, st is still null, and finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

TEST_F(ArcadeRequests, TheServerReadsHostileValuesBackWholeAndAnswersTrophiesFromItsRecords) {
    // No stored reply: the stand-in server answers from its arcade records.
    start("", "");
    // start() stored a reply even though it is an empty one, so it is deleted first. The trophy
    // row then asks for a "caught" value of at least 20 from Game.progress.
    ASSERT_TRUE(server->sql("DELETE FROM form_replies;"
                            "INSERT INTO arcade_trophies (command, progressCommand, key, atLeast, item, name) VALUES "
                            "('Game.trophy', 'Game.progress', 'caught', 20, 'trophy_gold', 'Gold flask');"));
    // The first value tries to end its string and add a second call for user 8. The next two hold
    // a backslash and a backslash before a quote, which break a text whose escaping handles quotes
    // only. The last is the control case.
    const std::vector<std::string> hostile{"a\"),RPC(8,\"Admin.wipe\")", "back\\slash", "\\\"", "plain"};
    for (const auto& value : hostile)
        helper.makeRPCCall("Game.note", RpcArgs{{"text", value}}, "", record("note"));
    helper.makeProgressCall("Game.progress", std::vector<gameBase::RpcValue>{12.0}, "", record("progress"));
    // This listener records the reply's attachment instead of the request, because here the
    // content of the answer is what counts.
    helper.makeRPCCall("Game.trophy", std::nullopt, "", [this](TransportHTTPHelper::Event& e) {
        heard.push_back("trophy " + e.getAttachment().dump());
    });
    // Four notes, one progress call and one trophy call make six entries. The trophy was asked for
    // last, so its answer is the one at the back.
    ASSERT_TRUE(waitFor([&] { return heard.size() == hostile.size() + 2; }));
    EXPECT_EQ(heard.back().find("itemgroup"), std::string::npos) << "12 caught is below the trophy's 20";

    // A named map puts the value under the key that the trophy row looks at: 25 reaches its 20, so
    // the next trophy answer carries the item.
    gameBase::RpcArgs progress{{"caught", 25.0}};
    helper.makeRPCCall("Game.progress", progress, "", record("progress"));
    helper.makeRPCCall("Game.trophy", std::nullopt, "", [this](TransportHTTPHelper::Event& e) {
        heard.push_back("trophy " + e.getAttachment().dump());
    });
    ASSERT_TRUE(waitFor([&] { return heard.size() == hostile.size() + 4; }));
    EXPECT_NE(heard.back().find("trophy_gold"), std::string::npos) << heard.back();

    const auto calls = recordedCalls(*server);
    // The order is notes at 0 to 3, progress at 4, trophy at 5, progress at 6 and trophy at 7. An
    // injected second call would make the count larger than 8.
    ASSERT_EQ(calls.size(), hostile.size() + 4);
    for (std::size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(calls[i], "7|Game.note|" + gameBase::SerializeUtil::serializeForRPC({{"text", hostile[i]}}))
            << "one call each, its command and user unchanged";
    EXPECT_EQ(calls[hostile.size() + 2], R"(7|Game.progress|{"caught":"25"})");
    EXPECT_EQ(calls.back(), "7|Game.trophy|");

    // A call for another user than the session's is refused and not recorded.
    TransportHTTPHelper other;
    // "8" is a valid decimal id, so the helper does send this call, and it is the server that
    // turns it down.
    other.initialize("8", *aggregation);
    other.makeRPCCall("Game.trophy", std::nullopt, "", record("ok-other"), record("refused-other"));
    ASSERT_TRUE(waitFor([&] { return heard.back() == "refused-other -"; }));
    other.destroy();
    EXPECT_EQ(recordedCalls(*server).size(), calls.size());
}

TEST_F(ArcadeRequests, StatisticsNeedTheOldHostBridge) {
    start();
    // Gives the reward data levels, a score and a finished game, so that the missing bridge is
    // what stops the submission and not a lack of values.
    reward->setHasLevels(true);
    reward->setScore(1200);
    reward->setUserQuitGame(true);
    gameBase::SubmitStats stats(aggregation.get());
    EXPECT_FALSE(aggregation->hostBridgeService()) << "no build carries the bridge";
    EXPECT_FALSE(stats.submitStatsToArcade()) << "nothing is sent without the bridge";
    stats.cleanup();
    // After cleanup() the object can still be asked and gives the same answer.
    EXPECT_FALSE(stats.submitStatsToArcade());
}


// A recording stand-in for the dialogue service: the popup gate and the
// popups asked for (the real service needs the shipped art and fonts).
class RecordingDialogues : public serviceBase::ServiceBase,
                           public services::systemDialogueService::ISystemDialogueService {
public:
    RecordingDialogues() : ServiceBase(typeid(RecordingDialogues)) {}
    std::vector<std::string> popups;  // "title|prompt|type|modality"
    std::vector<bool> gate;           // every change of the gate
    bool allowed = true;

    std::shared_ptr<services::systemDialogueService::interfaces::IDialogueWindow> showPopupMessage(
        const std::string& prompt, const std::string& title, std::uint32_t type, std::uint32_t modality,
        const services::systemDialogueService::interfaces::PopupParameters&, bool) override {
        // A popup asked for while the gate is closed leaves no entry. The null window returned
        // below means that callers have to do without one.
        if (allowed) popups.push_back(title + "|" + prompt + "|" + std::to_string(type) + "|" + std::to_string(modality));
        return nullptr;
    }
    bool isPopupDisplayed() const override { return false; }
    void closeAllDisplayedPopups() override {}
    bool popupAllowedFlag() const override { return allowed; }
    void setPopupAllowedFlag(bool a) override {
        allowed = a;
        // Records every call, also one that sets the value it already had, so tests can check how
        // often the gate was touched.
        gate.push_back(a);
    }
};

// The library of this build has no award plate: a recording one.
class RecordingPlate : public utilityBase::UtilityObjectBase, public gameBase::AwardController::Plate {
public:
    RecordingPlate() : UtilityObjectBase(nullptr, "NimboComponentLibrary") {}
    std::vector<std::string> shown;  // "label@size"
    std::string label;
    int size = 0;
    bool destroyed = false;
    // The entry is taken when the panel loads, so label and font size must be set before that;
    // "text@12" therefore checks the order of the controller's calls too.
    void loadPanel() override { shown.push_back(label + "@" + std::to_string(size)); }
    void setLabel(const std::string& v) override { label = v; }
    void setLocalizationObject(const std::shared_ptr<services::localizationService::interfaces::ILocalizationObject>&) override {}
    void setLocalizationParams(const utilities::nimboComponentLibrary::interfaces::List&) override {}
    void setFontSize(std::int32_t v) override { size = v; }
    void setPadding(std::int32_t) override {}
    // Only notes the call. PlateAwards still holds the plate, so a test can look at it after
    // cleanup.
    void destroy() override { destroyed = true; }
};

// A game's award controller that shows its messages on its own plate.
class PlateAwards : public gameBase::AwardController {
public:
    // Sets the inherited flag that decides for the whole controller between system popups and the
    // plate.
    explicit PlateAwards(bool systemMessages) { useSystemMessage = systemMessages; }
    std::shared_ptr<RecordingPlate> plate = std::make_shared<RecordingPlate>();

protected:
    // Hands out the same plate each time, so shown gathers the messages of all awards of a test.
    std::shared_ptr<Plate> createPlate() override { return plate; }
};

// Adds an award controller on top of the request channel: a changed value can reach a rule, the
// rule is sent through helper, and its reply or failure settles it and opens the popup gate.
class Awards : public ArcadeRequests {
protected:
    void startAwards(bool systemMessages, const std::string& scenario, const std::string& reply) {
        // Registered before the controller is initialized with the core, which is where it finds
        // the dialogue service.
        core.services["SystemDialogueService"] = dialogues;
        start(scenario, reply);
        awards = std::make_shared<PlateAwards>(systemMessages);
        awards->initialize(&core, reward, &helper);
        awards->initializeBadgeTaglineCalls(rules);
        // The controller and the reward data get the same rule objects, so a test sees the outcome
        // directly in hasAward of badge, tagline or trophy.
        reward->setRewardList(rules);
        reward->initializeVariables({gameBase::VariableData::create("gems", 0)});
    }
    // The controller is cleaned up first because it was given a pointer to helper, which the base
    // class then destroys. It is still null if start-up stopped early. The variables are cleared
    // through a static call and would otherwise carry "gems" over into the next test.
    void TearDown() override {
        if (awards) awards->cleanup();
        core.services.erase("SystemDialogueService");
        gameBase::VariableData::cleanup();
        ArcadeRequests::TearDown();
    }
    // Fires when gems reaches 10, the limit included. The argument text names [gems] twice, so a
    // replacement that stops at the first place would not do.
    std::shared_ptr<gameBase::AchievementItemData> badge = std::make_shared<gameBase::AchievementItemData>(
        "gems", gameBase::AchievementItemData::TYPE_BADGE, "Badge.grant", "gems=[gems]&again=[gems]",
        std::vector<std::string>{"gems"}, false, "", 10);
    // Has no watched variable and no threshold, so in these tests it is requested directly or at
    // the game's end.
    std::shared_ptr<gameBase::AchievementItemData> tagline = std::make_shared<gameBase::AchievementItemData>(
        "level", gameBase::AchievementItemData::TYPE_TAGLINE, "Tag.set", "t=1");
    std::shared_ptr<gameBase::AchievementItemData> trophy = std::make_shared<gameBase::AchievementItemData>(
        "", gameBase::AchievementItemData::TYPE_TROPHY, "Trophy.grant", "");
    // Must stay below the three rules: members are initialized in the order of their declaration,
    // and this list copies their pointers.
    std::vector<std::shared_ptr<gameBase::AchievementItemData>> rules{badge, tagline, trophy};
    std::shared_ptr<RecordingDialogues> dialogues = std::make_shared<RecordingDialogues>();
    std::shared_ptr<PlateAwards> awards;
};

// The message is encoded for the plate: "+" stands for a space, %2B turns into a plus and then
// into a space, %21 into "!" and %u00e9 into an accented e. The item is what makes the same reply
// count as a won trophy.
const char* kBadgeReply =
    R"(<user><sysMsgQueue><sysMsg t="Badge" m="You+got+a%2Bbadge%21%u00e9"/></sysMsgQueue>)"
    R"(<itemgroup><item id="1"/></itemgroup></user>)";

TEST_F(Awards, AReachedThresholdIsRequestedOnceAndShownOnThePlate) {
    startAwards(false, "", kBadgeReply);
    // 4 is below the badge's 10, so no request goes out; 12 in the next step crosses it.
    reward->setValue("gems", 4);
    EXPECT_TRUE(awards->pending().empty());
    reward->setValue("gems", 12);
    ASSERT_EQ(awards->pending().size(), 1u);
    // The gate closes as soon as the request is made, not when the reply comes, so no other popup
    // can get in between.
    EXPECT_EQ(dialogues->gate, std::vector<bool>{false}) << "popups blocked while the award is pending";
    ASSERT_TRUE(waitFor([&] { return badge->hasAward; }));
    EXPECT_TRUE(awards->pending().empty());
    EXPECT_EQ(dialogues->gate, (std::vector<bool>{false, true}));
    // The expected text is the decoded message of kBadgeReply, with the accented letter as two
    // UTF-8 bytes.
    EXPECT_EQ(awards->plate->shown, std::vector<std::string>{"You got a badge!\xc3\xa9@12"});
    EXPECT_EQ(awards->plate->parent(), awards.get());
    EXPECT_EQ(awards->plate->x(), -100);
    EXPECT_EQ(awards->plate->y(), 125);
    reward->setValue("gems", 30);
    EXPECT_TRUE(awards->pending().empty()) << "a rule fires once";

    // At game end every badge and tagline is requested again, the trophy not.
    reward->setValue("gems", 15);
    // Asks for the badge even though hasAward is already set, so the once-only rule holds for
    // value changes and not for this call.
    awards->sendRequestsOntheGameEnd();
    EXPECT_EQ(awards->pending().size(), 2u);
    ASSERT_TRUE(waitFor([&] { return awards->pending().empty(); }));
    EXPECT_TRUE(tagline->hasAward);
    EXPECT_FALSE(trophy->hasAward);
    EXPECT_EQ(awards->plate->shown.size(), 2u) << "the badge's message again; the tagline's is the dialogue service's";
    EXPECT_EQ(dialogues->gate.back(), true);

    // TearDown calls cleanup() again afterwards, so it has to work twice.
    awards->cleanup();
    EXPECT_TRUE(awards->plate->destroyed);
    EXPECT_EQ(awards->plate->parent(), nullptr);
}

TEST_F(Awards, ATrophyIsAnnouncedInASystemPopup) {
    startAwards(true, "", kBadgeReply);
    awards->requestAward(trophy);
    ASSERT_TRUE(waitFor([&] { return trophy->hasAward; }));
    // The wording is the controller's own; the message inside the reply belongs to a badge and is
    // not used for a trophy.
    EXPECT_EQ(dialogues->popups, std::vector<std::string>{"Trophy|You won a trophy!|1|1"});
    EXPECT_TRUE(dialogues->gate.empty()) << "the controller-wide flag is true: the gate stays open";
    EXPECT_TRUE(awards->plate->shown.empty());
}

TEST_F(Awards, RepliesWithoutMessageOrItem) {
    startAwards(false, "", "<user id=\"7\"/>");
    // The trophy is requested first, so once the badge has its answer the trophy has been settled
    // too and can be checked without a second wait.
    awards->requestAward(trophy);
    awards->requestAward(badge);
    ASSERT_TRUE(waitFor([&] { return badge->hasAward; }));
    EXPECT_TRUE(trophy->hasAward);
    EXPECT_TRUE(dialogues->popups.empty()) << "a trophy reply without an item shows nothing";
    // A badge reply without a message is not passed over in silence: the plate shows this fixed
    // text in its place.
    EXPECT_EQ(awards->plate->shown,
              std::vector<std::string>{"Missing Header or XML structure or parsing failed.@12"});
}

TEST_F(Awards, AFailedRequestSettlesItsRule) {
    startAwards(false, R"({"rules":[{"match":"RPC","action":"error","severity":"1","message":"x","times":1}]})",
                kBadgeReply);
    // Exactly 10, the limit itself, is enough to send the request.
    reward->setValue("gems", 10);
    ASSERT_EQ(awards->pending().size(), 1u);
    // hasAward is set after a failure as well. It means that the rule is settled, which keeps
    // later value changes from sending it again.
    ASSERT_TRUE(waitFor([&] { return badge->hasAward; }));
    EXPECT_TRUE(awards->pending().empty());
    EXPECT_EQ(dialogues->gate, (std::vector<bool>{false, true}));
    EXPECT_TRUE(awards->plate->shown.empty());
}

TEST_F(Awards, AnAwardRequestWithoutAnswerEndsAfterTheBoundedWaitAndPopupsAreAllowedAgain) {
    startAwards(false, R"({"rules":[{"match":"RPC","action":"silence","times":1}]})", kBadgeReply);
    helper.setReplyWaitMs(400);
    reward->setValue("gems", 10);
    ASSERT_EQ(awards->pending().size(), 1u);
    EXPECT_EQ(dialogues->gate, std::vector<bool>{false});
    // Moves the clock by the full wait in one step, which ends the call through its failure
    // listener without waiting in real time.
    loop.advance(400);
    EXPECT_TRUE(awards->pending().empty());
    EXPECT_TRUE(badge->hasAward) << "not requested again";
    EXPECT_EQ(dialogues->gate, (std::vector<bool>{false, true}));
    EXPECT_TRUE(awards->plate->shown.empty());

    // Giving up on everything pending opens the gate as well.
    awards->requestAward(tagline);
    EXPECT_EQ(dialogues->gate.back(), false);
    // Settles the tagline at once, without turning the loop: it is marked as awarded, and the gate
    // opens although no reply has come.
    awards->abandonPending();
    EXPECT_TRUE(awards->pending().empty());
    EXPECT_TRUE(tagline->hasAward);
    EXPECT_EQ(dialogues->gate.back(), true);
}

TEST(AwardController, WithoutAChannelARequestSettlesAtOnce) {
    auto dialogues = std::make_shared<RecordingDialogues>();
    svctest::TestCore core;
    core.services["SystemDialogueService"] = dialogues;
    auto reward = std::make_shared<gameBase::RewardData>();
    PlateAwards awards(false);
    // The null pointer stands in the place of the request helper, so the controller has nothing to
    // send through.
    awards.initialize(&core, reward, nullptr);
    auto rule = std::make_shared<gameBase::AchievementItemData>("gems", gameBase::AchievementItemData::TYPE_BADGE,
                                                                "Badge.grant", "");
    awards.requestAward(rule);
    EXPECT_TRUE(awards.pending().empty());
    EXPECT_TRUE(rule->hasAward);
    // The gate still closes and opens again within requestAward(), so the request takes the usual
    // path to its end.
    EXPECT_EQ(dialogues->gate, (std::vector<bool>{false, true})) << "popups are not left blocked";
    awards.cleanup();
}

TEST(AwardController, PlateTextsAreDecoded) {
    struct Case {
        const char* in;
        const char* out;
    };
    // "%2B" ends as a space because percent codes are decoded before plus signs are replaced. An
    // incomplete or invalid code, such as a lone "%" or "%zz", stays as it was written.
    for (const Case& c : {Case{"a+b", "a b"}, Case{"50%25", "50%"}, Case{"%2B", " "}, Case{"%u0041%u00e9", "A\xc3\xa9"},
                          Case{"100%", "100%"}, Case{"%zz%u12", "%zz%u12"}})
        EXPECT_EQ(gameBase::AwardController::decodePlateText(c.in), c.out) << c.in;
}
} // namespace
} // namespace transporttest
