// The sample arcade game Atom Catch, played headless by an input script in
// the web launcher on a copy of this build's application folder, with the
// stand-in game server on loopback: from the splash screen through a won
// round, the trophy and the won screen to the end screen, then after
// replay a lost round to the end screen and, with no arcade host here, back
// to the splash. The scene
// dumps show each screen; the server's records show the calls it received.
// The frames are written to tests/snapshots/arcade/ for looking at.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "subApplications/atomCatch/AtomCatchRules.hpp"
#include "support/GameServerProcess.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;
using atomCatch::Rules;

const char* kToken = "00112233445566778899aabbccddeeff";
const char* kKey = "000102030405060708090a0b0c0d0e0f";
constexpr int kUserId = 31;

using testsupport::appFolder;

using testsupport::readFile;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The web page's stage is 650 x 650: the game's 800 x 600 is shown at
// 0.8125, centred (81.25 pixels from the top).
struct Fit {
    double scale = 650.0 / 800.0;
    double x = 0, y = (650 - 600 * (650.0 / 800.0)) / 2;
    std::string at(double gx, double gy) const {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", x + scale * gx, y + scale * gy);
        return text;
    }
};

// What a player does, in application milliseconds.
class Script {
public:
    // A press and release at the game's point; answers the time of the release.
    int click(int t, double gx, double gy) {
        const std::string at = fit.at(gx, gy);
        lines << t << " move " << at << "\n" << t + 10 << " down " << at << "\n" << t + 50 << " up " << at << "\n";
        return t + 50;
    }
    // Play from the release at t0 a round whose atoms fall at xs: the flask
    // goes under each of the first `catches` atoms shortly before it lands,
    // and away from the others.
    void round(int t0, int catches, const std::vector<double>& xs) {
        for (int i = 0; i < Rules::atomCount() && i < static_cast<int>(xs.size()); ++i) {
            double x = xs[static_cast<std::size_t>(i)];
            if (i >= catches) x = x < 500 ? x + 200 : x - 200;
            lines << t0 + Rules::kTickMs * (Rules::landingTick(i) - 12) << " move " << fit.at(x, 400) << "\n";
        }
    }
    std::string text() const { return lines.str(); }
    Fit fit;

private:
    std::ostringstream lines;
};

class AtomCatchRun : public testsupport::TempFolderTest {
protected:
    AtomCatchRun() : TempFolderTest("e2e-arcade") {}
    fs::path shots = fs::path(std::getenv("DORVEL_BINARY_DIR") ? std::getenv("DORVEL_BINARY_DIR") : ".") /
                     "tests/snapshots/arcade";
    void SetUp() override {
        fs::create_directories(shots);
        privateApp({"subApplications/AtomCatch/assetMap.json"});
    }

    // The shipped configuration, opening the sample game, with the
    // server's address and a login.
    void configure(int port) {
        std::string config = readFile(dir / "app" / "flashvars.xml");
        config = testsupport::withServerPort(config, port);
        config = std::regex_replace(config, std::regex("<initialViewToLoad>[0-9]+</initialViewToLoad>"),
                                    "<initialViewToLoad>4271</initialViewToLoad>");
        const std::string login = "\t<userName>ann</userName>\n\t<token>" + std::string(kToken) + "</token>\n\t<key>" +
                                  kKey + "</key>\n\t<userId>" + std::to_string(kUserId) + "</userId>\n</flashvars>";
        config = std::regex_replace(config, std::regex("</flashvars>"), login);
        testsupport::replaceFile(dir / "app" / "flashvars.xml", config);
    }

    std::string launch(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--headless", "--virtual-clock", "--storage-dir", (dir / "storage").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = testsupport::runLauncher(dir / "app", "DorvelCatWeb", args, dir / "stderr.txt");
        exitCode = run.exitCode;
        return run.stderrText;
    }

