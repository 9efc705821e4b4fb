// The screen controller's decisions (ranking, name trimming, loading bar,
// friend-help gate and draw, win rule) and its flow between screens, with
// recording screens standing in for those that are not built yet.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "runtime/display/Sprite.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;
using ::testing::ElementsAre;

// The name and id travel as JSON text inside "data", so a reader has to parse that string
// separately from the record. The outer "account" and the inner "fbid" hold the same id, and the
// key stays "A1_L1" whatever the test ranks.
Json record(int metric, const std::string& name, const std::string& fbid) {
    return {{"account", fbid}, {"key", "A1_L1"}, {"metric", metric},
            {"data", Json{{"name", name}, {"fbid", fbid}}.dump()}};
}

// Flattens each row to its position and "name:score", so that one ElementsAre checks order,
// position, name and score together.
std::vector<std::pair<int, std::string>> rows(const flow::Ranking& r) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [position, row] : r.rows) out.emplace_back(position, row.userName + ":" + std::to_string(row.best_score));
    return out;
}

// The records arrive unsorted. Only 900 is strictly above the player's 700, which gives rank 2 and
// pushes the equal 700 down to 3. The blanks around " Me " must be gone from the row.
TEST(FlowDecisions, FriendsRankingPlacesThePlayerAboveEqualScores) {
    const Json records = Json::array({record(500, "Cleo", "3"), record(900, "Abe", "1"), record(700, "Bea", "2")});
    auto r = flow::rankFriends(records, 700, true, " Me ", "42", 10);
    EXPECT_EQ(r.rank, 2);
    EXPECT_THAT(rows(r), ElementsAre(std::pair{1, "Abe:900"}, std::pair{2, "Me:700"}, std::pair{3, "Bea:700"},
                                     std::pair{4, "Cleo:500"}));
    // The player's image id is the id passed in, while a friend's comes from that friend's record.
    EXPECT_EQ(r.rows.at(2).imageId, "42");
    EXPECT_EQ(r.rows.at(1).imageId, "1");
    EXPECT_EQ(r.rows.at(1).petClass_DbId, -1);
}

TEST(FlowDecisions, FriendsRankingEdgeCases) {
    // Everyone scored higher: the player comes last.
    auto below = flow::rankFriends(Json::array({record(900, "A", "1"), record(800, "B", "2")}), 100, true, "Me", "9", 10);
    // Two higher scores put the player at 2 + 1 = 3, so the last place still gets a row.
    EXPECT_EQ(below.rank, 3);
    EXPECT_EQ(below.rows.at(3).userName, "Me");
    // No records: the player alone at 1.
    auto alone = flow::rankFriends(Json::array(), 300, true, "Me", "9", 10);
    EXPECT_EQ(alone.rank, 1);
    EXPECT_EQ(alone.rows.size(), 1u);
    // Not authenticated: no ranking, rank 0.
    auto none = flow::rankFriends(Json::array({record(900, "A", "1")}), 100, false, "Me", "9", 10);
    EXPECT_EQ(none.rank, 0);
    EXPECT_TRUE(none.rows.empty());
    // A record whose data is not JSON takes no position.
    Json broken = record(800, "X", "5");
    // Only the inner text is damaged and the metric stays 800. Counting it would push the player's
    // 500 to rank 3; skipping it leaves 900 at 1, 500 at 2 and 100 at 3, with no gap in the
    // positions.
    broken["data"] = "{not json";
    auto skipped = flow::rankFriends(Json::array({record(900, "A", "1"), broken, record(100, "C", "3")}), 500, true,
                                     "Me", "9", 10);
    EXPECT_THAT(rows(skipped), ElementsAre(std::pair{1, "A:900"}, std::pair{2, "Me:500"}, std::pair{3, "C:100"}));
    // Names are cut to the configured length.
    auto cut = flow::rankFriends(Json::array({record(900, "Alexandrina", "1")}), 0, true, "Me", "9", 4);
    // The limit counts the characters kept, not the dots added after them: 4 leaves "Alex" and
    // then "...".
    EXPECT_EQ(cut.rows.at(1).userName, "Alex...");
}

