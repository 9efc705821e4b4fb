// The two copies of the progress: the local row in a real DorvelCat.db
// through the local storage service, and the server record on the stand-in
// game server on loopback through the game-server SDK.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ProgressTestSupport.hpp"
#include "SDK2/PurchaseFixture.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

namespace {

using namespace progresstest;
using purchasetest::Platform;
using quarklab::PlayerLocalData;


// Order matters in these tests: seedLocal before startStorage, since the service opens that file;
// login before seedServer, since the record hangs on the account; both copies in place before
// load(), which decides between them.
class PlayerCopiesTest : public purchasetest::PurchaseFixture {
protected:
    // The player data holds a plain pointer to the SDK object, so it is released before the base
    // fixture takes its services down.
    void TearDown() override {
        data.reset();
        PurchaseFixture::TearDown();
    }
    // A local progress row written into the file before the service opens it.
    void seedLocal(const std::string& text) {
        storeFolder = root / "store";
        std::filesystem::create_directories(storeFolder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((storeFolder / "DorvelCat.db").c_str(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE IF NOT EXISTS PlayerData (userId int NOT NULL, key varchar(255), playerData blob NULL);"
            "INSERT INTO PlayerData VALUES (0, '0', " + quoteSql(text) + "), (0, 'inventory', '{}');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The server's progress copy of the player (after the login made the account).
    void seedServer(const std::string& text, const std::string& key = "0") {
        ASSERT_TRUE(server->sql("INSERT OR REPLACE INTO saves (userId, key, value, metric) SELECT id, " +
                                quoteSql(key) + ", " + quoteSql(text) + ", 0 FROM users WHERE socialId = '1001';"));
    }
    // Ordered by rowid, that is by insertion, so tests may rely on the progress row coming before
    // the inventory row.
    std::vector<std::vector<std::string>> localRows() {
        return query(databaseFile().string(), "SELECT key, playerData FROM PlayerData ORDER BY rowid");
    }
    std::string localProgress() {
        for (const auto& r : localRows())
            if (r[0] == "0") return r[1];
        // This text is not JSON. A caller that parses the result must be sure the row exists; a
        // caller that only searches it can poll from the start.
        return "<no row>";
    }
    // The server's record under the key: {value, metric}, or none.
    std::optional<std::pair<std::string, double>> serverRecord(const std::string& key) {
        const auto rows = query(server->dataFile(),
                                "SELECT s.value, s.metric FROM saves s JOIN users u ON u.id = s.userId WHERE "
                                "u.socialId = '1001' AND s.key = " + quoteSql(key));
        if (rows.empty()) return std::nullopt;
        return std::make_pair(rows[0][0], std::stod(rows[0][1]));
    }
    // The keys of the save requests in the order they were sent. A request counts as soon as it is
    // recorded, even if the server answers with an error, so waiting on this does not prove that a
    // record was stored.
    std::vector<std::string> savedKeys() const {
        std::vector<std::string> keys;
        for (const auto& s : sent)
            if (s.name == "UpdateGameData") keys.push_back(s.object.value("key", ""));
        return keys;
    }
    // The web player gets no local storage, which leaves the server record as its only lasting
    // copy.
    void makeData(const char* kind = "android") {
        data = std::make_unique<PlayerLocalData>(
            kind, PlayerLocalData::Services{platform == Platform::Web ? nullptr : storage, sdkObject.get(), dialogs,
                                            platform != Platform::Web});
    }
    // Storage and server answer later, so the loop has to run until the callback comes. The load
    // must end in state 3 even when a copy is missing, broken or could not be listed.
    void load() {
        bool loaded = false;
        data->notifyWhenAvailable([&](const Json&) { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        EXPECT_EQ(data->loadState(), 3);
    }
    // Area and level are ids counted from 1, while the JSON arrays count from 0: star(1, 3) is
    // ["areas"][0]["levels"][2]["star"].
    int star(int area, int level) { return data->getAreaData(area)->getLevelData(level)->star; }
    int score(int area, int level) { return data->getAreaData(area)->getLevelData(level)->score; }

    DefinitionsScope defs;
    std::unique_ptr<PlayerLocalData> data;
};

// Fresh progress opens only the first level of the first area. Without a social login neither a
// listing nor a save may go to the server.
TEST_F(PlayerCopiesTest, ANewDevicePlayerWithoutSocialLoginGetsBothRowsAndFreshProgress) {
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    makeData();
    load();
    // The row is written after the load has finished, so the test waits for its text before it
    // counts rows.
    ASSERT_TRUE(waitFor([&] { return localProgress().find("areas") != std::string::npos; }));
    const auto rows = localRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "inventory");
    EXPECT_EQ(rows[1][1], "{}");
    const Json saved = Json::parse(localProgress());
    EXPECT_EQ(saved["areas"].size(), 3u);
    EXPECT_EQ(saved["areas"][0]["levels"][0]["status"], 1);
    EXPECT_EQ(saved["areas"][0]["levels"][1]["status"], 0);
    EXPECT_EQ(saved["areas"][1]["status"], 0);
    EXPECT_EQ(sentCount("ListGameData") + sentCount("UpdateGameData"), 0u);

    // A second start reads the row back; a play is saved into it.
    data.reset();
    makeData();
    load();
    // Passing level 1 with two stars opens level 2, which is index 1 below. The row count stays at
    // two because a save replaces the row and does not add one.
    data->updateUserLevel({}, 1, 1, 0, 420, 2, 5);
    ASSERT_TRUE(waitFor([&] { return localProgress().find("420") != std::string::npos; }));
    EXPECT_EQ(Json::parse(localProgress())["areas"][0]["levels"][1]["status"], 1);
    EXPECT_EQ(localRows().size(), 2u);
}

// A device without storage must still reach a playable state: fresh progress with level 1 open,
// and local saves held because there is nowhere to put them.
TEST_F(PlayerCopiesTest, WithoutAWorkingDatabaseTheGameStillLoadsAndWritesNoRow) {
    startServer();
    makeSdk(Platform::Android);
    data = std::make_unique<PlayerLocalData>("android", PlayerLocalData::Services{nullptr, sdkObject.get(), dialogs, true});
    load();
    EXPECT_TRUE(data->localSavesHeld());
    EXPECT_EQ(data->getAreaData(1)->getLevelData(1)->status, 1);
}

// Neither copy is better in both fields: the local one has 2 stars and 900 points, the server one
// 1 star and 1200. The merge takes the higher value field by field, giving 2 and 1200, and a
// single progress save brings the server up to date.
TEST_F(PlayerCopiesTest, SameAccountCopiesMergeAndTheMergedRecordGoesToBothCopies) {
    Json local = record("1001", 3, 1, 100), remote = record("1001", 3, 1, 100);
    level(local, 1, 3)["star"] = 2;
    level(local, 1, 3)["score"] = 900;
    level(remote, 1, 3)["star"] = 1;
    level(remote, 1, 3)["score"] = 1200;
    seedLocal(local.dump());
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    ASSERT_TRUE(sdkObject->isFacebookAuthenticated());
    seedServer(remote.dump());
    makeData();
    load();
    EXPECT_EQ(star(1, 3), 2);
    EXPECT_EQ(score(1, 3), 1200);
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("0");
        return r && Json::parse(r->first)["areas"][0]["levels"][2]["score"] == 1200 &&
               Json::parse(r->first)["areas"][0]["levels"][2]["star"] == 2;
    }));
    ASSERT_TRUE(waitFor([&] { return Json::parse(localProgress())["areas"][0]["levels"][2]["star"] == 2; }));
    EXPECT_EQ(Json::parse(localProgress())["areas"][0]["levels"][2]["score"], 1200);
    EXPECT_EQ(savedKeys(), std::vector<std::string>{"0"});
}

// Another account's local copy, and one saved before any social login (on a
// shared device, someone else's offline play), give way to the account's
// server copy: taken whole, written to the local row, never sent back.
TEST_F(PlayerCopiesTest, ALocalCopyOfAnotherOrNoAccountGivesWayToTheServerCopyWithoutASave) {
    for (const char* localId : {"2002", ""}) {
        SCOPED_TRACE(std::string("local facebookID \"") + localId + "\"");
        seedLocal(record(localId, 1, 3, 999).dump());
        startServer();
        startStorage();
        makeSdk(Platform::Android);
        login();
        const std::string remote = record("1001", 3, 1, 100).dump();
        seedServer(remote);
        makeData();
        load();
        // The local copy had 3 stars and 999 points, so a merge would show here as a higher value.
        EXPECT_EQ(star(1, 1), 1);
        EXPECT_EQ(score(1, 5), 100);
        EXPECT_EQ(star(2, 5), 1);
        EXPECT_EQ(data->facebookID, "1001");
        // Compared as text, not by members: the server copy has to reach the row unchanged. The
        // time run afterwards gives an unwanted save the chance to appear.
        ASSERT_TRUE(waitFor([&] { return localProgress() == remote; }));
        runFor(200);
        EXPECT_TRUE(savedKeys().empty());
        EXPECT_EQ(serverRecord("0")->first, remote);
        // The second account needs an empty store and a new server, so the fixture is taken down
        // and set up by hand. The player data goes first, as in TearDown.
        data.reset();
        PurchaseFixture::TearDown();
        PurchaseFixture::SetUp();
    }
}

// A record a newer version saved keeps what this one does not know, in
// the row, through a play.
TEST_F(PlayerCopiesTest, ANewerVersionsRecordKeepsItsUnknownMembersThroughAPlay) {
    // An unknown member is placed at each depth: in the record, in an area and in a level. The
    // play then changes the very level that carries "hint", so rewriting a level must not drop
    // what it does not understand.
    Json newer = record("", 2, 1, 100);
    newer["season"] = Json{{"id", 4}};
    newer["areas"][1]["theme"] = "ice";
    level(newer, 1, 1)["hint"] = "swap";
    seedLocal(newer.dump());
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    makeData();
    load();
    data->updateUserLevel({}, 1, 1, 0, 4200, 3, 5);
    ASSERT_TRUE(waitFor([&] { return localProgress().find("4200") != std::string::npos; }));
    const Json saved = Json::parse(localProgress());
    EXPECT_EQ(saved["season"], newer["season"]);
    EXPECT_EQ(saved["areas"][1]["theme"], "ice");
    EXPECT_EQ(saved["areas"][0]["levels"][0]["hint"], "swap");
    EXPECT_EQ(saved["areas"][0]["levels"][0]["star"], 3);
}

// The listing succeeds and shows no record. That is a known absence, unlike a failed listing, so
// server saves are not held and the next play may create the record.
TEST_F(PlayerCopiesTest, WithoutAServerCopyADeviceKeepsItsLocalCopy) {
    const std::string local = record("1001", 3, 2, 640).dump();
    seedLocal(local);
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    makeData();
    load();
    EXPECT_EQ(star(2, 7), 2);
    EXPECT_EQ(score(2, 7), 640);
    EXPECT_FALSE(data->serverSavesHeld());
    runFor(200);
    EXPECT_EQ(localProgress(), local);
    // The next change reaches the server.
    data->updateUserLevel({}, 2, 7, 0, 700, 3, 1);
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("0");
        return r && Json::parse(r->first)["areas"][1]["levels"][6]["star"] == 3;
    }));
}

