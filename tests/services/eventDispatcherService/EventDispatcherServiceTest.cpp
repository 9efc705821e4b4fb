// The event bus: composite identifiers, records and their actions, bulk
// actions, the action check, direct callbacks, delivery during delivery,
// and the module file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "base/IBase.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using services::eventDispatcherService::EventDispatcherService;
using services::eventDispatcherService::interfaces::IListener;
using services::eventDispatcherService::interfaces::ListenerAction;

// Uses the bus on its own, without a core or an event loop. Deliveries happen inside the dispatch
// call, so the tests can look at the recorded names right after it.
class Bus : public ::testing::Test {
protected:
    // A listener that records its name on each call.
    rt::Callback recorder(const std::string& name) {
        // Each call builds a new callback, even for the same name. Tests that register one twice
        // or remove it again keep it in a variable, because the bus matches records by callback.
        return rt::Callback::fromFunction([this, name](rt::Event&) { calls.push_back(name); });
    }
    // Dispatch plus direct callback counts under one identifier.
    void dispatch(const std::string& service, const std::string& event, const std::string& unique = "",
                  double view = -1) {
        // The defaults, an empty unique identifier and view -1, leave both parts out of the
        // identifier. The result is dropped here; tests that need it call the bus directly.
        bus->dispatchServiceEvent(service, event, unique, view);
    }

    std::shared_ptr<EventDispatcherService> bus = std::make_shared<EventDispatcherService>();
    std::vector<std::string> calls;
};

// The parts are joined with underscores in the order service, event, unique identifier, view.
// Missing ones leave no gap: with view 4265 and no unique identifier the result is
// "TimerService_timerComplete_4265". The view is a double but is written without decimals.
TEST_F(Bus, CompositeIdentifiers) {
    struct Case {
        const char* service;
        const char* event;
        const char* unique;
        double view;
        const char* identifier;
    };
    const Case cases[] = {
        {"TimerService", "timerComplete", "", -1, "TimerService_timerComplete"},
        {"TimerService", "timerComplete", "TimerObject7", -1, "TimerService_timerComplete_TimerObject7"},
        {"TimerService", "timerComplete", "", 4265, "TimerService_timerComplete_4265"},
        {"TimerService", "timerComplete", "TimerObject7", 4265, "TimerService_timerComplete_TimerObject7_4265"},
        {"A_B", "C", "", -1, "A_B_C"},
        {"A", "B_C", "", -1, "A_B_C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bus->getIdentifierForCustomServiceEvent(c.service, c.event, c.unique, c.view), c.identifier);
    }
}

// "A_B" with "C" and "A" with "B_C" both become "A_B_C", so one dispatch reaches both listeners,
// in the order they were added. Service and event names containing underscores can therefore
// collide.
TEST_F(Bus, UnescapedIdentifiersHearEachOther) {
    bus->addServiceListener("A_B", "C", recorder("ab"));
    bus->addServiceListener("A", "B_C", recorder("a"));
    dispatch("A", "B_C");
    EXPECT_THAT(calls, ElementsAre("ab", "a"));
}

// Separates the two delivery paths. A dispatch goes through the registration, which exists once
// per identifier and callback, while a direct callback walks the records.
TEST_F(Bus, SameCallbackTwiceMakesTwoRecordsButOneRegistration) {
    auto cb = recorder("x");
    bus->addServiceListener("S", "e", cb);
    bus->addServiceListener("S", "e", cb);
    EXPECT_EQ(bus->listenerCount(), 2u);

    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("x"));
    rt::Event direct("e");
    bus->directCallbackWithEvent(direct, "S");
    // One call from the dispatch plus two from the direct callback, one for each record.
    EXPECT_THAT(calls, ElementsAre("x", "x", "x"));

    // Removal matches by identifier and callback, so a single call takes out both records, not
    // just one.
    EXPECT_TRUE(bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), "S", "e", cb));
    EXPECT_EQ(bus->listenerCount(), 0u);
    dispatch("S", "e");
    EXPECT_EQ(calls.size(), 3u);
}

// The last argument, false, keeps view 5 out of the identifier, so both records stand for the same
// registration under "S_e". Switching off either one silences both for dispatches.
TEST_F(Bus, DeactivatingOneRecordSilencesTheSharedPair) {
    auto cb = recorder("x");
    auto first = bus->addServiceListener("S", "e", cb);
    auto second = bus->addServiceListener("S", "e", cb, "", 5, false);  // same pair, other view id

    second->deactivateListener();  // matches view 5 only, but the pair is gone
    dispatch("S", "e");
    EXPECT_THAT(calls, IsEmpty());

    // Activating the second record restores the shared registration, and the listener is called
    // once, not once per record.
    second->activateListener();
    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("x"));
}