TEST(FlowDecisions, TrimNameKeepsNamesOfTheLengthWhole) {
    struct Case {
        std::string name;
        int length;
        std::string expected;
    };
    // A name is cut only when longer than the limit, so 6 characters pass at 6 and 7 do not.
    // Characters count, not bytes: "Zoë" takes four bytes in UTF-8 but fits a limit of 3. A limit
    // of 0 leaves just the dots, and -1 turns trimming off.
    for (const auto& c : std::vector<Case>{{"Dorvel", 6, "Dorvel"},
                                           {"Dorvels", 6, "Dorvel..."},
                                           {"", 3, ""},
                                           {"Zoë Ånd", 3, "Zoë..."},
                                           {"abc", 0, "..."},
                                           {"Dorvel", -1, "Dorvel"}}) {
        EXPECT_EQ(flow::trimName(c.name, c.length), c.expected) << c.name << " " << c.length;
    }
}

TEST(FlowDecisions, LoadingBarNeverGetsZeroOrMoreThanAHundred) {
    std::vector<int> values;
    for (int tick = 1; tick <= ScreenHandler::LOADING_TICKS; ++tick) values.push_back(flow::loadingPercent(tick));
    // These values fit tick * 100 / 60 rounded down: 1.67 gives 1, 3.33 gives 3, 5 stays 5 and
    // 6.67 gives 6. Starting at tick 1 rather than 0 is what keeps the first value above zero.
    EXPECT_THAT(std::vector<int>(values.begin(), values.begin() + 4), ElementsAre(1, 3, 5, 6));
    EXPECT_EQ(values.back(), 100);
    for (int v : values) {
        EXPECT_GT(v, 0);
        EXPECT_LE(v, 100);
    }
}

TEST(FlowDecisions, ALevelWithNoConditionsCountsAsWon) {
    EXPECT_TRUE(flow::levelWon({}));
    EXPECT_TRUE(flow::levelWon({WinLoseConditionData(true, "a")}));
    // One unmet condition is enough to lose, however many others are met.
    EXPECT_FALSE(flow::levelWon({WinLoseConditionData(true, "a"), WinLoseConditionData(false, "b")}));
}

TEST(FlowDecisions, FriendHelpIsAskedAgainOnlyAfterMoreThanADay) {
    // A player who was never asked has no date, so the prompt is due whatever the current time is.
    EXPECT_TRUE(flow::friendHelpDue(std::nullopt, 5));
    // The dates are in milliseconds and 86,400,000 of them make a day. The comparison is strict:
    // exactly one day is still too early and one millisecond more is enough.
    EXPECT_FALSE(flow::friendHelpDue(1000.0, 1000.0 + 86'400'000));
    EXPECT_TRUE(flow::friendHelpDue(1000.0, 1000.0 + 86'400'001));
}

TEST(FlowDecisions, FiveOfSevenStuckFriendsAreDrawnKeyedFiveDownToOne) {
    Json records = Json::array();
    // Accounts run from 101 to 107, each with its own level, so two drawn entries can be told
    // apart by account.
    for (int i = 1; i <= 7; ++i)
        records.push_back({{"account", std::to_string(100 + i)},
                           {"key", "UserLevel"},
                           {"data", Json{{"name", "F" + std::to_string(i)}, {"areaId", 2}, {"levelId", i}, {"time", 5}}.dump()}});
    // A fixed seed makes the draw repeat from run to run. The checks below do not depend on which
    // five of the seven come out.
    rt::Random::seed(7);
    auto drawn = flow::drawStuckFriends(records, 5);
    ASSERT_EQ(drawn.size(), 5u);
    std::set<std::string> accounts;
    for (const char* key : {"1", "2", "3", "4", "5"}) {
        // This has to stop the test on a missing key, because the subscripts below would otherwise
        // work on an entry that was never drawn.
        ASSERT_TRUE(drawn.contains(key)) << key;
        // A set drops repeats, so it reaches five accounts only if no friend was drawn twice.
        accounts.insert(drawn[key]["user_id"].get<std::string>());
        EXPECT_EQ(drawn[key]["user_pet_class_id"], -1);
        EXPECT_EQ(drawn[key]["imageId"], drawn[key]["user_id"]);
        EXPECT_EQ(drawn[key]["area_id"], 2);
    }
    EXPECT_EQ(accounts.size(), 5u) << "drawn without replacement";
    // A first record that is not a "UserLevel" one stops the prompt.
    records[0]["key"] = "A1_L1";
    // The other six records are still valid "UserLevel" ones, so the empty result comes from the
    // first record alone.
    EXPECT_TRUE(flow::drawStuckFriends(records, 5).empty());
    EXPECT_TRUE(flow::drawStuckFriends(Json::array(), 5).empty());
}

