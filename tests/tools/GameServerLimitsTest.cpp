// The stand-in game server facing hostile or careless clients: oversized
// and unbounded request bodies, silent, slow and dripping connections,
// bodies that wait for the memory budget, call values out of range, and
// what it keeps on disk (the file's mode, the passwords); and whose rows a
// friends' listing answers with.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "services/transportService/amf/SessionTag.hpp"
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

// One call on its own connection; the body of the first reply message
// (undefined when the answer is no envelope).
Value callOnce(int port, const std::string& method, const std::vector<Value>& args) {
    Envelope e;
    e.version = 3;
    e.messages.push_back(callMessage(method, 1, args));
    const int fd = connectTo(port);
    if (fd < 0) return Value();
    sendAll(fd, post("/amf", encodeEnvelope(e)));
    const std::string reply = readReply(fd, 10000);
    ::close(fd);
    const auto body = reply.find("\r\n\r\n");
    if (reply.rfind("HTTP/1.1 200", 0) != 0 || body == std::string::npos) return Value();
    auto env = decodeEnvelope(std::string_view(reply).substr(body + 4));
    if (!env || env->messages.empty()) return Value();
    return env->messages[0].body;
}

// An "API.event" call; the first element of its reply ({id, data}).
Value sdkEvent(int port, const std::string& session, const std::string& name,
               std::vector<std::pair<std::string, Value>> members) {
    auto o = makeObject();
    o->set("gameId", 1);
    for (auto& [k, v] : members) o->set(k, v);
    const Value reply = callOnce(port, "API.event", {Value(session), Value(name), Value(o)});
    auto n = reply.node();
    if (!n || n->kind != NodeKind::Array || static_cast<Array&>(*n).dense.empty()) return Value();
    return static_cast<Array&>(*n).dense[0];
}

// The session id of a device social login as `socialId`.
std::string socialLogin(int port, const std::string& socialId) {
    const Value r =
        sdkEvent(port, "", "LoggedIn",
                 {{"marketId", 3}, {"socialNetworkId", 4}, {"id", socialId}, {"token", "t"}, {"version", "1"}});
    return r.member("id").isString() && r.member("id").asString() == "ok" ? r.member("data").asString() : "";
}

Value textArray(const std::vector<std::string>& items) {
    auto a = makeArray();
    for (const auto& i : items) a->dense.emplace_back(i);
    return Value(a);
}

