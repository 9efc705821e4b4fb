// The purchase step of build/bin/sdk-cli against build/bin/game-server on
// loopback: a sold item is accepted (exit 0), an unknown one refused (exit
// 1), on a device and on the web; receipts never reach the output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "support/GameServerProcess.hpp"

namespace {

// Runs the command-line tool as a child process and judges it by its exit code and the JSON lines
// it prints. A Run holds one such execution; the values a step handed to its callback are picked
// out of its lines by step name. After the purchases, the test reads the server's own database to
// compare its verdicts with what the tool reported.
struct Run {
    int exitCode = -1;
    std::vector<rt::json::Value> lines;
    std::string text;
};

Run sdkCli(const std::string& arguments) {
    const char* bin = std::getenv("DORVEL_BINARY_DIR");
    // The shell splits the arguments at spaces, so steps and options are passed as one string.
    // Dropping stderr leaves only standard output to be parsed.
    const std::string command = std::string(bin ? bin : ".") + "/bin/sdk-cli " + arguments + " 2>/dev/null";
    Run run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        // A line longer than the buffer arrives in pieces, so it is gathered until its newline
        // before it is parsed.
        if (line.empty() || line.back() != '\n') continue;
        run.text += line;
        if (auto parsed = rt::json::parse(line)) run.lines.push_back(*parsed);
        line.clear();
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, and WEXITSTATUS is valid only after a
    // normal exit; a death by signal gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The step name includes its argument, as in "purchase gems.small", and values keep their output
// order.
std::vector<rt::json::Value> callbacksOf(const Run& run, const std::string& step) {
    std::vector<rt::json::Value> out;
    for (const auto& l : run.lines)
        if (l.value("event", "") == "callback" && l.value("step", "") == step) out.push_back(l["value"]);
    return out;
}

TEST(SdkCliPurchase, AgainstTheStandInServer) {
    testsupport::GameServerProcess server("sdk-cli-purchase");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO skus (sku) VALUES ('gems.small');"));
    const std::string gateway = "--gateway " + server.base() + "/amf/ ";

    // Android, iOS (a Base64 receipt) and the web.
    for (const std::string login : {"login-device", "--market 2 login-device", "login-web"}) {
        SCOPED_TRACE(login);
        const auto accepted = sdkCli(gateway + login + " purchase gems.small");
        EXPECT_EQ(accepted.exitCode, 0) << accepted.text;
        EXPECT_THAT(callbacksOf(accepted, "purchase gems.small"), ::testing::ElementsAre(rt::json::Value("gems.small")));
        const std::string event = login == "login-web" ? "PurchaseValidate" : "MobilePurchase";
        // Without this flag the redaction check would pass when no proof was sent at all.
        bool sentProof = false;
        for (const auto& l : accepted.lines)
            if (l.value("event", "") == "sent" && l.value("name", "") == event) {
                sentProof = true;
                EXPECT_EQ(l["object"]["confirmationInfo"], "<redacted>");
            }
        EXPECT_TRUE(sentProof);
        EXPECT_EQ(accepted.text.find("productId"), std::string::npos);  // no receipt in the output

        const auto refused = sdkCli(gateway + login + " purchase not.sold");
        EXPECT_EQ(refused.exitCode, 1) << refused.text;
        const auto failure = callbacksOf(refused, "purchase not.sold");
        ASSERT_EQ(failure.size(), 1u);
        EXPECT_EQ(failure[0]["error"], "An error/fatal error was encounter");
    }
    // The server kept what it judged: three accepted proofs and three refused.
    sqlite3* db = nullptr;
    // Read-only mode creates no file, so a wrong path fails here instead of yielding an empty
    // database.
    ASSERT_EQ(sqlite3_open_v2(server.dataFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sku, accepted FROM purchases ORDER BY id", -1, &st, nullptr), SQLITE_OK);
    // Each entry is "sku=accepted"; three logins with two purchases each give six, alternating 1
    // and 0.
    std::vector<std::string> judged;
    while (sqlite3_step(st) == SQLITE_ROW)
        judged.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                         std::to_string(sqlite3_column_int(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_THAT(judged, ::testing::ElementsAre("gems.small=1", "not.sold=0", "gems.small=1", "not.sold=0", "gems.small=1",
                                               "not.sold=0"));

    EXPECT_EQ(sdkCli(gateway + "purchase").exitCode, 2);  // a step without its SKU
}

}  // namespace