// ---- the flow between screens

struct Journal {
    // The screens of a test write to one shared list, which lets a test check the order of calls
    // across different screens and server requests.
    std::vector<std::string> lines;
    void note(std::string s) { lines.push_back(std::move(s)); }
};

// Supplies what the recording screens have in common: a name, the shared journal and a display
// object. The journal is held by reference, so it must outlive the screen.
template <class Base>
class Recording : public Base {
public:
    // In the initialiser, name(std::move(name)) moves the parameter into the member of the same
    // name.
    Recording(Journal& j, std::string name) : journal(j), name(std::move(name)) {}
    // Returns the same sprite on each call, which the fixture relies on when it looks up the
    // parent or child index of a screen.
    std::shared_ptr<rt::DisplayObject> display() override { return sprite; }
    Journal& journal;
    std::string name;
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
};

class Title : public Recording<ITitleScreen> {
public:
    using Recording::Recording;
    void execute() override { journal.note("title execute"); }
    void enablePlayButton() override { journal.note("title enablePlayButton"); }
    void changeButtonToConnect() override { journal.note("title connect"); }
    void changeButtonToDisconnect() override { journal.note("title disconnect"); }
};

class Areas : public Recording<IAreaSelectionScreen> {
public:
    using Recording::Recording;
    void executeAreaSection(std::function<void()> close) override {
        // Kept so that a test can trigger the close request later, as a press on the close button
        // would.
        closeGame = std::move(close);
        journal.note("areas execute");
    }
    void cleanup() override { journal.note("areas cleanup"); }
    void clearLevels() override { journal.note("areas clearLevels"); }
    void getUserAreaLevelsSuccess(int areaId) override { journal.note("areas levels " + std::to_string(areaId)); }
    // These leave no journal line, so a call to them does not disturb a test that compares the
    // whole list.
    void executeLivesWindow() override {}
    void changeStar(int) override {}
    void changeStarLS(int) override {}
    std::function<void()> closeGame;
};

class Bar : public Recording<ILoadingBar> {
public:
    using Recording::Recording;
    void executeLoadingBar() override {}
    // Percentages go to their own list: one level start sends 60 of them, which would swamp the
    // journal.
    void setPercent(int p) override { percents.push_back(p); }
    std::vector<int> percents;
};

class Game : public Recording<IGameScreen> {
public:
    using Recording::Recording;
    void startGame() override { journal.note("game start"); }
    void cleanup(bool leaving) override { journal.note(std::string("game cleanup ") + (leaving ? "leaving" : "next")); }
    void destroyCommentPanel() override {}
    void showEndLevelComment(int areaId, bool won) override {
        journal.note("comment " + std::to_string(areaId) + (won ? " won" : " lost"));
    }
    void doHostSequence(const std::string& name, int) override { journal.note("host " + name); }
};

class Result : public Recording<IResultScreen> {
public:
    using Recording::Recording;
    // Only the best score, rank and stars are written down. The text and the ranking rows are
    // ignored, and the pointer is not followed.
    void displayWin(int best, int rank, const std::string&, int stars, const std::vector<RankingRow>*) override {
        journal.note("win best=" + std::to_string(best) + " rank=" + std::to_string(rank) + " stars=" +
                     std::to_string(stars));
    }
    void displayLose(const std::vector<WinLoseConditionData>& c, int) override {
        journal.note("lose conditions=" + std::to_string(c.size()));
    }
};

// Adds no recording of its own. Tests use it for both the invite and the friend-help dialog, and
// look only at whether it is on display.
class Prompt : public Recording<IPromptScreen> {
public:
    using Recording::Recording;
};

