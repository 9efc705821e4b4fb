// Objects that modules hand out and module events: unique identifiers,
// composite identifiers with and without a bus, pointer-event forwarding,
// and listeners that hear only their own object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "support/FakeErrorService.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "serviceBase/ServiceEvent.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "utilityBase/UtilityEventBase.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fwtest::objects {
// The names matter here: identifiers begin with the class name, as in "TimerObject7", and traces
// begin with the innermost namespace, "[objects]". Renaming either one breaks the expected texts
// below.
class TimerObject : public serviceBase::ServiceObjectBase {
public:
    using ServiceObjectBase::ServiceObjectBase;
};
class FileLoaderObject : public serviceBase::ServiceObjectBase {
public:
    using ServiceObjectBase::ServiceObjectBase;
};
// Comes from the utility side and is a display object too, so it can have children and receive
// pointer events.
class ButtonComponent : public utilityBase::UtilityObjectBase {
public:
    using UtilityObjectBase::UtilityObjectBase;
};
} // namespace fwtest::objects

namespace {

using fwtest::objects::ButtonComponent;
using fwtest::objects::FileLoaderObject;
using fwtest::objects::TimerObject;
using services::eventDispatcherService::EventDispatcherService;

// Splits an identifier into class name and number: "TimerObject7" with "TimerObject" gives 7. A
// wrong prefix is only noted as a failure, but a remainder that doesn't start with a number makes
// stoi throw.
int numberOf(const std::string& id, const std::string& className) {
    EXPECT_EQ(id.rfind(className, 0), 0u) << id;
    return std::stoi(id.substr(className.size()));
}

class FrameworkObjects : public ::testing::Test {
protected:
    // The reporting state is shared by the whole process, so it is reset on both sides of a test.
    // A trace function left behind would refer to local variables of a finished test.
    void SetUp() override {
        base::Report::resetForTesting();
        // Objects and events find the bus through the core under this name. Tests that need it
        // missing use a second core with nothing registered.
        core.services["EventDispatcherService"] = bus;
    }
    void TearDown() override { base::Report::resetForTesting(); }

