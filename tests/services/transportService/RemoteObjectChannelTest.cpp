// The remote-object channel on a scripted connection, on the virtual clock:
// the session record, the one-call-at-a-time queue, error records by
// severity, the failure paths and the time-out.

#include "TransportTestRig.hpp"

namespace transporttest {
namespace {

using ts::events::TransportHTTPEvent;
using ts::serviceObject::TransportAMFServiceObject;

// No network is used: each outgoing call is recorded in sent, and the test finishes call number i
// with answer(i, value). Time moves only when a test advances the loop.
class RemoteObjectChannel : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        scriptConnection();
    }
    // A password login answered with a session: logged in, "load" sent.
    void logIn() {
        core.flashVars = {{"userName", "ann"}, {"password", "pw"}, {"AMFdomain", "http://127.0.0.1:9/amf"}};
        // False means that the login is still pending; ready comes with its answer.
        ASSERT_FALSE(startTransport());
        ASSERT_EQ(sent.size(), 1u);
        answer(0, loginReply(true));
        ASSERT_EQ(ready, 1);
        ASSERT_TRUE(transport->loggedIn());
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].command, "AccountService.load");
        // Load has to be answered too. It holds the single flight slot, and the calls of the test
        // would otherwise wait behind it.
        answer(1, [] {
            auto o = remoting::makeObject();
            o->set("data", "loaded");
            return remoting::Value(o);
        }());
        // Lets the test count its own calls from sent[0].
        sent.clear();
        errors->reports.clear();
    }
};

TEST_F(RemoteObjectChannel, SessionIsRequiredExceptForLoginCallsAndTravelsWithEachCall) {
    core.flashVars = {{"AMFdomain", "http://127.0.0.1:9/amf"}, {"userId", "7"}};
    ASSERT_TRUE(startTransport()) << "no password or token: ready at once";
    EXPECT_FALSE(transport->loggedIn());
    EXPECT_TRUE(loginEvents.take().empty());
    EXPECT_EQ(transport->userId(), "7");

    auto a = amfObject();
    a->makeAMFRequest("AccountService.load", nullptr, nullptr, {});
    // Without a session the call is refused on the spot and is not queued for later.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(errors->reports, (std::vector<std::string>{
                                   "SEV_1_ERROR|Your connection to Nimbo World has been restored. For your own "
                                   "security, please login now."}));

    a->makeAMFRequest("AccountService.desktopAMFLogin", nullptr, nullptr, {remoting::Value("ann"), remoting::Value("tok")});
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].args.size(), 2u) << "a login call goes without the session";
    EXPECT_EQ(sent[0].args[0].asString(), "ann");
    // Tag 5 and user id 42; the session in this reply is what later calls will carry.
    answer(0, loginReply(true, 5, 42));
    EXPECT_TRUE(transport->isCommunicationAvailable());
    // The id from the session takes the place of the configured "7".
    EXPECT_EQ(transport->userId(), "42");

    // Two objects: the second call waits for the first one's reply, and
    // goes out with the session of that reply.
    auto b = amfObject();
    std::vector<std::string> calls;
    a->makeAMFRequest("Game.first", [&](const remoting::Value&) { calls.push_back("first"); }, nullptr, {remoting::Value(1)});
    b->makeAMFRequest("Game.second", [&](const remoting::Value&) { calls.push_back("second"); }, nullptr, {});
    // The login and Game.first. Game.second waits although it belongs to another object, so the
    // limit is not kept per object.
    ASSERT_EQ(sent.size(), 2u) << "one call in flight in the whole program";
    // The session is put in front of the caller's arguments, which move up by one: the 1 given to
    // Game.first is at index 1.
    auto* s1 = sent[1].args[0].object();
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->className, "WSession");
    EXPECT_EQ(s1->get("tag").asNumber(), ts::amf::scrambleTag(5)) << "the tag goes back in its stored form";
    EXPECT_EQ(sent[1].args[1].asInteger(), 1);

    auto reply = remoting::makeObject();
    // Any reply may bring a new session, not just that of a login.
    reply->set("session", session(9, 42));
    answer(1, remoting::Value(reply));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].command, "Game.second");
    // Game.second was queued while the tag was 5 and leaves with 9. The session is therefore added
    // when a call is sent, not when it is made; otherwise a waiting call would carry an outdated
    // one.
    EXPECT_EQ(sent[2].args[0].object()->get("tag").asNumber(), ts::amf::scrambleTag(9)) << "the newest session";

    // A reply without a session keeps the current one.
    answer(2, remoting::Value(remoting::makeObject()));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(transport->isCommunicationAvailable());
    EXPECT_EQ(transport->userId(), "42");
}