// A file that cannot be opened gives an empty string rather than an error, so a wrong path first
// shows up when the text is parsed.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The controller, the data model and the references keep static state, so each test sets them up
// afresh and hands the controller fake makers and server calls. Tests then drive the controller
// and read the journal, the display list and the captured callbacks.
class ScreenFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The loop runs on a virtual clock, so delays pass only when a test calls advance() and no
        // real waiting is involved.
        rt::EventLoop::install(&loop);
        const std::string data = std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/";
        References::configInfo = rt::json::parse(readFile(data + "configInfo.json")).value();
        // A fixed id makes the statistics paths predictable: they begin with "/4265/".
        References::configInfo["ApplicationViewId"] = 4265;
        ASSERT_TRUE(readGameDefinitions(readFile(data + "gameInfo.json")).ok());
        DataModel::init();
        // The first area and level of the shipped data become current. Tests that need the ids
        // read them back from DataModel instead of writing them as literals.
        auto first = References::gameInfo.areas.front();
        DataModel::setCurrentAreaId(first->id);
        DataModel::setCurrentLevelId(first->levels.front()->id);

        ScreenHandler::makers = {};
        ScreenHandler::makers.title = [this](const std::string&) { return title; };
        // Builds a new screen on each call, unlike the title, game and result makers, which hand
        // out one object. After a second call, "areas" points at the newer screen.
        ScreenHandler::makers.areaSelection = [this] {
            areas = std::make_shared<Areas>(journal, "areas");
            return areas;
        };
        ScreenHandler::makers.loadingBar = [this] {
            bar = std::make_shared<Bar>(journal, "bar");
            return bar;
        };
        ScreenHandler::makers.gameScreen = [this] { return game; };
        ScreenHandler::makers.resultScreen = [this] { return result; };
        // Keeps only the OK callback; the second one is dropped. The journal line gains " no
        // description" when the description is empty.
        ScreenHandler::makers.invitePrompt = [this](const std::string& t, const std::string& d, std::function<void()> ok,
                                                    std::function<void()>) {
            inviteOk = std::move(ok);
            journal.note("invite " + t + (d.empty() ? " no description" : ""));
            return invite;
        };
        ScreenHandler::server = {};
        // The lambdas read the fixture's members at the time of the call, so a test can log the
        // player in, add friends or switch to a device halfway through.
        ScreenHandler::server.isAuthenticated = [this] { return authenticated; };
        ScreenHandler::server.friendIds = [this] { return friends; };
        ScreenHandler::server.isDevice = [this] { return device; };
        ScreenHandler::server.sendStatistics = [this](const std::string& p) { journal.note("stat " + p); };
        // Notes the request but does not answer it, so the test decides when and with what the
        // server replies. In the journal the numbers are friendsOnly, bottom, top and each, with
        // booleans as 1 or 0.
        ScreenHandler::server.listGameData = [this](const std::string& key, std::function<void(const Json&)> reply,
                                                    bool friendsOnly, int bottom, int top, bool each) {
            journal.note("list " + key + " " + std::to_string(friendsOnly) + " " + std::to_string(bottom) + " " +
                         std::to_string(top) + " " + std::to_string(each));
            // Only the latest request is held; a new one replaces a reply that was not used.
            pendingReply = std::move(reply);
        };
    }
    void TearDown() override {
        // Cleanup runs first, while the loop and the fakes are still installed. The makers and
        // server calls capture this fixture and the loop is one of its members, so all of them
        // must be detached before it is destroyed.
        ScreenHandler::cleanup();
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        rt::EventLoop::install(nullptr);
    }
    void advance(int ms) { loop.runUntil(loop.now() + ms); }
    int indexOf(const std::shared_ptr<IScreen>& s) { return gameObject.getChildIndex(s->display().get()); }
    // Compares the direct parent, so a screen inside some other container counts as not shown.
    bool onDisplay(const std::shared_ptr<IScreen>& s) { return s->display()->parent() == &gameObject; }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    // Declared before the screens because their initialisers take a reference to it, and members
    // are built in order of declaration.
    Journal journal;
    rt::Sprite gameObject;
    std::shared_ptr<Title> title = std::make_shared<Title>(journal, "title");
    std::shared_ptr<Areas> areas;
    std::shared_ptr<Bar> bar;
    std::shared_ptr<Game> game = std::make_shared<Game>(journal, "game");
    std::shared_ptr<Result> result = std::make_shared<Result>(journal, "result");
    std::shared_ptr<Prompt> invite = std::make_shared<Prompt>(journal, "invite");
    // Tests start as a guest on the web without friends, and change only what they need.
    bool authenticated = false;
    bool device = false;
    std::vector<std::string> friends;
    std::function<void(const Json&)> pendingReply;
    std::function<void()> inviteOk;
};

