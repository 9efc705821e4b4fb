/*
 * Runs the transport service on a test core and lets a test play the server's part. With
 * scriptConnection(), outgoing calls are held in sent until answer() passes an encoded envelope to
 * the stored completion callback. SetUp puts the error recorder and helper modules in place,
 * startTransport() then creates the service, and only after that can amfObject() hand out service
 * objects. Reports, login events and ready calls gather in the fixture for the test to check. The
 * shared connection and the accessor are reached through their classes, not through the fixture,
 * so they are reset around each test and in dropTransport().
 */
#pragma once
// The transport service on a test core: virtual loop, the event bus, the
// real timer service, parser and string formatting utilities, and a
// recording error service. The remote-object connection can be given a
// scripted transfer, or talk to the stand-in game server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "base/ReportTargets.hpp"
#include "runtime/remoting/Envelope.hpp"
#include "runtime/remoting/NetConnection.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/timerService/TimerService.hpp"
#include "services/transportService/ServiceUtilityAccessor.hpp"
#include "services/transportService/TransportHTTPService.hpp"
#include "services/transportService/amf/SessionRecords.hpp"
#include "services/transportService/events/LoginReceivedEvent.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "services/transportService/proxies/ServerProxies.hpp"
#include "services/transportService/serviceObject/TransportServiceObjects.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

