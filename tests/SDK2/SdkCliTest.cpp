// sdk-cli against the stand-in game server: the login, listing and update
// scenarios, its output lines, its exit codes and what it never prints.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "SdkTestSupport.hpp"
#include "runtime/data/Json.hpp"

namespace sdktest {
namespace {

// Runs the sdk-cli binary as a child process and checks what it prints and how it exits. runCli
// turns a command line into a CliRun: the exit code, the raw standard output and one parsed Json
// for each non-empty line. ofEvent then picks the lines of one event kind, in print order. A test
// of the fixture calls start before it uses gateway, because start launches that test's own server
// and builds the --gateway option from its address; the argument tests need no server.
struct CliRun {
    int exitCode = -1;
    std::vector<Json> lines;
    std::string raw;
};

// The arguments pass through a shell, so JSON in them needs single quotes. Standard error is
// dropped and plays no part in the checks. The exit code stays -1 when the pipe cannot be opened.
CliRun runCli(const std::string& arguments) {
    const char* bin = std::getenv("DORVEL_BINARY_DIR");
    const std::string command = std::string(bin ? bin : ".") + "/bin/sdk-cli " + arguments + " 2>/dev/null";
    CliRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[4096];
    std::string text;
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    // All output is read before this call, which waits for the child to end. It returns a wait
    // status, not the exit code, so WEXITSTATUS has to extract the code.
    const int status = ::pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.raw = text;
    std::size_t start = 0;
    // Splits at newlines: "a\n\nb" starts lines at 0, 2 and 3 and keeps "a" and "b". A last line
    // without a newline is still parsed before the loop breaks.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) {
            auto parsed = rt::json::parse(line);
            // A line that is not JSON fails the test but does not stop the loop; it is left out of
            // lines, so indices count parsed lines only.
            EXPECT_TRUE(parsed.ok()) << line;
            if (parsed) run.lines.push_back(*parsed);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return run;
}

std::vector<Json> ofEvent(const CliRun& run, const std::string& event) {
    std::vector<Json> out;
    for (const auto& l : run.lines)
        if (l.value("event", "") == event) out.push_back(l);
    return out;
}

class SdkCli : public ::testing::Test {
protected:
    void start(const std::string& scenario = "") {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = std::make_unique<testsupport::GameServerProcess>(name);
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        gateway = "--gateway " + server->base() + "/amf/";
    }
    std::unique_ptr<testsupport::GameServerProcess> server;
    std::string gateway;
};

TEST_F(SdkCli, DeviceLoginUpdateAndListingRunAndPrintEverySendAndCallback) {
    start();
    CliRun run = runCli(gateway + " login-device update 0 '{\"level\":7}' list 0");
    ASSERT_EQ(run.exitCode, 0) << run.raw;
    auto steps = ofEvent(run, "step");
    // Six words after the options make three steps, as update takes two operands and list takes
    // one.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (Json{{"event", "step"}, {"step", "login-device"}, {"ok", true}}));
    EXPECT_EQ(steps[1]["step"], "update 0 {\"level\":7}");
    EXPECT_EQ(steps[2]["step"], "list 0");
    auto callbacks = ofEvent(run, "callback");
    ASSERT_EQ(callbacks.size(), 3u);
    EXPECT_EQ(callbacks[0]["value"][0]["data"], "<redacted>") << "the session id is never printed";
    // The steps run in order, so the listing returns the record that the update before it stored.
    EXPECT_EQ(callbacks[2]["value"][0]["data"][0]["data"], "{\"level\":7}");
    std::vector<std::string> names;
    for (const auto& s : ofEvent(run, "sent")) {
        names.push_back(s["name"]);
        EXPECT_EQ(s["method"], "API.event");
        if (s["name"] == "LoggedIn") {
            // The login goes out before a session exists; an empty session is printed as it is,
            // and only a real one is replaced.
            EXPECT_EQ(s["session"], "");
            EXPECT_EQ(s["object"]["token"], "<redacted>");
        }
        if (s["name"] == "UpdateGameData" || s["name"] == "ListGameData") EXPECT_EQ(s["session"], "<redacted>");
    }
    // The names are searched rather than compared as a full list, since a device SDK also sends a
    // version check by itself.
    EXPECT_NE(std::find(names.begin(), names.end(), "LoggedIn"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "UpdateGameData"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "ListGameData"), names.end());
    EXPECT_EQ(run.lines.back(), (Json{{"event", "done"}, {"ok", true}, {"steps", 3}, {"failed", 0}}));
    EXPECT_EQ(run.raw.find("stand-in-token"), std::string::npos);
}

TEST_F(SdkCli, WebLoginSendsTheSignedRequestRedacted) {
    start();
    CliRun run = runCli(gateway + " --friends 2002,2003 login-web list-friends A1_L1 8");
    ASSERT_EQ(run.exitCode, 0) << run.raw;
    auto sent = ofEvent(run, "sent");
    // The web SDK sends no version check, so the count is exact and the indices are fixed.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["object"], (Json{{"socialNetworkId", 4}, {"credentials", "<redacted>"}, {"gameId", 1}}));
    EXPECT_EQ(sent[1]["object"]["friends"], (Json{"2002", "2003"}));
    EXPECT_EQ(sent[1]["object"]["top"], 8);
}

TEST_F(SdkCli, AFailedStepExitsWithOne) {
    start("{\"rules\":[{\"match\":\"ListGameData\",\"action\":\"error\"}]}");
    CliRun run = runCli(gateway + " login-device list 0 update 0 '{}'");
    EXPECT_EQ(run.exitCode, 1) << run.raw;
    auto steps = ofEvent(run, "step");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1]["ok"], false);
    // The error rule matches ListGameData alone, so the update after it succeeds and failed is 1,
    // not 2.
    EXPECT_EQ(steps[2]["ok"], true) << "later steps still run";
    EXPECT_EQ(run.lines.back()["failed"], 1);
}