// When the listing fails, the game cannot know whether a better server copy exists. Progress saves
// to the server are held while the local row goes on being written, and the server keeps its 9000
// points.
TEST_F(PlayerCopiesTest, AFailedListingKeepsTheLocalCopyAndSendsNoProgressToTheServer) {
    seedLocal(record("1001", 3, 2, 500).dump());
    startServer(R"({"rules":[{"match":"ListGameData","action":"error"}]})");
    startStorage();
    makeSdk(Platform::Android);
    login();
    const std::string remote = record("1001", 3, 3, 9000).dump();
    seedServer(remote);
    makeData();
    load();
    EXPECT_TRUE(data->serverSavesHeld());
    EXPECT_EQ(star(1, 1), 2);
    data->updateUserLevel({}, 1, 1, 0, 800, 3, 5);
    ASSERT_TRUE(waitFor([&] { return Json::parse(localProgress())["areas"][0]["levels"][0]["score"] == 800; }));
    runFor(200);
    // Only the progress key is ruled out; the play may still send its other records.
    for (const auto& key : savedKeys()) EXPECT_NE(key, "0");
    EXPECT_EQ(serverRecord("0")->first, remote);  // untouched
}

// The web player has no local copy to fall back on, so it plays on fresh progress after the failed
// listing. Neither the play nor an explicit save may put that over the 9000 points on the server.
TEST_F(PlayerCopiesTest, AFailedListingOnTheWebNeverReplacesTheServerCopyWithFreshProgress) {
    startServer(R"({"rules":[{"match":"ListGameData","action":"error","times":1}]})");
    makeSdk(Platform::Web);
    login();
    const std::string remote = record("1001", 3, 3, 9000).dump();
    seedServer(remote);
    makeData("facebook");
    load();
    EXPECT_TRUE(data->serverSavesHeld());
    data->updateUserLevel({}, 1, 1, 0, 800, 3, 5);
    data->savePlayerData();
    runFor(300);
    for (const auto& key : savedKeys()) EXPECT_NE(key, "0");
    EXPECT_EQ(serverRecord("0")->first, remote);
    // A later load that lists the copy plays on it.
    data->resetState();
    load();
    EXPECT_FALSE(data->serverSavesHeld());
    EXPECT_EQ(score(1, 1), 9000);
}

