// The simulator: its start line parsed back, and its refusals.

#include "subApplications/quarklab/EngineTestSupport.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace quarklab::test {
namespace {

// Holds what one finished simulator process left behind. m3sim() fills it, and the tests then
// parse each entry of lines as JSON or match it as text. A status of -1 means no exit code was
// obtained, so it matches none of the codes 0, 1 and 2 the tests expect. Standard output is split
// into lines, while err stays whole because tests count its newlines.
struct Run {
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
};

// Runs the built simulator through the shell and waits for it to end. args is shell text, so a
// value with a space carries its own quotes, as in --pregame "Head Start". Output arrives through
// the pipe and errors through a file, which keeps the two streams apart.
Run m3sim(const std::string& args) {
    // The process id together with this counter gives each call its own error file, so neither
    // repeated calls nor test processes running side by side overwrite one another's.
    static int calls = 0;
    const std::string errFile = std::string(DORVEL_BINARY_DIR) + "/tests/m3sim-" + std::to_string(getpid()) + "-" +
                                std::to_string(++calls) + ".err";
    const std::string cmd = std::string(DORVEL_BINARY_DIR) + "/bin/m3sim " + args + " 2>" + errFile;
    Run run;
    FILE* p = popen(cmd.c_str(), "r");
    // With no pipe there is nothing to close or read, and the caller sees status -1 with no lines.
    if (!p) return run;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The pipe has been drained to its end by now, so the child cannot be stuck on a full pipe.
    // Waiting here also means the error file is complete before it is read below.
    const int st = pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::string::size_type start = 0;
    // A final newline adds no empty entry, but blank lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b". Empty output gives no entries at all.
    while (start < out.size()) {
        auto end = out.find('\n', start);
        // Without a closing newline end is npos, and substr cuts the huge length down to what is
        // left, so the last partial line is kept too.
        run.lines.push_back(out.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    run.err = readFile(errFile);
    std::remove(errFile.c_str());
    return run;
}

// The shared start of most command lines. Tests append their options to it, each with a leading
// space.
const std::string app = std::string("--app ") + DORVEL_BINARY_DIR + "/app";

// Writes a file for the simulator to read and returns its path. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before the path is used. A second
// call with the same name in one process overwrites the first file, so a run must finish with it
// before the name is used again.
std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = std::string(DORVEL_BINARY_DIR) + "/tests/" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(Simulator, StartLineDescribesTheBuiltBoard) {
    auto run = m3sim(app + " --level 1:1 --seed 42");
    ASSERT_EQ(run.status, 0) << run.err;
    // Without a script or --auto, the simulator prints the start line and nothing more.
    ASSERT_EQ(run.lines.size(), 1u);
    auto start = rt::json::parse(run.lines[0]);
    ASSERT_TRUE(start.ok()) << run.lines[0];
    const auto& s = *start;
    EXPECT_EQ(s["event"], "start");
    EXPECT_EQ(s["area"], 1);
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["cols"], 9);
    EXPECT_EQ(s["rows"], 9);
    EXPECT_EQ(s["moves"], 30);
    EXPECT_EQ(s["time"], 0);
    ASSERT_EQ(s["board"].size(), 9u);
    int pieces = 0;
    for (const auto& r : s["board"]) {
        ASSERT_EQ(r.size(), 9u);
        for (const auto& cell : r) {
            EXPECT_EQ(cell.size(), 4u);
            // A cell with t 0 can hold no piece, so its k must be null. The reverse does not hold:
            // other cells may have a null k as well, which is why the next check looks at k alone.
            if (cell["t"] == 0) {
                EXPECT_TRUE(cell["k"].is_null());
            }
            if (!cell["k"].is_null()) {
                ++pieces;
                EXPECT_GE(cell["k"].get<int>(), 0);
                EXPECT_LT(cell["k"].get<int>(), 6);
            }
            EXPECT_EQ(cell["p"], 0);
        }
    }
    // Of the 81 cells of this board, 49 hold a piece and the other 32 have a null k.
    EXPECT_EQ(pieces, 49);
    // The same seed builds the same board; the output is stable.
    EXPECT_EQ(m3sim(app + " --level 1:1 --seed 42").lines, run.lines);
    // Guards against a seed that is accepted but ignored, which the equality check above would not
    // notice.
    EXPECT_NE(m3sim(app + " --level 1:1 --seed 43").lines, run.lines);
}

TEST(Simulator, BoardFileReplacesTheLevelBoard) {
    // The outer array lists rows and the inner ones the cells of a row, so these two arrays of
    // three cells must come back as 3 columns and 2 rows. The cells mix empty, blocked and special
    // values so that the round trip covers each field.
    const std::string board = writeTemp("m3sim-board.json", R"([
        [{"t":3,"b":0,"k":0,"p":0},{"t":3,"b":1,"k":1,"p":0},{"t":0,"b":0,"k":null,"p":0}],
        [{"t":2,"b":0,"k":2,"p":1},{"t":3,"b":5,"k":null,"p":0},{"t":3,"b":0,"k":100,"p":8}]])");
    auto run = m3sim(app + " --level 2:3 --board " + board);
    ASSERT_EQ(run.status, 0) << run.err;
    auto s = rt::json::parse(run.lines.at(0));
    ASSERT_TRUE(s.ok());
    EXPECT_EQ((*s)["cols"], 3);
    EXPECT_EQ((*s)["rows"], 2);
    // Compares parsed values rather than text, so spacing in the file does not matter.
    EXPECT_EQ((*s)["board"], rt::json::parse(readFile(board)).value());
}

TEST(Simulator, FaultsGiveOneLineAndStatusTwo) {
    // The fault is in the second row, and the message counts rows from 0, hence "row 1 has 2
    // cells".
    const std::string ragged = writeTemp("m3sim-ragged.json", R"([[{"t":3}],[{"t":3},{"t":3}]])");
    const std::string notJson = writeTemp("m3sim-broken.json", "[[{\"t\":3}");
    const std::string blankPiece = writeTemp("m3sim-blank.json", R"([[{"t":0,"b":0,"k":1,"p":0}]])");
    const std::string noCombination = writeTemp("m3sim-combination.json", R"([[{"t":0,"b":1,"k":null,"p":0}]])");
    // Boards one column or one row past the largest level; the largest
    // itself is played.
    auto plainBoard = [](int cols, int rows) {
        // Cells here give only t and b. The 9 by 9 board made this way must run with status 0, so
        // k and p may be left out of a board file.
        std::string text = "[";
        for (int r = 0; r < rows; ++r) {
            text += r ? ",[" : "[";
            for (int c = 0; c < cols; ++c) text += std::string(c ? "," : "") + R"({"t":3,"b":0})";
            text += "]";
        }
        return text + "]";
    };
    const std::string wide = writeTemp("m3sim-wide.json", plainBoard(10, 9));
    const std::string tall = writeTemp("m3sim-tall.json", plainBoard(9, 10));
    // Shows that the limit is inclusive: 9 by 9 passes, while 10 by 9 and 9 by 10 appear among the
    // faults below.
    EXPECT_EQ(m3sim(app + " --level 1:1 --seed 2 --board " + writeTemp("m3sim-largest.json", plainBoard(9, 9))).status, 0);
    // Each case pairs a command line with a fragment of the message it must produce. A fragment is
    // enough, so wording around it can change without breaking the test.
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--level 1:1", "--app DIR is required"},
        {app, "--level AREA:LEVEL is required"},
        {app + " --level 1-1", "--level needs AREA:LEVEL"},
        {app + " --level 1:1 --seed -4", "--seed needs"},
        {app + " --level 1:1 --frobnicate", "unknown argument"},
        {app + " --level 1:99", "no level 99 in area 1"},
        {app + " --level 9:1", "no area 9"},
        {"--app /nonexistent --level 1:1", "cannot read"},
        {app + " --level 1:1 --board /nonexistent.json", "cannot read the board file"},
        {app + " --level 1:1 --board " + ragged, "row 1 has 2 cells"},
        {app + " --level 1:1 --board " + notJson, "not valid JSON"},
        {app + " --level 1:1 --board " + blankPiece, "cannot hold a piece"},
        {app + " --level 1:1 --board " + noCombination, "no board combination"},
        {app + " --level 1:1 --board " + wide, "the board has 10 columns and 9 rows; a level has at most 9 columns"},
        {app + " --level 1:1 --board " + tall, "the board has 9 columns and 10 rows"},
        {app + " --report --auto 5", "--report takes only"},
        {app + " --report --seed 3", "--report takes only"},
        {app + " --report --seeds 0", "--seeds needs a whole number"},
        {app + " --report --jobs x", "--jobs needs a whole number"},
        {app + " --report --level 1:99", "no level 99 in area 1"},
        {app + " --level 1:1 --seeds 3", "--seeds and --jobs need --report"},
        {app + " --level 1:1 --greedy", "--greedy needs --auto N"},
    };
    for (const auto& c : cases) {
        auto run = m3sim(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        // Standard output may be empty or a single blank line, but it must not hold a start line
        // or any other result.
        EXPECT_TRUE(run.lines.empty() || (run.lines.size() == 1 && run.lines[0].empty())) << c.args;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << " -> " << run.err;
        // Exactly one newline means one complete line: no usage text after it and no second
        // message.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(Simulator, EveryShippedLevelPrintsAStartBoard) {
    for (int area = 1; area <= 4; ++area)
        for (int level = 1; level <= 12; ++level) {
            auto run = m3sim(app + " --level " + std::to_string(area) + ":" + std::to_string(level) + " --seed 3");
            ASSERT_EQ(run.status, 0) << area << ":" << level << " " << run.err;
            auto s = rt::json::parse(run.lines.at(0));
            ASSERT_TRUE(s.ok());
            // A level is limited by moves or by time, and the unused limit is 0: level 1:1 has 30
            // moves and time 0. A level with both at 0 would have no limit to play against.
            EXPECT_TRUE((*s)["moves"].get<int>() > 0 || (*s)["time"].get<int>() > 0);
        }
}

TEST(Simulator, ScriptedSwapsPrintOneMoveLineEach) {
    // The crafted 3 x 2 board of the move: swapping (2,0) with (2,1) makes
    // row 0 a run; swapping (0,0) with (1,0) changes nothing.
    const std::string board = writeTemp("m3sim-move.json", R"([
        [{"t":3,"b":0,"k":0,"p":0},{"t":3,"b":0,"k":0,"p":0},{"t":3,"b":0,"k":1,"p":0}],
        [{"t":3,"b":0,"k":2,"p":0},{"t":3,"b":0,"k":3,"p":0},{"t":3,"b":0,"k":0,"p":0}]])");
    // The comment and the blank line must produce no output. A swap names its cells as column then
    // row, so "swap 2 0 2 1" exchanges the two cells of column 2.
    const std::string script = writeTemp("m3sim-move.txt", "# a refused swap, a run, a wait\n\nswap 0 0 1 0\nswap 2 0 2 1\nwait 500\n");
    auto run = m3sim(app + " --level 1:1 --seed 9 --board " + board + " --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    // One start line plus one line for each of the three actions.
    ASSERT_EQ(run.lines.size(), 4u);
    auto m1 = rt::json::parse(run.lines[1]).value();
    auto m2 = rt::json::parse(run.lines[2]).value();
    auto m3 = rt::json::parse(run.lines[3]).value();
    EXPECT_EQ(m1["event"], "move");
    EXPECT_EQ(m1["n"], 1);
    EXPECT_EQ(m1["swap"], rt::json::parse("[0,0,1,0]").value());
    EXPECT_EQ(m1["accepted"], false);
    // A refused swap still gets a line and a number, but costs no move and leaves the board as it
    // was in the file.
    EXPECT_EQ(m1["movesLeft"], 30);
    EXPECT_EQ(m1["board"], rt::json::parse(readFile(board)).value());
    EXPECT_EQ(m2["accepted"], true);
    EXPECT_EQ(m2["score"], 60);
    // The accepted swap is the first to cost a move: 30 becomes 29, although it is the second
    // action.
    EXPECT_EQ(m2["movesLeft"], 29);
    for (const auto& r : m2["board"])
        for (const auto& cell : r) EXPECT_FALSE(cell["k"].is_null()) << "the refill fills the run's cells";
    // A wait has no cells, so swap is null, yet it takes the next number. The score stays at 60
    // because nothing further broke while time passed.
    EXPECT_TRUE(m3["swap"].is_null());
    EXPECT_EQ(m3["n"], 3);
    EXPECT_EQ(m3["score"], 60);
}

// Boosters pressed through the script: the Switch makes a swap that forms
// nothing stand, the Atom Smasher breaks one piece, Add Moves adds moves;
// each line names what it used up.
TEST(Simulator, ScriptedBoostersActThroughTheEngine) {
    const std::string board = writeTemp("m3sim-boost.json", R"([
        [{"t":3,"b":0,"k":0,"p":0},{"t":3,"b":0,"k":1,"p":0},{"t":3,"b":0,"k":2,"p":0}],
        [{"t":3,"b":0,"k":2,"p":0},{"t":3,"b":0,"k":3,"p":0},{"t":3,"b":0,"k":0,"p":0}]])");
    // A booster's name may contain spaces, and the number of cells after it depends on the
    // booster: two for Switch, one for Atom Smasher, none for Add Moves.
    const std::string script =
        writeTemp("m3sim-boost.txt", "booster Switch 0 0 1 0\nbooster Atom Smasher 1 1\nbooster Add Moves\n");
    auto run = m3sim(app + " --level 1:1 --seed 9 --board " + board + " --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.lines.size(), 4u);
    auto m1 = rt::json::parse(run.lines[1]).value();
    auto m2 = rt::json::parse(run.lines[2]).value();
    auto m3 = rt::json::parse(run.lines[3]).value();
    EXPECT_EQ(m1["booster"], "Switch");
    EXPECT_EQ(m1["consumed"], rt::json::parse(R"(["Switch"])").value());
    // Using the Switch costs no move, unlike an accepted plain swap.
    EXPECT_EQ(m1["movesLeft"], 30);
    EXPECT_EQ(m1["board"][0][0]["k"], 2);  // columns of cells
    EXPECT_EQ(m1["board"][1][0]["k"], 0);
    EXPECT_EQ(m2["consumed"], rt::json::parse(R"(["Atom Smasher"])").value());
    // After its one piece the Atom Smasher is used up and the game is back in normal mode, so the
    // next action is not taken as another target.
    EXPECT_EQ(m2["mode"], "normal");
    EXPECT_EQ(m2["movesLeft"], 30);
    EXPECT_EQ(m3["consumed"], rt::json::parse(R"(["Add Moves"])").value());
    EXPECT_GT(m3["movesLeft"].get<int>(), 30);
}

TEST(Simulator, MalformedScriptLinesAreNamed) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {{"swap 1 2 3\n", "script line 1: \"swap\" needs four"},
                 {"# ok\nwait\n", "script line 2: \"wait\" needs"},
                 {"\n\njump 1\n", "script line 3: unknown action \"jump\""},
                 {"wait -5\n", "script line 1"},
                 {"booster Atom Smasher\n", "script line 1: \"booster\" needs"},
                 {"booster Rocket 1 1\n", "script line 1: \"booster\" needs"},
                 // The line is quoted, control bytes escaped, on one line.
                 {"jump\x1b[2J\r\n", "unknown action \"jump\\x1b[2J\"; the line reads \"jump\\x1b[2J\""},
                 {"swap 1 2 \"3\"\t\\\n", "the line reads \"swap 1 2 \\\"3\\\"\\x09\\\\\""},
                 // Cells outside the 9 x 9 board of the level.
                 {"swap 8 8 9 8\n", "script line 1: cell 9 8 is outside the board of 9 columns and 9 rows"},
                 {"wait 5\nbooster Atom Smasher 0 -1\n", "script line 2: cell 0 -1 is outside"},
                 {"booster Switch 0 0 0 9\n", "script line 1: cell 0 9 is outside"}};
    for (const auto& c : cases) {
        // The same file name serves each case, which works because m3sim() returns only after the
        // process has ended.
        auto run = m3sim(app + " --level 1:1 --script " + writeTemp("m3sim-bad.txt", c.text));
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The closing newline is the one control byte allowed. An escape sequence from the script
        // must reach the terminal as visible text.
        EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(), [](char ch) { return ch != '\n' && std::iscntrl(static_cast<unsigned char>(ch)); }), 0)
            << run.err;
        EXPECT_TRUE(run.lines.empty() || run.lines[0].empty()) << "nothing printed before the fault";
    }
}

