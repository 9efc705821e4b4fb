// The remoting envelope and the connection's routing of replies, faults
// and transfer failures (over a scripted transfer).

#include <gtest/gtest.h>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "runtime/remoting/NetConnection.hpp"

namespace {

using namespace rt::remoting;

TEST(Envelope, CallRoundTripsAndReplyTargetsParse) {
    Envelope env;
    auto session = makeObject("WSession");
    session->set("tag", 5);
    env.headers.push_back({"Credentials", true, Value("x")});
    // The call id 7 becomes the response "/7" on the wire. The far side is expected to answer to
    // that string plus "/onResult" or "/onStatus", the form parseReplyTarget takes apart below.
    env.messages.push_back(callMessage("AccountService.load", 7, {Value(session), Value(1)}));
    const std::string wire = encodeEnvelope(env);
    // Version 3, one header, header name, mustUnderstand.
    EXPECT_EQ(wire.substr(0, 4), std::string("\x00\x03\x00\x01", 4));
    auto back = decodeEnvelope(wire);
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(rt::json::stringify(envelopeToJson(*back)),
              R"({"version":3,"headers":[{"name":"Credentials","mustUnderstand":true,"value":"x"}],)"
              R"("messages":[{"target":"AccountService.load","response":"/7","body":[{"$class":"WSession","tag":5},1]}]})");

    const auto result = parseReplyTarget("/7/onResult");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->callId, 7);
    EXPECT_TRUE(result->isResult);
    const auto status = parseReplyTarget("/12/onStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->callId, 12);
    EXPECT_FALSE(status->isResult);
    // Refused in turn: empty, a bare slash, an id that is not a number, an unknown kind, no
    // leading slash, and an empty id.
    for (const char* bad : {"", "/", "/x/onResult", "/1/onOther", "1/onResult", "//onResult"}) {
        const auto refused = parseReplyTarget(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_NE(refused.error().message.find("is not a reply target"), std::string::npos) << bad;
    }
}

TEST(Envelope, MalformedEnvelopesAreRefused) {
    Envelope env;
    env.messages.push_back({"/1/onResult", "null", Value(1)});
    const std::string good = encodeEnvelope(env);
    // Each strict prefix, the empty one included, must fail, so a truncated reply is not taken for
    // a shorter valid envelope.
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(decodeEnvelope(good.substr(0, n)).ok()) << n;
    std::string badVersion = good;
    // Byte 1 is the low byte of the big-endian version, 3 in a good envelope.
    badVersion[1] = 9;
    EXPECT_FALSE(decodeEnvelope(badVersion).ok());
    std::string badLength = good;
    badLength[badLength.size() - 4] = 9;  // the body length no longer matches
    EXPECT_FALSE(decodeEnvelope(badLength).ok());
    EXPECT_FALSE(decodeEnvelope("<html>").ok());
}

// A transfer whose answers the test gives.
class ScriptedTransport : public NetConnection::Transport {
public:
    struct Sent {
        std::string url, body;
        // Keeping the callback lets the test answer calls late, out of order, or after a cancel.
        NetConnection::Done done;
        bool cancelled = false;
    };
    std::vector<Sent>* sent;
    explicit ScriptedTransport(std::vector<Sent>* s) : sent(s) {}
    int post(const std::string& url, std::string body, int, NetConnection::Done done) override {
        sent->push_back({url, std::move(body), std::move(done)});
        // The handle is the new entry's index plus one, so the first post returns 1 and cancel()
        // subtracts one to find it again.
        return int(sent->size());
    }
    void cancel(int handle) override { (*sent)[handle - 1].cancelled = true; }
};

// Builds the bytes a server would send, addressed by call id: reply(2, "onStatus", v) targets
// "/2/onStatus".
std::string reply(int id, const char* kind, Value body) {
    Envelope env;
    env.messages.push_back({"/" + std::to_string(id) + "/" + kind, "null", std::move(body)});
    return encodeEnvelope(env);
}

TEST(NetConnection, RoutesResultsFaultsAndFailures) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    // Declared before the connection because the transport it owns holds a pointer to this vector,
    // and locals are destroyed in reverse order.
    std::vector<ScriptedTransport::Sent> sent;
    NetConnection connection(std::make_unique<ScriptedTransport>(&sent));
    connection.connect("http://127.0.0.1:1/amf");
    std::vector<std::string> log;
    connection.setStatusHandler([&](const NetStatus& s) { log.push_back("status " + s.code + " " + std::to_string(s.callId)); });
    auto responder = [&](std::string name) {
        // The name is captured by value since the parameter is gone once this lambda returns,
        // while the log is shared by reference.
        return Responder{[&, name](const Value& v) { log.push_back(name + " result " + rt::json::stringify(toJson(v))); },
                         [&, name](const Value& v) { log.push_back(name + " fault " + v.member("faultString").asString()); }};
    };
    int a = connection.call("S.a", responder("a"), {Value(1)});
    int b = connection.call("S.b", responder("b"), {});
    int c = connection.call("S.c", responder("c"), {});
    int d = connection.call("S.d", responder("d"), {});
    int e = connection.call("S.e", responder("e"), {});
    // Five calls make five posts without the loop being run, so calls are not batched. The
    // assertion is fatal because the indexing below relies on it.
    ASSERT_EQ(sent.size(), 5u);
    auto decoded = decodeEnvelope(sent[0].body);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->messages[0].target, "S.a");
    EXPECT_EQ(decoded->messages[0].response, "/" + std::to_string(a));

    auto fault = makeObject();
    fault->set("faultString", "boom");
    // b is answered before a, and the log keeps that order, with each reply reaching the responder
    // of its own call.
    sent[1].done(reply(b, "onStatus", Value(fault)));
    sent[0].done(reply(a, "onResult", Value("ok")));
    // An unreadable body and a failed transfer go to the status handler with the call's id. The
    // responders for c and d hear nothing.
    sent[2].done(std::string("<html>"));
    sent[3].done(rt::Error{"HTTP: Failed"});
    connection.cancel(e);
    EXPECT_TRUE(sent[4].cancelled);
    sent[4].done(reply(e, "onResult", Value(1)));  // late: dropped
    EXPECT_EQ(log, (std::vector<std::string>{"b fault boom", "a result \"ok\"",
                                             "status NetConnection.Call.BadVersion " + std::to_string(c),
                                             "status NetConnection.Call.Failed " + std::to_string(d)}));
    // A result, a fault, a bad body, a failed transfer and a cancel each have to take the call off
    // the pending list.
    EXPECT_EQ(connection.pendingCalls(), 0u);
    // The loop is a local, so it is uninstalled before it goes out of scope.
    rt::EventLoop::install(nullptr);
}

}  // namespace
