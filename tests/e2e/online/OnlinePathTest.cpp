// A player plays level 1 of the device build online, as a program outside
// the game would: a copy of this build's application folder talks to the
// stand-in game server on a free port, and the launcher's stand-in social
// network signs in account 1001 with the friends 1002 and 1003, whose
// records the test puts on the server. The path: the title's connect
// button, play, the friend-help dialog (sent to all), area 1, level 1, the
// level played on the board, the share prompts, the result with the
// friends' ranking, back to the level list. Then the server's data holds
// the player's records; and with the server stopped in the middle of the
// level nothing is lost: the local row holds the result, and the next
// start, with the server back, merges it into the server record.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "e2e/game/PathDriver.hpp"
#include "e2e/game/PlayerRows.hpp"
#include "runtime/data/Json.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"
#include "support/GameServerProcess.hpp"

namespace wholepath {
namespace {

using Json = rt::json::Value;

constexpr const char* PLAYER = "1001";
constexpr const char* LEVEL_STARTED = "/4265/levelStarted/area_1/level_1";

// The friends' records: Ada far above any play of level 1, Bo below it; both
// stuck on area 1 (their latest first passes); and one item Ada sent the
// player. Run before every run, so that each replay meets the same server.
const char* const SEED = R"sql(
DELETE FROM saves; DELETE FROM friend_items; DELETE FROM sdk_sessions; DELETE FROM users;
INSERT INTO users (id, userName, socialId) VALUES (1, 'player1001', '1001'), (2, 'player1002', '1002'),
  (3, 'player1003', '1003');
INSERT INTO saves (userId, key, value, metric) VALUES
  (2, 'A1_L1', '{"fbid":"1002","name":"Ada Lovelace","areaId":1,"levelId":1,"moves":9,"stars":3}', 999999),
  (3, 'A1_L1', '{"fbid":"1003","name":"Bo","areaId":1,"levelId":1,"moves":0,"stars":1}', 10),
  (2, 'UserLevel', '{"areaId":1,"levelId":4,"stars":2,"time":1766880000000,"name":"Ada Lovelace"}', 1),
  (3, 'UserLevel', '{"areaId":1,"levelId":2,"stars":1,"time":1766880000000,"name":"Bo"}', 1);
INSERT INTO friend_items (userId, fromAccount, sku) VALUES (1, '1002', 'gift');
)sql";

// A record's JSON object; an empty object when it is missing or unreadable.
Json parsed(const std::optional<std::string>& text) {
    if (!text) return Json::object();
    auto p = rt::json::parse(*text);
    return p.ok() && p.value().is_object() ? p.value() : Json::object();
}

// Level 1 of area 1 in a progress record; an empty object when it has none.
Json levelOne(const Json& progress) {
    if (!progress.contains("areas") || !progress["areas"].is_array()) return Json::object();
    for (const auto& area : progress["areas"])
        if (area.is_object() && area.value("area_id", 0) == 1 && area.contains("levels") && area["levels"].is_array())
            for (const auto& l : area["levels"])
                if (l.is_object() && l.value("level", 0) == 1) return l;
    return Json::object();
}

int rowsOf(testsupport::GameServerProcess& server, const std::string& query) {
    auto value = firstValue(server.dataFile(), query.c_str(), {});
    return value ? std::stoi(*value) : -1;
}

class OnlinePath : public testsupport::TempFolderTest {
protected:
    OnlinePath() : TempFolderTest("e2e-online") {}
    testsupport::GameServerProcess server{std::string("e2e-online-") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::string flashvars;

    void SetUp() override {
        if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
            GTEST_SKIP() << "the game module is not shipped in this build's application folder";
        privateApp({"subApplications/Quarklab/data/gameInfo.json"});
        flashvars = readFile(dir / "app" / "flashvars.xml");
        ASSERT_NE(flashvars.find("<socialStandInId>1001</socialStandInId>"), std::string::npos)
            << "the shipped configuration names the stand-in player";
        ASSERT_TRUE(startServer());
    }
    void TearDown() override { server.stop(); }

    // Starts the server (on a free port) with the seeded data, and points
    // the application folder at it.
    bool startServer() {
        if (!server.start()) return false;
        const std::string pointed =
            testsupport::withServerPort(flashvars, server.port());
        testsupport::replaceFile(dir / "app" / "flashvars.xml", pointed);
        return true;
    }
    void seed() { ASSERT_TRUE(server.sql(SEED)); }

    // Level 1 of the copy within reach of the scripted player, whose swaps
    // score far less than a person's: the path after a won level (share
    // prompts, ranking, first-pass record) is what is looked at here.
    void starsWithinReach() {
        const fs::path file = dir / "app/subApplications/Quarklab/data/gameInfo.json";
        auto info = rt::json::parse(readFile(file));
        ASSERT_TRUE(info.ok());
        Json game = info.value();
        game["areas"][0]["levels"][0]["targets"] = Json::array({1000, 1500, 2000});
        testsupport::replaceFile(file, game.dump());
    }

    // The share prompts and the result as the player saw them.
    struct Seen {
        std::vector<SceneDump> prompts;
        std::vector<std::int64_t> promptTimes;
        std::optional<SceneDump> result;
        std::int64_t resultAt = -1;
    };

    // The path's stages from the title's connect and play buttons down to
    // the level list.
    std::vector<Stage> levelOnePath(LauncherSession& session, PathDriver& path, Seen& seen, bool helpFriends) {
        std::vector<Stage> stages{
            path.press("title: connect", {"socialButton"}),
            // The play button comes back once the login has answered.
            path.press("title: play", {"playButton"}),
        };
        if (helpFriends) stages.push_back(path.press("friend help: send to all", {"sendAllButton"}));
        stages.push_back({"area", [&session](const SceneDump& d, std::int64_t ms) {
                              if (d.find("friendRequestScreen")) return false;  // the dim takes the taps
                              const Node* card = pick(d, {"areaCard_1"}, {"AreaSelectionItem"});
                              if (!card) return false;
                              session.press(card->stage, ms + 1);
                              return true;
                          }});
        stages.push_back(path.press("level 1", {"level_1"}, {"LevelSelectionItem"}));
        stages.push_back(path.press("preview", {"play_btn"}));
        stages.push_back(path.playLevel());
        // Each share prompt is shared, then the result is left for the
        // level list.
        stages.push_back({"share prompts and result", [&](const SceneDump& d, std::int64_t ms) {
                              if (d.find("notificationScreen")) {
                                  const Node* share = d.button("okButton");
                                  if (!share) return false;
                                  seen.prompts.push_back(d);
                                  seen.promptTimes.push_back(ms);
                                  session.press(share->stage, ms + 1);
                                  return true;
                              }
                              const Node* button = pick(d, {"ButtonKeepPlaying", "ButtonTry"});
                              if (!button) return false;
                              seen.result = d;
                              seen.resultAt = ms;
                              session.press(button->stage, ms + 1);
                              return true;
                          }, true});
        stages.push_back({"level list", [](const SceneDump& d, std::int64_t) {
                              return pick(d, {"level_2"}, {"LevelSelectionItem"}) != nullptr &&
                                     !d.button("ButtonTry") && !d.button("ButtonKeepPlaying");
                          }});
        return stages;
    }


    // A second start on the same storage folder: connect, play, and the
    // area selection a while later.
    RunResult nextStart(LauncherSession& session, std::int64_t& areaAt) {
        session.clearScript();
        session.beforeRun = nullptr;
        session.watch.reset();
        PathDriver path(session);
        std::vector<Stage> stages{path.press("title: connect", {"socialButton"}), path.press("title: play", {"playButton"}),
                                  {"area", [](const SceneDump& d, std::int64_t) {
                                       return pick(d, {"areaCard_1"}, {"AreaSelectionItem"}) != nullptr;
                                   }}};
        // Each replay of this start begins where the first start left the
        // storage folder: a copy of it is put back before each run.
        const fs::path kept = dir / "storage-after-first-start";
        fs::remove_all(kept);
        fs::copy(session.storage(), kept, fs::copy_options::recursive);
        session.beforeRun = [&session, kept] {
            fs::remove_all(session.storage());
            fs::copy(kept, session.storage(), fs::copy_options::recursive);
        };
        auto outcome = path.drive(stages);
        EXPECT_TRUE(outcome.done) << outcome.failure;
        // A while longer on the level list, for the saves of the merge.
        areaAt = outcome.endAt;
        return session.run(outcome.endAt + 3000, {outcome.endAt + 2000});
    }
};

TEST_F(OnlinePath, LoggedInPlayIsSavedOnTheServerAndRankedAmongFriends) {
    starsWithinReach();
    LauncherSession session(dir / "session", {"--seed", "20261228"}, dir / "app");
    PathDriver path(session);
    Seen seen;
    auto stages = levelOnePath(session, path, seen, true);
    // The server's data is put back before each replay.
    session.beforeRun = [this] { seed(); };
    const DriveOutcome outcome = path.drive(stages);
    ASSERT_TRUE(outcome.done) << outcome.failure;
    const RunResult& run = outcome.last;
    ASSERT_EQ(run.exitCode, 0) << run.trace.substr(run.trace.size() > 4000 ? run.trace.size() - 4000 : 0);
    ASSERT_TRUE(seen.result);
    const bool won = seen.result->button("ButtonKeepPlaying") != nullptr;
    ASSERT_TRUE(won) << "level 1 was lost: no share prompt follows a lost level";
    EXPECT_TRUE(run.traced("API.event event LoggedIn")) << "the login went through the SDK";

    // The friend-help dialog was offered and sent to both friends.
    EXPECT_EQ(rowsOf(server, "SELECT count(*) FROM friend_items WHERE fromAccount = '1001' AND sku = 'gift'"), 2);

    // The server record and the local row agree on level 1.
    const fs::path db = session.storage() / "DorvelCat.db";
    const Json local = parsed(playerData(db, "0"));
    const Json onServer = parsed(serverRecord(server.dataFile(), PLAYER, "0"));
    const Json localLevel = levelOne(local), serverLevel = levelOne(onServer);
    ASSERT_TRUE(serverLevel.is_object()) << serverRecord(server.dataFile(), PLAYER, "0").value_or("(no record)");
    const int score = localLevel.value("score", 0);
    EXPECT_GT(score, 0);
    EXPECT_EQ(serverLevel.value("score", 0), score);
    EXPECT_GE(serverLevel.value("star", 0), 1);
    // The friend's item is credited once, and remembered on both copies.
    EXPECT_EQ(local.value("friendItemsCredited", 0), 1) << local.dump();
    EXPECT_EQ(onServer.value("friendItemsCredited", 0), 1) << onServer.dump();
    // The play's own records for the friends.
    const Json best = parsed(serverRecord(server.dataFile(), PLAYER, "A1_L1"));
    EXPECT_EQ(best.value("fbid", std::string()), PLAYER) << best.dump();
    EXPECT_EQ(rowsOf(server, "SELECT CAST(metric AS INTEGER) FROM saves WHERE key = 'A1_L1' AND userId = 1"), score);
    EXPECT_TRUE(serverRecord(server.dataFile(), PLAYER, "UserLevel")) << "the first pass of level 1 names the player";

    // The share prompts: the first pass of the level, but no new high
    // score, since Ada's is higher.
    ASSERT_FALSE(seen.prompts.empty());
    EXPECT_EQ(seen.prompts.front().find("title")->text, "Level passed!");
    EXPECT_EQ(seen.prompts.front().find("description")->text, "You passed level 1 for the first time!");
    for (const auto& p : seen.prompts) EXPECT_NE(p.find("title")->text, "New high score!");
    EXPECT_TRUE(run.traced("[Quarklab] wall post levelFirstPassed: posted")) << "the share button posts through the SDK";

    // The friends' ranking on the result: Ada, the player, Bo.
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const Node* entry = seen.result->find("TopScoreEntry" + std::to_string(i));
        if (!entry) continue;
        for (const auto& n : seen.result->nodes)
            if (n.name == "name_txt" && n.shown && seen.result->inside(n, *entry)) names.push_back(n.text);
    }
    // Names up to TopScoreNameLength (16) stand whole: the rows have room.
    EXPECT_EQ(names, (std::vector<std::string>{"Ada Lovelace", "Player 1001", "Bo"}));
    std::vector<std::string> shownTexts = seen.result->textsInside(*seen.result->find("resultScreen"));
    EXPECT_NE(std::find(shownTexts.begin(), shownTexts.end(), "2nd"), shownTexts.end()) << "the player's rank";

