// The progress record without any service: reading odd records, the merge
// table, the level and area objects, and the reads and rules of the player
// data on fresh progress (a web run without a server).

#include <gtest/gtest.h>

#include <stdexcept>

#include "ProgressTestSupport.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"
#include "subApplications/quarklab/player/ProgressRecord.hpp"

namespace {

using namespace progresstest;
using quarklab::PlayerAreaLevelObject;
using quarklab::PlayerAreaObject;
using quarklab::PlayerLocalData;
using quarklab::Progress;
namespace PR = quarklab::ProgressRecord;

// googletest builds a new fixture for each test, so the definitions are installed before the test
// body runs and cleared after it. Reading, merging and fresh progress are all handed that same
// global area list.
class ProgressRecordTest : public ::testing::Test {
protected:
    DefinitionsScope defs;
    // Keeps just the progress of the read result. An empty optional means the text was unreadable,
    // so tests assert it before dereferencing.
    std::optional<Progress> read(const std::string& text) { return PR::read(text, quarklab::References::gameInfo.areas).progress; }
};

TEST_F(ProgressRecordTest, FreshProgressOpensOnlyTheFirstLevelAndReadsBackTheSame) {
    const Progress fresh = PR::fresh(quarklab::References::gameInfo.areas);
    ASSERT_EQ(fresh.areas.size(), 3u);
    for (const auto& a : fresh.areas) {
        EXPECT_EQ(a->status, a->area_id == 1 ? 1 : 0);
        ASSERT_EQ(a->levels.size(), 12u);
        for (const auto& l : a->levels) {
            EXPECT_EQ(l->status, a->area_id == 1 && l->level == 1 ? 1 : 0);
            EXPECT_EQ(l->area_id, a->area_id);
        }
    }
    EXPECT_EQ(fresh.lives, 5);
    EXPECT_EQ(fresh.facebookID, "");
    // The lives in the text come from the second argument, not from the progress: a later test
    // reads a record with 5 lives, writes it with 4 and finds 4.
    const std::string text = PR::write(fresh, 5);
    auto back = read(text);
    ASSERT_TRUE(back);
    // Compares the texts rather than the values, so a member dropped or written differently on the
    // second pass would show up here.
    EXPECT_EQ(PR::write(*back, 5), text);
    const Json j = Json::parse(text);
    EXPECT_EQ(j["friendRequestDate"], 0);
    // A level without a pet still carries the member, written as null rather than left out.
    EXPECT_TRUE(j["areas"][0]["levels"][0]["friendPetClassId"].is_null());
    EXPECT_EQ(j["areas"][0]["totStar"], 0);
}

TEST_F(ProgressRecordTest, OddValuesReadLeniently) {
    Json r = record("77", 2, 1, 100);
    level(r, 1, 1)["star"] = "3";           // number as text
    level(r, 1, 2)["score"] = "1500 pts";   // leading integer
    level(r, 1, 3)["star"] = 9;             // out of range
    level(r, 1, 4)["score"] = -40;          // negative
    level(r, 1, 5)["status"] = 7;           // any non-zero: open
    level(r, 1, 6).erase("bonus");          // absent: 0
    level(r, 1, 7)["star"] = 2.9;           // fraction dropped
    level(r, 1, 8)["score"] = 1e300;        // huge
    level(r, 1, 9)["score"] = nullptr;
    // Index 1 is area 2. Its id is a text here and must still come out as the number 2.
    r["areas"][1]["area_id"] = "2";
    r["facebookID"] = 77;                   // a number id
    r["lives"] = 0;
    r["gameLives"] = 3;
    r["friendRequestDate"] = "1700000000000";
    auto p = read(r.dump());
    ASSERT_TRUE(p);
    const auto& a1 = p->areas[0];
    EXPECT_EQ(a1->getLevelData(1)->star, 3);
    EXPECT_EQ(a1->getLevelData(2)->score, 1500);
    // A star count above the range is cut to the top of it, so 9 becomes 3 and the level is not
    // thrown away.
    EXPECT_EQ(a1->getLevelData(3)->star, 3);
    EXPECT_EQ(a1->getLevelData(4)->score, 0);
    // Status is reduced to 0 or 1 on reading, so 7 does not survive as 7.
    EXPECT_EQ(a1->getLevelData(5)->status, 1);
    EXPECT_EQ(a1->getLevelData(6)->bonus, 0);
    EXPECT_EQ(a1->getLevelData(7)->star, 2);
    // 1e300 does not fit an int, and converting it directly would be undefined in C++. The reader
    // must limit it first, which gives INT_MAX.
    EXPECT_EQ(a1->getLevelData(8)->score, INT_MAX);
    EXPECT_EQ(a1->getLevelData(9)->score, 0);
    EXPECT_EQ(p->areas[1]->area_id, 2);
    EXPECT_EQ(p->facebookID, "77");
    // With lives at 0 the value is taken from gameLives, here 3.
    EXPECT_EQ(p->lives, 3);
    // This value is far above the 32-bit range, so the date needs a 64-bit integer all the way
    // from the text to the field.
    EXPECT_EQ(p->friendRequestDate, 1700000000000);
}

TEST_F(ProgressRecordTest, ARecordWrittenAsAJsonTextIsReadThrough) {
    // Wrapping the dumped record in a Json string and dumping again gives a quoted, escaped text.
    // The reader has to parse once to get the inner text and a second time to get the record.
    const Json twice = Json(record("5").dump());
    auto p = read(twice.dump());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->areas.size(), 3u);
}