    // Rows of a query on the server's records, fields joined by "|".
    static std::vector<std::string> rows(const testsupport::GameServerProcess& server, const char* sql) {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open(server.dataFile().c_str(), &db) != SQLITE_OK) return out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const unsigned char* t = sqlite3_column_text(st, c);
                    row += (c ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : std::string());
                }
                out.push_back(row);
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    int exitCode = -1;
};

// Where the atoms of each round of a trace fall, in round order (from the
// "[AtomCatch] round started: atoms at x,x,..." lines).
std::vector<std::vector<double>> roundsOf(const std::string& trace) {
    std::vector<std::vector<double>> rounds;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::string mark = "[AtomCatch] round started: atoms at ";
        const auto at = line.find(mark);
        if (at == std::string::npos) continue;
        std::vector<double> xs;
        std::istringstream list(line.substr(at + mark.size()));
        for (std::string x; std::getline(list, x, ',');) xs.push_back(std::stod(x));
        rounds.push_back(xs);
    }
    return rounds;
}

// The "[ScreenFlow] eventHandler: X" lines of a trace, in order.
std::vector<std::string> flowEvents(const std::string& trace) {
    std::vector<std::string> events;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::string mark = "[ScreenFlow] eventHandler: ";
        if (const auto at = line.find(mark); at != std::string::npos) events.push_back(line.substr(at + mark.size()));
    }
    return events;
}

