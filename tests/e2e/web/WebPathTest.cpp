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

#include <sstream>

#include "e2e/game/PlayerPath.hpp"
#include "runtime/data/Json.hpp"
#include "support/GameServerProcess.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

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

class WebPath : public testsupport::TempFolderTest {
protected:
    WebPath() : TempFolderTest("e2e-web") {}
    fs::path shots = fs::path(std::getenv("DORVEL_BINARY_DIR") ? std::getenv("DORVEL_BINARY_DIR") : ".") /
                     "tests/snapshots/web";
    testsupport::GameServerProcess server{"e2e-web"};

    void SetUp() override {
        if (!fs::exists(appFolder() / "subApplications/Quarklab/Quarklab.so"))
            GTEST_SKIP() << "the game module is not shipped in this build's application folder";
        fs::create_directories(shots);
        privateApp();
    }
    // The copy's server addresses name `port`.
    void pointAt(int port) { testsupport::pointAtServer(dir / "app", port); }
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
    LevelOneOptions options;
    // The web build asks to invite friends at the first area listing.
    options.afterTitle.push_back(pressStage(session, "invite prompt", {"cancelButton"}));
    // Every run starts the player anew, on the server too.
    options.beforeRun = [&] { server.sql("DELETE FROM saves;"); };
    const LevelOnePath path = playLevelOne(session, options);
    if (!path.skipped.empty()) GTEST_SKIP() << path.skipped;
    ASSERT_TRUE(path.done) << path.failure;
    const RunResult& run = path.last;
    ASSERT_EQ(run.exitCode, 0) << run.trace.substr(run.trace.size() > 4000 ? run.trace.size() - 4000 : 0);
    EXPECT_GT(path.moves, 0);
    ASSERT_NE(path.resultDump->find("resultScreen"), nullptr);

    // Signed in by the stand-in page: no failure popup at the end either.
    EXPECT_FALSE(run.traced("no hosting page"));
    EXPECT_EQ(loginFailure(run.dump(path.levelListAt)), nullptr);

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

    // The title (just before its press, free of the popup) and the board
    // once the level's loading bar is gone, as the player saw them.
    std::int64_t titleAt = -1, firstSwap = -1;
    const auto& script = session.script();
    for (std::size_t i = 0; i + 1 < script.size(); ++i) {
        std::istringstream line(script[i]), next(script[i + 1]);
        std::int64_t t = 0, tn = 0;
        std::string kind, nextKind;
        line >> t >> kind;
        next >> tn >> nextKind;
        if (titleAt < 0) titleAt = t - 1;
        // A swap: a press that moves on before it lets go.
        if (kind == "down" && nextKind == "move") {
            firstSwap = t;
            break;
        }
    }
    ASSERT_GT(firstSwap, titleAt);
    const std::int64_t boardAt = firstSwap - 1 + kLoadingBarMs;
    const RunResult look = session.run(boardAt + 100, {titleAt}, {titleAt, boardAt});
    ASSERT_EQ(look.exitCode, 0) << look.trace;
    EXPECT_EQ(loginFailure(look.dump(titleAt)), nullptr);
    EXPECT_NE(look.dump(titleAt).button("playButton"), nullptr);
    const fs::path& frames = look.out;
    for (const auto& [t, name] : {std::pair{titleAt, "title.png"}, std::pair{boardAt, "board.png"}}) {
        const fs::path frame = frames / ("frame-" + std::to_string(t) + ".png");
        ASSERT_TRUE(fs::exists(frame)) << frame;
        fs::copy_file(frame, shots / name, fs::copy_options::overwrite_existing);
    }
}

} // namespace
} // namespace wholepath