TEST_F(ProgressRecordTest, BrokenAreaEntriesAreRepairedFromTheDefinitionsOrDropped) {
    Json r = record("", 3, 2, 100);
    r["areas"][1] = Json{{"area_id", 2}, {"status", 1}, {"levels", "lost"}};  // known id, unreadable levels
    r["areas"][2] = 42;                                                      // nothing to go on
    level(r, 1, 4) = "garbage";                                              // one bad level
    auto p = read(r.dump());
    ASSERT_TRUE(p);
    // Of three entries two remain: area 1 as read and area 2 rebuilt. The bare 42 has no area id
    // by which a definition could be found, so it is dropped.
    ASSERT_EQ(p->areas.size(), 2u);
    EXPECT_EQ(p->areas[0]->levels.size(), 11u);
    // Level 4 was dropped, so level 5 now sits at index 3. The lookup has to go by level number,
    // not by position.
    EXPECT_EQ(p->areas[0]->getLevelData(5)->star, 2);
    EXPECT_EQ(p->areas[1]->area_id, 2);
    EXPECT_EQ(p->areas[1]->status, 1);
    // The levels were the text "lost", so all twelve come from the definition of area 2, while the
    // status 1 of the broken entry is kept.
    EXPECT_EQ(p->areas[1]->levels.size(), 12u);
}