    // Pictures of the share prompt and the result, for the eye.
    const auto pictures = session.run(seen.resultAt + 200, {}, {seen.promptTimes.front() + 50, seen.resultAt});
    const char* bin = std::getenv("DORVEL_BINARY_DIR");
    const fs::path shots = fs::path(bin ? bin : ".") / "tests" / "snapshots" / "online";
    fs::create_directories(shots);
    fs::copy_file(pictures.out / ("frame-" + std::to_string(seen.promptTimes.front() + 50) + ".png"), shots / "share_prompt.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(pictures.out / ("frame-" + std::to_string(seen.resultAt) + ".png"), shots / "result_ranking.png",
                  fs::copy_options::overwrite_existing);

    // The next start the same day: no friend-help dialog, nothing credited again.
    std::int64_t areaAt = -1;
    const RunResult again = nextStart(session, areaAt);
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.dump(areaAt + 2000).find("friendRequestScreen"), nullptr) << "once a day";
    EXPECT_EQ(rowsOf(server, "SELECT count(*) FROM friend_items WHERE fromAccount = '1001'"), 2);
    EXPECT_EQ(parsed(playerData(db, "0")).value("friendItemsCredited", 0), 1);
}

TEST_F(OnlinePath, AServerStoppedInTheLevelLosesNothingAndTheNextStartMergesThePlay) {
    LauncherSession session(dir / "session", {"--seed", "20261228"}, dir / "app");
    PathDriver path(session);
    Seen seen;
    auto stages = levelOnePath(session, path, seen, false);
    // The server comes up for every replay and goes as the level starts.
    session.beforeRun = [this] {
        server.stop();
        ASSERT_TRUE(startServer());
        seed();
        // No friends' first passes: no friend-help dialog on this path.
        ASSERT_TRUE(server.sql("DELETE FROM saves WHERE key = 'UserLevel'"));
    };
    session.watch = LauncherSession::Watch{LEVEL_STARTED, [this] { server.stop(); }};
    const DriveOutcome outcome = path.drive(stages);
    ASSERT_TRUE(outcome.done) << outcome.failure;
    const RunResult& run = outcome.last;
    ASSERT_EQ(run.exitCode, 0) << run.trace.substr(run.trace.size() > 4000 ? run.trace.size() - 4000 : 0);
    ASSERT_TRUE(seen.result);

    // The play is in the local row, and not on the server.
    const fs::path db = session.storage() / "DorvelCat.db";
    const Json localLevel = levelOne(parsed(playerData(db, "0")));
    const int score = localLevel.value("score", 0);
    ASSERT_GT(score, 0) << playerData(db, "0").value_or("(no row)");
    EXPECT_NE(levelOne(parsed(serverRecord(server.dataFile(), PLAYER, "0"))).value("score", 0), score);

    // The next start with the server back merges the play into the record.
    ASSERT_TRUE(startServer());
    std::int64_t areaAt = -1;
    const RunResult again = nextStart(session, areaAt);
    ASSERT_EQ(again.exitCode, 0) << again.trace.substr(again.trace.size() > 4000 ? again.trace.size() - 4000 : 0);
    const Json merged = levelOne(parsed(serverRecord(server.dataFile(), PLAYER, "0")));
    EXPECT_EQ(merged.value("score", 0), score) << serverRecord(server.dataFile(), PLAYER, "0").value_or("(no record)");
    EXPECT_EQ(merged.value("star", 0), localLevel.value("star", 0));
    EXPECT_EQ(levelOne(parsed(playerData(db, "0"))).value("score", 0), score) << "the local row keeps the play";
}

} // namespace
} // namespace wholepath
