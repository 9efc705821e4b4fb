/*
 * Builds gateway values and runs a model service against fakes that a test scripts. A value made
 * by wire() or one of its shortcuts goes through deliverAmf() onto the event bus as a completed
 * transport reply, and the service events that follow end up as names in the rig's sent list.
 * SetUp() only prepares the fakes; a test calls start() to create the service, and take() to read
 * and empty the list between steps. TearDown() stops the service before it clears the static
 * service slots.
 */
#pragma once
// A model service started as the core starts it, beside a scripted
// transport (its login flag, user id and the replies it delivers), a
// scriptable old-host bridge and a scriptable static-data service, with
// the service's events and error reports recorded.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StaticDataFake.hpp"
#include "support/FakeDeviceData.hpp"
#include "support/RecordingReportTargets.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/transportService/events/LoginReceivedEvent.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "services/transportService/request/Request.hpp"

namespace modeltest {

namespace ms = services::modelService;
namespace R = rt::remoting;
using rt::json::Value;

// A typed gateway object as the decoder makes it: the alias, the members
// and the record filled from them.
inline R::Value wire(const std::string& alias, std::vector<std::pair<std::string, R::Value>> members) {
    auto object = R::makeObject(alias);
    // Copied, not moved, because the loop below still reads the members to fill the record.
    object->members = members;
    // An alias that is not registered gives no record; the object then carries its members only.
    object->record = R::ClassAliasRegistry::instance().create(alias);
    if (object->record)
        for (const auto& [name, value] : members) object->record->setField(name, value);
    return R::Value(std::static_pointer_cast<R::Node>(object));
}
inline R::Value list(std::vector<R::Value> values) {
    return R::Value(std::static_pointer_cast<R::Node>(R::makeArray(std::move(values))));
}
// Builds an untyped object: it has no alias and no record, just the named parts, which may
// themselves be typed values or lists.
inline R::Value reply(std::vector<std::pair<std::string, R::Value>> parts) {
    auto object = R::makeObject();
    for (auto& [k, v] : parts) object->set(k, v);
    return R::Value(std::static_pointer_cast<R::Node>(object));
}
// The name and the backpack follow from the id, so several pets stay distinct: id 3 gives Pip3
// with backpack 503. The three condition values default to 80 and the skeleton is the same for
// all.
inline R::Value pet(int id, int classId, bool active, int happiness = 80, int health = 80, int hunger = 80) {
    return wire("WPet", {{"id", id}, {"classId", classId}, {"active", active}, {"name", "Pip" + std::to_string(id)},
                         {"happiness", happiness}, {"health", health}, {"hunger", hunger}, {"backpack", 500 + id},
                         {"skeletonId", 7}});
}
inline R::Value wireItem(int id, int classId, int type, int containerType = 1, int container = 15) {
    return wire("WBasicItem", {{"id", id}, {"classId", classId}, {"itemTypeId", type},
                               {"containerTypeId", containerType}, {"containerId", container}});
}
// Only the id, the money and the tier can be chosen; the name, the world and the points are fixed,
// so a change between two users comes from those three.
inline R::Value user(int id, int money, int tier = 1) {
    return wire("WUser", {{"id", id}, {"name", "ann"}, {"money", money}, {"tier", tier}, {"worldId", 2},
                          {"estorePoints", 0}});
}

// Stands in for the transport without sending anything: login requests are ignored, and there is
// no token, key or remote-object service. Replies and the login event happen only when a test
// calls deliverAmf() or loginSucceeded().
class FakeTransport final : public serviceBase::ServiceBase,
                            public services::transportHTTPService::ITransportHTTPService {
public:
    FakeTransport() : ServiceBase(typeid(FakeTransport)) {}
    std::shared_ptr<services::transportHTTPService::ITransportAMFServiceObject> amfServiceObject() override {
        return nullptr;
    }
    std::string userId() const override { return user; }
    void sendLoginRequest(const std::string&, const std::string&) override {}
    bool loggedIn() const override { return logged; }
    std::optional<std::string> token() const override { return std::nullopt; }
    std::optional<std::string> key() const override { return std::nullopt; }
    bool isCommunicationAvailable() const override { return true; }

    // Delivers a remote-object reply to the target, as the transport does.
    void deliverAmf(const std::string& target, const R::Value& value) {
        using services::transportHTTPService::events::TransportHTTPEvent;
        TransportHTTPEvent event(coreRef(), serviceName(), nullptr, TransportHTTPEvent::RECEIVE_COMPLETED, std::nullopt,
                                 {true, {}, value});
        // The target travels in the request, not in the event's constructor, so the request has to
        // be attached before the dispatch for listeners to tell which call is answered.
        event.setRequest(std::make_shared<services::transportHTTPService::request::Request>(
            TransportHTTPEvent::REQUEST_TYPE_AMF, target, "", ""));
        dispatchEvent(event);
    }
    // Only raises the event. The logged flag and the user id stay as they are, so a test that
    // begins logged out sets them itself.
    void loginSucceeded() {
        services::transportHTTPService::events::LoginReceivedEvent event(
            coreRef(), serviceName(), services::transportHTTPService::events::LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT,
            nullptr, R::Value());
        dispatchEvent(event);
    }

    std::string user = "42";
    bool logged = true;
};

// The old host: each task answers with what the test scripted (nothing
// when unscripted); every call is recorded.
class FakeBridge final : public serviceBase::ServiceBase,
                         public services::hostBridgeService::interfaces::IHostBridgeService {
public:
    using Arguments = services::hostBridgeService::interfaces::TaskArguments;
    struct Call {
        std::string task;
        // Empty when the caller passed no arguments at all, which differs from passing an empty
        // set.
        std::optional<Arguments> arguments;
    };
    FakeBridge() : ServiceBase(typeid(FakeBridge)) {}
    void start() override {}
    bool showFrameworkContent() override { return false; }
    bool hideFrameworkContent() override { return false; }
    // Asynchronous calls are turned down: the callback is never run and nothing is added to the
    // recorded calls.
    bool callAsynchronous(const void*, const std::string&, const Arguments&,
                          std::function<void(const Value&)>) override {
        return false;
    }
    bool connected() const override { return isConnected; }
    std::optional<Value> callSynchronous(const void*, const std::string& task,
                                         const std::optional<Arguments>& arguments) override {
        // Recorded before the lookup, so tasks without a scripted answer show up too.
        calls.push_back({task, arguments});
        auto it = answers.find(task);
        if (it == answers.end()) return std::nullopt;
        // The scripted value is wrapped as the host's reply: an answer of 5 reaches the caller as
        // an object whose result member is 5. The connected flag plays no part in this.
        return Value{{"result", it->second}};
    }
    // The task names in call order, with repeated calls kept.
    std::vector<std::string> tasks() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.task);
        return out;
    }
    // Sends a bridge event under the bridge's service name. It relies on the core and name given
    // in SetUp().
    void raise(const char* type) {
        serviceBase::ServiceEventBase event(coreRef(), serviceName(), type, nullptr);
        dispatchEvent(event);
    }

    bool isConnected = false;
    std::map<std::string, Value> answers;
    std::vector<Call> calls;
};