// The backlog the kernel grants a listening TCP socket on 127.0.0.1:port
// (sock_diag reports it as the write queue of a listener); -1 when none.
long listenBacklog(int port) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1u << TCP_LISTEN;
    long found = -1;
    if (::send(fd, &message, sizeof message, 0) == ssize_t(sizeof message)) {
        alignas(nlmsghdr) char buffer[65536];
        bool done = false;
        while (!done) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            int n = int(got);
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, n); h = NLMSG_NEXT(h, n)) {
                if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* d = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
                if (ntohs(d->id.idiag_sport) == port) found = long(d->idiag_wqueue);
            }
        }
    }
    ::close(fd);
    return found;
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

    // A connection that sends half a request line and then nothing, and
    // one that sends nothing at all.
    for (const std::string start : {"POST /amf HT", ""}) {
        SCOPED_TRACE(start);
        const int silent = connectTo(server.port());
        ASSERT_GE(silent, 0);
        ASSERT_TRUE(sendAll(silent, start));
        bool closed = false;
        const auto t0 = Clock::now();
        readReply(silent, 3000, &closed);
        ::close(silent);
        EXPECT_TRUE(closed);
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2500));
    }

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
    for (const std::string& args : {"--max-body-bytes -1", "--read-timeout-ms 0", "--workers many", "--workers",
                                    "--request-deadline-ms 0", "--request-memory-mb 0",
                                    // the default body (1 MiB) could never fit in 8 MB
                                    "--request-memory-mb 8"}) {
        SCOPED_TRACE(args);
        const int status = std::system((exe + args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    }
}

TEST(GameServerLimits, DrippingRequestsEndAtTheirDeadlineWhileAGoodClientIsAnswered) {
    testsupport::GameServerProcess server("limits-drip");
    // The first login waits longer than a request may take to arrive: the
    // server's own time does not count against the deadline.
    server.scenario(R"({"rules":[{"match":"AccountService.login","action":"delay","ms":1500,"times":1}]})");
    server.arguments({"--request-deadline-ms", "1000", "--read-timeout-ms", "800", "--workers", "8"});
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('ann', 'pw-ann-1');"));
    EXPECT_TRUE(loginSucceeds(server.port(), "ann", "pw-ann-1"));
    EXPECT_GE(listenBacklog(server.port()), 128) << "the backlog fits the workers, not the library's 5";

    // Each dripper sends one byte every 100 ms, well within the read
    // time-out: headers that never end, or a body that never ends.
    struct Dripper {
        std::string start, drip;
        int fd = -1;
        bool closed = false;
        std::string reply;
    };
    std::vector<Dripper> drippers = {
        {"POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X"},
        {"GET /amfp", "p"},
        {"POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n", "\x01"},
    };
    for (auto& d : drippers) {
        d.fd = connectTo(server.port());
        ASSERT_GE(d.fd, 0);
        sendAll(d.fd, d.start);
    }
    bool goodAnswered = false;
    for (int tick = 0; tick < 200; ++tick) { // 20 s at most on a loaded machine
        bool open = false;
        for (auto& d : drippers) {
            if (d.closed) continue;
            pollfd p{d.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                d.reply = readReply(d.fd, 100, &d.closed);
                if (d.closed) continue;
            }
            if (!sendAll(d.fd, d.drip)) {
                d.closed = true;
                continue;
            }
            open = true;
        }
        // The good client, while the drippers are still there.
        if (tick == 2) goodAnswered = loginSucceeds(server.port(), "ann", "pw-ann-1");
        if (!open) break;
        ::usleep(100000);
    }
    EXPECT_TRUE(goodAnswered);
    for (const auto& d : drippers) {
        SCOPED_TRACE(d.start);
        EXPECT_TRUE(d.closed) << "the dripping connection is dropped";
        EXPECT_EQ(d.reply.find("HTTP/1.1 200"), std::string::npos) << d.reply;
        ::close(d.fd);
    }

    // The default body limit refuses what used to be let in (8 MiB).
    const int big = connectTo(server.port());
    ASSERT_GE(big, 0);
    sendAll(big, "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 8388608\r\n\r\n");
    const std::string refused = readReply(big, 3000);
    ::close(big);
    EXPECT_EQ(refused.rfind("HTTP/1.1 413", 0), 0u) << refused;
    EXPECT_NE(refused.find("the limit is 1048576 bytes"), std::string::npos) << refused;
}

TEST(GameServerLimits, IdleConnectionsBeyondTheWorkersTakeNoneOfThem) {
    testsupport::GameServerProcess server("limits-idle");
    // Time-outs far longer than the wait below: a worker held by an idle
    // connection would not be free again in time for the good client.
    server.arguments({"--workers", "2", "--read-timeout-ms", "120000", "--request-deadline-ms", "120000"});
    ASSERT_TRUE(server.start());
    std::vector<int> idle;
    for (int i = 0; i < 10; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int good = connectTo(server.port());
        ASSERT_GE(good, 0);
        sendAll(good, "GET /amfp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        const std::string reply = readReply(good, 10000);
        ::close(good);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    }
    // An idle connection that speaks at last is served.
    sendAll(idle[3], "GET /amfp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string late = readReply(idle[3], 10000);
    EXPECT_EQ(late.rfind("HTTP/1.1 200", 0), 0u) << late;
    for (int fd : idle) ::close(fd);
}

TEST(GameServerLimits, LargeBodiesWaitForTheMemoryBudgetWhileAGoodClientIsAnswered) {
    testsupport::GameServerProcess server("limits-memory");
    // The held call never ends, and with it its share of the budget: room
    // for one large body of 100,000 bytes at a time, and for small ones.
    server.scenario(R"({"rules":[{"match":"AccountService.load","action":"silence"}]})");
    server.arguments({"--max-body-bytes", "100000", "--request-memory-mb", "12", "--request-deadline-ms", "1000"});
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('ann', 'pw-ann-1');"));

    Envelope held;
    held.version = 3;
    held.messages.push_back(callMessage("AccountService.load", 1, {Value(std::string(90000, 'a'))}));
    const std::string heldCall = post("/amf", encodeEnvelope(held));
    int holder = -1;

    // Another large body waits for the budget and is refused at its
    // deadline. Until the held call has taken its share, one may get in
    // first (and is dropped at its deadline for want of its body), and
    // the held call, refused in its turn, is sent again.
    std::string refused;
    for (int attempt = 0; attempt < 20 && refused.empty(); ++attempt) {
        pollfd p{holder, POLLIN, 0};
        if (holder < 0 || ::poll(&p, 1, 0) > 0) {
            if (holder >= 0) ::close(holder);
            holder = connectTo(server.port());
            ASSERT_GE(holder, 0);
            ASSERT_TRUE(sendAll(holder, heldCall));
            ::usleep(200000);
        }
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, "POST /amf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 90000\r\n\r\n");
        bool closed = false;
        const std::string reply = readReply(fd, 10000, &closed);
        ::close(fd);
        EXPECT_TRUE(closed);
        if (!reply.empty()) refused = reply;
    }
    EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
    EXPECT_NE(refused.find("too busy for a request body of 90000 bytes"), std::string::npos) << refused;
    // A small request finds room beside the held one.
    EXPECT_TRUE(loginSucceeds(server.port(), "ann", "pw-ann-1"));
    ::close(holder);
}

TEST(GameServerLimits, HostileCallValuesAreAnsweredWithAnError) {
    testsupport::GameServerProcess server("limits-values");
    ASSERT_TRUE(server.start());
    const int port = server.port();
    const std::string session = socialLogin(port, "1001");
    ASSERT_EQ(session.size(), 32u);

    // Item k of the proof holds item k-1 twice: 2^40 nodes written out.
    // It is refused as it is read, like a malformed envelope.
    Value doubling(makeArray());
    for (int k = 0; k < 40; ++k) doubling = Value(makeArray({doubling, doubling}));
    {
        auto o = makeObject();
        o->set("marketId", 3);
        o->set("confirmationInfo", doubling);
        Envelope e;
        e.version = 3;
        e.messages.push_back(callMessage("API.event", 1, {Value(""), Value("MobilePurchase"), Value(o)}));
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        sendAll(fd, post("/amf", encodeEnvelope(e)));
        const std::string reply = readReply(fd, 10000);
        ::close(fd);
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply;
        EXPECT_NE(reply.find("not a remoting envelope"), std::string::npos) << reply;
        EXPECT_NE(reply.find("may make at most"), std::string::npos) << reply;
    }
    // Within what the reader takes, a text written a hundred times.
    auto repeatedList = makeArray();
    const Value longText(std::string(1000, 'q'));
    for (int i = 0; i < 100; ++i) repeatedList->dense.push_back(longText);
    const Value repeated(repeatedList);
    std::vector<std::string> manyFriends;
    for (int i = 0; i < 5001; ++i) manyFriends.push_back(std::to_string(2000 + i));
    std::vector<std::string> manyKeys(21, "A1_L1");
    struct Case {
        const char* what;
        std::string session, event;
        std::vector<std::pair<std::string, Value>> members;
        std::string message; // in the error's data
    };
    const std::vector<Case> cases = {
        {"a proof repeating one long text by reference, no session",
         "",
         "MobilePurchase",
         {{"marketId", 3}, {"confirmationInfo", repeated}},
         "larger than 65536 bytes"},
        {"a long proof",
         session,
         "MobilePurchase",
         {{"marketId", 3}, {"confirmationInfo", Value(std::string(70000, 'r'))}},
         "larger than 65536 bytes"},
        {"market id out of range",
         session,
         "MobilePurchase",
         {{"marketId", 1e300}, {"confirmationInfo", "{\"productId\":\"none\"}"}},
         "could not be validated"},
        {"top out of range", session, "ListGameData", {{"key", "0"}, {"top", 1e300}}, "whole numbers"},
        {"bottom not a number", session, "ListGameData", {{"key", "0"}, {"bottom", std::nan("")}}, "whole numbers"},
        {"too many friends",
         session,
         "ListGameData",
         {{"key", "0"}, {"friends", textArray(manyFriends)}},
         "at most 5000 friends"},
        {"too many keys", session, "ListGameData", {{"key", "0"}, {"keyList", textArray(manyKeys)}}, "at most 20 keys"},
        {"too many friends to send to",
         session,
         "FilterFriends",
         {{"sku", "life"}, {"friends", textArray(manyFriends)}},
         "at most 5000 friends"},
        {"a metric that is no number",
         session,
         "UpdateGameData",
         {{"key", "0"}, {"data", "{}"}, {"metric", std::numeric_limits<double>::infinity()}},
         "finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Value r = sdkEvent(port, c.session, c.event, c.members);
        ASSERT_TRUE(r.member("id").isString()) << "answered";
        EXPECT_EQ(r.member("id").asString(), "error");
        EXPECT_NE(r.member("data").member("message").asString().find(c.message), std::string::npos)
            << r.member("data").member("message").asString();
    }
    // No oversized proof was kept; the one in range was, without a market.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(server.dataFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT market, length(receipt) FROM purchases", -1, &st, nullptr);
    std::vector<std::pair<std::string, int>> kept;
    while (sqlite3_step(st) == SQLITE_ROW)
        kept.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, int>>{{"", 20}}));

    // A session record whose user id is out of range names no session, and
    // a world call's id out of range is refused.
    auto record = makeObject("WSession");
    record->set("tag", 1);
    record->set("userId", 1e300);
    const Value load = callOnce(port, "AccountService.load", {Value(record)});
    EXPECT_EQ(load.member("error").member("message").asString(), "Your session has expired.");
    ASSERT_TRUE(server.sql("INSERT INTO users (userName, password) VALUES ('ann', 'pw-ann-1');"));
    const Value login = callOnce(port, "AccountService.login", {Value("ann"), Value("pw-ann-1")});
    auto* issued = login.member("session").object();
    ASSERT_NE(issued, nullptr);
    auto session2 = makeObject("WSession");
    session2->set("tag", services::transportHTTPService::amf::scrambleTag(std::int32_t(issued->get("tag").asNumber())));
    session2->set("userId", issued->get("userId"));
    const Value pet = callOnce(port, "PetService.setActivePet", {Value(session2), Value(-1e300)});
    EXPECT_NE(pet.member("error").member("message").asString().find("no whole number"), std::string::npos)
        << rt::json::stringify(toJson(pet));
    EXPECT_TRUE(callOnce(port, "PetService.getPets", {Value(session2)}).member("result").isNode())
        << "the same session serves the world";
}

TEST(GameServerListing, TheFriendsRowsAreTheFriendsNamedWithoutTheCaller) {
    testsupport::GameServerProcess server("listing-friends");
    ASSERT_TRUE(server.start());
    const int port = server.port();
    const std::string session = socialLogin(port, "1001");
    ASSERT_EQ(session.size(), 32u);
    ASSERT_TRUE(server.sql(
        "INSERT INTO users (userName, socialId) VALUES ('b', '1002'), ('c', '1003'), ('d', '1004');"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A1_L1', 'B1', 700 FROM users WHERE socialId='1002';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A1_L2', 'B2', 200 FROM users WHERE socialId='1002';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A1_L1', 'C1', 300 FROM users WHERE socialId='1003';"
        "INSERT INTO saves (userId, key, value, metric) SELECT id, 'A1_L1', 'D1', 900 FROM users WHERE "
        "socialId='1004';"));
    for (auto [key, metric] : {std::pair{"A1_L1", 800}, std::pair{"A1_L2", 100}})
        ASSERT_EQ(sdkEvent(port, session, "UpdateGameData", {{"key", key}, {"data", "ME"}, {"metric", metric}})
                      .member("id")
                      .asString(),
                  "ok");
    auto rows = [&](std::vector<std::pair<std::string, Value>> members) {
        const Value r = sdkEvent(port, session, "ListGameData", std::move(members));
        std::vector<std::string> out;
        auto n = r.member("data").node();
        if (!n || n->kind != NodeKind::Array)
            return std::vector<std::string>{"(no rows: " + rt::json::stringify(toJson(r)) + ")"};
        for (const auto& row : static_cast<Array&>(*n).dense)
            out.push_back(row.member("account").asString() + ":" + row.member("data").asString());
        return out;
    };
    using Rows = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Value>> members;
        Rows expected;
    };
    const std::vector<Case> cases = {
        // The caller named among the friends (and a friend twice) still
        // gets only the friends' rows, once each, highest first.
        {"friends named",
         {{"key", "A1_L1"}, {"friends", textArray({"1002", "1001", "1003", "1002"})}},
         {"1002:B1", "1003:C1"}},
        {"one row per friend, top 1",
         {{"key", "A1_L1"}, {"friends", textArray({"1003", "1002"})}, {"top", 1}, {"each", true}},
         {"1002:B1"}},
        {"a key list over the friends",
         {{"keyList", textArray({"A1_L2", "A1_L1"})}, {"friends", textArray({"1002", "1004"})}},
         {"1004:D1", "1002:B1", "1002:B2"}},
        {"a friend without rows", {{"key", "A1_L2"}, {"friends", textArray({"1003", "9999"})}}, {}},
        {"no friend named: the caller's own rows",
         {{"keyList", textArray({"A1_L1", "A1_L2"})}},
         {"1001:ME", "1001:ME"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows(c.members), c.expected);
    }
}

}  // namespace
