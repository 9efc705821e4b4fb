// A headless run of the device launcher on a copy of this build's
// application folder, configured for the stand-in game server on loopback:
// the transport service logs in during start-up, and a refused login still
// lets the start go on.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameServerProcess.hpp"
#include "support/HttpTestServer.hpp"
#include "support/LauncherRun.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::appFolder;

using testsupport::readFile;

class LoginRun : public testsupport::TempFolderTest {
protected:
    LoginRun() : TempFolderTest("e2e-login") { privateApp(); }

    // The shipped configuration with the server's address and a login.
    void configure(int port, const std::string& password) {
        std::string config = readFile(dir / "app" / "flashvars.xml");
        config = testsupport::withServerPort(config, port);
        const std::string login = "\t<userName>ann</userName>\n\t<password>" + password + "</password>\n</flashvars>";
        config = std::regex_replace(config, std::regex("</flashvars>"), login);
        testsupport::replaceFile(dir / "app" / "flashvars.xml", config);
    }

    std::string launch() {
        const auto run = testsupport::runLauncher(
            dir / "app", "DorvelCat",
            {"--headless", "--virtual-clock", "--run-for", "4000", "--storage-dir", (dir / "storage").string()},
            dir / "stderr.txt");
        exitCode = run.exitCode;
        return run.stderrText;
    }
    int exitCode = -1;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LoginRun, LogsInAtStartAndNeverTracesThePassword) {
    testsupport::GameServerProcess server("e2e-login");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('ann', 'secret-pw-81');"));
    configure(server.port(), "secret-pw-81");
    const std::string trace = launch();
    EXPECT_EQ(exitCode, 0) << trace;
    EXPECT_TRUE(has(trace, "(loginCheckEnded) logged in, LOGIN_SUCCEEDED_EVENT")) << trace;
    EXPECT_TRUE(has(trace, "(dispatchResponseReceived) AccountService.load"));
    EXPECT_FALSE(has(trace, "secret-pw-81")) << "the password is never traced";
}

TEST_F(LoginRun, ARefusedLoginStillLetsTheStartGoOn) {
    testsupport::GameServerProcess server("e2e-refused");
    ASSERT_TRUE(server.start());
    configure(server.port(), "wrong");
    const std::string trace = launch();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(has(trace, "(loginCheckEnded) not logged in, LOGIN_FAILED_EVENT")) << trace;
    EXPECT_TRUE(has(trace, "(_readyCallback) ready to be used. name = TransportHTTPService"));
}

TEST_F(LoginRun, AServerSettingThatIsAFileNameStopsTheStart) {
    testsupport::GameServerProcess server("e2e-login-file");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('ann', 'secret-pw-81');"));
    configure(server.port(), "secret-pw-81");
    // A file of the application folder that a gateway read as a file would answer from.
    testsupport::replaceFile(dir / "app" / "gateway.amf", "not a server");
    std::string config = readFile(dir / "app" / "flashvars.xml");
    config = std::regex_replace(config, std::regex("<AMFdomain>[^<]*</AMFdomain>"), "<AMFdomain>gateway.amf</AMFdomain>");
    testsupport::replaceFile(dir / "app" / "flashvars.xml", config);
    const std::string trace = launch();
    EXPECT_EQ(exitCode, 3) << trace;
    EXPECT_TRUE(has(trace, "AMFdomain is not an http:// or https:// address: gateway.amf")) << trace;
    EXPECT_FALSE(has(trace, "logged in")) << trace;
}

TEST_F(LoginRun, AGatewayThatTricklesEndsTheLoginOnTimeAndTheStartGoesOnOffline) {
    // The probe gets its answer at once; the login's answer comes a byte at
    // a time without end, so no idle time-out ever fires.
    testsupport::HttpTestServer gateway;
    ASSERT_TRUE(gateway.start());
    gateway.route("/amf", testsupport::HttpResponse(200, "x").dripped(50));
    configure(gateway.port(), "pw");
    std::string config = readFile(dir / "app" / "flashvars.xml");
    config = std::regex_replace(config, std::regex("</flashvars>"),
                                "\t<transferDeadlineMs>1500</transferDeadlineMs>\n</flashvars>");
    testsupport::replaceFile(dir / "app" / "flashvars.xml", config);
    const std::string trace = launch();
    EXPECT_EQ(exitCode, 0) << trace;
    EXPECT_TRUE(has(trace, "within 1500 ms")) << trace;
    EXPECT_TRUE(has(trace, "(loginCheckEnded) not logged in, LOGIN_FAILED_EVENT")) << trace;
    EXPECT_TRUE(has(trace, "(_readyCallback) ready to be used. name = TransportHTTPService")) << trace;
    gateway.stop();
}

}  // namespace