TEST_F(ScreenFlow, WithoutScreensNothingIsShown) {
    // Drops the makers that SetUp installed, so each create call below finds no screen to build
    // and must leave the display list untouched.
    ScreenHandler::makers = {};
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createAreaSelectionScreen();
    ScreenHandler::createGameScreen();
    EXPECT_EQ(gameObject.numChildren(), 0);
    EXPECT_FALSE(ScreenHandler::_gameLoading);
}

TEST_F(ScreenFlow, TitleAreasAndBackWithTheInviteOnTopOnTheWeb) {
    ScreenHandler::init(&gameObject, "");
    EXPECT_TRUE(onDisplay(title));
    ScreenHandler::createAreaSelectionScreen();
    EXPECT_FALSE(onDisplay(title));
    EXPECT_FALSE(onDisplay(areas)) << "added once its areas are listed";
    EXPECT_TRUE(onDisplay(invite));
    ScreenHandler::addAreaSelectionScreen();
    // A higher child index is drawn later and so on top. The area screen joins after the invite
    // but must still land beneath it.
    EXPECT_GT(indexOf(invite), indexOf(areas)) << "the invite stays on top";

    ScreenHandler::reopenSplashScreen();
    EXPECT_FALSE(onDisplay(areas));
    EXPECT_TRUE(onDisplay(title));
    // A second play press: the old area screen is cleaned up; no new invite.
    ScreenHandler::inviteFriend.reset();
    ScreenHandler::createAreaSelectionScreen();
    // The invite line occurs once although the held prompt was cleared before the second press.
    // "areas cleanup" comes from the first area screen and the last "areas execute" from its
    // replacement; both write to the same journal.
    EXPECT_THAT(journal.lines, ElementsAre("title execute", "invite Invite your friends", "areas execute",
                                           "title connect", "title enablePlayButton", "areas cleanup", "areas execute"));
}

TEST_F(ScreenFlow, TheInvitesOkAsksThePageToSendTheGameRequest) {
    auto page = std::make_shared<rt::platform::FakePageBridge>();
    // The fake bridge records calls to the page instead of making them. It is installed globally,
    // so the test takes it out again at the end.
    rt::platform::setPageBridge(page);
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createAreaSelectionScreen();
    ASSERT_TRUE(inviteOk);
    inviteOk();
    EXPECT_FALSE(ScreenHandler::inviteFriend) << "forgotten once answered";
    ASSERT_EQ(page->calls().size(), 1u);
    EXPECT_EQ(page->calls()[0].name, "sendGameRequest");
    rt::platform::setPageBridge(nullptr);
}

TEST_F(ScreenFlow, NoInvitePromptOnADevice) {
    device = true;
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createAreaSelectionScreen();
    EXPECT_FALSE(onDisplay(invite));
}

TEST_F(ScreenFlow, LevelStartPutsTheGameUnderTheLoadingBarFor2400Ms) {
    ScreenHandler::init(&gameObject, "");
    // Set by hand so that the check below shows createGameScreen() clearing it, and not merely the
    // default value.
    ScreenHandler::_gameLoading = true;
    ScreenHandler::createGameScreen();
    EXPECT_FALSE(ScreenHandler::_gameLoading);
    // Index 0 is the bottom of the display list, which leaves the loading bar covering the game.
    EXPECT_EQ(indexOf(game), 0);
    EXPECT_TRUE(onDisplay(bar));
    // 60 steps over 2400 ms are 40 ms each. One millisecond before the end the last step is still
    // due, so the bar must remain.
    advance(2399);
    EXPECT_TRUE(onDisplay(bar));
    advance(1);
    EXPECT_FALSE(onDisplay(bar));
    ASSERT_EQ(bar->percents.size(), 60u);
    EXPECT_EQ(bar->percents.back(), 100);
}