TEST_F(ProgressRecordTest, UnreadableRecords) {
    // Valid JSON is not enough: a record in which no area survives counts as unreadable too. Id
    // 99, for instance, has no definition to rebuild it from, and "not json" is a JSON string
    // whose content does not parse.
    for (const std::string text : {"", "{", "null", "[]", "\"not json\"", "{\"areas\":3}", "{\"totalStars\":3}",
                                   "{\"areas\":[]}", "{\"areas\":[1,2,\"x\"]}", "{\"areas\":[{\"area_id\":99}]}",
                                   "{\"areas\":[{\"levels\":[]}]} trailing"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
    }
}

// ---- merge table ----

struct MergeCase {
    const char* name;
    // Both copies are raw texts, not Json values, so that a case can also hold input that does not
    // parse.
    std::string local, server;
    const char* outcome;
    // Whether the merge asks for its result to be written back. In this table that is so for
    // "merged" and "local", and not for "server" or "fresh".
    bool save;
    // Checked on the chosen text (read back), when not fresh.
    std::function<void(const Progress&)> check;
};

TEST_F(ProgressRecordTest, MergeTable) {
    Json sameL = record("1001"), sameS = record("1001");
    // Each copy is better in one value of level 3: local has 2 stars with 900, server 1 star with
    // 1200. The merge must pick them separately and give 2 stars with 1200, a pair neither copy
    // had.
    level(sameL, 1, 3)["star"] = 2;
    level(sameL, 1, 3)["score"] = 900;
    level(sameS, 1, 3)["star"] = 1;
    level(sameS, 1, 3)["score"] = 1200;
    level(sameL, 2, 5)["status"] = 1;
    level(sameS, 2, 5)["status"] = 0;
    // The local bonus is the larger one on purpose: a merge that took the maximum would give 4,
    // while the server copy gives 1.
    level(sameL, 1, 1)["bonus"] = 4;  // bonus comes from the server copy
    level(sameS, 1, 1)["bonus"] = 1;
    sameL["friendRequestDate"] = 2000;
    sameS["friendRequestDate"] = 1000;
    sameL["lives"] = 1;
    sameS["lives"] = 4;
    // Area 3 is open locally and closed on the server. The open state wins, so a merge does not
    // lock an area again.
    sameS["areas"][2]["status"] = 0;
    sameS["areas"][2]["purchaseToUnlock"] = 1;

    // The guest copy has the better results, 3 stars and 500 against 1 and 100, so any mixing of
    // the two copies would show in the checks.
    Json guestL = record("", 3, 3, 500), ownerS = record("1001", 3, 1, 100);
    Json otherL = record("2002", 3, 3, 500);

    Json shortS = record("1001", 1, 1, 100);  // the server copy lacks areas 2 and 3
    Json longL = record("1001", 3, 2, 300);
    // A thirteenth level that the server's area 1 does not have. The merge follows the server's
    // list, so it must vanish even though area 1 itself is merged.
    longL["areas"][0]["levels"].push_back(Json{{"level", 13}, {"star", 3}, {"score", 10}, {"status", 1}, {"area_id", 1}});

    Json textS = record("1001");
    level(textS, 1, 2)["star"] = "3";
    level(textS, 1, 2)["score"] = "5000";

    const std::vector<MergeCase> cases = {
        {"same id: the better of each", sameL.dump(), sameS.dump(), "merged", true,
         [](const Progress& p) {
             const auto l3 = p.areas[0]->getLevelData(3);
             EXPECT_EQ(l3->star, 2);
             EXPECT_EQ(l3->score, 1200);
             EXPECT_EQ(p.areas[1]->getLevelData(5)->status, 1);
             EXPECT_EQ(p.areas[0]->getLevelData(1)->bonus, 1);
             EXPECT_EQ(p.friendRequestDate, 2000);
             EXPECT_EQ(p.lives, 4);
             EXPECT_EQ(p.areas[2]->status, 1);
             EXPECT_EQ(p.areas[2]->purchaseToUnlock, 1);
         }},
        {"a copy saved before any social login gives way to the account's, unsaved", guestL.dump(), ownerS.dump(),
         "server", false,
         [](const Progress& p) {
             EXPECT_EQ(p.facebookID, "1001");
             EXPECT_EQ(p.areas[0]->getLevelData(4)->star, 1);
             EXPECT_EQ(p.areas[0]->getLevelData(4)->score, 100);
         }},
        {"another account's copy: the server copy whole", otherL.dump(), ownerS.dump(), "server", false,
         [](const Progress& p) {
             EXPECT_EQ(p.facebookID, "1001");
             EXPECT_EQ(p.areas[0]->getLevelData(4)->star, 1);
         }},
        {"two copies without an id are one player's", guestL.dump(), record("", 3, 1, 900).dump(), "merged", true,
         [](const Progress& p) {
             EXPECT_EQ(p.facebookID, "");
             EXPECT_EQ(p.areas[0]->getLevelData(4)->star, 3);
             EXPECT_EQ(p.areas[0]->getLevelData(4)->score, 900);
         }},
        {"areas and levels only the local copy has are dropped", longL.dump(), shortS.dump(), "merged", true,
         [](const Progress& p) {
             // The assertion leaves just this lambda when it fails, which is enough to keep the
             // index accesses below from reading an absent area.
             ASSERT_EQ(p.areas.size(), 1u);
             EXPECT_EQ(p.areas[0]->levels.size(), 12u);
             EXPECT_EQ(p.areas[0]->getLevelData(13), nullptr);
             EXPECT_EQ(p.areas[0]->getLevelData(1)->star, 2);
             EXPECT_EQ(p.areas[0]->getLevelData(1)->score, 300);
         }},
        {"numbers as text on the server", record("1001").dump(), textS.dump(), "merged", true,
         [](const Progress& p) {
             // The texts "3" and "5000" have to be turned into numbers before they are compared
             // with the local 1 and 100.
             EXPECT_EQ(p.areas[0]->getLevelData(2)->star, 3);
             EXPECT_EQ(p.areas[0]->getLevelData(2)->score, 5000);
         }},
        {"corrupt local: the server copy", "{\"areas\":", ownerS.dump(), "server", false,
         [](const Progress& p) { EXPECT_EQ(p.areas[0]->getLevelData(1)->star, 1); }},
        {"corrupt server: the local copy, saved to repair it", guestL.dump(), "<html>503</html>", "local", true,
         [](const Progress& p) { EXPECT_EQ(p.areas[0]->getLevelData(1)->star, 3); }},
        {"server copy without areas: the local copy", guestL.dump(), "{\"lives\":3}", "local", true, nullptr},
        {"both corrupt: fresh progress", "x", "{\"areas\":{}}", "fresh", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = PR::merge(c.local, c.server, quarklab::References::gameInfo.areas);
        EXPECT_EQ(m.outcome, c.outcome);
        EXPECT_EQ(m.save, c.save);
        // With neither copy usable the merge returns an empty text instead of a written fresh
        // record. There is nothing to read back, so the remaining checks are skipped.
        if (std::string(c.outcome) == "fresh") {
            EXPECT_EQ(m.text, "");
            continue;
        }
        // A plain text comparison: when the server copy wins whole it is passed on as it came, not
        // parsed and written anew.
        if (std::string(c.outcome) == "server") EXPECT_EQ(m.text, c.server);  // unchanged
        auto p = read(m.text);
        ASSERT_TRUE(p);
        // Cases given nullptr have an empty std::function, and calling that would throw.
        if (c.check) c.check(*p);
    }
}

// Friends' items credited on either copy stay credited after a merge.
TEST_F(ProgressRecordTest, TheCreditedFriendsItemsSurviveAMerge) {
    Progress local = PR::fresh(quarklab::References::gameInfo.areas);
    Progress server = PR::fresh(quarklab::References::gameInfo.areas);
    local.friendItemsCredited = 4;
    server.friendItemsCredited = 2;
    // Runs the merge in both directions. 4 and 2 must give 4 each time, so the result is neither
    // the sum 6 nor simply the server's value. Both copies have an empty social id and so count as
    // one player's.
    for (const auto& [l, s] : {std::pair{local, server}, std::pair{server, local}}) {
        const auto m = PR::merge(PR::write(l, 5), PR::write(s, 5), quarklab::References::gameInfo.areas);
        auto p = read(m.text);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->friendItemsCredited, 4);
    }
    auto odd = PR::toJson(local, 5);
    odd["friendItemsCredited"] = -3;
    EXPECT_EQ(read(odd.dump())->friendItemsCredited, 0) << "never below zero";
}

// A record a newer version wrote keeps what this one does not know, on the
// record, an area and a level, through a change and a merge.
TEST_F(ProgressRecordTest, MembersOfANewerVersionSurviveASaveAndAMerge) {
    Json newer = record("1001", 2);
    newer["season"] = Json{{"id", 4}, {"ends", 1900000000000}};
    newer["areas"][1]["theme"] = "ice";
    level(newer, 1, 2)["hint"] = Json::array({1, 2});
    level(newer, 1, 2)["star"] = 1;
    auto p = read(newer.dump());
    ASSERT_TRUE(p);
    // Changes a known member on the very level that carries the unknown "hint", so that saving has
    // to combine the new star with the kept member.
    p->areas[0]->getLevelData(2)->setStar(3);
    const Json saved = PR::toJson(*p, 4);
    EXPECT_EQ(saved["season"], newer["season"]);
    EXPECT_EQ(saved["areas"][1]["theme"], "ice");
    EXPECT_EQ(saved["areas"][0]["levels"][1]["hint"], newer["areas"][0]["levels"][1]["hint"]);
    EXPECT_EQ(saved["areas"][0]["levels"][1]["star"], 3) << "a known member has its current value";
    EXPECT_EQ(saved["lives"], 4);
    EXPECT_FALSE(saved["areas"][0]["levels"][0].contains("hint")) << "kept on its own level only";
    // Read back again: nothing is lost on a second round.
    EXPECT_EQ(PR::toJson(*read(saved.dump()), 4), saved);

    // The merge starts from the server copy, with its members.
    Json local = newer;
    // The local copy now lacks "season" and has another "hint". Finding the server's values in the
    // result shows that the unknown members are not taken from the local side.
    local.erase("season");
    level(local, 1, 2)["hint"] = "local";
    const auto m = PR::merge(local.dump(), newer.dump(), quarklab::References::gameInfo.areas);
    const Json merged = Json::parse(m.text);
    EXPECT_EQ(merged["season"], newer["season"]);
    EXPECT_EQ(merged["areas"][0]["levels"][1]["hint"], newer["areas"][0]["levels"][1]["hint"]);
    EXPECT_EQ(merged["areas"][1]["theme"], "ice");
}

// ---- level and area objects ----

TEST(PlayerAreaObjects, StarsAndScoresNeverGoDown) {
    // The first three arguments are the level number, its stars and its status, and the last is
    // the score. The level starts with 2 stars and 900 points.
    PlayerAreaLevelObject l(3, 2, 1, 0, 1, 900);
    // The setters return whether the value rose. An equal value counts as no change, so setting 2
    // stars on 2 gives false as well.
    EXPECT_FALSE(l.setStar(1));
    EXPECT_FALSE(l.setStar(2));
    EXPECT_TRUE(l.setStar(3));
    EXPECT_FALSE(l.setScore(900));
    EXPECT_TRUE(l.setScoreAndStar(1000, 0));  // score rose, star kept
    EXPECT_EQ(l.star, 3);
    EXPECT_EQ(l.score, 1000);
    EXPECT_FALSE(l.setScoreAndStar(10, 1));

    PlayerAreaObject a(1);
    a.setLevels({std::make_shared<PlayerAreaLevelObject>(1, 1, 1), std::make_shared<PlayerAreaLevelObject>(2, 0, 1)});
    // Adds up the levels on each call, here 1 + 0, while the star field still holds its old value.
    EXPECT_EQ(a.totStar(), 1);
    EXPECT_EQ(a.star, 0);  // stored sum, only setStar recomputes
    EXPECT_FALSE(a.playedAllLevel());
    // Raises level 2 to two stars and then refreshes the stored sum: 1 + 2 = 3.
    a.setStar(2, 2);
    EXPECT_EQ(a.star, 3);
    EXPECT_TRUE(a.playedAllLevel());
    // Both levels still have stars, so this shows that a closed level alone makes the area count
    // as not fully played.
    a.levels[1]->status = 0;
    EXPECT_FALSE(a.playedAllLevel());
    EXPECT_EQ(a.getLevelData(7), nullptr);

    PlayerAreaObject b(4, 0, 1, 5, 1);
    // A zero, also one written as text, leaves the current value in place, while the non-zero star
    // count 2 is taken over. A partial or empty entry therefore cannot wipe the id or close the
    // area.
    b.rePopulate(Json{{"area_id", 0}, {"purchaseToUnlock", 0}, {"star", 2}, {"status", "0"}});
    EXPECT_EQ(b.area_id, 4);
    EXPECT_EQ(b.purchaseToUnlock, 1);
    EXPECT_EQ(b.star, 2);
    EXPECT_EQ(b.status, 1);
}

// ---- the player data on fresh progress (web, no server) ----

class PlayerRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        quarklab::DataModel::reset();
        // Without any service the load finishes during SetUp, so the tests can use the data at
        // once. The definitions are already there, because fixture members are constructed before
        // SetUp runs.
        data = std::make_unique<PlayerLocalData>("facebook", PlayerLocalData::Services{nullptr, nullptr, nullptr, false});
        data->notifyWhenAvailable([this](const Json&) { ++loaded; });
    }
    void TearDown() override { quarklab::DataModel::reset(); }
    // Every level of the area starred.
    void starArea(int area, int stars) {
        for (int l = 1; l <= 12; ++l) data->updateUserLevel({}, area, l, 0, 100 * l, stars, 3);
    }
    // Declared before the player data on purpose of order: members are destroyed in reverse, so
    // the data is gone before the definitions are cleared.
    DefinitionsScope defs;
    std::unique_ptr<PlayerLocalData> data;
    int loaded = 0;
};