TEST_F(AtomCatchRun, PlaysFromSplashToTheEndScreenAndAgainAfterReplay) {
    testsupport::GameServerProcess server("e2e-arcade");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO users (id, userName, password, token, worldId) VALUES (" +
                           std::to_string(kUserId) + ", 'ann', 'pw-31', '" + kToken +
                           "', 1); INSERT INTO settings (name, value) VALUES ('key', '" + kKey + "');"));
    configure(server.port());

    // Splash at 2.5 s; the instructions and back; a won round (every atom
    // caught); continue on the won screen; replay on the end screen; a lost
    // round (five caught); arcade. Where a round's atoms fall is seen in a
    // run of the script so far up to the round's start (same seed, same run).
    const std::vector<std::string> seed{"--seed", "7"};
    std::vector<std::vector<double>> rounds;
    const auto build = [&](bool whole) {
        Script script;
        script.click(2600, 400, 550);
        script.click(3600, 325, 570);
        const int firstRound = script.click(4500, 400, 510);
        if (rounds.size() < 1) return std::pair{script.text(), firstRound + 100};
        script.round(firstRound, Rules::atomCount(), rounds[0]);
        script.click(26500, 400, 498);
        script.click(27500, 285, 488);
        const int secondRound = script.click(28500, 400, 510);
        if (rounds.size() < 2) return std::pair{script.text(), secondRound + 100};
        script.round(secondRound, 5, rounds[1]);
        script.click(50500, 515, 488);
        return std::pair{script.text(), whole ? 52000 : 0};
    };
    for (std::size_t round = 0; round < 2; ++round) {
        const auto [text, until] = build(false);
        std::ofstream(dir / "input.txt") << text;
        std::vector<std::string> args{"--run-for", std::to_string(until), "--input", (dir / "input.txt").string()};
        args.insert(args.end(), seed.begin(), seed.end());
        const std::string trace = launch(args);
        ASSERT_EQ(exitCode, 0) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
        const auto seen = roundsOf(trace);
        ASSERT_EQ(seen.size(), round + 1) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
        ASSERT_EQ(seen[round].size(), static_cast<std::size_t>(Rules::atomCount()));
        rounds.push_back(seen[round]);
    }
    EXPECT_NE(rounds[0], rounds[1]) << "each round draws anew";
    std::ofstream(dir / "input.txt") << build(true).first;
    // The server forgets what the runs ahead sent.
    ASSERT_TRUE(server.sql("DELETE FROM arcade_calls; DELETE FROM arcade_owned;"));

    const std::vector<std::pair<int, std::string>> moments = {
        {2500, "splash"},        {3500, "instructions"}, {4000, "splash-after-instructions"},
        {14000, "play"},         {26000, "won"},         {27000, "end"},
        {28000, "splash-again"}, {42000, "play-again"},  {49500, "end-again"},
        {51900, "after-arcade"}};
    std::vector<std::string> args{"--run-for", "52000", "--input", (dir / "input.txt").string()};
    args.insert(args.end(), seed.begin(), seed.end());
    for (const auto& [ms, name] : moments) {
        args.push_back("--dump-scene");
        args.push_back(std::to_string(ms) + ":" + (dir / (name + ".txt")).string());
        args.push_back("--snapshot");
        args.push_back(std::to_string(ms) + ":" + (shots / ("atomcatch-" + name + ".png")).string());
    }
    const std::string trace = launch(args);
    ASSERT_EQ(exitCode, 0) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    const auto scene = [&](const std::string& name) { return readFile(dir / (name + ".txt")); };

    // The game is fitted to the page where the script expects it.
    EXPECT_TRUE(has(scene("splash"), "Sprite name=playField x=0 y=0 w=4800 h=4600 stage=-1625,-1543.75,3900,3737.5"))
        << scene("splash");
    EXPECT_TRUE(has(scene("splash"), "symbol=splashScreen")) << "the game's own splash skin";

    EXPECT_EQ(flowEvents(trace), (std::vector<std::string>{
                                     "SplashScreenEvent_instructionsButtonClicked",
                                     "InstructionsScreenEvent_closeButtonClicked",
                                     "SplashScreenEvent_playButtonClicked", "GameInfoBarEvent_ready",
                                     "GameWonScreenEvent_continue", "GameEndScreenEvent_replay",
                                     "SplashScreenEvent_playButtonClicked", "GameInfoBarEvent_ready",
                                     "GameEndScreenEvent_arcade"}))
        << trace;
    EXPECT_EQ(roundsOf(trace), rounds) << "the seed replays the rounds";
    EXPECT_TRUE(has(trace, "[AtomCatch] round over: caught 29, score 570, won"));
    EXPECT_TRUE(has(trace, "[ScreenFlow] gameWonHandler: a trophy"));
    EXPECT_TRUE(has(trace, "[AtomCatch] round over: caught 5, score 90, lost"));
    EXPECT_TRUE(has(trace, "[GameBase] cleanup"));
    EXPECT_TRUE(has(trace, "[ScreenFlow] no arcade host: back to the splash screen"));

    // The instructions: the game's skin, its texts and its two cells.
    EXPECT_TRUE(has(scene("instructions"), "symbol=instructionsScreen"));
    EXPECT_TRUE(has(scene("instructions"), "symbol=InstructionsCell0"));
    EXPECT_TRUE(has(scene("instructions"), "symbol=InstructionsCell1"));
    EXPECT_TRUE(has(scene("instructions"), "Every 100 points earn you 1 coin."));
    EXPECT_FALSE(has(scene("instructions"), "Text is missing"));
    EXPECT_TRUE(has(scene("splash-after-instructions"), "symbol=splashScreen"));
    EXPECT_FALSE(has(scene("splash-after-instructions"), "symbol=instructionsScreen"));

    // Play: the info bar with the game's panels over the field.
    EXPECT_TRUE(has(scene("play"), "name=flask"));
    EXPECT_TRUE(has(scene("play"), "text=\"CAUGHT\""));
    EXPECT_TRUE(has(scene("play"), "text=\"TIME\""));
    // The won screen with the trophy message, then the end screens.
    EXPECT_TRUE(has(scene("won"), "symbol=gameWonScreen"));
    EXPECT_TRUE(has(scene("won"), "name=wonMessage"));
    EXPECT_TRUE(has(scene("won"), "won the Atom Catcher trophy"));
    EXPECT_TRUE(has(scene("end"), "name=scoreText") && has(scene("end"), "text=\"570\""));
    EXPECT_TRUE(has(scene("end"), "name=currencyText") && has(scene("end"), "text=\"5\""));
    EXPECT_TRUE(has(scene("splash-again"), "symbol=splashScreen"));
    EXPECT_FALSE(has(scene("splash-again"), "name=endTitle")) << "the end screen is hidden after replay";
    EXPECT_TRUE(has(scene("end-again"), "text=\"90\""));
    EXPECT_FALSE(has(scene("end-again"), "text=\"570\"")) << "nothing left of the first end screen";
    // No arcade host here: the arcade choice leads to the splash, a screen
    // with a way on.
    EXPECT_TRUE(has(scene("after-arcade"), "symbol=splashScreen")) << scene("after-arcade");
    EXPECT_FALSE(has(scene("after-arcade"), "name=endTitle"));

    // What the stand-in server received: each round's result, and the trophy
    // request after the won round only; the trophy is on the user's shelf.
    EXPECT_EQ(rows(server, "SELECT userId, command, args FROM arcade_calls ORDER BY seq"),
              (std::vector<std::string>{"31|AtomCatch.progress|{\"score\":\"570\",\"caught\":\"29\"}",
                                        "31|AtomCatch.trophy|",
                                        "31|AtomCatch.progress|{\"score\":\"90\",\"caught\":\"5\"}"}));
    EXPECT_EQ(rows(server, "SELECT userId, item FROM arcade_owned"),
              std::vector<std::string>{"31|trophy_atomCatcher"});
}