namespace transporttest {

namespace ts = services::transportHTTPService;
namespace remoting = rt::remoting;

// Keeps severity and message and drops the source, error object and number list. A report without
// a severity is stored as "|message".
class RecordingErrorService : public base::Base, public base::IErrorServiceReportTarget {
public:
    std::vector<std::string> reports;  // "severity|message"
    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>&) override {
        reports.push_back(severity.value_or("") + "|" + message);
    }
    // Each severity answers with its own name, so a recorded report reads "SEV_1_ERROR|..." and
    // can be compared with constants such as kCantConnect.
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

// Built in the same "severity|message" form as RecordingErrorService::reports, so it can be
// compared directly with an entry.
inline const std::string kCantConnect =
    std::string("SEV_1_ERROR|") + ts::TransportHTTPService::CANT_CONNECT_MESSAGE;

// A remote-object transfer whose answers the test gives.
class ScriptedTransport : public remoting::NetConnection::Transport {
public:
    // One outgoing call, kept with its completion callback so the test can choose when, and in
    // what order, calls are answered.
    struct Sent {
        std::string command;
        int callId = 0;
        std::vector<remoting::Value> args;
        remoting::NetConnection::Done done;
        bool cancelled = false;
        bool answered = false;
    };
    // The list belongs to the caller and is held as a plain pointer, so it must outlive this
    // transport.
    explicit ScriptedTransport(std::vector<Sent>* sent) : sent_(sent) {}
    // Decodes the body as the server would and files the call without answering it. A body that
    // does not decode, or has no messages, is still recorded, with an empty command and callId 0.
    int post(const std::string&, std::string body, int, remoting::NetConnection::Done done) override {
        auto env = remoting::decodeEnvelope(body);
        Sent s;
        if (env && !env->messages.empty()) {
            s.command = env->messages[0].target;
            // The response field carries a leading slash before the number: "/1" gives callId 1,
            // which answer() later puts back into its target.
            s.callId = std::stoi(env->messages[0].response.substr(1));
            // Arguments are taken only when the message body is an array; otherwise args stays
            // empty.
            if (auto n = env->messages[0].body.node(); n && n->kind == remoting::NodeKind::Array)
                s.args = static_cast<remoting::Array&>(*n).dense;
        }
        s.done = std::move(done);
        sent_->push_back(std::move(s));
        // The handle is the new size of the list, so handles start at 1: the first call gets 1 and
        // sits at index 0. cancel() subtracts 1 to find it, which holds only while entries are
        // never removed from the front or middle.
        return int(sent_->size());
    }
    void cancel(int handle) override { (*sent_)[handle - 1].cancelled = true; }

private:
    std::vector<Sent>* sent_;
};

class TransportTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Clears what an earlier test in the same process may have left in the accessor and the
        // shared connection, before any module starts.
        ts::ServiceUtilityAccessor::clear();
        ts::proxies::AMFServerProxy::resetShared();
        // Registered before the modules start, so the recorder is already in the core's service
        // table during their startup.
        core.services["ErrorService"] = errors;
        ASSERT_TRUE(svctest::startModule(core, timers, "TimerService", 105));
        svctest::startModule(core, parser, "ParserUtility", 1005, std::make_shared<int>(0), true);
        svctest::startModule(core, strings, "StringFormattingUtility", 1006, std::make_shared<int>(0), true);
    }
    void TearDown() override {
        // Service objects go before the service that made them, and the core's own reference goes
        // before the base fixture is torn down.
        objects.clear();
        transport.reset();
        ts::proxies::AMFServerProxy::resetShared();
        ts::ServiceUtilityAccessor::clear();
        core.services.erase("TransportHTTPService");
        FoundationTest::TearDown();
    }

    // Forgets the service and its objects, so that a new one can start.
    void dropTransport() {
        // Also resets the ready count, reports and login events, so checks after a restart see the
        // new service alone. The list of sent calls is kept: indexes for answer() continue from
        // the earlier ones.
        objects.clear();
        transport.reset();
        core.services.erase("TransportHTTPService");
        ts::proxies::AMFServerProxy::resetShared();
        ts::ServiceUtilityAccessor::clear();
        ready = 0;
        errors->reports.clear();
        loginEvents.take();
    }

    // Scripted transfers for the shared remote-object connection.
    void scriptConnection() {
        ts::proxies::AMFServerProxy::useTransport(std::make_unique<ScriptedTransport>(&sent));
    }

    // Starts the service; true when it reported ready within init.
    bool startTransport() {
        // The ready count is not reset here, so a second start needs dropTransport() first;
        // otherwise the old count would make this return true.
        transport = std::make_shared<ts::TransportHTTPService>();
        core.services["TransportHTTPService"] = transport;
        transport->setBaseProperties(&core, "TransportHTTPService", 106, [this](const std::string&) { ++ready; });
        transport->coreInit();
        // Listeners are added before init(), so a login event raised during init() is logged too.
        transport->addEventListener(ts::events::LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT, loginEvents.callback);
        transport->addEventListener(ts::events::LoginReceivedEvent::LOGIN_FAILED_EVENT, loginEvents.callback);
        transport->init();
        return ready > 0;
    }

    // Runs the loop (real input/output included) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int realMs = 10000) {
        // The limit is measured on the steady clock because the loop's own time is virtual and
        // says nothing about how long real network traffic takes. The condition is tested before
        // the limit, so one that already holds returns true without running the loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            loop.runOnce(20);
        }
        return true;
    }

    // Answers the sent call i with a result (or a fault).
    void answer(std::size_t i, remoting::Value body, bool result = true) {
        ASSERT_LT(i, sent.size());
        remoting::Envelope env;
        // The target routes the reply to its call: callId 1 gives "/1/onResult", or "/1/onStatus"
        // for a fault.
        env.messages.push_back({"/" + std::to_string(sent[i].callId) + (result ? "/onResult" : "/onStatus"), "null",
                                std::move(body)});
        sent[i].answered = true;
        sent[i].done(remoting::encodeEnvelope(env));
        // Runs the work that the reply queued, so the test can check its effects as soon as
        // answer() returns.
        loop.drain();
    }

    // A sealed record: sealedCount equals the number of members listed, so adding a member means
    // raising it from 4 as well.
    static remoting::Value session(int tag, int userId) {
        auto s = remoting::makeObject("WSession");
        s->dynamic = false;
        s->members = {{"tag", tag}, {"info", 1}, {"userId", userId}, {"worldId", 3}};
        s->sealedCount = 4;
        return remoting::Value(s);
    }
    static remoting::Value errorRecord(const std::string& severity, const std::string& message) {
        auto e = remoting::makeObject("WError");
        e->dynamic = false;
        e->members = {{"severity", severity}, {"message", message}};
        e->sealedCount = 2;
        return remoting::Value(e);
    }
    // A refused login has no session member at all, so tag and userId count only when status is
    // true.
    static remoting::Value loginReply(bool status, int tag = 5, int userId = 42) {
        auto reply = remoting::makeObject();
        auto result = remoting::makeObject();
        result->set("status", status);
        reply->set("result", remoting::Value(result));
        if (status) reply->set("session", session(tag, userId));
        return remoting::Value(reply);
    }

    // Needs a started service. The object is also kept in objects, so it stays alive until
    // dropTransport() or TearDown even if the test discards the result.
    std::shared_ptr<ts::ITransportAMFServiceObject> amfObject() {
        auto o = transport->amfServiceObject();
        objects.push_back(o);
        return o;
    }

    std::shared_ptr<RecordingErrorService> errors = std::make_shared<RecordingErrorService>();
    std::shared_ptr<services::timerService::TimerService> timers = std::make_shared<services::timerService::TimerService>();
    std::shared_ptr<utilities::parserUtility::ParserUtility> parser = std::make_shared<utilities::parserUtility::ParserUtility>();
    std::shared_ptr<utilities::stringFormattingUtility::StringFormattingUtility> strings =
        std::make_shared<utilities::stringFormattingUtility::StringFormattingUtility>();
    std::shared_ptr<ts::TransportHTTPService> transport;
    std::vector<std::shared_ptr<ts::ITransportServiceObject>> objects;
    std::vector<ScriptedTransport::Sent> sent;
    svctest::EventLog loginEvents;
    int ready = 0;
};

}  // namespace transporttest