    fakes::FakeCore core;
    std::shared_ptr<EventDispatcherService> bus = std::make_shared<EventDispatcherService>();
};

TEST_F(FrameworkObjects, UniqueIdentifiersShareOneCounterAcrossClasses) {
    auto loader = std::make_shared<FileLoaderObject>(&core, "AssetLoaderService");
    auto timer = std::make_shared<TimerObject>(&core, "TimerService", 4265);
    const int first = numberOf(loader->uniqueIdentifier(), "FileLoaderObject");
    // The numbers are compared with each other and not with fixed values, because objects made by
    // earlier tests may have moved the counter on.
    EXPECT_EQ(numberOf(timer->uniqueIdentifier(), "TimerObject"), first + 1);
    EXPECT_EQ(timer->serviceName(), "TimerService");
    EXPECT_EQ(timer->viewID(), 4265);
}

TEST_F(FrameworkObjects, EventIdentifiersWithTheBus) {
    struct Case {
        std::optional<std::string> unique;
        int viewID;
        const char* identifier;
    };
    // The parts are joined with underscores: service, event, then the unique identifier unless it
    // is missing or empty, then the view unless it is -1. With TimerObject7 and 4265 both are
    // appended, in that order.
    const Case cases[] = {
        {std::nullopt, -1, "TimerService_timerComplete"},
        {"", -1, "TimerService_timerComplete"},
        {"TimerObject7", -1, "TimerService_timerComplete_TimerObject7"},
        {std::nullopt, 4265, "TimerService_timerComplete_4265"},
        {"TimerObject7", 4265, "TimerService_timerComplete_TimerObject7_4265"},
    };
    for (const auto& c : cases) {
        serviceBase::ServiceEventBase e(&core, "TimerService", "timerComplete", nullptr, c.unique, c.viewID);
        // The full identifier is also the event's type, while the short name stays available
        // through eventIdentifier().
        EXPECT_EQ(e.type(), c.identifier);
        EXPECT_EQ(e.completeEventIdentifier(), c.identifier);
        EXPECT_EQ(e.eventIdentifier(), "timerComplete");
        EXPECT_EQ(e.serviceName(), "TimerService");
    }
}

TEST_F(FrameworkObjects, EventWithoutBusBuildsItsOwnIdentifierAndReports) {
    fakes::FakeCore bare;  // no bus registered
    std::vector<std::string> routed;
    // Events report from the framework's top-level package.
    base::Report::SET_TRACE_FUNCTION(rt::Sprite(), [&](const std::string& t) { routed.push_back(t); });

    struct Case {
        std::optional<std::string> unique;
        int viewID;
        const char* identifier;
    };
    // The second case differs from the one with a bus: an empty unique identifier still adds its
    // underscore here and gives "Svc_done_", where the bus leaves it out.
    const Case cases[] = {
        {std::nullopt, -1, "Svc_done"},
        {"", -1, "Svc_done_"},
        {"Obj3", 7, "Svc_done_Obj3_7"},
    };
    for (const auto& c : cases) {
        utilityBase::UtilityEventBase e(&bare, "Svc", "done", nullptr, c.unique, c.viewID);
        EXPECT_EQ(e.type(), c.identifier);
    }
    // Each construction reports once, so three cases give three lines. The events are never
    // dispatched.
    ASSERT_EQ(routed.size(), 3u);
    // The severity is none while no error service is bound.
    EXPECT_EQ(routed[0],
              "[] Attempt to report error failed, error service is not available null Event failed to get a reference "
              "to Event Dispatcher Service, the identifier established might be incorrect null null");
}

// An error service that raises an event for each report, as the real one
// does: without a bus that event reports the missing bus, once, and not
// again from inside its own report.
TEST_F(FrameworkObjects, EventWithoutBusInsideAReportReportsOnce) {
    struct RaisingErrorService : testsupport::FakeErrorService {
        core::ICore* bare = nullptr;
        void reportError(const base::ReportSource& source, const std::optional<std::string>& severity,
                         const std::string& message, const std::optional<base::ErrorObject>& object,
                         const std::optional<std::vector<int>>& views) override {
            FakeErrorService::reportError(source, severity, message, object, views);
            if (reports.size() > 5) return;  // the test fails below rather than overflowing the stack
            // Building the event is enough to provoke the report, so it is not dispatched. This
            // construction runs inside the report of another event, the nesting that must not
            // start a further report.
            serviceBase::ServiceEventBase raised(bare, "ErrorService", "SEV_3_ERROR", nullptr);
        }
    };
    fakes::FakeCore bare;  // no bus: the event bus is gone
    auto errors = std::make_shared<RaisingErrorService>();
    errors->bare = &bare;
    bare.services["ErrorService"] = errors;
    errors->setBaseProperties(&bare, "ErrorService", 0);
    errors->coreInit();  // binds itself as the error service of reports
    // Drops whatever was reported during the set-up, so that the counts below start from zero.
    errors->reports.clear();

    serviceBase::ServiceEventBase first(&bare, "TimerService", "timerComplete", nullptr);
    // The outer event reports, the service records that and raises its own event, and that one
    // stays silent: one entry, not a chain.
    ASSERT_EQ(errors->reports.size(), 1u);
    EXPECT_THAT(errors->reports[0].message, ::testing::HasSubstr("failed to get a reference to Event Dispatcher"));
    // A later event without a bus reports again.
    serviceBase::ServiceEventBase second(&bare, "TimerService", "timerComplete", nullptr);
    // The silence lasts only as long as the report does. Had it not been lifted afterwards, this
    // second event would go unreported and the count would stay at 1.
    EXPECT_EQ(errors->reports.size(), 2u);
}

TEST_F(FrameworkObjects, CloneKeepsTheValuesButNotTheFlags) {
    // The last two arguments set bubbles and cancelable, which the copy is expected to lose.
    serviceBase::ServiceEventBase e(&core, "Svc", "done", nullptr, "Obj1", 3, true, true);
    auto copy = e.clone();
    auto* typed = dynamic_cast<serviceBase::ServiceEventBase*>(copy.get());
    ASSERT_NE(typed, nullptr);
    // The copy's identifier equals the original's, so cloning does not append the unique
    // identifier and the view a second time.
    EXPECT_EQ(typed->type(), "Svc_done_Obj1_3");
    EXPECT_FALSE(typed->bubbles());
    EXPECT_FALSE(typed->cancelable());
}

TEST_F(FrameworkObjects, ListenersHearOnlyTheirOwnObject) {
    auto a = std::make_shared<TimerObject>(&core, "TimerService");
    auto b = std::make_shared<TimerObject>(&core, "TimerService");
    std::vector<std::string> heard;
    a->addEventListener("timer", rt::Callback::fromFunction([&](rt::Event& e) {
        heard.push_back("a:" + std::to_string(dynamic_cast<base::FrameworkEventBase&>(e).vessaTarget() == a.get()));
    }));
    b->addEventListener("timer", rt::Callback::fromFunction([&](rt::Event&) { heard.push_back("b"); }));

    // Both timers listen for the same event of the same service. What separates them is a's unique
    // identifier, which becomes part of the event's type, so b's listener is registered under
    // another one.
    serviceBase::ServiceEventBase tick(&core, "TimerService", "timer", a.get(), a->uniqueIdentifier(), a->viewID());
    EXPECT_TRUE(a->dispatchEvent(tick));
    // The 1 is the comparison in the listener turned to text: the event names a as its target.
    EXPECT_THAT(heard, ElementsAre("a:1"));
}

TEST_F(FrameworkObjects, PointerEventsOfTheObjectAndItsChildrenReachItsListeners) {
    auto button = std::make_shared<ButtonComponent>(&core, "NimboComponentLibrary");
    auto child = button->addChild(std::make_shared<rt::Sprite>());
    // Holds addresses, so the check below proves that listeners receive the dispatched event
    // itself and not a copy. That is also why the test keeps two separate event variables.
    std::vector<rt::Event*> clicks;
    auto onClick = rt::Callback::fromFunction([&](rt::Event& e) { clicks.push_back(&e); });
    button->addEventListener(rt::MouseEvent::CLICK, onClick);
    button->addEventListener("changed", rt::Callback::fromFunction([](rt::Event&) {}));

    rt::MouseEvent onChild(rt::MouseEvent::CLICK);
    child->dispatchEvent(onChild);
    rt::MouseEvent onButton(rt::MouseEvent::CLICK);
    button->dispatchEvent(onButton);
    EXPECT_THAT(clicks, ElementsAre(&onChild, &onButton));
    // Only pointer types get a forwarding handler on the display object.
    EXPECT_FALSE(button->hasEventListener("changed"));
    // One handler on the display object serves the button's own clicks and those of its child.
    EXPECT_EQ(button->pointerListenerCount(rt::MouseEvent::CLICK), 1);

    button->removeEventListener(rt::MouseEvent::CLICK, onClick);
    rt::MouseEvent again(rt::MouseEvent::CLICK);
    // With the listener removed, a click on the child must no longer arrive, so the count stays at
    // 2.
    child->dispatchEvent(again);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(bus->listenerCount(), 1u);  // "changed" only
}

TEST_F(FrameworkObjects, ObjectMadeWithoutBusOnlyTraces) {
    fakes::FakeCore bare;
    auto timer = std::make_shared<TimerObject>(&bare, "TimerService");
    std::vector<std::string> routed;
    base::Report::SET_TRACE_FUNCTION(*timer, [&](const std::string& t) { routed.push_back(t); });

    timer->addEventListener("timer", rt::Callback::fromFunction([](rt::Event&) {}));
    timer->removeEventListener("timer", rt::Callback());
    // Made with the core that has a bus. With the bare one the event would report the missing bus
    // itself.
    serviceBase::ServiceEventBase tick(&core, "TimerService", "timer", timer.get());
    // The missing bus belongs to the object and not to the event, so dispatching returns false and
    // leaves a trace, but does not throw.
    EXPECT_FALSE(timer->dispatchEvent(tick));
    EXPECT_THAT(routed, ElementsAre("[objects] [FrameworkObjectBase] (addEventListener) Event Dispatcher Service not available",
                                    "[objects] [FrameworkObjectBase] (removeEventListener) Event Dispatcher Service not available",
                                    "[objects] [FrameworkObjectBase] (dispatchEvent) Event Dispatcher Service not available"));
    // There is a single failed lookup although three methods needed the bus, so the object does
    // not search for it again on each call.
    EXPECT_THAT(bare.lookupFailures,
                ElementsAre(" - - - Core.getInstanceByInterface() FAILED, requested contentName = EventDispatcherService"));
}

TEST_F(FrameworkObjects, TraceOutGoesToTheTraceFunctionOrTheDebugOutput) {
    auto timer = std::make_shared<TimerObject>(&core, "TimerService");
    base::DebugCapture debug;
    timer->traceOut("tick");
    std::vector<std::string> traced;
    timer->setTraceFunction([&](const std::string& t) { traced.push_back(t); });
    timer->traceOut("tock");
    // The captured output holds only the first line: once a trace function is set, it replaces the
    // debug output and is not called in addition to it.
    EXPECT_THAT(debug.lines(), ElementsAre("[TimerService] tick"));
    EXPECT_THAT(traced, ElementsAre("[TimerService] tock"));
}

TEST(ServiceEventData, KeepsTruthyData1AndFunction1AsText) {
    struct Case {
        nlohmann::json object;
        std::optional<nlohmann::json> data;
        const char* function;
    };
    // Data counts only when it is truthy: 0, "" and false come back as no value, while the list
    // [1, 2] is kept. The function becomes text, 12 giving "12", and is "0" when absent. A null
    // object behaves like one without either field.
    const Case cases[] = {
        {nullptr, std::nullopt, "0"},
        {{{"data1", "x"}, {"function1", "go"}}, nlohmann::json("x"), "go"},
        {{{"data1", 0}}, std::nullopt, "0"},
        {{{"data1", ""}}, std::nullopt, "0"},
        {{{"data1", false}, {"function1", 12}}, std::nullopt, "12"},
        {{{"data1", {1, 2}}}, nlohmann::json({1, 2}), "0"},
    };
    for (const auto& c : cases) {
        serviceBase::ServiceEvent e("SERVICE_LOADED_EVENT", c.object);
        EXPECT_EQ(e.getServiceData(), c.data) << c.object.dump();
        EXPECT_EQ(e.getServiceFunction(), c.function) << c.object.dump();
        // The clone has to carry the data along, including the case where there is none.
        auto copy = e.clone();
        EXPECT_EQ(dynamic_cast<serviceBase::ServiceEvent&>(*copy).getServiceData(), c.data);
    }
    EXPECT_EQ(serviceBase::ServiceEvent().SERVICE_UNLOADED_EVENT(), "SERVICE_UNLOADED_EVENT");
}

} // namespace