// The copies are broken in different ways: the local text is cut off and does not parse, the
// server text parses but its "areas" is not an array. The waits below search the raw text, because
// parsing the cut-off row would throw while it is still there.
TEST_F(PlayerCopiesTest, BothCopiesCorruptStartFreshAndRepairBoth) {
    seedLocal("{\"areas\": [1, 2");
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    seedServer("{\"areas\":\"none\"}");
    makeData();
    load();
    EXPECT_EQ(data->getTotalStars(), 0);
    EXPECT_EQ(data->getAreaData(1)->getLevelData(1)->status, 1);
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("0");
        return r && r->first.find("\"areas\":[{") != std::string::npos;
    }));
    ASSERT_TRUE(waitFor([&] { return localProgress().find("\"areas\":[{") != std::string::npos; }));
}

TEST_F(PlayerCopiesTest, APlayWritesTheFriendsRecordsAndTheProgressInOrder) {
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    makeData();
    load();
    ASSERT_TRUE(waitFor([&] { return serverRecord("0").has_value(); }));  // fresh progress saved
    // The save made by the load is dropped from the list, so the keys below belong to the plays
    // alone.
    sent.clear();
    data->updateUserLevel({}, 1, 1, 0, 300, 1, 7);
    data->updateUserLevel({}, 1, 1, 0, 900, 3, 2);  // replay: better, level 2 already open
    data->updateUserLevel({}, 1, 1, 0, 100, 0, 0);  // worse: progress only
    ASSERT_TRUE(waitFor([&] { return savedKeys().size() == 6; }));
    // The first play opens a level and sends all three records. The replay beats the score but
    // opens nothing, so "UserLevel" is left out. The worse play sends only the progress: 3 + 2 + 1
    // = 6.
    EXPECT_EQ(savedKeys(), (std::vector<std::string>{"UserLevel", "A1_L1", "0", "A1_L1", "0", "0"}));
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("0");
        return r && Json::parse(r->first)["areas"][0]["levels"][0]["score"] == 900;
    }));
    const auto userLevel = serverRecord("UserLevel");
    ASSERT_TRUE(userLevel);
    EXPECT_EQ(userLevel->second, 1);  // the area id
    const Json ul = Json::parse(userLevel->first);
    EXPECT_EQ(ul["areaId"], 1);
    EXPECT_EQ(ul["levelId"], 1);
    EXPECT_EQ(ul["stars"], 1);
    EXPECT_TRUE(ul["time"].is_number());
    const auto best = serverRecord("A1_L1");
    ASSERT_TRUE(best);
    // For a level record the metric is the score, 900, where "UserLevel" carries the area id.
    EXPECT_EQ(best->second, 900);
    const Json b = Json::parse(best->first);
    EXPECT_EQ(b["fbid"], "1001");
    EXPECT_EQ(b["stars"], 3);
    EXPECT_EQ(b["moves"], 2);
    // The last play had no stars and 100 points; the best result must survive it.
    EXPECT_EQ(Json::parse(localProgress())["areas"][0]["levels"][0]["star"], 3);
}

