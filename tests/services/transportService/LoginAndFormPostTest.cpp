// The login check and the form-post channel against the stand-in game
// server on loopback: every outcome of a login ends the check, and the
// enciphered form posts, their error replies and the response cache.

#include "TransportTestRig.hpp"
#include "support/GameServerProcess.hpp"

namespace transporttest {
namespace {

using ts::events::LoginReceivedEvent;
using ts::events::TransportHTTPEvent;

const char* kKey = "000102030405060708090a0b0c0d0e0f";
const char* kToken = "00112233445566778899aabbccddeeff";

// Runs the real transport against a server process. A test calls startServer first, then
// configure, which needs the server's address, and then startAndWaitReady.
class AgainstGameServer : public TransportTest {
protected:
    // The scenario, if there is one, is handed over before the server starts. The tables are
    // filled once it runs: one user who can log in by password or by token, the cipher key, and
    // one stored reply for the Items command.
    void startServer(const std::string& scenario = "") {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = std::make_unique<testsupport::GameServerProcess>(name);
        if (!scenario.empty()) server->scenario(scenario);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(server->sql("INSERT INTO users (userName, password, token, worldId) VALUES ('ann', 'pw1', '" +
                                std::string(kToken) + "', 2);"
                                "INSERT INTO settings (name, value) VALUES ('key', '" + kKey + "');"
                                "INSERT INTO form_replies (command, reply) VALUES ('Items', '<items count=\"2\"/>');"));
    }
    // Replaces the whole settings map, so nothing is left from an earlier configure call. Entries
    // in extra are assigned last and win over the defaults. AMFdomain takes a full address with
    // its path, while NAPIdomain takes host and port alone.
    void configure(std::map<std::string, std::string> extra) {
        core.flashVars = {{"userName", "ann"},
                          {"AMFdomain", server->base() + "/amf"},
                          {"NAPIdomain", "127.0.0.1:" + std::to_string(server->port())}};
        for (auto& [k, v] : extra) core.flashVars[k] = v;
    }
    // The result of startTransport is not used, because a login is still under way when it
    // returns; the ready count tells when the login check has ended.
    bool startAndWaitReady() {
        startTransport();
        return waitFor([this] { return ready > 0; });
    }
    std::unique_ptr<testsupport::GameServerProcess> server;
};

TEST_F(AgainstGameServer, LoginMatrix) {
    // The settings are laid over the defaults of configure. The remaining fields are the expected
    // outcome, and an empty events list means that no login event may be heard.
    struct Case {
        const char* what;
        std::map<std::string, std::string> settings;
        std::string scenario;
        bool loggedIn;
        std::vector<std::string> events;
        std::vector<std::string> reports;
    };
    const std::string fault = R"({"rules":[{"match":"AccountService.login","action":"fault","message":"db down"}]})";
    // Login events are expected just in the rows that log in by password; a token login, good or
    // bad, stays silent. An empty password counts as none, so the token is used, whereas a filled
    // one is used even when a token stands beside it.
    const Case cases[] = {
        {"password", {{"password", "pw1"}}, "", true, {"LOGIN_SUCCEEDED_EVENT"}, {}},
        {"wrong password", {{"password", "nope"}}, "", false, {"LOGIN_FAILED_EVENT"}, {}},
        {"token, empty password", {{"password", ""}, {"token", kToken}}, "", true, {}, {}},
        {"wrong token", {{"token", "ffff"}}, "", false, {}, {}},
        {"both: the password wins", {{"password", "pw1"}, {"token", "ffff"}}, "", true, {"LOGIN_SUCCEEDED_EVENT"}, {}},
        {"reply with an error record",
         {{"password", "pw1"}},
         R"({"rules":[{"match":"AccountService.login","action":"error","severity":"SEV_3_ERROR","message":"Maintenance"}]})",
         false,
         {"LOGIN_FAILED_EVENT"},
         {"SEV_3_ERROR|Maintenance"}},
        {"fault", {{"password", "pw1"}}, fault, false, {"LOGIN_FAILED_EVENT"}, {}},
        {"token login fault", {{"token", kToken}}, R"({"rules":[{"match":"*","action":"fault"}]})", false, {}, {}},
        {"HTTP 500", {{"password", "pw1"}}, R"({"rules":[{"match":"*","action":"status","status":500}]})", false,
         {"LOGIN_FAILED_EVENT"}, {}},
        {"not an envelope", {{"password", "pw1"}}, R"({"rules":[{"match":"*","action":"garbage"}]})", false,
         {"LOGIN_FAILED_EVENT"}, {}},
        {"failure marker", {{"password", "pw1"}}, R"({"rules":[{"match":"*","action":"marker","message":"m"}]})", false,
         {"LOGIN_FAILED_EVENT"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The transport goes before the server it talks to. Each row then begins with a new server
        // and a ready count of 0; with an old count the wait below would return at once.
        dropTransport();
        server.reset();
        startServer(c.scenario);
        configure(c.settings);
        ASSERT_TRUE(startAndWaitReady());
        EXPECT_EQ(transport->loggedIn(), c.loggedIn);
        // take() hands over the recorded events and empties the list, so the next row starts
        // without them.
        EXPECT_EQ(loginEvents.take(), c.events);
        // While nobody is logged in, a fault, an HTTP error or an unreadable reply to the login
        // gives no report; the text of an error record is still reported.
        EXPECT_EQ(errors->reports, c.reports);
        if (c.loggedIn) {
            EXPECT_EQ(transport->userId(), "1") << "the user id of the session record";
            EXPECT_TRUE(transport->isCommunicationAvailable());
        }
        // Success and failure alike must announce ready once, not once per reply.
        EXPECT_EQ(ready, 1);
    }
}

TEST_F(AgainstGameServer, PasswordLoginLoadsAndAServerThatIsGoneEndsTheCheck) {
    startServer();
    configure({{"password", "pw1"}});
    std::vector<std::string> loaded;
    // The load reply reaches the service's listeners.
    startTransport();
    // The listener sits on the service, not on one request object, so it hears the replies of
    // other calls too.
    transport->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([&](rt::Event& e) {
        // The cast to a reference throws std::bad_cast if the event is of another type, so a wrong
        // event cannot pass unnoticed.
        const auto& reply = dynamic_cast<TransportHTTPEvent&>(e).getAttachment();
        // Picks the load reply out of all replies by its worldId member; "data" is tested first
        // because the second test looks inside it.
        if (reply.contains("data") && reply["data"].contains("worldId"))
            loaded.push_back(reply["data"]["userName"].get<std::string>());
    }));
    ASSERT_TRUE(waitFor([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded, (std::vector<std::string>{"ann"}));

    // A later login with the server gone: failed, reported as nothing
    // (logged in: the can't-connect text), ready not reported again.
    server->stop();
    // Throws away the success event of the first login. Otherwise the wait below would end at
    // once, before the new login has failed.
    loginEvents.take();
    transport->sendLoginRequest("ann", "pw1");
    ASSERT_TRUE(waitFor([&] { return !loginEvents.ids.empty(); }));
    EXPECT_EQ(loginEvents.take(), (std::vector<std::string>{"LOGIN_FAILED_EVENT"}));
    // The first login still stands, so this failure is reported as a lost connection, unlike a
    // failed login in LoginMatrix.
    EXPECT_EQ(errors->reports, (std::vector<std::string>{kCantConnect}));
    EXPECT_EQ(ready, 1);
}

TEST_F(AgainstGameServer, FormPostsAreEncipheredParsedCachedAndReportErrors) {
    startServer(R"({"rules":[{"match":"Broken","action":"error","severity":"0","message":"Bad thing!"},
                             {"match":"Nostatus","action":"error","severity":"","message":"x"}]})");
    // There is no password, so the token does the login; it is also the token of the enciphered
    // posts.
    configure({{"key", kKey}, {"token", kToken}});
    ASSERT_TRUE(startAndWaitReady());
    ASSERT_TRUE(transport->loggedIn()) << "token login";

    auto object = transport->httpServiceObject();
    std::vector<std::string> heard;
    object->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([&](rt::Event& e) {
        auto& t = dynamic_cast<TransportHTTPEvent&>(e);
        const auto& reply = t.getAttachment();
        // Records three things: the item count, the query as the reply echoes it, and the query of
        // the request being answered. The last two differ when the reply comes from the cache.
        heard.push_back("reply " + reply["items"]["count"].get<std::string>() + " " + reply["request"].get<std::string>() +
                        " " + t.request()->requestQuery());
    }));
    object->addEventListener(TransportHTTPEvent::SEND_ERROR, rt::Callback::fromFunction([&](rt::Event&) {
        heard.push_back("SEND_ERROR");
    }));
    // The token login took sequence number 0.
    object->makeRequest("sindex.php", "Items(12,15)", true);
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    // Both queries carry number 1, since this reply was made for this very request.
    EXPECT_EQ(heard[0], "reply 2 1,Items(12,15) 1,Items(12,15)");

    // The same command again, from the cache: the first query stays in the reply.
    server->stop();
    object->makeRequest("sindex.php", "Items(12,15)", true);
    // With the server stopped, a reply can come from the cache alone.
    ASSERT_TRUE(waitFor([&] { return heard.size() == 2; }));
    // The stored reply still echoes number 1, while the request has number 2. So a cached answer
    // uses up a sequence number as well, and the cache must look up the command without its
    // number, or the second request would have missed.
    EXPECT_EQ(heard[1], "reply 2 1,Items(12,15) 2,Items(12,15)");

    // Without the server: can't-connect (logged in) and SEND_ERROR.
    object->makeRequest("sindex.php", "Items(1,1)");
    ASSERT_TRUE(waitFor([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[2], "SEND_ERROR");
    // A single report, from the last request; the one answered from the cache added none.
    EXPECT_EQ(errors->reports, (std::vector<std::string>{kCantConnect}));
}

TEST_F(AgainstGameServer, ServerErrorRepliesAndMissingKey) {
    startServer(R"({"rules":[{"match":"Broken","action":"error","severity":"0","message":"Bad thing!"},
                             {"match":"Nostatus","action":"error","severity":"","message":"x"}]})");
    configure({{"key", kKey}, {"token", kToken}});
    ASSERT_TRUE(startAndWaitReady());
    auto object = transport->httpServiceObject();
    // A count is enough, as both error replies raise the same event and may arrive in either
    // order.
    int errorsHeard = 0;
    object->addEventListener(TransportHTTPEvent::SEND_ERROR,
                             rt::Callback::fromFunction([&](rt::Event&) { ++errorsHeard; }));
    object->makeRequest("sindex.php", "Broken()");
    object->makeRequest("sindex.php", "Nostatus()");
    // Waiting for both replies makes the check below meaningful: by then the reply without a
    // status has been handled and could have left a report.
    ASSERT_TRUE(waitFor([&] { return errorsHeard == 2; }));
    EXPECT_EQ(errors->reports, (std::vector<std::string>{"SEV_2_ERROR|Bad thing!"}))
        << "status 0 at SEV_2 with the message decoded; no status: only traced";

    // A form-post object without a key refuses RPC requests; plain posts go.
    dropTransport();
    configure({{"token", kToken}});
    ASSERT_TRUE(startAndWaitReady());
    auto keyless = transport->httpServiceObject();
    keyless->makeRequest("sindex.php", "Items(1,1)");
    // Checked without a wait, because the refusal happens inside makeRequest. The SEV_2 report
    // from above is gone, so the restarted transport began with an empty list.
    EXPECT_EQ(errors->reports, (std::vector<std::string>{kCantConnect}));
    // Empty doubles as the sign that no reply has come yet; a stringified reply is not empty.
    std::string plain;
    keyless->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([&](rt::Event& e) {
        plain = rt::json::stringify(dynamic_cast<TransportHTTPEvent&>(e).getAttachment()["ok"]);
    }));
    keyless->makePostRequest("sindex.php", {{"score", "10"}, {"level", "3"}}, "");
    ASSERT_TRUE(waitFor([&] { return !plain.empty(); }));
    // The names come back sorted, not in the order given above: "level" before "score".
    EXPECT_EQ(plain, R"({"variables":"level,score"})");
}

}  // namespace
}  // namespace transporttest

