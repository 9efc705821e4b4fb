// The web build as a new player meets it: DorvelCatWeb on a copy of this
// build's application folder whose addresses name the stand-in game server
// on a free port. Its stand-in hosting page signs the player in; the title
// then stands free of the login-failure popup, the player plays level 1 to
// its result (presses and swaps found in the scene dumps of the run
// before), and the server's record of the player holds the level. Without
// a server the login-failure popup is the right answer. The title and the
// board are written to tests/snapshots/web/ for looking at.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <regex>

#include "e2e/game/LauncherSession.hpp"
#include "runtime/data/Json.hpp"
#include "support/GameServerProcess.hpp"

namespace wholepath {
namespace {

using Json = rt::json::Value;

// The player whom the web launcher's stand-in page signs in.
constexpr const char* kPlayer = "1001";
constexpr const char* kLoginFailed = "trouble getting you into the game";
// How long a level's loading bar stands over the board after its start.
constexpr std::int64_t kLoadingBarMs = 2500;

// The server's rows of the stand-in player, key -> value.
std::map<std::string, std::string> serverRecord(const std::string& dataFile) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dataFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT s.key, s.value FROM saves s JOIN users u ON u.id = s.userId "
                               "WHERE u.socialId = ?",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, kPlayer, -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// The login-failure popup, when it is shown.
const Node* loginFailure(const SceneDump& d) {
    for (const Node* popup : d.ofClass("OkOnlyPopup"))
        for (const auto& text : d.textsInside(*popup))
            if (text.find(kLoginFailed) != std::string::npos) return popup;
    return nullptr;
}

const Node* pick(const SceneDump& d, std::initializer_list<const char*> names, const char* cls) {
    for (const char* n : names)
        if (const Node* b = d.button(n)) return b;
    auto all = d.ofClass(cls);
    return all.empty() ? nullptr : all.front();
}

// The pieces and their places, to tell a board at rest.
std::vector<std::string> pieces(const SceneDump& d) {
    std::vector<std::string> out;
    for (const auto& n : d.nodes)
        if (n.fields.count("piece")) out.push_back(n.cls + "@" + n.fields.at("stage"));
    return out;
}

class WebPath : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("e2e-web-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path shots = fs::path(std::getenv("DORVEL_BINARY_DIR") ? std::getenv("DORVEL_BINARY_DIR") : ".") /
                     "tests/snapshots/web";
    testsupport::GameServerProcess server{"e2e-web"};

    void SetUp() override {
        if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
            GTEST_SKIP() << "the game module is not shipped in this build's application folder";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directories(shots);
        fs::copy(appFolder(), dir / "app", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The copy's server addresses name `port`.
    void pointAt(int port) {
        std::string config = readFile(dir / "app" / "flashvars.xml");
        config = std::regex_replace(config, std::regex("127\\.0\\.0\\.1:8408"), "127.0.0.1:" + std::to_string(port));
        std::ofstream(dir / "app" / "flashvars.xml") << config;
    }
};

TEST_F(WebPath, WithoutAServerTheLoginFailurePopupStandsOverTheTitle) {
    // A port that was free a moment ago: nothing answers there.
    ASSERT_TRUE(server.start());
    const int port = server.port();
    server.stop();
    pointAt(port);
    LauncherSession session(dir / "session", {}, dir / "app", "DorvelCatWeb");
    const RunResult run = session.run(12000, {12000});
    ASSERT_EQ(run.exitCode, 0) << run.trace;
    const SceneDump d = run.dump(12000);
    ASSERT_NE(d.button("playButton"), nullptr) << "the title is there";
    EXPECT_NE(loginFailure(d), nullptr);
}

TEST_F(WebPath, ANewPlayerIsLoggedInAtTheTitleAndPlaysLevelOneOnline) {
    ASSERT_TRUE(server.start()) << "the stand-in game server did not come up";
    pointAt(server.port());
    LauncherSession session(dir / "session", {}, dir / "app", "DorvelCatWeb");

    std::int64_t moves = 0;
    std::optional<SceneDump> title, resultDump;
    std::int64_t titleAt = -1;
    std::optional<std::int64_t> boardShotAt;
    std::map<std::int64_t, SceneDump> seen;
    using Act = std::function<bool(const SceneDump&, std::int64_t)>;
    auto pressing = [&](std::initializer_list<const char*> names, const char* cls) -> Act {
        std::vector<const char*> n(names);
        return [&, n, cls](const SceneDump& d, std::int64_t ms) {
            const Node* found = nullptr;
            for (const char* name : n)
                if (!found) found = d.button(name);
            if (!found && cls && !d.ofClass(cls).empty()) found = d.ofClass(cls).front();
            if (!found) return false;
            session.press(found->stage, ms + 1);
            return true;
        };
    };
    struct Stage {
        const char* what;
        Act act;
        bool repeats = false;
    };
    std::vector<Stage> stages{
        {"title", [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.button("playButton");
             // The login answers before the title takes presses.
             if (!play || loginFailure(d) || !d.button("instructionsButton")) return false;
             title = d;
             titleAt = ms;
             session.press(play->stage, ms + 1);
             return true;
         }},
        // The web build asks to invite friends at the first area listing.
        {"invite prompt", pressing({"cancelButton"}, nullptr)},
        {"area", pressing({"areaCard_1"}, "AreaSelectionItem")},
        {"level 1", pressing({"level_1"}, "LevelSelectionItem")},
        {"preview", pressing({"play_btn"}, nullptr)},
        {"play", [&](const SceneDump& d, std::int64_t ms) {
             if (const Node* comment = d.find("endLevelPanel"); comment && comment->stage.w > 0) {
                 std::fprintf(stderr, "web path: end-of-level comment at %lld ms\n", static_cast<long long>(ms));
                 session.press(comment->stage, ms + 1);
                 return true;
             }
             // No moves left: the level is over.
             if (const Node* left = d.find("movesOrTimeText"); left && (left->text == "0" || left->text == "0:00"))
                 return false;
             // A board at rest: the same pieces at the same places 300 ms ago.
             const Board board(d);
             auto before = seen.find(ms - 300);
             if (board.empty() || before == seen.end() || pieces(d) != pieces(before->second)) return false;
             if (!boardShotAt) boardShotAt = ms + kLoadingBarMs;
             std::int64_t at = ms + 1;
             for (const auto& s : board.independentSwaps(8)) {
                 session.drag(s.from.stage, s.to.stage, at);
                 at += 1700;
                 ++moves;
             }
             return at > ms + 1;
         }, true},
        {"result", [&](const SceneDump& d, std::int64_t) {
             if (!d.button("ButtonKeepPlaying") && !d.button("ButtonTry")) return false;
             resultDump = d;
             return true;
         }},
    };

    std::size_t stage = 0;
    int runs = 0;
    std::int64_t from = 6000, window = 6000;
    RunResult last;
    for (int round = 0; stage < stages.size() && round < 60; ++round) {
        std::vector<std::int64_t> times;
        for (std::int64_t t = from; t <= from + window; t += 100) times.push_back(t);
        // Every run starts the player anew, on the server too.
        ASSERT_TRUE(server.sql("DELETE FROM saves;"));
        // The title and the board once found, in every later run: the last
        // run's frames are those of the whole path.
        std::vector<std::int64_t> shotTimes;
        if (titleAt >= 0) shotTimes.push_back(titleAt);
        if (boardShotAt) shotTimes.push_back(*boardShotAt);
        last = session.run(from + window, times, shotTimes);
        ++runs;
        ASSERT_TRUE(fs::exists(last.dumps.rbegin()->second))
            << "stage " << stages[stage].what << " (exit " << last.exitCode << ")\n"
            << last.trace.substr(last.trace.size() > 4000 ? last.trace.size() - 4000 : 0);
        seen.clear();
        bool acted = false;
        for (std::int64_t t : times) {
            const SceneDump d = last.dump(t);
            seen.emplace(t, d);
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
        if (stage >= stages.size()) break;
        if (!acted && window < 24000) {
            window *= 2;
            continue;
        }
        std::fprintf(stderr, "web path: round %d up to %lld ms, now at stage %s, %lld swaps\n", round,
                     static_cast<long long>(from + window), stage < stages.size() ? stages[stage].what : "(end)",
                     static_cast<long long>(moves));
        ASSERT_TRUE(acted) << "stage " << stages[stage].what << " never came (dumps " << from << " to "
                           << from + window << " ms)";
        from = session.lastInput() + 300;
        window = 6000;
    }
    ASSERT_EQ(stage, stages.size()) << "stopped at stage " << stages[std::min(stage, stages.size() - 1)].what;
    ASSERT_EQ(last.exitCode, 0) << last.trace.substr(last.trace.size() > 4000 ? last.trace.size() - 4000 : 0);
    ASSERT_TRUE(title && resultDump);
    EXPECT_GT(moves, 0);

    // Signed in by the stand-in page: the server knows the player and the
    // title never showed the failure.
    EXPECT_FALSE(last.traced("no hosting page"));
    EXPECT_EQ(loginFailure(*title), nullptr);
    EXPECT_NE(resultDump->find("resultScreen"), nullptr);

    // The server's record of the player holds level 1 with its score.
    const auto record = serverRecord(server.dataFile());
    ASSERT_TRUE(record.count("0")) << "no progress on the server";
    const auto progress = rt::json::parse(record.at("0"));
    ASSERT_TRUE(progress.ok() && progress.value().is_object()) << record.at("0");
    const Json& areas = progress.value()["areas"];
    ASSERT_TRUE(areas.is_array() && !areas.empty()) << record.at("0");
    int score = 0;
    for (const auto& l : areas[0]["levels"])
        if (l.value("level", 0) == 1) score = l.value("score", 0);
    EXPECT_GT(score, 0) << record.at("0");
    EXPECT_TRUE(record.count("A1_L1")) << "the level's score row for friends' rankings";

    // The title and the board as the player saw them, for looking at.
    const fs::path frames = session.dir() / ("run" + std::to_string(runs));
    ASSERT_TRUE(boardShotAt);
    for (const auto& [t, name] : {std::pair{titleAt, "title.png"}, std::pair{*boardShotAt, "board.png"}}) {
        const fs::path frame = frames / ("frame-" + std::to_string(t) + ".png");
        ASSERT_TRUE(fs::exists(frame)) << frame;
        fs::copy_file(frame, shots / name, fs::copy_options::overwrite_existing);
    }
}

} // namespace
} // namespace wholepath