TEST_F(PlayerRulesTest, CallbacksRunOnceLoadedLastQueuedFirstAndAtOnceLater) {
    EXPECT_EQ(data->loadState(), 3);
    EXPECT_EQ(loaded, 1);
    std::vector<int> order;
    PlayerLocalData queued("facebook", PlayerLocalData::Services{nullptr, nullptr, nullptr, false});
    std::function<void()> finish;
    // The first inventory function receives the callback that ends the load. Storing it instead of
    // calling it holds the data in state 2, which lets callbacks queue up until finish() is
    // called.
    queued.setInventory({[&](std::function<void()> done) { finish = done; }, {}, {}, {}, {}, {}});
    queued.notifyWhenAvailable([&](const Json& list) {
        EXPECT_TRUE(list.is_array() && list.empty());
        order.push_back(1);
    });
    queued.notifyWhenAvailable([&](const Json&) { order.push_back(2); });
    EXPECT_EQ(queued.loadState(), 2);
    ASSERT_TRUE(finish);
    finish();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    int tries = 0;
    queued.notifyWhenAvailable([&](const Json&) {
        // After the load a callback runs at once. If it throws, it is run a second time, so tries
        // ends at 2 and the first exception does not reach the caller.
        if (++tries == 1) throw std::runtime_error("no area screen yet");
    });
    EXPECT_EQ(tries, 2);
    // This one throws on the second attempt too, and that exception does reach the caller.
    EXPECT_THROW(queued.notifyWhenAvailable([](const Json&) { throw std::runtime_error("again"); }),
                 std::runtime_error);
}