namespace transporttest {
namespace {

// The stand-in server's "API.event" protocol, over a connection of its own.
TEST_F(AgainstGameServer, SdkEventsLogInStoreAndListGameData) {
    // The rule makes ConsumeItem end in a fatal reply, which the last step checks.
    startServer(R"({"rules":[{"match":"ConsumeItem","action":"fatal","message":"Banned"}]})");
    remoting::NetConnection connection;
    connection.connect(server->base() + "/amf");
    std::vector<remoting::Value> replies;
    // Sends one event and waits for its answer, so that calls do not overlap and the newest reply
    // belongs to this call. The arguments are the session, the event name, and an object with the
    // members plus gameId.
    auto send = [&](const std::string& session, const std::string& name, std::vector<std::pair<std::string, remoting::Value>> members) {
        auto o = remoting::makeObject();
        o->set("gameId", 1);
        for (auto& [k, v] : members) o->set(k, v);
        // Taken before the call, so any reply that comes later makes the count grow.
        const std::size_t before = replies.size();
        connection.call("API.event",
                        remoting::Responder{[&](const remoting::Value& v) { replies.push_back(v); },
                                            [&](const remoting::Value& v) { replies.push_back(v); }},
                        {remoting::Value(session), remoting::Value(name), remoting::Value(o)});
        // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can
        // return only from a void function.
        EXPECT_TRUE(waitFor([&] { return replies.size() > before; })) << name;
        // After a wait that ran out, this is the reply of an earlier call, or an empty Value if
        // there was none.
        return replies.empty() ? remoting::Value() : replies.back();
    };
    // A reply is an array with one entry for the event. Anything else, an empty array included,
    // gives an empty Value.
    auto first = [](const remoting::Value& reply) {
        auto n = reply.node();
        return n && n->kind == remoting::NodeKind::Array && !static_cast<remoting::Array&>(*n).dense.empty()
                   ? static_cast<remoting::Array&>(*n).dense[0]
                   : remoting::Value();
    };

    EXPECT_EQ(first(send("", "UpdateGameData", {{"key", "0"}, {"data", "{}"}})).member("id").asString(), "error")
        << "no session";
    // LoggedIn is accepted with an empty session and returns the one that the later events must
    // send.
    auto login = first(send("", "LoggedIn", {{"marketId", 3}, {"socialNetworkId", 4}, {"id", "777"}, {"token", "t"}, {"version", "1"}}));
    ASSERT_EQ(login.member("id").asString(), "ok");
    const std::string session = login.member("data").asString();
    ASSERT_EQ(session.size(), 32u);

    // Two records under two keys, so that the listing below has something to leave out.
    for (auto [key, metric] : {std::pair{"A1_L1", 300.0}, std::pair{"A1_L2", 500.0}})
        EXPECT_EQ(first(send(session, "UpdateGameData", {{"key", key}, {"data", "{\"name\":\"ann\"}"}, {"metric", metric}}))
                      .member("id")
                      .asString(),
                  "ok");
    auto listed = first(send(session, "ListGameData",
                             {{"key", "A1_L2"}, {"friends", remoting::Value(remoting::makeArray())}, {"top", 8}, {"each", true}}));
    ASSERT_EQ(listed.member("id").asString(), "ok");
    // The record of A1_L2 is listed and that of A1_L1 is not. The account is the id given at
    // LoggedIn, listed although the friends array is empty. The data stays a string with its
    // quotes escaped, and 500.0 is written as 500.
    EXPECT_EQ(rt::json::stringify(remoting::toJson(listed.member("data"))),
              R"([{"account":"777","key":"A1_L2","data":"{\"name\":\"ann\"}","metric":500}])");

    auto fatal = first(send(session, "ConsumeItem", {{"sku", "life"}, {"quantity", 1}}));
    // A fatal reply has an object with a message as its data, where LoggedIn had plain text.
    EXPECT_EQ(fatal.member("id").asString(), "fatal");
    EXPECT_EQ(fatal.member("data").member("message").asString(), "Banned");
}

}  // namespace
}  // namespace transporttest