TEST_F(AtomCatchRun, TwoSeedsGiveTwoRoundsAndOneSeedTheSameRoundAgain) {
    configure(8408);
    Script script;
    const int start = script.click(4500, 400, 510);
    std::ofstream(dir / "input.txt") << script.text();
    const auto roundWith = [&](const char* seed) {
        const std::string trace =
            launch({"--run-for", std::to_string(start + 100), "--input", (dir / "input.txt").string(), "--seed", seed});
        EXPECT_EQ(exitCode, 0) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
        const auto rounds = roundsOf(trace);
        return rounds.empty() ? std::vector<double>{} : rounds[0];
    };
    const auto one = roundWith("1");
    ASSERT_EQ(one.size(), static_cast<std::size_t>(Rules::atomCount()));
    for (double x : one) {
        EXPECT_GE(x, 70);
        EXPECT_LE(x, 730);
    }
    EXPECT_NE(roundWith("2"), one);
    EXPECT_EQ(roundWith("1"), one);
}

TEST_F(AtomCatchRun, AQuitRoundTakesItsAtomsAway) {
    configure(8408);
    Script script;
    const int start = script.click(4500, 400, 510);
    // The info bar's close button, at the top right of the field.
    script.click(start + 1500, 770, 30);
    std::ofstream(dir / "input.txt") << script.text();
    const fs::path during = dir / "quit-during.txt", after = dir / "quit-after.txt";
    const std::string trace =
        launch({"--run-for", std::to_string(start + 3000), "--input", (dir / "input.txt").string(), "--dump-scene",
                std::to_string(start + 1400) + ":" + during.string(), "--dump-scene",
                std::to_string(start + 2800) + ":" + after.string()});
    ASSERT_EQ(exitCode, 0) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    EXPECT_TRUE(has(trace, "GameInfoBarEvent_closeButtonClicked")) << trace;
    EXPECT_TRUE(has(readFile(during), "name=atom0")) << "atoms fall before the quit";
    EXPECT_FALSE(std::regex_search(readFile(after), std::regex("name=atom[0-9]"))) << readFile(after);
    EXPECT_TRUE(has(readFile(after), "name=endTitle")) << "under the end screen";
}