TEST_F(ScreenFlow, AWonLevelWithoutFriendsIsSavedAndShown1450MsLater) {
    ScreenHandler::init(&gameObject, "");
    // An empty condition list counts as a win. With no friends and no login there is no ranking to
    // wait for, so the delay starts without a server reply.
    ScreenHandler::createWinLoseScreen({}, 2);
    const std::string area = std::to_string(DataModel::currentAreaId());
    const std::string level = std::to_string(DataModel::currentLevelId());
    advance(1449);
    EXPECT_THAT(journal.lines, ElementsAre("title execute"));
    advance(1);
    // The game screen is not set here, so no host or comment lines appear between the statistic
    // and the result. No ranking was made, which leaves the rank at 0.
    EXPECT_THAT(journal.lines, ElementsAre("title execute", "stat /4265/levelPassed/area_" + area + "/level_" + level,
                                           "win best=0 rank=0 stars=2"));
    EXPECT_FALSE(onDisplay(result)) << "shown after the end-of-level comment";
    ScreenHandler::displayShareScreen();
    EXPECT_TRUE(onDisplay(result));
}

TEST_F(ScreenFlow, ALostLevelAsksForTheFriendsRankingFirst) {
    friends = {"1002"};
    authenticated = true;
    ScreenHandler::init(&gameObject, "");
    // With a game screen in place the controller can also play the host's reaction and the
    // end-of-level comment, which the last check expects.
    ScreenHandler::_gameScreen = game;
    const std::string area = std::to_string(DataModel::currentAreaId());
    const std::string level = std::to_string(DataModel::currentLevelId());
    ScreenHandler::createWinLoseScreen({WinLoseConditionData(false, "x")}, 0);
    ASSERT_TRUE(pendingReply);
    EXPECT_EQ(journal.lines.back(), "list A" + area + "_L" + level + " 1 0 8 1");
    // The reply is a list holding one envelope, whose "data" carries the records. The player's
    // score of 0 is below 900, hence rank 2.
    pendingReply(Json::array({{{"id", "ok"}, {"data", Json::array({record(900, "Abe", "1")})}}}));
    EXPECT_EQ(ScreenHandler::ranking().rank, 2);
    advance(1450);
    // Only the last four lines are compared, as the title and the ranking request come before
    // them. The result is filled in before the comment starts.
    EXPECT_THAT(std::vector<std::string>(journal.lines.end() - 4, journal.lines.end()),
                ElementsAre("stat /4265/levelFailed/area_" + area + "/level_" + level, "host lose", "lose conditions=1",
                            "comment " + area + " lost"));
}

TEST_F(ScreenFlow, BackToTheLevelListRebuildsItsLevels) {
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createAreaSelectionScreen();
    ScreenHandler::createGameScreen();
    // The same area screen comes back in place of the game, and its levels are requested again for
    // the current area.
    ScreenHandler::gotoLevelSelectScreen();
    EXPECT_FALSE(onDisplay(game));
    EXPECT_TRUE(onDisplay(areas));
    EXPECT_EQ(journal.lines.back(), "areas levels " + std::to_string(DataModel::currentAreaId()));
}

// Player data that records what the flow asks of it.
class FakeProgress : public IPlayerProgress {
public:
    int getTotalStars() override { return 0; }
    // Gives the same saved score for whichever area and level is asked.
    int levelScore(int, int) override { return savedScore; }
    // Records the save as "score/rank" and replies at once, within the call. The reply echoes the
    // rank and reports the higher of the new and the saved score as best, so 0 against a saved 800
    // gives 800.
    void updateUserLevel(std::function<void(const Json&)> reply, int, int, int, int score, int, int, int rank) override {
        saves.push_back(std::to_string(score) + "/" + std::to_string(rank));
        reply({{"result", {{"myRank", rank}, {"friendResult", {{{"best_score", std::max(score, savedScore)}}}}}}});
    }
    std::optional<double> friendRequestDate() override { return date; }
    void setFriendRequestDate(double ms) override { date = ms; }
    void savePlayerData() override { ++dataSaves; }
    void processRecoveredItemSku(const std::vector<std::string>&) override {}
    void startLivesTimer() override {}
    void stopLivesTimer() override {}
    int savedScore = 0;
    std::optional<double> date;
    int dataSaves = 0;
    std::vector<std::string> saves;
};

