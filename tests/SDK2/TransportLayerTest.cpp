// The SDK's transport layer on a scripted connection (virtual clock): one
// request at a time, and every outcome of a call mapped and handed to its
// callback exactly once, after which the next request goes out.

#include <deque>
#include <optional>

#include <gtest/gtest.h>

#include "SDK2/transportLayer/TransportLayer.hpp"
#include "SdkTestSupport.hpp"
#include "runtime/remoting/Envelope.hpp"

namespace sdktest {
namespace {

namespace amf = rt::remoting;

// What the scripted server does with one call.
struct Answer {
    // Result and Fault send body back in an envelope, TransferFailure hands over error instead,
    // and Silence gives no answer at all, which leaves the call to the reply time-out.
    enum Kind { Result, Fault, TransferFailure, Silence };
    // Not explicit, so that the tests can write answers as brace lists. A default Answer is a
    // Result with an empty body.
    Answer(Kind k = Result, amf::Value b = {}, std::string e = {}) : kind(k), body(std::move(b)), error(std::move(e)) {}
    Kind kind;
    amf::Value body;
    std::string error;  // TransferFailure
};

// Stands in for the network under the connection. Each post is decoded to note its event name,
// takes the next scripted answer and replies through the event loop in a real encoded envelope, so
// the layer's own decoding is tested too.
class ScriptedTransport : public amf::NetConnection::Transport {
public:
    // Shared between test and transport: the layer owns the transport, so this is how a test sets
    // the answers and reads what was posted, even after make() has replaced the layer.
    struct State {
        std::deque<Answer> answers;
        std::vector<std::string> posted;  // the event names, in order
    };
    explicit ScriptedTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}

    int post(const std::string&, std::string body, int, amf::NetConnection::Done done) override {
        auto envelope = amf::decodeEnvelope(body);
        std::string response = "/0";
        if (envelope && !envelope->messages.empty()) {
            // The reply must be addressed to the target that the request named. The suffix added
            // further down, /onResult or /onStatus, tells the connection whether the call
            // succeeded or failed.
            response = envelope->messages[0].response;
            auto args = envelope->messages[0].body.node();
            auto* list = args ? dynamic_cast<amf::Array*>(args.get()) : nullptr;
            // The arguments are session, event name and object, so the name is at index 1. A body
            // of another shape is noted as "?" and so still counts as a post.
            state_->posted.push_back(list && list->dense.size() > 1 ? list->dense[1].asString() : "?");
        }
        Answer a;
        if (!state_->answers.empty()) {
            a = state_->answers.front();
            state_->answers.pop_front();
        } else {
            // With the script used up, calls are answered with an "ok" element, so tests that
            // don't care about replies need no script.
            a.body = okReply("ok");
        }
        // The post has been noted and a handle is returned as usual, but done is dropped.
        if (a.kind == Answer::Silence) return ++handle_;
        // The answer is posted and not given here, so that post() returns its handle before done
        // runs. The lambda copies what it needs and does not use the transport, which may be gone
        // by then.
        rt::EventLoop::current().post([a, response, done] {
            if (a.kind == Answer::TransferFailure) {
                done(rt::Error{a.error});
                return;
            }
            amf::Envelope reply;
            reply.messages.push_back(
                amf::EnvelopeMessage{response + (a.kind == Answer::Fault ? "/onStatus" : "/onResult"), "null", a.body});
            done(amf::encodeEnvelope(reply));
        });
        return ++handle_;
    }
    // An answer already posted to the loop still reaches done after a cancel.
    void cancel(int) override {}