// Uses a direct callback because a dispatch would give one call in either case. Two calls prove
// that the first record, which was deactivated, is active again.
TEST_F(Bus, AddingAgainActivatesADeactivatedTwin) {
    auto cb = recorder("x");
    auto first = bus->addServiceListener("S", "e", cb);
    first->deactivateListener();
    bus->addServiceListener("S", "e", cb);  // activated by instance: the twin too

    rt::Event direct("e");
    bus->directCallbackWithEvent(direct, "S");
    EXPECT_THAT(calls, ElementsAre("x", "x"));
}

// The view id has two separate uses: as part of the identifier and as a key for bulk actions. With
// false it keeps just the second, so a dispatch without a view reaches the listener and removal by
// view 7 still finds it.
TEST_F(Bus, ViewIdOutsideTheIdentifierStillCountsForBulkActions) {
    bus->addServiceListener("S", "e", recorder("x"), "", 7, false);
    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("x"));

    EXPECT_TRUE(bus->performActionForAllViewListeners(bus->REMOVE_LISTENER_ACTION(), 7));
    EXPECT_EQ(bus->listenerCount(), 0u);
}

// The same callback is registered as "S_e" and "S_e_5". Removing without a view id takes the first
// and leaves the second, so a caller must pass the same view id for removal as for adding.
TEST_F(Bus, RemovalWithoutViewIdNeedsTheExactIdentifier) {
    auto cb = recorder("x");
    bus->addServiceListener("S", "e", cb);
    bus->addServiceListener("S", "e", cb, "", 5);
    (void)bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), "S", "e", cb);
    EXPECT_EQ(bus->listenerCount(), 1u);
    dispatch("S", "e", "", 5);
    EXPECT_THAT(calls, ElementsAre("x"));
}

// Three records: a of S without a view, b of S with view 3, c of T with view 3. Each step picks a
// different subset, and the recorded names show which.
TEST_F(Bus, BulkActionsByServiceAndView) {
    bus->addServiceListener("S", "a", recorder("a"));
    bus->addServiceListener("S", "b", recorder("b"), "Obj1", 3);
    bus->addServiceListener("T", "c", recorder("c"), "", 3);

    // Both wildcards: nothing happens.
    (void)bus->performActionForAllServiceListeners(bus->REMOVE_LISTENER_ACTION(), "", "", -1);
    EXPECT_EQ(bus->listenerCount(), 3u);

    // Every record of S, whatever its unique identifier.
    (void)bus->performActionForAllServiceListeners(bus->DEACTIVATE_LISTENER_ACTION(), "S", "ignored");
    dispatch("S", "a");
    dispatch("S", "b", "Obj1", 3);
    dispatch("T", "c", "", 3);
    // Both records of S are silent, although neither has the unique identifier "ignored"; that
    // argument does not narrow the selection.
    EXPECT_THAT(calls, ElementsAre("c"));

    (void)bus->performActionForAllViewListeners(bus->ACTIVATE_LISTENER_ACTION(), 3, "S");
    dispatch("S", "a");
    dispatch("S", "b", "Obj1", 3);
    // View 3 and service S together match b alone. Record a stays off because it has no view, and
    // c does not sound because it was not dispatched this time.
    EXPECT_THAT(calls, ElementsAre("c", "b"));

    (void)bus->performActionForAllViewListeners(bus->REMOVE_LISTENER_ACTION(), 3);
    // Without a service the view alone decides, so b and c go and a remains, inactive but still
    // counted.
    EXPECT_EQ(bus->listenerCount(), 1u);
}

// An action is valid just for the bus that handed it out. The foreign one has the kind Remove, so
// had it been accepted, the record would be gone at the end.
TEST_F(Bus, ForeignActionsAreRefusedAndTouchNothing) {
    auto cb = recorder("x");
    auto record = bus->addServiceListener("S", "e", cb);
    // Values this bus never handed out: a default one, and one of the
    // right kind from another owner.
    const ListenerAction foreign(&calls, ListenerAction::Kind::Remove);

    const std::string message =
        "The listenerAction function passed is not one of the available actions provided by Event Dispatcher Service.";
    for (const ListenerAction& bad : {ListenerAction(), foreign}) {
        // One call through each of the four entry points that take an action, with arguments that
        // would match the record if the action were valid.
        std::vector<base::FrameworkResult<>> results = {
            bus->performServiceListenerAction(bad, "S", "e", cb),
            bus->performServiceListenerActionByInstance(bad, record),
            bus->performActionForAllServiceListeners(bad, "S"),
            bus->performActionForAllViewListeners(bad, -1, "S"),
        };
        for (const auto& r : results) {
            // Fatal on purpose: error() on the next line needs a failed result.
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message(), message);
        }
    }
    EXPECT_EQ(bus->listenerCount(), 1u);
    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("x"));
}