// A shipped level played by the move finder to its result, twice: the same
// output; the traced score operations add up to every printed score.
TEST(Simulator, AutoPlaysAShippedLevelToItsResultTheSameWayTwice) {
    const std::string args = app + " --level 1:3 --seed 11 --auto 200 --trace";
    auto first = m3sim(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(m3sim(args).lines, first.lines);
    // traced is the running sum of the points in score events. Those events come before the move
    // line they belong to, so at each move line the sum must already equal the printed total.
    int traced = 0, moves = 0;
    bool ended = false;
    std::vector<std::string> kinds;
    for (const auto& line : first.lines) {
        if (line.empty()) continue;
        auto v = rt::json::parse(line);
        ASSERT_TRUE(v.ok()) << line;
        const std::string event = (*v)["event"];
        kinds.push_back(event);
        if (event == "score") traced += (*v)["points"].get<int>();
        if (event == "move") {
            ++moves;
            EXPECT_EQ((*v)["score"].get<int>(), traced) << "move " << moves;
            EXPECT_GE((*v)["movesLeft"].get<int>(), 0);
        }
        if (event == "end") {
            ended = true;
            EXPECT_EQ((*v)["score"].get<int>(), traced);
            EXPECT_TRUE((*v)["won"].is_boolean());
            const int stars = (*v)["stars"];
            EXPECT_TRUE(stars >= 0 && stars <= 3);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(moves, 0);
    // The end line must close the output, with no event traced after it.
    EXPECT_EQ(kinds.back(), "end");
    for (const char* e : {"sound", "batch", "state"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), e), kinds.end()) << e;
}

// Winning is not required here. Each of the 48 levels only has to reach an end line within 400
// automatic moves, so a level on which play gets stuck shows up.
TEST(Simulator, EveryShippedLevelPlaysToAResult) {
    for (int area = 1; area <= 4; ++area)
        for (int level = 1; level <= 12; ++level) {
            auto run = m3sim(app + " --level " + std::to_string(area) + ":" + std::to_string(level) +
                             " --seed 2 --auto 400");
            ASSERT_EQ(run.status, 0) << area << ":" << level << " " << run.err;
            std::string last;
            for (const auto& l : run.lines)
                if (!l.empty()) last = l;
            EXPECT_EQ(rt::json::parse(last).value()["event"], "end") << area << ":" << level;
        }
}

TEST(Simulator, BenchPrintsOnlyItsFigure) {
    // Several rounds are timed, but one figure (their median) is printed.
    auto run = m3sim(app + " --level 1:1 --seed 1 --auto 300 --bench");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (const auto& l : run.lines)
        if (!l.empty()) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? run.err : lines.back());
    // rfind with position 0 can match only at the start, so this is a prefix test and the figure
    // itself is left open.
    EXPECT_EQ(lines[0].rfind("m3sim moves_per_s=", 0), 0u) << lines[0];
}

TEST(Simulator, PregameBoostsApplyAtTheStart) {
    // The expected values are those after the boosts. Level 1:1 starts with 30 moves, so Head
    // Start adds 5 to give 35. Several boosts go in one list separated by commas, inside quotes
    // for the shell.
    const struct {
        const char* args;
        int moves, time, blasts, singularities;
    } cases[] = {
        {"--level 1:1 --pregame \"Head Start\"", 35, 0, 0, 0},
        {"--level 1:1 --pregame \"Blast Off,Singular Singularity,Head Start\"", 35, 0, 3, 1},
        {"--level 1:4 --pregame \"Bonus Time\"", 0, 105, 0, 0},
    };
    for (const auto& c : cases) {
        auto run = m3sim(app + " --seed 4 " + c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        auto s = rt::json::parse(run.lines.at(0)).value();
        EXPECT_EQ(s["moves"], c.moves) << c.args;
        EXPECT_EQ(s["time"], c.time) << c.args;
        int blasts = 0, singularities = 0;
        for (const auto& r : s["board"])
            for (const auto& cell : r) {
                const int p = cell["p"];
                // The comparison adds 1 or 0. Pieces with p 1 and p 2 both count as blasts, so the
                // test does not depend on which of the two a seed gives.
                blasts += p == 1 || p == 2;
                singularities += p == 8;
                if (p == 8) {
                    EXPECT_EQ(cell["k"], SING);
                }
            }
        EXPECT_EQ(blasts, c.blasts) << c.args;
        EXPECT_EQ(singularities, c.singularities) << c.args;
    }
    // One unknown name refuses the whole list, even after a valid one.
    auto bad = m3sim(app + " --level 1:1 --pregame \"Head Start,Lucky\"");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown pre-game boost \"Lucky\""), std::string::npos) << bad.err;
}