    // Builds a list with one element, the reply shape whose id the layer inspects: element("done",
    // 5) gives [{"id": "done", "data": 5}].
    static amf::Value element(const std::string& id, amf::Value data) {
        auto e = amf::makeObject();
        e->set("id", id);
        e->set("data", std::move(data));
        return amf::Value(amf::makeArray({amf::Value(e)}));
    }
    static amf::Value okReply(amf::Value data) { return element("ok", std::move(data)); }

private:
    std::shared_ptr<State> state_;
    int handle_ = 0;
};

// Its log is also written by the callbacks that send() makes, so one list shows whether the owner
// was told before or after the callback.
class RecordingOwner : public sdk::ITransportOwner {
public:
    void forceFBDisconnect() override { log.push_back("disconnect"); }
    void invokeFatalFunction() override { log.push_back("fatal"); }
    std::vector<std::string> log;
};

class TransportLayerTest : public ::testing::Test {
protected:
    TransportLayerTest() : scope(rt::ClockMode::Virtual) {}
    // Replaces any earlier layer but keeps state and owner, so a test that calls it repeatedly
    // must clear their records itself.
    void make(int timeoutMs = 1000) {
        layer = std::make_unique<sdk::transportLayer>(&owner, true, "http://gateway.test/amf/", timeoutMs,
                                                      std::make_unique<ScriptedTransport>(state));
    }
    // The reply list is optional, but when given it must outlive the call, as the callback keeps
    // the pointer. The callback is logged even without a list.
    void send(const std::string& name, std::vector<Json>* into) {
        layer->makeAMFRequest(
            "API.event",
            [this, into, name](const Json& reply) {
                owner.log.push_back("callback " + name);
                if (into) into->push_back(reply);
            },
            nullptr, {Json(""), Json(name), Json::object()});
    }
    LoopScope scope;
    std::shared_ptr<ScriptedTransport::State> state = std::make_shared<ScriptedTransport::State>();
    RecordingOwner owner;
    // Declared last and so destroyed first, while the owner it points to and the loop still exist.
    std::unique_ptr<sdk::transportLayer> layer;
};

TEST_F(TransportLayerTest, BackToBackRequestsGoOutOneAtATimeEachWithItsOwnReply) {
    state->answers.push_back({Answer::Result, ScriptedTransport::okReply("first")});
    state->answers.push_back({Answer::Result, ScriptedTransport::okReply("second")});
    make();
    std::vector<Json> replies;
    std::size_t postedAtFirstReply = 0;
    layer->makeAMFRequest(
        "API.event",
        [&](const Json& r) {
            // Taken inside the first callback, this count shows whether the second request had
            // left before the first was finished with.
            postedAtFirstReply = state->posted.size();
            replies.push_back(r);
        },
        nullptr, {Json(""), Json("A"), Json::object()});
    send("B", &replies);
    // The first request went out inside makeAMFRequest itself, before the loop ran.
    EXPECT_EQ(state->posted.size(), 1u) << "the second waits for the first";
    scope.loop.drain();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(postedAtFirstReply, 1u);
    EXPECT_EQ(replies[0][0]["data"], "first");
    EXPECT_EQ(replies[1][0]["data"], "second");
    EXPECT_EQ(layer->requestCount(), 2u);
}

struct MappingCase {
    const char* what;
    Answer answer;
    // Null means that the exact reply is not fixed and only a non-empty error text is required.
    Json expected;
    std::vector<std::string> ownerLog;  // before the callback
};

amf::Value objectWith(const std::string& name, amf::Value v) {
    auto o = amf::makeObject();
    o->set(name, std::move(v));
    return amf::Value(o);
}

TEST_F(TransportLayerTest, EveryOutcomeReachesTheCallbackOnceAndTheNextRequestGoesOut) {
    auto fault = amf::makeObject();
    fault->set("faultCode", "Server.Processing");
    fault->set("faultString", "boom");
    // It has the same fields as the fault above but is sent as a normal result, so the layer has
    // to recognise it by its content.
    auto marker = amf::makeObject();
    marker->set("faultCode", "Server.Processing");
    marker->set("faultString", "half done");
    // Only the fatal element triggers the fatal function, and it does so before the disconnect.
    // The other failures just disconnect, while an unknown id or a reply that is no list passes
    // through unchanged without telling the owner.
    const std::vector<MappingCase> cases = {
        {"fatal element",
         {Answer::Result, ScriptedTransport::element("fatal", objectWith("message", "bad session"))},
         {{"error", "An error/fatal error was encounter"}, {"data", {{"message", "bad session"}}}},
         {"fatal", "disconnect"}},
        {"error element",
         {Answer::Result, ScriptedTransport::element("error", objectWith("message", "nope"))},
         {{"error", "An error/fatal error was encounter"}, {"data", {{"message", "nope"}}}},
         {"disconnect"}},
        {"other id", {Answer::Result, ScriptedTransport::element("done", 5)}, Json::array({{{"id", "done"}, {"data", 5}}}), {}},
        {"not a list", {Answer::Result, amf::Value("plain")}, "plain", {}},
        {"reply carrying error",
         {Answer::Result, objectWith("error", "record")},
         {{"error", sdk::errors::REPLY_ERROR}, {"data", "record"}},
         {"disconnect"}},
        {"fault", {Answer::Fault, amf::Value(fault)}, {{"error", sdk::errors::FAULT}, {"data", "boom"}}, {"disconnect"}},
        {"failure marker",
         {Answer::Result, amf::Value(marker)},
         {{"error", sdk::errors::FAILURE_MARKER}, {"data", "half done"}},
         {"disconnect"}},
        {"connection failure", {Answer::TransferFailure, {}, "connection refused"}, nullptr, {"disconnect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second answer is for request Y, which proves that the queue moves on after every
        // outcome in the table.
        state->answers = {c.answer, {Answer::Result, ScriptedTransport::okReply("next")}};
        state->posted.clear();
        owner.log.clear();
        make();
        std::vector<Json> replies;
        send("X", &replies);
        send("Y", &replies);
        scope.loop.drain();
        ASSERT_EQ(replies.size(), 2u);
        if (c.expected.is_null()) {
            // This has to stop the test on failure, because value() on JSON that is not an object
            // throws.
            ASSERT_TRUE(replies[0].is_object());
            EXPECT_FALSE(replies[0].value("error", "").empty()) << replies[0].dump();
        } else {
            EXPECT_EQ(replies[0], c.expected);
        }
        // The whole log is compared, so a second callback for X, or a disconnect caused by the
        // good reply to Y, would fail the case.
        std::vector<std::string> expectedLog = c.ownerLog;
        expectedLog.push_back("callback X");
        expectedLog.push_back("callback Y");
        EXPECT_EQ(owner.log, expectedLog);
        EXPECT_EQ(replies[1][0]["data"], "next");
    }
}

TEST_F(TransportLayerTest, ACallWithoutAnswerEndsAfterTheReplyTimeOut) {
    state->answers = {{Answer::Silence, {}}, {Answer::Result, ScriptedTransport::okReply("next")}};
    make(500);
    std::vector<Json> replies;
    send("Silent", &replies);
    send("After", &replies);
    scope.loop.advance(499);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(state->posted.size(), 1u);
    // 499 + 1 reaches the 500 ms limit. Up to then the silent call blocks the queue, as the single
    // post shows.
    scope.loop.advance(1);
    // The reply to the next request is a task posted to the loop, so the loop has to run once
    // more.
    scope.loop.drain();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], (Json{{"error", sdk::errors::NO_REPLY}}));
    EXPECT_EQ(replies[1][0]["data"], "next");
    EXPECT_EQ(owner.log, (std::vector<std::string>{"disconnect", "callback Silent", "callback After"}));
}

TEST_F(TransportLayerTest, ARequestWithoutCallbackGetsNothingAndTheQueueGoesOn) {
    make();
    layer->makeAMFRequest("API.event", nullptr, nullptr, {Json(""), Json("NoCallback"), Json::object()});
    std::vector<Json> replies;
    send("Next", &replies);
    scope.loop.drain();
    EXPECT_EQ(state->posted, (std::vector<std::string>{"NoCallback", "Next"}));
    // Both names were posted, but only the request with a callback left a reply.
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(TransportLayerTest, ACallbackThatQueuesANewRequestOnlyQueuesIt) {
    make();
    std::vector<std::string> order;
    layer->makeAMFRequest(
        "API.event",
        [&](const Json&) {
            layer->makeAMFRequest("API.event", [&](const Json&) { order.push_back("inner reply"); }, nullptr,
                                  {Json(""), Json("Inner"), Json::object()});
            // The count is still 1 here although Inner has been queued: it is posted only after
            // this callback has returned.
            order.push_back("outer callback returns; posted " + std::to_string(state->posted.size()));
        },
        nullptr, {Json(""), Json("Outer"), Json::object()});
    scope.loop.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"outer callback returns; posted 1", "inner reply"}));
}

TEST(ServerProxy, TheBaseUrlEndsWithASlash) {
    sdk::ServerProxy p;
    p.setBaseUrl("http://a/amf");
    EXPECT_EQ(p.baseUrl(), "http://a/amf/");
    // A slash that is already there must not be doubled.
    p.setBaseUrl("http://a/amf/");
    EXPECT_EQ(p.baseUrl(), "http://a/amf/");
}

}  // namespace
}  // namespace sdktest