// A removed record stays inert even if a new one with the same identifier and callback exists.
// Activating or removing through the old handle must not affect the new record.
TEST_F(Bus, DestroyedRecordsAndOtherListenersMatchNothing) {
    auto cb = recorder("x");
    auto record = bus->addServiceListener("S", "e", cb);
    record->removeListener();
    bus->addServiceListener("S", "e", cb);
    record->activateListener();  // a destroyed record
    record->removeListener();
    EXPECT_EQ(bus->listenerCount(), 1u);

    // An IListener the bus did not create. Acting on it is reported as success although nothing
    // matches: a valid action with no target is not an error.
    struct Stranger : IListener {
        void activateListener() override {}
        void deactivateListener() override {}
        void removeListener() override {}
    };
    EXPECT_TRUE(bus->performServiceListenerActionByInstance(bus->REMOVE_LISTENER_ACTION(),
                                                             std::make_shared<Stranger>()));
    EXPECT_EQ(bus->listenerCount(), 1u);
}

// A listener added during a delivery waits for the next one. The second dispatch adds late once
// more while running, yet late is heard once, because the repeated callback shares one
// registration.
TEST_F(Bus, DeliveryUsesTheListenersOfItsStart) {
    auto late = recorder("late");
    bus->addServiceListener("S", "e", rt::Callback::fromFunction([&](rt::Event&) {
        calls.push_back("first");
        bus->addServiceListener("S", "e", late);
    }));
    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("first"));
    dispatch("S", "e");
    EXPECT_THAT(calls, ElementsAre("first", "first", "late"));
}

// The first callback removes the second one's record, and the second is still called, since the
// list was complete before any call. A listener can thus get one last direct callback after its
// removal.
TEST_F(Bus, DirectCallbacksAreCollectedBeforeTheFirstCall) {
    auto second = recorder("second");
    bus->addServiceListener("S", "click", rt::Callback::fromFunction([&](rt::Event&) {
        calls.push_back("first");
        (void)bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), "S", "click", second, "Obj1");
    }), "Obj1");
    bus->addServiceListener("S", "click", second, "Obj1");
    rt::Event click("click");
    bus->directCallbackWithEvent(click, "S", "Obj1");
    EXPECT_THAT(calls, ElementsAre("first", "second"));
}

// These events already carry the composite type "S_e", since dispatchCustomServiceEvent is given
// no service name. preventDefault has an effect just on the event created as cancelable, so the
// plain one reports true with the same listener.
TEST_F(Bus, CancelledEventReportsFalse) {
    bus->addServiceListener("S", "e", rt::Callback::fromFunction([](rt::Event& e) { e.preventDefault(); }));
    rt::Event cancelable("S_e", false, true);
    rt::Event plain("S_e");
    EXPECT_FALSE(bus->dispatchCustomServiceEvent(cancelable));
    EXPECT_TRUE(bus->dispatchCustomServiceEvent(plain));
}

// After destruct the bus still accepts calls but refuses work: a dispatch returns false and adding
// gives null, so code that may run during shutdown has to check the pointer. A record handle kept
// from before does nothing.
TEST_F(Bus, DestructRemovesEverything) {
    auto record = bus->addServiceListener("S", "e", recorder("x"));
    bus->destruct();
    EXPECT_EQ(bus->listenerCount(), 0u);
    EXPECT_FALSE(bus->dispatchServiceEvent("S", "e"));
    EXPECT_EQ(bus->addServiceListener("S", "e", recorder("y")), nullptr);
    record->activateListener();
    EXPECT_THAT(calls, IsEmpty());
}

TEST(BusModuleFile, LoadsAsAServiceModule) {
    // Must exist before the load, because the line checked at the end is written while the
    // module's main object is constructed.
    base::DebugCapture debug;
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    auto result = loader.load("./services/EventDispatcherService.so");
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<base::IBase>();
    ASSERT_TRUE(module);
    EXPECT_EQ(module.value()->toString(), "services.eventDispatcherService::EventDispatcherService");
    EXPECT_EQ(module.value()->version(),
              "2.3.0 - Recompiled without external libraries, debug = false and added ServiceUtilityAccess class.");
    // Exact match on a single line, spelled as the module writes it, so any further debug output
    // while loading or in the calls above fails the test.
    EXPECT_THAT(debug.lines(), ElementsAre("[EventDispatcherService] Contructor"));
}

} // namespace
