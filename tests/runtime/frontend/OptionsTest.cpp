/*
 * Checks that command line flags and input scripts are turned into plain values or into errors
 * that say where the trouble is. Both parsers return a result that must be tested with ok() before
 * its value or error is read. They work on text in memory, so only loading a script by path
 * touches the file system.
 */
#include <gtest/gtest.h>

#include "runtime/frontend/InputScript.hpp"
#include "runtime/frontend/RunOptions.hpp"

namespace {

using rt::frontend::InputStep;

TEST(RunOptions, ParsesEveryFlagAndKeepsTheRest) {
    // A repeated flag adds to its list in the order given, and "2500:b.png" splits into time and
    // path. An argument the parser doesn't know is no error: it is kept in rest for the caller to
    // judge.
    auto r = rt::frontend::parseRunOptions(std::vector<std::string>{
        "--headless", "--virtual-clock", "--run-for", "3000", "--input", "in.txt", "--snapshot", "100:a.png",
        "--snapshot", "2500:b.png", "--dump-scene", "2500:scene.txt", "--device-profile", "ios-tablet",
        "--seed", "42", "--storage-dir", "/tmp/s", "--other"});
    ASSERT_TRUE(r.ok()) << r.error().message;
    const auto& o = r.value();
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.virtualClock);
    EXPECT_EQ(o.runForMs, 3000);
    EXPECT_EQ(o.inputFile, "in.txt");
    ASSERT_EQ(o.snapshots.size(), 2u);
    EXPECT_EQ(o.snapshots[1].atMs, 2500);
    EXPECT_EQ(o.snapshots[1].path, "b.png");
    ASSERT_EQ(o.sceneDumps.size(), 1u);
    EXPECT_EQ(o.deviceProfile, "ios-tablet");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.storageDir, "/tmp/s");
    EXPECT_EQ(o.rest, std::vector<std::string>{"--other"});
}

TEST(RunOptions, MalformedValuesAreErrorsNamingTheFlag) {
    // The flag comes first in each list, so args[0] is the text the message must name. The cases
    // cover a missing value, a word or negative number as a time, a pair lacking its time or its
    // path, and a seed that isn't whole.
    const std::vector<std::vector<std::string>> bad = {
        {"--run-for"}, {"--run-for", "soon"}, {"--run-for", "-5"}, {"--snapshot", "a.png"},
        {"--snapshot", "x:a.png"}, {"--dump-scene", "10:"}, {"--seed", "1.5"}, {"--storage-dir"}};
    for (const auto& args : bad) {
        auto r = rt::frontend::parseRunOptions(args);
        ASSERT_FALSE(r.ok()) << args[0];
        EXPECT_NE(r.error().message.find(args[0]), std::string::npos) << r.error().message;
    }
}

TEST(InputScript, ParsesStepsAndReportsTheBadLine) {
    // The note and the blank line give no steps, so six lines make four.
    auto parsed = rt::frontend::parseInputScript("# drag a piece\n100 down 10 20\n\n150 move 30.5 20\n200 up 30 20\n"
                                                 "250 wheel 5 5 -3\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error().describe();
    const auto& s = parsed.value();
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].kind, InputStep::Kind::Down);
    EXPECT_DOUBLE_EQ(s.steps[1].x, 30.5);
    EXPECT_EQ(s.steps[3].kind, InputStep::Kind::Wheel);
    EXPECT_EQ(s.steps[3].delta, -3);

    struct Case { const char* text; std::size_t line, column; const char* message; };
    const Case cases[] = {
        {"100 down 1\n", 1, 1, "expected"}, {"100 jump 1 2\n", 1, 1, "unknown event"},
        {"100 wheel 1 2\n", 1, 1, "DELTA"}, {"200 down 1 2\n# note\n  100 up 1 2\n", 3, 3, "time goes backwards"},
        {"100 up 1 2 3\n", 1, 1, "unexpected"},
    };
    for (const auto& c : cases) {
        auto r = rt::frontend::parseInputScript(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().line, c.line) << c.text;
        EXPECT_EQ(r.error().column, c.column) << c.text;
        EXPECT_NE(r.error().message.find(c.message), std::string::npos) << r.error().describe();
    }
    // A file that can't be read is reported as an error value that carries the path.
    auto missing = rt::frontend::loadInputScript("/nonexistent/input.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().path, "/nonexistent/input.txt");
}

}  // namespace