TEST_F(PlayerRulesTest, APassOpensTheNextLevelAndAddsALifeUpToTheMaximum) {
    EXPECT_EQ(data->getAreaData(1)->getLevelData(2)->status, 0);
    Json answer;
    // The score 250, the star count 1 and the closing 2 come back in the answer or the level data:
    // the last argument is returned as myRank.
    data->updateUserLevel([&](const Json& a) { answer = a; }, 1, 1, 0, 250, 1, 4, 2);
    EXPECT_EQ(data->getAreaData(1)->getLevelData(2)->status, 1);
    EXPECT_EQ(answer["result"]["myRank"], 2);
    EXPECT_EQ(answer["result"]["friendResult"][0]["best_score"], 250);
    EXPECT_EQ(data->livesCopy(), 5);  // capped at the maximum

    int lives = 2;
    // The third function reads the lives and the fourth adds one. From here on the count lives in
    // this local variable, and getString writes the value read from it.
    data->setInventory({{}, {}, [&] { return lives; }, [&] { lives = std::min(lives + 1, 5); }, {}, {}});
    data->updateUserLevel({}, 1, 2, 0, 300, 2, 1);
    EXPECT_EQ(lives, 3);
    data->updateUserLevel({}, 1, 2, 0, 100, 0, 1);  // lost: no life, nothing opens
    EXPECT_EQ(lives, 3);
    // The lost round scored 100, which does not replace the better 300.
    EXPECT_EQ(data->getAreaData(1)->getLevelData(2)->score, 300);
    EXPECT_EQ(Json::parse(data->getString())["lives"], 3);
    data->updateUserLevel({}, 1, 12, 0, 300, 3, 1);  // the last level: no life
    EXPECT_EQ(lives, 3);
    // An unknown level is traced, not a crash.
    data->updateUserLevel([&](const Json& a) { answer = a; }, 9, 1, 0, 300, 3, 1);
    // Area 9 does not exist, yet the callback still gets an answer of the usual shape, with 0 as
    // best score.
    EXPECT_EQ(answer["result"]["friendResult"][0]["best_score"], 0);
}