TEST_F(AtomCatchRun, OnTheDeviceLauncherTheSplashIsWholeAndUnstretchedOnEveryProfile) {
    configure(8408);
    struct Profile {
        const char* name;
        double width, height;
    };
    for (const Profile& p : {Profile{"android-phone", 720, 1280}, Profile{"ios-tablet", 1536, 2048}}) {
        SCOPED_TRACE(p.name);
        const fs::path dump = dir / (std::string("device-splash-") + p.name + ".txt");
        std::vector<std::string> args{
            "--headless",       "--virtual-clock",
            "--storage-dir",    (dir / "storage").string(),
            "--device-profile", p.name,
            "--run-for",        "3000",
            "--dump-scene",     "2900:" + dump.string(),
            "--snapshot",       "2900:" + (shots / (std::string("atomcatch-device-") + p.name + ".png")).string()};
        const auto run = testsupport::runLauncher(dir / "app", "DorvelCat", args, dir / "stderr.txt");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText.substr(run.stderrText.size() > 4000 ? run.stderrText.size() - 4000
                                                                                         : 0);
        const std::string scene = readFile(dump);
        // The splash art and each of its three buttons lie on the screen,
        // and the art is scaled alike both ways.
        std::istringstream lines(scene);
        int found = 0;
        for (std::string line; std::getline(lines, line);) {
            const bool art = has(line, "symbol=splashScreen");
            if (!art && !has(line, "name=btnHolder")) continue;
            ++found;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(line, m, std::regex("stage=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)")))
                << line;
            const double x = std::stod(m[1]), y = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
            EXPECT_GE(x, -0.5) << line;
            EXPECT_GE(y, -0.5) << line;
            EXPECT_LE(x + w, p.width + 0.5) << line;
            EXPECT_LE(y + h, p.height + 0.5) << line;
            if (art && std::regex_search(line, m, std::regex("scale=([-0-9.]+),([-0-9.]+)")))
                EXPECT_EQ(m[1].str(), m[2].str()) << line;
        }
        EXPECT_EQ(found, 4) << scene;
    }
}

TEST_F(AtomCatchRun, WithoutItsScreenSkinsTheGameShowsTheDefaultPlates) {
    // The asset map without the splash and instructions skins: the screens
    // are the framework's default plates with their headers, and the
    // instruction cells are drawn by the framework.
    const fs::path map = dir / "app" / "subApplications" / "AtomCatch" / "assetMap.json";
    std::string text = readFile(map);
    for (const char* skin : {"splashScreen", "instructionsScreen"})
        text = std::regex_replace(text, std::regex("\\{[^{}]*\"" + std::string(skin) + "\"[^{}]*\\},?"), "");
    testsupport::replaceFile(map, text);
    ASSERT_FALSE(has(readFile(map), "splashScreen.skin")) << readFile(map);
    configure(8408);

    Script script;
    script.click(2600, 400, 550);
    std::ofstream(dir / "input.txt") << script.text();
    std::vector<std::string> args{"--run-for", "3600", "--input", (dir / "input.txt").string()};
    for (const auto& [ms, name] : std::vector<std::pair<int, std::string>>{{2500, "plain-splash"},
                                                                           {3500, "plain-instructions"}}) {
        args.insert(args.end(), {"--dump-scene", std::to_string(ms) + ":" + (dir / (name + ".txt")).string(),
                                 "--snapshot", std::to_string(ms) + ":" + (shots / ("atomcatch-" + name + ".png")).string()});
    }
    const std::string trace = launch(args);
    ASSERT_EQ(exitCode, 0) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
    const std::string splash = readFile(dir / "plain-splash.txt");
    const std::string instructions = readFile(dir / "plain-instructions.txt");
    EXPECT_TRUE(has(splash, "name=screenHeader_tf") && has(splash, "text=\"Missing Splash Screen\"")) << splash;
    EXPECT_FALSE(has(splash, "symbol=splashScreen"));
    EXPECT_TRUE(has(instructions, "text=\"Missing Instructions Screen\"")) << instructions;
    // The top and bottom texts made at their places, and the numbered cells
    // drawn by the framework with the game's texts.
    EXPECT_TRUE(has(instructions, "TextField name=instructionsTopText x=10 y=50"));
    EXPECT_TRUE(has(instructions, "TextField name=instructionsBottomText x=10 y=70"));
    EXPECT_TRUE(has(instructions, "TextField name=cellText x=196 y=8"));
    EXPECT_TRUE(has(instructions, "Golden atoms are worth 50 points."));
}

}  // namespace