// The load saves fresh progress once and the loop five more times, hence six saves.
TEST_F(PlayerCopiesTest, SavesIssuedBackToBackLandInTheOrderIssued) {
    startServer();
    startStorage();
    makeSdk(Platform::Android);
    login();
    makeData();
    load();
    for (int bonus = 1; bonus <= 5; ++bonus) {
        data->getAreaData(1)->getLevelData(1)->bonus = bonus;
        data->savePlayerData();
    }
    ASSERT_TRUE(waitFor([&] { return savedKeys().size() >= 6; }));
    ASSERT_TRUE(waitFor([&] {
        const auto r = serverRecord("0");
        return r && Json::parse(r->first)["areas"][0]["levels"][0]["bonus"] == 5;
    }));
    // An earlier save arriving late would put a lower bonus back. The extra time lets that happen
    // before the value is checked again.
    runFor(300);
    EXPECT_EQ(Json::parse(serverRecord("0")->first)["areas"][0]["levels"][0]["bonus"], 5);
    EXPECT_EQ(Json::parse(localProgress())["areas"][0]["levels"][0]["bonus"], 5);
}

// The listing works and only saving fails, so the popups come from the saves. Two saves must give
// at least two popups, with the prompt taken from the configuration.
TEST_F(PlayerCopiesTest, AFailedServerSaveShowsTheDisconnectedPopup) {
    quarklab::References::configInfo = Json{{"MobileDisconnected", "You have been disconnected."}};
    startServer(R"({"rules":[{"match":"UpdateGameData","action":"error"}]})");
    startStorage();
    makeSdk(Platform::Android);
    login();
    seedServer(record("1001").dump());
    makeData();
    load();
    data->savePlayerData();
    data->savePlayerData();
    ASSERT_TRUE(waitFor([&] { return dialogs->popups.size() >= 2; }));
    EXPECT_EQ(dialogs->popups[0].title, "Error");
    EXPECT_EQ(dialogs->popups[0].prompt, "You have been disconnected.");
    EXPECT_EQ(dialogs->popups[0].modality, 2u);
    EXPECT_EQ(dialogs->popups[0].type, 1u);
}

TEST_F(PlayerCopiesTest, ANewWebPlayerStartsFreshAndSavesItToTheServer) {
    startServer();
    makeSdk(Platform::Web);
    login();
    makeData("facebook");
    load();
    EXPECT_FALSE(data->serverSavesHeld());
    ASSERT_TRUE(waitFor([&] { return serverRecord("0").has_value(); }));
    EXPECT_EQ(Json::parse(serverRecord("0")->first)["facebookID"], "1001");
    // The next start reads the server copy.
    data->updateUserLevel({}, 1, 1, 0, 250, 2, 1);
    // The play has to be stored before the state is reset, since the web player can get it back
    // only from the server.
    ASSERT_TRUE(waitFor([&] { return Json::parse(serverRecord("0")->first)["areas"][0]["levels"][0]["star"] == 2; }));
    data->resetState();
    load();
    EXPECT_EQ(star(1, 1), 2);
}

} // namespace