TEST_F(RemoteObjectChannel, RepliesAreAnnouncedOnTheObjectThenOnTheService) {
    logIn();
    auto a = amfObject();
    std::vector<std::string> heard;
    a->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([&](rt::Event& e) {
        auto& t = dynamic_cast<TransportHTTPEvent&>(e);
        heard.push_back("object " + rt::json::stringify(t.getAttachment()) + " " + t.requestType());
    }));
    transport->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, rt::Callback::fromFunction([&](rt::Event& e) {
        heard.push_back("service " + rt::json::stringify(dynamic_cast<TransportHTTPEvent&>(e).getAttachment()));
    }));
    a->makeAMFRequest("Game.get", [&](const remoting::Value&) { heard.push_back("callback"); }, nullptr, {});
    auto reply = remoting::makeObject();
    reply->set("n", 1);
    answer(0, remoting::Value(reply));
    // The order is part of the contract: listeners on the object, then those on the service, then
    // the callback of the call.
    EXPECT_EQ(heard, (std::vector<std::string>{"object {\"n\":1} REQUEST_TYPE_AMF", "service {\"n\":1}", "callback"}));

    a->makeRequest("sindex.php", "x");
    // The call for the other channel does nothing but report.
    EXPECT_EQ(errors->reports, (std::vector<std::string>{"SEV_3_ERROR|Attempt to invoke makeRequest() on "
                                                         "TransportAMFServiceObject, use makeAMFRequest() instead"}));
}

TEST_F(RemoteObjectChannel, ErrorRecordsBySeverity) {
    logIn();
    struct Case {
        const char* severity;
        std::string message;
        bool success;                     // the success callback is called
        std::vector<std::string> reports;  // what is reported
    };
    // Up to SEV_2 the call still succeeds and the message is merely reported, unless it is empty.
    // The line break is removed, and 600 characters become 500 plus "...". SEV_1 takes the error
    // path, and its own text is replaced by the can't-connect text.
    const Case cases[] = {
        {"SEV_3_ERROR", "X", true, {"SEV_3_ERROR|X"}},
        {"SEV_3_ERROR", "", true, {}},
        {"SEV_2_ERROR", "Y", true, {"SEV_2_ERROR|Y"}},
        // A server's text is shown as plain text of bounded length.
        {"SEV_3_ERROR", "line\nbreak", true, {"SEV_3_ERROR|linebreak"}},
        {"SEV_3_ERROR", std::string(600, 'w'), true, {"SEV_3_ERROR|" + std::string(500, 'w') + "..."}},
        // Reported once, as a connection loss.
        {"SEV_1_ERROR", "Z", false, {kCantConnect}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.severity) + " " + c.message.substr(0, 20));
        // One login serves all rows, so what the row before recorded is cleared and answer(0, ...)
        // means this row's call.
        sent.clear();
        errors->reports.clear();
        auto a = amfObject();
        std::vector<std::string> heard;
        a->addEventListener(TransportHTTPEvent::SEND_ERROR,
                            rt::Callback::fromFunction([&](rt::Event&) { heard.push_back("SEND_ERROR"); }));
        a->makeAMFRequest("Game.get", [&](const remoting::Value&) { heard.push_back("success"); },
                          [&](const remoting::Value&) { heard.push_back("error"); }, {});
        // Waits behind Game.get and shows by going out that the slot was freed, also after SEV_1.
        a->makeAMFRequest("Game.next", nullptr, nullptr, {});
        auto reply = remoting::makeObject();
        reply->set("error", errorRecord(c.severity, c.message));
        answer(0, remoting::Value(reply));
        EXPECT_EQ(heard, (c.success ? std::vector<std::string>{"success"} : std::vector<std::string>{"SEND_ERROR", "error"}));
        EXPECT_EQ(errors->reports, c.reports);
        ASSERT_EQ(sent.size(), 2u) << "exactly one further call goes out";
        EXPECT_EQ(sent[1].command, "Game.next");
        // Empties the slot; left unanswered, this call would hold back the first call of the next
        // row.
        answer(1, remoting::Value(remoting::makeObject()));
    }
}