// An application folder of its own whose definitions hold area 1 of the
// shipped game cut down to the given levels (moves and pass score each), so
// that a report over them stays short.
std::string reportApp(const std::string& name, const std::vector<std::pair<int, long long>>& levels) {
    namespace fs = std::filesystem;
    const std::string dir = std::string(DORVEL_BINARY_DIR) + "/tests/" + std::to_string(getpid()) + "-" + name;
    const std::string data = dir + "/subApplications/Quarklab/data";
    fs::create_directories(data);
    // The settings are taken over unchanged; only gameInfo.json is rewritten.
    fs::copy_file(std::string(DORVEL_BINARY_DIR) + "/app/subApplications/Quarklab/data/configInfo.json",
                  data + "/configInfo.json", fs::copy_options::overwrite_existing);
    auto info = rt::json::parse(shippedData("gameInfo.json")).value();
    auto area = info["areas"][0];
    // The shipped levels are kept aside because the next line empties the list they came from.
    auto shipped = area["levels"];
    area["levels"] = rt::json::Value::array();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each level is built from the first shipped one, so they share its board and type and
        // differ only in id, moves and targets. That is why the report tests expect type=6 on each
        // line.
        auto level = shipped[0];
        level["id"] = static_cast<int>(i + 1);
        level["moves"] = levels[i].first;
        // The pass score is the first target and the others are its double and triple: 300 gives
        // 300, 600 and 900. long long matters for the unwinnable level, where three times
        // 1000000000 no longer fits in 32 bits.
        level["targets"] = rt::json::Value::array({levels[i].second, levels[i].second * 2, levels[i].second * 3});
        area["levels"].push_back(level);
    }
    info["areas"] = rt::json::Value::array({area});
    std::ofstream(data + "/gameInfo.json") << rt::json::stringify(info);
    return dir;
}