TEST_F(PlayerRulesTest, StarsReadsAndTheCurrentLevelsBonus) {
    data->updateUserLevel({}, 1, 1, 0, 250, 3, 4);
    data->updateUserLevel({}, 1, 2, 0, 250, 2, 4);
    data->updateUserLevel({}, 1, 1, 0, 900, 1, 4);  // fewer stars, better score
    // Level 1 keeps its 3 stars although the last round earned 1, and level 2 has 2, so the total
    // is 5.
    EXPECT_EQ(data->getTotalStars(), 5);
    EXPECT_EQ(data->getAreaData(1)->totStar(), 5);
    EXPECT_EQ(data->getAreaData(1)->getLevelData(1)->score, 900);
    EXPECT_EQ(data->getAreaLevelData(1).size(), 12u);
    EXPECT_TRUE(data->getAreaLevelData(7).empty());
    EXPECT_EQ(data->getAreaDataTemplate(2)->unlock, 20);
    EXPECT_EQ(data->getAreaDataTemplate(7), nullptr);
    // Written straight to the level object. The read below sees it, so getAreaData hands out the
    // live objects and not copies.
    data->getAreaData(1)->getLevelData(2)->bonus = 2;
    quarklab::DataModel::setCurrentAreaId(1);
    quarklab::DataModel::setCurrentLevelId(2);
    EXPECT_EQ(data->getCurrentLevelBonus(), 2);
}