// The error service: "severity|message" of every report.
class Reports : public testsupport::RecordingErrors {
public:
    // Hands over the reports and leaves the list empty, so each call returns only what was
    // reported since the one before.
    std::vector<std::string> take() { return std::exchange(reports, {}); }
};

// Every event identifier the service may send.
inline const std::vector<const char*>& allModelEvents() {
    // start() and stop() both walk this list, so an identifier added here is subscribed and
    // unsubscribed alike, and one left out is not recorded.
    static const std::vector<const char*> ids = {
        "CONFIG_READY", "MODEL_UPDATE_USER", "ADVENTURE_PARK_DIGS_CHANGED", "ADVENTURE_USER_STATUS_CHANGED",
        "MODEL_CHANGE_PET", "MODEL_UPDATE_PET", "MODEL_CHANGE_CLOTHING", "DOCK_ITEM_CHANGED", "ITEM_ADDED",
        "ITEM_REMOVED", "ITEMS_CHANGED", "ITEMS_AVAILABLE", "TYPE_SWITCH_ROOM", "STYLE_MODEL_UPDATE_COLOR",
        "MODEL_UPDATE_BACKDROP", "MODEL_UPDATE_CHAT_BUBBLE_STYLE"};
    return ids;
}

class ModelRig : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        core.services["ErrorService"] = errors;
        // The fakes reach the bus as started modules do.
        transport->setBaseProperties(&core, "TransportHTTPService", 106, [](const std::string&) {});
        core.services["TransportHTTPService"] = transport;
        facts->setBaseProperties(&core, "DeviceDataService", 137, [](const std::string&) {});
        core.services["DeviceDataService"] = facts;
        bridge->setBaseProperties(&core, "HostBridgeService", 150, [](const std::string&) {});
        staticData->setBaseProperties(&core, "StaticDataService", 151, [](const std::string&) {});
        // The fakes are initialised only after each has its core and name and is entered in the
        // core's services.
        transport->coreInit();
        facts->coreInit();
        bridge->coreInit();
        staticData->coreInit();
    }
    void TearDown() override {
        stop();
        // The slots are static and would otherwise keep this test's fakes for the next one.
        ms::ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }
    // Starts the service in the mode; withBridge puts the fake bridge in
    // the core first.
    void start(bool device, bool withBridge = false, std::map<std::string, std::string> extra = {}) {
        core.flashVars = {{"isMobileOrTablet", device ? "true" : "false"}};
        // The flags were replaced as a whole just above, so nothing remains from an earlier start.
        // The extra ones come last and can also override the device flag.
        for (auto& [k, v] : extra) core.flashVars[k] = v;
        if (withBridge) core.services["HostBridgeService"] = bridge;
        else core.services.erase("HostBridgeService");
        core.services["StaticDataService"] = staticData;
        service = std::make_shared<ms::ModelService>();
        // A failed assertion leaves only start(), not the test that called it, and the slots and
        // listeners below are then not set.
        ASSERT_TRUE(svctest::startModule(core, service, "ModelService", 123));
        // The slots as the core fills them in a build that carries both.
        ms::ServiceUtilityAccessor::STATICDATA_SERVICE = staticData;
        if (withBridge) ms::ServiceUtilityAccessor::HOST_BRIDGE_SERVICE = bridge;
        // Subscribed after the start, so events sent while the service starts are not in the list.
        for (const char* id : allModelEvents()) service->addEventListener(id, recorder);
    }
    // May be called more than once or without a start, as TearDown() always calls it. The
    // listeners are removed through the service, so that has to happen before the pointer is
    // reset.
    void stop() {
        // Listeners stay with the bus under the service's name: dropped here.
        if (service)
            for (const char* id : allModelEvents()) service->removeEventListener(id, recorder);
        core.services.erase("ModelService");
        service.reset();
    }
    std::vector<std::string> take() { return std::exchange(sent, {}); }

    std::shared_ptr<Reports> errors = std::make_shared<Reports>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<testsupport::FakeDeviceData> facts = [] {
        auto f = std::make_shared<testsupport::FakeDeviceData>();
        // Stays true whichever mode start() is given; the mode itself is passed through the core's
        // flags.
        f->device = true;
        return f;
    }();
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    std::shared_ptr<FakeStaticData> staticData = std::make_shared<FakeStaticData>();
    std::shared_ptr<ms::ModelService> service;
    std::vector<std::string> sent;
    // Framework events are recorded by their identifier, which is the name tests compare with;
    // other events fall back to their plain type.
    rt::Callback recorder = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* framework = dynamic_cast<base::FrameworkEventBase*>(&e);
        sent.push_back(framework ? framework->eventIdentifier() : e.type());
    });
};

}  // namespace modeltest
