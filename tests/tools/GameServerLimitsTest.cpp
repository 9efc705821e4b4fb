// The stand-in game server facing hostile or careless clients: oversized
// and unbounded request bodies, silent and slow connections, and what it
// keeps on disk (the file's mode, the passwords).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/remoting/Envelope.hpp"
#include "support/GameServerProcess.hpp"

namespace {

using namespace rt::remoting;
using Clock = std::chrono::steady_clock;

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Everything the server sends until it closes or goes quiet for quietMs.
// `closed` tells which of the two ended the read.
std::string readReply(int fd, int quietMs, bool* closed = nullptr) {
    std::string out;
    if (closed) *closed = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) return out;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (closed) *closed = true;
            return out;
        }
        out.append(buffer, std::size_t(n));
    }
}

std::string post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string loginCall(const std::string& user, const std::string& password) {
    Envelope e;
    e.version = 3;
    e.messages.push_back(callMessage("AccountService.login", 1, {Value(user), Value(password)}));
    return encodeEnvelope(e);
}

// Whether a login reply carries a session (a successful login).
bool loginSucceeds(int port, const std::string& user, const std::string& password) {
    const int fd = connectTo(port);
    if (fd < 0) return false;
    sendAll(fd, post("/amf", loginCall(user, password)));
    const std::string reply = readReply(fd, 5000);
    ::close(fd);
    const auto body = reply.find("\r\n\r\n");
    if (reply.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos) return false;
    auto env = decodeEnvelope(std::string_view(reply).substr(body + 4));
    if (!env || env->messages.empty()) return false;
    auto* o = env->messages[0].body.object();
    return o && o->get("session").object() != nullptr;
}

std::string storedPassword(const std::string& dataFile, const std::string& user) {
    sqlite3* db = nullptr;
    std::string out = "(none)";
    if (sqlite3_open_v2(dataFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT password FROM users WHERE userName = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

TEST(GameServerLimits, OversizedAndUnboundedBodiesAreRefusedFromTheirHeaders) {
    testsupport::GameServerProcess server("limits-body");
    server.arguments({"--max-body-bytes", "1000"});
    ASSERT_TRUE(server.start());
    struct Case {
        std::string head;        // sent, then nothing more
        std::string status;      // of the reply
        std::string text;        // in the reply body
    };
    const std::string start = "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\n";
    const std::vector<Case> cases = {
        // 100 MB announced and none of it sent: the answer cannot wait for it.
        {start + "Content-Length: 100000000\r\n\r\n", "HTTP/1.1 413",
         "refused a request body of 100000000 bytes; the limit is 1000 bytes"},
        {start + "Content-Length: 1001\r\n\r\n", "HTTP/1.1 413", "the limit is 1000 bytes"},
        {start + "Content-Length: 99999999999999999999999\r\n\r\n", "HTTP/1.1 413", "the limit is 1000 bytes"},
        {start + "Transfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411", "unknown length"},
        // At the limit the body is read and handled (it is no envelope).
        {post("/amf", std::string(1000, 'x')), "HTTP/1.1 400", "not a remoting envelope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head.substr(0, 120));
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAll(fd, c.head));
        bool closed = false;
        const std::string reply = readReply(fd, 3000, &closed);
        ::close(fd);
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
        EXPECT_NE(reply.find(c.text), std::string::npos) << reply;
        EXPECT_TRUE(closed) << "the connection ends with the answer";
    }
    EXPECT_TRUE(loginSucceeds(server.port(), "nobody", "x") == false);  // still answering
}

TEST(GameServerLimits, SilentConnectionsEndAndSlowOnesLeaveRoomForOthers) {
    testsupport::GameServerProcess server("limits-slow");
    server.arguments({"--read-timeout-ms", "300"});
    ASSERT_TRUE(server.start());

    // A connection that sends half a request line and then nothing.
    const int silent = connectTo(server.port());
    ASSERT_GE(silent, 0);
    ASSERT_TRUE(sendAll(silent, "POST /amf HT"));
    bool closed = false;
    const auto t0 = Clock::now();
    readReply(silent, 3000, &closed);
    ::close(silent);
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2500));

    // Fifty clients trickling their headers (within the read time-out)
    // while a good request is answered.
    std::vector<int> slow;
    for (int i = 0; i < 50; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, "POST /amf HTTP/1.1\r\n");
        slow.push_back(fd);
    }
    for (int round = 0; round < 3; ++round) {
        for (int fd : slow) sendAll(fd, "X");
        ::usleep(100000);
    }
    const auto t1 = Clock::now();
    EXPECT_FALSE(loginSucceeds(server.port(), "nobody", "x"));
    const int good = connectTo(server.port());
    ASSERT_GE(good, 0);
    sendAll(good, "GET /amfp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string reply = readReply(good, 3000);
    ::close(good);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_LT(Clock::now() - t1, std::chrono::milliseconds(3000));
    for (int fd : slow) ::close(fd);
}

TEST(GameServerLimits, DataFileIsPrivateAndPasswordsAreHashed) {
    testsupport::GameServerProcess server("limits-store");
    // A user written in clear before the server opens the file ...
    ASSERT_TRUE(server.sql("CREATE TABLE users (id INTEGER PRIMARY KEY, userName TEXT UNIQUE NOT NULL, password TEXT, "
                           "token TEXT, worldId INTEGER NOT NULL DEFAULT 1, socialId TEXT);"
                           "INSERT INTO users (userName, password) VALUES ('ann', 'pw-ann-1');"));
    ::chmod(server.dataFile().c_str(), 0644);
    ASSERT_TRUE(server.start());
    struct stat st{};
    ASSERT_EQ(::stat(server.dataFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string ann = storedPassword(server.dataFile(), "ann");
    EXPECT_EQ(ann.rfind("pbkdf2-sha256$", 0), 0u) << ann;
    EXPECT_EQ(ann.find("pw-ann-1"), std::string::npos);

    // ... and one written while it runs: both log in, with the right password only.
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('bob', 'pw-bob-2');"));
    EXPECT_TRUE(loginSucceeds(server.port(), "bob", "pw-bob-2"));
    EXPECT_TRUE(loginSucceeds(server.port(), "ann", "pw-ann-1"));
    for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
             {"ann", "pw-bob-2"}, {"bob", ""}, {"ann", ann}, {"carl", "pw-ann-1"}}) {
        SCOPED_TRACE(user + "/" + password);
        EXPECT_FALSE(loginSucceeds(server.port(), user, password));
    }
    const std::string bob = storedPassword(server.dataFile(), "bob");
    EXPECT_EQ(bob.rfind("pbkdf2-sha256$", 0), 0u) << bob;
    EXPECT_NE(bob.substr(0, 40), ann.substr(0, 40)) << "each password has its own salt";
}

TEST(GameServerLimits, BadLimitFlagsStopTheStart) {
    const char* dir = std::getenv("DORVEL_BINARY_DIR");
    const std::string exe = std::string(dir ? dir : ".") + "/bin/game-server --port 0 --data /tmp/unused-" +
                            std::to_string(::getpid()) + ".db ";
    for (const std::string& args : {"--max-body-bytes -1", "--read-timeout-ms 0", "--workers many", "--workers"}) {
        SCOPED_TRACE(args);
        const int status = std::system((exe + args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    }
}

}  // namespace