TEST_F(PlayerRulesTest, AnAreaOpensByStarsOnlyOnceEveryLevelBeforeItIsStarred) {
    // 11 levels with 2 stars = 22 >= 20, but level 12 has none yet.
    for (int l = 1; l <= 11; ++l) data->updateUserLevel({}, 1, l, 0, 100, 2, 3);
    EXPECT_GE(data->getTotalStars(), 20);
    EXPECT_EQ(data->getAreaData(2)->status, 0);
    data->updateUserLevel({}, 1, 12, 0, 100, 1, 3);
    // The twelfth level brings the total to 23 and closes the gap, so both conditions hold and the
    // update itself opens area 2 together with its first level.
    EXPECT_EQ(data->getAreaData(2)->status, 1);
    EXPECT_EQ(data->getAreaData(2)->getLevelData(1)->status, 1);
    EXPECT_EQ(data->getAreaData(2)->getLevelData(2)->status, 0);
    // Area 3 needs 40 stars: 23 + area 2 starred once = 35.
    starArea(2, 1);
    EXPECT_EQ(data->getAreaData(3)->status, 0);
    starArea(2, 3);
    // Three stars on all of area 2 make 23 + 36 = 59, which is above the 40 that area 3 needs.
    EXPECT_EQ(data->getAreaData(3)->status, 1);
}

TEST_F(PlayerRulesTest, PurchaseOfferAndForcedUnlock) {
    data->evalShowUnlockArea();
    EXPECT_EQ(data->getAreaData(2)->purchaseToUnlock, 0);  // level 12 not starred yet
    for (int l = 1; l <= 12; ++l) data->updateUserLevel({}, 1, l, 0, 100, 1, 3);  // 12 stars: below 20
    EXPECT_EQ(data->getAreaData(2)->status, 0);
    data->evalShowUnlockArea();
    // All twelve levels are starred but 12 stars are short of 20, so area 2 is offered for
    // purchase. Area 3 gets no offer, because the area before it is still closed.
    EXPECT_EQ(data->getAreaData(2)->purchaseToUnlock, 1);
    EXPECT_EQ(data->getAreaData(3)->purchaseToUnlock, 0);
    // Opens the first closed area with its first level and returns the area's id.
    EXPECT_EQ(data->forceUnlockArea(), 2);
    EXPECT_EQ(data->getAreaData(2)->status, 1);
    EXPECT_EQ(data->getAreaData(2)->getLevelData(1)->status, 1);
    data->evalShowUnlockArea();
    EXPECT_EQ(data->getAreaData(2)->purchaseToUnlock, 0);
    // Area 3 opens although area 2 has no stars at all: the forced unlock skips both the star
    // count and the rule about earlier levels.
    EXPECT_EQ(data->forceUnlockArea(), 3);
    EXPECT_EQ(data->forceUnlockArea(), 0);  // nothing left to open
}

} // namespace
