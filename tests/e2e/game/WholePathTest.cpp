// A player plays level 1 of the shipped application from the title to its
// result and back to the level list (PlayerPath.hpp). Then the statistics
// paths of the trace, the player's row in the real DorvelCat.db of the
// storage folder, the lives and the screens are checked.

#include <gtest/gtest.h>

#include "e2e/game/PlayerPath.hpp"
#include "runtime/data/Json.hpp"
#include "support/TempFolderTest.hpp"

namespace wholepath {
namespace {

using Json = rt::json::Value;

// The reader on a small dump: names, shown flags, pointer inside a button,
// texts, and a board whose swaps are found.
TEST(SceneReader, FindsButtonsAndTheSwapsOfABoard) {
    std::string dump = R"(Stage x=0 y=0 w=300 h=300 stage=0,0,300,300
  Sprite name=panel x=0 y=0 w=100 h=40 stage=0,0,100,40
    Sprite name=okButton x=10 y=10 w=80 h=20 stage=10,10,80,20
      Sprite x=0 y=0 w=80 h=20 stage=10,10,80,20 pointer=1
      TextField name=label x=0 y=0 w=80 h=20 stage=10,10,80,20 mouse=0 font=Impact size=12 text="O\"K"
  Sprite name=hidden x=0 y=0 w=10 h=10 stage=0,0,10,10 visible=0
    Sprite name=inner x=0 y=0 w=10 h=10 stage=0,0,10,10 pointer=1
  Sprite name=board x=0 y=100 w=120 h=120 stage=0,100,120,120
)";
    // B B G / G G B / B P B: swapping (2,0) with (2,1) lines up rows 0 and
    // 1, swapping (1,0) with (2,0) the blues of column 2.
    const char* kinds[3][3] = {{"BlueAtom", "BlueAtom", "GreenAtom"},
                               {"GreenAtom", "GreenAtom", "BlueAtom"},
                               {"BlueAtom", "PinkAtom", "BlueAtom"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            dump += std::string("    ") + kinds[r][c] + " x=0 y=0 w=40 h=40 stage=" + std::to_string(c * 40) + "," +
                    std::to_string(100 + r * 40) + ",40,40 piece=Atom col=" + std::to_string(c) +
                    " row=" + std::to_string(r) + "\n";
    const SceneDump d = SceneDump::parse(dump);
    ASSERT_NE(d.button("okButton"), nullptr);
    EXPECT_EQ(d.button("okButton")->stage.cx(), 50);
    EXPECT_EQ(d.button("board"), nullptr);  // nothing in it takes the pointer
    EXPECT_EQ(d.find("inner"), nullptr);     // under a hidden parent
    EXPECT_EQ(d.find("label")->text, "O\"K");
    const Board board(d);
    EXPECT_EQ(board.size(), 9u);
    std::set<std::string> found;
    for (const auto& s : board.swaps())
        found.insert(std::to_string(s.from.col) + "," + std::to_string(s.from.row) + "-" + std::to_string(s.to.col) +
                     "," + std::to_string(s.to.row));
    EXPECT_EQ(found, (std::set<std::string>{"1,0-2,0", "2,0-2,1"}));
    // The one highest on the board first, with every cell of its runs.
    const auto first = board.swaps().front();
    EXPECT_EQ(first.from.col * 10 + first.to.row, 21);
    EXPECT_EQ(first.run, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    // The other swap falls where the first one's pieces fall.
    EXPECT_EQ(board.independentSwaps(4).size(), 1u);
}

class WholePath : public testsupport::TempFolderTest {
protected:
    WholePath() : TempFolderTest("e2e-wholepath") {}
};

TEST_F(WholePath, TitleToLevelOneResultAndOnToTheLevelList) {
    if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
        GTEST_SKIP() << "the game module is not shipped in this build's application folder";
    LauncherSession session(dir);

    const LevelOnePath path = playLevelOne(session);
    if (!path.skipped.empty()) GTEST_SKIP() << path.skipped;
    ASSERT_TRUE(path.done) << path.failure;
    ASSERT_TRUE(path.resultDump);
    EXPECT_GT(path.moves, 0);

    // The last run played the whole path: its trace, its storage folder and
    // its last dump are the player's.
    const RunResult& run = path.last;
    ASSERT_EQ(run.exitCode, 0) << run.trace.substr(run.trace.size() > 4000 ? run.trace.size() - 4000 : 0);
    const bool won = path.won();
    std::fprintf(stderr, "whole path: level 1 %s after %lld swaps\n", won ? "passed" : "failed",
                 static_cast<long long>(path.moves));
    EXPECT_EQ(run.count("/4265/levelStarted/area_1/level_1"), 1) << "statistics of the level start";
    EXPECT_EQ(run.count(won ? "/4265/levelPassed/area_1/level_1" : "/4265/levelFailed/area_1/level_1"), 1);
    EXPECT_EQ(run.count(won ? "/4265/levelFailed/area_1/level_1" : "/4265/levelPassed/area_1/level_1"), 0);

    // The result screen as the player saw it.
    const auto& resultDump = path.resultDump;
    ASSERT_NE(resultDump->find("resultScreen"), nullptr);
    if (won) {
        EXPECT_NE(resultDump->find("score_txt"), nullptr);
        EXPECT_EQ(resultDump->find("rank_txt")->text, "--");  // no friends without a social login
    } else {
        EXPECT_NE(resultDump->button("ButtonBuy"), nullptr);
    }

    // The player's progress and lives in the real database.
    const fs::path db = session.storage() / "DorvelCat.db";
    const auto progressText = playerData(db, "0");
    ASSERT_TRUE(progressText) << db;
    const auto progress = rt::json::parse(*progressText);
    ASSERT_TRUE(progress.ok()) << *progressText;
    const Json& areas = progress.value()["areas"];
    ASSERT_TRUE(areas.is_array() && !areas.empty()) << *progressText;
    const Json* level1 = nullptr;
    const Json* level2 = nullptr;
    for (const auto& l : areas[0]["levels"]) {
        if (l.value("level", 0) == 1) level1 = &l;
        if (l.value("level", 0) == 2) level2 = &l;
    }
    ASSERT_NE(level1, nullptr) << *progressText;
    EXPECT_GT(level1->value("score", 0), 0) << *progressText;
    if (won) {
        EXPECT_GE(level1->value("star", 0), 1) << *progressText;
        ASSERT_NE(level2, nullptr) << *progressText;
        EXPECT_EQ(level2->value("status", 0), 1) << "level 2 opens: " << *progressText;
    }
    const auto inventoryText = playerData(db, "inventory");
    ASSERT_TRUE(inventoryText);
    const auto inventory = rt::json::parse(*inventoryText);
    ASSERT_TRUE(inventory.ok()) << *inventoryText;
    int lives = -1;
    for (const auto& [key, value] : inventory.value().items())
        if (key.ends_with("_lives") && value.is_number()) lives = value.get<int>();
    // One life for the start; a pass with stars gives it back.
    EXPECT_EQ(lives, won ? 5 : 4) << *inventoryText;

    // Back on the level list, nothing of the result left.
    const SceneDump levelList = run.dump(path.levelListAt);
    EXPECT_EQ(levelList.find("resultScreen"), nullptr);
    EXPECT_NE(pick(levelList, {"level_2"}, {"LevelSelectionItem"}), nullptr);
}

} // namespace
} // namespace wholepath