// Returns the score of the first end line, or -1 if the game did not reach one.
int endScore(const Run& run) {
    for (const auto& l : run.lines)
        if (!l.empty()) {
            auto v = rt::json::parse(l).value();
            if (v["event"] == "end") return v["score"];
        }
    return -1;
}

// The report: one line per level in a fixed format, then the summary; a
// report game is the greedy game of that seed from a fresh start.
TEST(Simulator, ReportPrintsOneLinePerLevelAndASummary) {
    const std::string dir = reportApp("report-ok", {{6, 300}, {5, 200}});
    auto run = m3sim("--app " + dir + " --report --seeds 2 --jobs 2");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (const auto& l : run.lines)
        if (!l.empty()) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    // regex_match must cover the whole line, so an added or reordered field fails. The groups are
    // level, budget, target and mean score; wins, win rate and mean_left are fixed in the pattern.
    const std::regex level(
        R"(level area=1 level=([12]) type=6 limit=moves budget=([0-9]+) target=([0-9]+) wins=2/2 win_rate=1\.00 )"
        R"(mean_score=([0-9]+) mean_stars=[0-3]\.[0-9]{2} mean_left=0\.00)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, level)) << lines[0];
    EXPECT_EQ(m[1], "1");
    EXPECT_EQ(m[2], "6");
    EXPECT_EQ(m[3], "300");
    // Taken out now because m is filled again from the second line.
    const int meanScore = std::stoi(m[4]);
    ASSERT_TRUE(std::regex_match(lines[1], m, level)) << lines[1];
    EXPECT_EQ(m[1], "2");
    EXPECT_EQ(m[2], "5");
    EXPECT_EQ(lines[2], "summary levels=2 seeds=2 winnable=2 unwinnable=0 wins=4/4 win_rate=1.00");

    // A report over two seeds plays seeds 1 and 2, so these single games repeat its work. The
    // limit of 100 is far above the level's 6 moves, so the level's own limit ends the game.
    const int first = endScore(m3sim("--app " + dir + " --level 1:1 --seed 1 --auto 100 --greedy"));
    const int second = endScore(m3sim("--app " + dir + " --level 1:1 --seed 2 --auto 100 --greedy"));
    // The division drops the half of an odd sum, as the report must too: scores of 301 and 400
    // would give 350.
    EXPECT_EQ(meanScore, (first + second) / 2) << first << " " << second;

    // --level keeps the report to one level; the same games, the same line.
    auto one = m3sim("--app " + dir + " --report --seeds 2 --level 1:2");
    ASSERT_EQ(one.status, 0) << one.err;
    // The first report ran with two jobs and this one leaves --jobs out, so the line must depend
    // on neither the jobs nor the other level.
    EXPECT_EQ(one.lines.at(0), lines[1]);
    EXPECT_EQ(one.lines.at(1), "summary levels=1 seeds=2 winnable=1 unwinnable=0 wins=2/2 win_rate=1.00");
}

TEST(Simulator, ReportFailsWhenALevelCannotBeWon) {
    // The second level allows one move for a target of 1000000000, so both seeds lose it, while
    // the first stays winnable.
    const std::string dir = reportApp("report-lost", {{4, 100}, {1, 1000000000}});
    auto run = m3sim("--app " + dir + " --report --seeds 2");
    // Status 1 means the report ran but a level was won by no seed; status 2 is kept for bad
    // arguments. The lines are printed in full either way.
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_NE(run.lines[0].find(" wins=2/2 "), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[1].find("level area=1 level=2 type=6 limit=moves budget=1 target=1000000000 wins=0/2 "
                                "win_rate=0.00 "),
              std::string::npos)
        << run.lines[1];
    // Levels and games are counted apart: one of two levels is winnable, and two of four games are
    // won, hence the rate 0.50.
    EXPECT_EQ(run.lines[2], "summary levels=2 seeds=2 winnable=1 unwinnable=1 wins=2/4 win_rate=0.50");
}

// On a crafted board with a run of three (found first by the move finder)
// and a run of five, the greedy player plays the exchange that scores most:
// each exchange played alone from the same start gives no more points.
TEST(Simulator, GreedyPlaysTheExchangeThatScoresMost) {
    // Rows from top to bottom. Exchanging column 2 of rows 1 and 2 brings a 0 between two pairs of
    // 0 and makes row 1 a run of five. Exchanging column 0 of the same rows makes only a run of
    // three in row 2.
    const int kinds[4][6] = {{1, 2, 1, 3, 4, 5}, {0, 0, 2, 0, 0, 5}, {3, 0, 0, 4, 3, 2}, {0, 3, 5, 1, 2, 4}};
    std::string text = "[";
    for (int r = 0; r < 4; ++r) {
        text += r ? ",[" : "[";
        for (int c = 0; c < 6; ++c)
            text += std::string(c ? "," : "") + R"({"t":3,"b":0,"k":)" + std::to_string(kinds[r][c]) + R"(,"p":0})";
        text += "]";
    }
    const std::string board = writeTemp("m3sim-greedy.json", text + "]");
    // Board and seed are the same for each run below, so scores differ only through the exchange
    // played.
    const std::string start = app + " --level 1:1 --seed 5 --board " + board;
    auto firstMove = [&](const std::string& args) {
        auto run = m3sim(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Entry 0 is the start line, so entry 1 is the first move. at() throws if the run printed
        // less.
        return rt::json::parse(run.lines.at(1)).value();
    };
    const auto greedy = firstMove(start + " --auto 1 --greedy");
    const auto finder = firstMove(start + " --auto 1");
    ASSERT_EQ(greedy["accepted"], true);
    // Starting below zero lets any accepted exchange become the first best.
    int best = -1;
    std::string bestSwap;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            for (const auto& [c2, r2] : {std::pair{c + 1, r}, std::pair{c, r + 1}}) {
                // Only the right and lower neighbours are tried, so each pair is played once: 20
                // across and 18 down on this 6 by 4 board. Those past the edge are skipped.
                if (c2 >= 6 || r2 >= 4) continue;
                const std::string swap = std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(c2) + " " +
                                         std::to_string(r2);
                const auto played = firstMove(start + " --script " + writeTemp("m3sim-greedy.txt", "swap " + swap + "\n"));
                // Refused exchanges do not count. The strict comparison keeps the first of equal
                // scores.
                if (played["accepted"] == true && played["score"].get<int>() > best) {
                    best = played["score"];
                    bestSwap = rt::json::stringify(played["swap"]);
                }
            }
    EXPECT_EQ(greedy["score"].get<int>(), best);
    EXPECT_EQ(rt::json::stringify(greedy["swap"]), bestSwap);
    EXPECT_EQ(bestSwap, "[2,1,2,2]") << "the run of five";
    // Without this the test could pass with --greedy ignored. The plain move finder must pick
    // another exchange, and one that scores less.
    EXPECT_NE(finder["swap"], greedy["swap"]);
    EXPECT_LT(finder["score"].get<int>(), best);
}

} // namespace
} // namespace quarklab::test
