// A player plays level 1 of the shipped application from the title to its
// result and back to the level list, as a program outside the game would:
// headless on the virtual clock, every press and swap found in the scene
// dumps of the run before (buttons by name, pieces by class and cell). The
// path's stages are a list: each waits for its moment in the dumps and adds
// its input to the script. Then the statistics paths of the trace, the
// player's row in the real DorvelCat.db of the storage folder, the lives
// and the screens are checked.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <optional>

#include "e2e/game/LauncherSession.hpp"
#include "runtime/data/Json.hpp"

namespace wholepath {
namespace {

using Json = rt::json::Value;

// The text of a PlayerData row of user 0, or none.
std::optional<std::string> playerData(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return std::nullopt;
    }
    std::optional<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT playerData FROM PlayerData WHERE userId = 0 AND key = ?", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 0));
            out = std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return out;
}

// The first shown object that is one of the names (a button) or, failing
// that, of one of the classes.
const Node* pick(const SceneDump& d, std::initializer_list<const char*> names,
                 std::initializer_list<const char*> classes = {}) {
    for (const char* n : names)
        if (const Node* b = d.button(n)) return b;
    for (const char* c : classes) {
        auto all = d.ofClass(c);
        if (!all.empty()) return all.front();
    }
    return nullptr;
}

bool sameBoard(const Board& a, const Board& b, const SceneDump& da, const SceneDump& db) {
    if (a.size() != b.size() || a.empty()) return false;
    std::vector<std::string> pa, pb;
    for (const auto& n : da.nodes)
        if (n.fields.count("piece")) pa.push_back(n.cls + "@" + n.fields.at("stage"));
    for (const auto& n : db.nodes)
        if (n.fields.count("piece")) pb.push_back(n.cls + "@" + n.fields.at("stage"));
    return pa == pb;
}

// One stage of the path: `act` looks at the dump of time `ms` and adds the
// stage's input when the dump shows its moment (true), else waits (false).
struct Stage {
    const char* what;
    std::function<bool(const SceneDump&, std::int64_t ms)> act;
    // Acts again and again until the next stage's moment shows.
    bool repeats = false;
};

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

class WholePath : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("e2e-wholepath-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
};

TEST_F(WholePath, TitleToLevelOneResultAndOnToTheLevelList) {
    if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
        GTEST_SKIP() << "the game module is not shipped in this build's application folder";
    LauncherSession session(dir);

    std::optional<SceneDump> resultDump;
    std::string resultButton;
    std::int64_t moves = 0;
    std::map<std::int64_t, std::pair<SceneDump, Board>> seen;  // the run's dumps so far, for a board at rest

    std::vector<Stage> stages{
        {"title", [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.button("playButton");
             if (!play) return false;
             session.press(play->stage, ms + 1);
             return true;
         }},
        {"area", [&](const SceneDump& d, std::int64_t ms) {
             const Node* card = pick(d, {"areaCard_1"}, {"AreaSelectionItem"});
             if (!card) return false;
             session.press(card->stage, ms + 1);
             return true;
         }},
        {"level 1", [&](const SceneDump& d, std::int64_t ms) {
             const Node* level = pick(d, {"level_1"}, {"LevelSelectionItem"});
             if (!level) return false;
             session.press(level->stage, ms + 1);
             return true;
         }},
        {"preview", [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.button("play_btn");
             if (!play) return false;
             session.press(play->stage, ms + 1);
             return true;
         }},
        {"play", [&](const SceneDump& d, std::int64_t ms) {
             // The end-of-level comment leads on when pressed.
             if (const Node* comment = d.find("endLevelPanel"); comment && comment->stage.w > 0) {
                 session.press(comment->stage, ms + 1);
                 return true;
             }
             if (const Node* left = d.find("movesOrTimeText"); left && (left->text == "0" || left->text == "0:00"))
                 return false;
             // A board at rest: the same pieces at the same places 300 ms ago.
             Board board(d);
             auto before = seen.find(ms - 300);
             if (board.empty() || before == seen.end() || !sameBoard(board, before->second.second, d, before->second.first))
                 return false;
             // The swaps that keep clear of one another first, then the
             // others of this board: by then their pieces may have fallen
             // elsewhere, and a swap that forms nothing is refused at no cost.
             auto swaps = board.independentSwaps(8);
             if (swaps.empty()) return false;
             for (const auto& s : board.swaps()) {
                 if (swaps.size() >= 8) break;
                 bool taken = false;
                 for (const auto& t : swaps) taken = taken || (t.from.col == s.from.col && t.from.row == s.from.row &&
                                                              t.to.col == s.to.col && t.to.row == s.to.row);
                 if (!taken) swaps.push_back(s);
             }
             std::int64_t at = ms + 1;
             for (const auto& s : swaps) {
                 session.drag(s.from.stage, s.to.stage, at);
                 at += 1700;
                 ++moves;
             }
             return true;
         }, true},
        {"result", [&](const SceneDump& d, std::int64_t ms) {
             const Node* button = pick(d, {"ButtonKeepPlaying", "ButtonTry"});
             if (!button) return false;
             resultDump = d;
             resultButton = button->name;
             session.press(button->stage, ms + 1);
             return true;
         }},
        {"level list", [&](const SceneDump& d, std::int64_t) {
             return pick(d, {"level_2"}, {"LevelSelectionItem"}) != nullptr && !d.button("ButtonTry") &&
                    !d.button("ButtonKeepPlaying");
         }},
    };

    std::size_t stage = 0;
    std::int64_t from = 500;
    // Each run goes a little past the last input; a stage whose moment has
    // not come yet gets a longer look next time.
    const std::int64_t shortWindow = 4000, longWindow = 16000, step = 100;
    std::int64_t window = shortWindow;
    std::int64_t levelListAt = -1;
    RunResult last;
    for (int round = 0; stage < stages.size() && round < 60; ++round) {
        std::vector<std::int64_t> times;
        for (std::int64_t t = from; t <= from + window; t += step) times.push_back(t);
        const auto started = std::chrono::steady_clock::now();
        last = session.run(from + window, times);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // The exit itself is checked on the last run; a run that stopped early
        // left its later dumps unwritten.
        ASSERT_TRUE(fs::exists(last.dumps.rbegin()->second))
            << "round " << round << " at stage " << stages[stage].what << " (exit " << last.exitCode << ")\n"
            << last.trace.substr(last.trace.size() > 4000 ? last.trace.size() - 4000 : 0);
        for (const char* missing : {"no area selection screen in this build yet", "no game screen in this build yet"})
            if (last.traced(missing)) GTEST_SKIP() << "stage " << stages[stage].what << ": " << missing;
        seen.clear();
        bool acted = false;
        for (std::int64_t t : times) {
            SceneDump d = last.dump(t);
            Board board(d);
            seen.emplace(t, std::pair{d, board});
            // A repeating stage gives way once the next stage's moment shows
            // (the next stage then acts on it).
            if (stages[stage].repeats && stage + 1 < stages.size() && stages[stage + 1].act(d, t)) {
                stage += 2;
                acted = true;
                break;
            }
            if (stages[stage].act(d, t)) {
                if (!stages[stage].repeats) ++stage;
                acted = true;
                break;
            }
        }
        if (stage >= stages.size()) {
            levelListAt = seen.rbegin()->first;
            break;
        }
        if (!acted && window < longWindow) {
            window *= 2;
            continue;
        }
        if (!acted && stages[stage].repeats) {
            // Nothing to swap for a whole window: the level is over and its
            // end-of-level comment waits for a press anywhere.
            const SceneDump d = last.dump(times.back());
            Box whole{0, 0, 0, 0};
            if (!d.nodes.empty()) whole = d.nodes.front().stage;
            session.press(whole, times.back() + 1);
            acted = true;
        }
        std::fprintf(stderr, "whole path: round %d, up to %lld ms (%lld ms to run), now at stage %s, %lld swaps so far\n",
                     round, static_cast<long long>(from + window), static_cast<long long>(took.count()),
                     stage < stages.size() ? stages[stage].what : "(end)", static_cast<long long>(moves));
        ASSERT_TRUE(acted) << "stage " << stages[std::min(stage, stages.size() - 1)].what << " never came (dumps " << from << " to " << from + window
                           << " ms)";
        from = session.lastInput() + 300;
        window = shortWindow;
    }
    ASSERT_EQ(stage, stages.size()) << "stopped at stage " << stages[std::min(stage, stages.size() - 1)].what;
    ASSERT_TRUE(resultDump);
    EXPECT_GT(moves, 0);

    // The last run played the whole path: its trace, its storage folder and
    // its last dump are the player's.
    const RunResult& run = last;
    ASSERT_EQ(run.exitCode, 0) << run.trace.substr(run.trace.size() > 4000 ? run.trace.size() - 4000 : 0);
    const bool won = resultButton == "ButtonKeepPlaying";
    std::fprintf(stderr, "whole path: level 1 %s after %lld swaps\n", won ? "passed" : "failed",
                 static_cast<long long>(moves));
    EXPECT_EQ(run.count("/4265/levelStarted/area_1/level_1"), 1) << "statistics of the level start";
    EXPECT_EQ(run.count(won ? "/4265/levelPassed/area_1/level_1" : "/4265/levelFailed/area_1/level_1"), 1);
    EXPECT_EQ(run.count(won ? "/4265/levelFailed/area_1/level_1" : "/4265/levelPassed/area_1/level_1"), 0);

    // The result screen as the player saw it.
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
    const SceneDump levelList = run.dump(levelListAt);
    EXPECT_EQ(levelList.find("resultScreen"), nullptr);
    EXPECT_NE(pick(levelList, {"level_2"}, {"LevelSelectionItem"}), nullptr);
}

} // namespace
} // namespace wholepath