TEST_F(ScreenFlow, FriendHelpIsOfferedOnceADayToAnAuthenticatedPlayerWithFriends) {
    auto progress = std::make_shared<FakeProgress>();
    AppReferences::playerLocalData = progress;
    double now = 1'000'000'000;
    // Captured by reference, so changing the local variable moves the controller's clock.
    ScreenHandler::server.nowMs = [&] { return now; };
    int dialogs = 0;
    ScreenHandler::makers.friendRequestScreen = [&] {
        ++dialogs;
        return std::make_shared<Prompt>(journal, "help");
    };
    ScreenHandler::init(&gameObject, "");

    // The conditions are added one at a time, first the login and then a friend. No request may go
    // out until both are there.
    ScreenHandler::onPlayerLocalData();
    EXPECT_FALSE(pendingReply) << "not authenticated: not asked";
    authenticated = true;
    ScreenHandler::onPlayerLocalData();
    EXPECT_FALSE(pendingReply) << "no friends: not asked";
    friends = {"1002"};
    ScreenHandler::onPlayerLocalData();
    ASSERT_TRUE(pendingReply);
    EXPECT_EQ(journal.lines.back(), "list UserLevel 1 0 0 0");

    // An error reply shows nothing and leaves the date alone.
    std::exchange(pendingReply, nullptr)(Json{{"error", "The game server did not answer in time"}});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(progress->date);

    ScreenHandler::onPlayerLocalData();
    ASSERT_TRUE(pendingReply);
    Json rows = Json::array({{{"account", "1002"}, {"key", "UserLevel"},
                              {"data", Json{{"name", "Bea"}, {"areaId", 1}, {"levelId", 4}, {"time", 3}}.dump()}}});
    std::exchange(pendingReply, nullptr)(Json::array({{{"id", "ok"}, {"data", rows}}}));
    EXPECT_EQ(dialogs, 1);
    // The date is stored and the data saved only once a dialog is really offered; after the error
    // above, the player could be asked again straight away.
    EXPECT_EQ(progress->date, now);
    EXPECT_EQ(progress->dataSaves, 1);
    EXPECT_EQ(ScreenHandler::friendRequestType, "stuck");
    // With a single stuck friend the numbering that ends at 1 leaves just the key "1".
    EXPECT_EQ(ScreenHandler::friendRequestList["1"]["userName"], "Bea");

    // The clock now stands exactly one interval after the stored date, which the strict comparison
    // rejects. The extra millisecond below tips it over.
    now += flow::FRIEND_HELP_INTERVAL_MS;
    ScreenHandler::onPlayerLocalData();
    EXPECT_FALSE(pendingReply) << "exactly a day is not enough";
    now += 1;
    ScreenHandler::onPlayerLocalData();
    EXPECT_TRUE(pendingReply);
    // The reference is static and would otherwise carry this fake into the next test.
    AppReferences::playerLocalData.reset();
}

TEST_F(ScreenFlow, TheResultUsesTheBetterOfTheSavedAndThePlayedScore) {
    auto progress = std::make_shared<FakeProgress>();
    progress->savedScore = 800;
    AppReferences::playerLocalData = progress;
    friends = {"1002"};
    authenticated = true;
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createWinLoseScreen({}, 3);
    ASSERT_TRUE(pendingReply);
    pendingReply(Json::array({{{"id", "ok"}, {"data", Json::array({record(900, "Abe", "1"), record(700, "Bea", "2")})}}}));
    EXPECT_EQ(ScreenHandler::ranking().rank, 2) << "the saved 800 ranks between 900 and 700";
    // The save carries the played score, 0, together with the rank worked out from the saved 800.
    // The two numbers come from different scores.
    EXPECT_THAT(progress->saves, ElementsAre("0/2"));
    advance(ScreenHandler::RESULT_DELAY_MS);
    // The best score shown is the higher of 0 and 800, and the rank is the one found when the
    // friends' records came in.
    EXPECT_EQ(journal.lines.back(), "win best=800 rank=2 stars=3");
    AppReferences::playerLocalData.reset();
}

TEST_F(ScreenFlow, CloseRequestHibernatesOnlyOnADevice) {
    int hibernated = 0;
    ScreenHandler::server.hibernate = [&] { ++hibernated; };
    ScreenHandler::init(&gameObject, "");
    ScreenHandler::createAreaSelectionScreen();
    // Calls the callback that the controller handed to the area screen. The same callback is used
    // again below, so the device check must happen on each call and not when the screen is
    // created.
    areas->closeGame();
    EXPECT_EQ(hibernated, 0);
    device = true;
    areas->closeGame();
    EXPECT_EQ(hibernated, 1);
}

} // namespace
} // namespace quarklab