// Four ways for a call to fail, from a proper fault down to a body that cannot be read, must look
// the same to the caller.
TEST_F(RemoteObjectChannel, EveryFailureReachesTheErrorPathAndFreesTheQueue) {
    logIn();
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    // The actions look up sent[0] when they run, after the row has made its call, and not when the
    // table is built.
    const Case cases[] = {
        {"fault", [this] {
             auto f = remoting::makeObject();
             f->set("faultCode", "Server.Processing");
             f->set("faultString", "boom");
             f->set("faultDetail", "stack");
             // The false delivers the value as a fault instead of a result.
             answer(0, remoting::Value(f), false);
         }},
        {"failure marker in a result", [this] {
             // Arrives as a normal result, but the faultString member alone makes it a failure.
             auto r = remoting::makeObject();
             r->set("faultString", "marker");
             answer(0, remoting::Value(r));
         }},
        {"transfer failed", [this] {
             // Finishes the transfer itself, below the level where answer() works; draining the
             // loop lets the follow-up work run before the checks.
             sent[0].done(rt::Error{"HTTP: Failed: connection refused"});
             loop.drain();
         }},
        {"undecodable body", [this] {
             sent[0].done(std::string("<html>busy</html>"));
             loop.drain();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        errors->reports.clear();
        auto a = amfObject();
        std::vector<std::string> heard;
        a->addEventListener(TransportHTTPEvent::SEND_ERROR,
                            rt::Callback::fromFunction([&](rt::Event&) { heard.push_back("SEND_ERROR"); }));
        a->makeAMFRequest("Game.get", [&](const remoting::Value&) { heard.push_back("success"); },
                          [&](const remoting::Value& e) {
                              // The value handed over has a description in every row, even where
                              // the failure brought no object at all.
                              heard.push_back("error " + std::string(e.member("description").isString() ? "described" : "?"));
                          },
                          {});
        a->makeAMFRequest("Game.next", nullptr, nullptr, {});
        c.fail();
        // The event comes before the error callback.
        EXPECT_EQ(heard, (std::vector<std::string>{"SEND_ERROR", "error described"}));
        EXPECT_EQ(errors->reports, (std::vector<std::string>{kCantConnect}));
        ASSERT_EQ(sent.size(), 2u);
        answer(1, remoting::Value(remoting::makeObject()));
    }
}

TEST_F(RemoteObjectChannel, TimeOutFreesTheSlotAndTheLateReplyIsDropped) {
    logIn();
    auto a = amfObject();
    auto b = amfObject();
    std::vector<std::string> heard;
    // Sent at time 0, so its time-out of 60000 ms ends at 60000.
    a->makeAMFRequest("Game.slow", [&](const remoting::Value&) { heard.push_back("slow success"); },
                      [&](const remoting::Value& e) { heard.push_back("slow error " + std::to_string(e.member("errorCode").asInteger())); },
                      {});
    a->makeAMFRequest("Game.after", [&](const remoting::Value&) { heard.push_back("after success"); }, nullptr, {});
    ASSERT_EQ(sent.size(), 1u);
    // b's call waits behind the slow one; b's own time-out runs from now.
    loop.advance(30000);
    b->makeAMFRequest("Game.other", [&](const remoting::Value&) { heard.push_back("other success"); }, nullptr, {});
    ASSERT_EQ(sent.size(), 1u);

    // 30000 + 29999 = 59999, one millisecond before the limit; the next step reaches it exactly.
    loop.advance(29999);
    EXPECT_TRUE(heard.empty());
    loop.advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"slow error 1024"}));
    EXPECT_TRUE(sent[0].cancelled) << "the timed-out call leaves the flight slot";
    // The call that waited longest goes out next.
    ASSERT_EQ(sent.size(), 2u);
    // b's call goes ahead of Game.after, which a made 30000 ms earlier: an object's second call
    // takes its turn behind the other object.
    EXPECT_EQ(sent[1].command, "Game.other");

    // The late reply of the timed-out call reaches nobody.
    answer(0, remoting::Value(remoting::makeObject()));
    EXPECT_EQ(heard, (std::vector<std::string>{"slow error 1024"}));
    answer(1, remoting::Value(remoting::makeObject()));
    // Game.after was made at time 0 and still goes out past 60000, so waiting behind its object's
    // first call did not time it out.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].command, "Game.after");
    answer(2, remoting::Value(remoting::makeObject()));
    EXPECT_EQ(heard, (std::vector<std::string>{"slow error 1024", "other success", "after success"}));
}

TEST_F(RemoteObjectChannel, ALoginWithoutAnswerEndsTheCheckAtTheTimeOut) {
    core.flashVars = {{"userName", "ann"}, {"password", "pw"}, {"AMFdomain", "http://127.0.0.1:9/amf"}};
    ASSERT_FALSE(startTransport());
    ASSERT_EQ(sent.size(), 1u);
    // Reaches the limit exactly, with no answer given to the login.
    loop.advance(ts::serviceObject::TransportServiceObject::REQUEST_TIMEOUT_MS);
    EXPECT_EQ(ready, 1) << "ready although the server never answered";
    EXPECT_FALSE(transport->loggedIn());
    EXPECT_EQ(loginEvents.take(), (std::vector<std::string>{"LOGIN_FAILED_EVENT"}));
    EXPECT_TRUE(sent[0].cancelled);
}

TEST(WSession, TagIsStoredScrambled) {
    ts::amf::WSession s;
    // A new session has the tag -1, which setTag cannot produce, as the results below are never
    // negative.
    EXPECT_EQ(s.tag(), -1);
    s.setTag(0);
    // Zero times the prime is zero, so this value is stored as it is.
    EXPECT_EQ(s.tag(), 0);
    for (std::int32_t v : {1, 5, -1, 123456789, INT32_MAX, INT32_MIN}) {
        s.setTag(v);
        // Multiplied in 64 bits because the product can exceed 32 bits, which would be undefined
        // for signed numbers. The low 32 bits are then kept and masked, as the expected value
        // shows.
        const std::int64_t product = std::int64_t(v) * ts::amf::PRIME_NUM;
        EXPECT_EQ(s.tag(), std::int32_t(std::uint32_t(std::uint64_t(product))) & ts::amf::TAG_MODULUS) << v;
        EXPECT_GE(s.tag(), 0) << v;
    }
}

}  // namespace
}  // namespace transporttest