TEST_F(SdkCli, AStepWithoutSessionFailsWithTheNotLoggedInError) {
    start();
    CliRun run = runCli(gateway + " list 0");
    EXPECT_EQ(run.exitCode, 1);
    auto callbacks = ofEvent(run, "callback");
    // The refused call still gets its callback, so the step ends with an error instead of waiting.
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0]["value"], (Json{{"error", sdk::errors::NOT_LOGGED_IN}}));
}

TEST_F(SdkCli, ACallWithoutAnswerEndsAfterTheTimeOut) {
    start("{\"rules\":[{\"match\":\"ListGameData\",\"action\":\"silence\"}]}");
    // The time-out is the tool's one for every call: long enough that the
    // login, which is answered, is never cut short on a loaded machine.
    CliRun run = runCli(gateway + " --timeout-ms 6000 login-device list 0");
    EXPECT_EQ(run.exitCode, 1) << run.raw;
    auto steps = ofEvent(run, "step");
    ASSERT_EQ(steps.size(), 2u) << run.raw;
    EXPECT_EQ(steps[0]["ok"], true) << "the login is answered";
    EXPECT_EQ(steps[1]["ok"], false);
    auto callbacks = ofEvent(run, "callback");
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[1]["value"]["error"], sdk::errors::NO_REPLY);
}

TEST(SdkCliArguments, BadArgumentsExitWithTwo) {
    // Each entry breaks one thing, such as no gateway, no step, a missing operand, broken JSON,
    // two logins or an address that is not http. Code 2 keeps these apart from a failed step,
    // which gives 1, and the empty output shows that no step was begun.
    for (const char* args : {"", "login-device", "--gateway http://x/amf/", "--gateway http://x/amf/ bogus",
                             "--gateway http://x/amf/ list", "--gateway http://x/amf/ update 0 '{bad'",
                             "--gateway http://x/amf/ login-device login-web", "--gateway http://x/amf/ --market 9 list 0",
                             "--gateway http://x/amf/ --timeout-ms 0 list 0", "--gateway http://x/amf/ --nope list 0",
                             "--gateway gateway.amf login-device", "--gateway file:///tmp/amf login-device"}) {
        SCOPED_TRACE(args);
        CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.lines.empty());
    }
}

}  // namespace
}  // namespace sdktest
