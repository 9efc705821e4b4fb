/*
 * Pins down how events are copied and how a dispatcher delivers them to its listeners. Most
 * dispatcher tests let listeners append to a shared log or bump a counter, then compare the result
 * with the exact calls expected. Several listeners act on the dispatcher while it is delivering:
 * they add, remove, stop or even delete it, which shows what a running delivery still honours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/events/EventDispatcher.hpp"

namespace {

// Several recorders write to one log, so the order across listeners becomes visible. The log is
// borrowed and must outlive them. The two members share a signature, so a test can register one
// object twice under different members.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void onEvent(rt::Event& e) { log->push_back(name + ":" + e.type()); }
    void onOther(rt::Event& e) { log->push_back(name + "-other:" + e.type()); }
};

// Its type string "custom" is separate from its C++ class: a plain rt::Event can carry the same
// string without being a CustomEvent.
class CustomEvent : public rt::Event {
public:
    explicit CustomEvent(int v) : rt::Event("custom"), value(v) {}
    int value;
    DORVEL_EVENT_CLONE(CustomEvent)
};

// An event class of an event class: each clones as itself.
class DetailedEvent : public CustomEvent {
public:
    DetailedEvent(int v, std::string d) : CustomEvent(v), detail(std::move(d)) {}
    std::string detail;
    DORVEL_EVENT_CLONE(DetailedEvent)
};

// The value starts at -1, which no event here carries, so "never called" can be told from a
// delivery.
struct TypedListener {
    int got = -1;
    void onCustom(CustomEvent& e) { got = e.value; }
};

TEST(Events, CloneCopiesTheWholeEventAsItsOwnClass) {
    DetailedEvent e(7, "seven");
    // The same object is cloned through three static types. All three copies must be
    // DetailedEvent, so the call has to follow the object's real class, not the reference's.
    const std::unique_ptr<rt::Event> copies[] = {e.clone(), static_cast<const CustomEvent&>(e).clone(),
                                                 static_cast<const rt::Event&>(e).clone()};
    for (const auto& copy : copies) {
        auto* typed = dynamic_cast<DetailedEvent*>(copy.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->type(), "custom");
        EXPECT_EQ(typed->value, 7);
        EXPECT_EQ(typed->detail, "seven");
    }
    CustomEvent base(3);
    auto copy = base.clone();
    // typeid asks for exactly this class, whereas a dynamic_cast would also accept a class derived
    // from it.
    EXPECT_EQ(typeid(*copy), typeid(CustomEvent));
    EXPECT_EQ(dynamic_cast<CustomEvent&>(*copy).value, 3);
}

TEST(Dispatcher, CallsInRegistrationOrderAndIgnoresSecondRegistration) {
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    rt::EventDispatcher d;
    d.addEventListener("x", &a, &Recorder::onEvent);
    d.addEventListener("x", &b, &Recorder::onEvent);
    d.addEventListener("x", &a, &Recorder::onEvent);  // same pair: ignored
    d.addEventListener("x", &a, &Recorder::onOther);  // other member: a new pair
    rt::Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a:x", "b:x", "a-other:x"}));
    // Four additions leave three listeners, since the repeated pair added nothing.
    EXPECT_EQ(d.listenerCount("x"), 3u);

    log.clear();
    // Removal takes out one pair of object and member; the same object's onOther stays registered.
    d.removeEventListener("x", &a, &Recorder::onEvent);
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"b:x", "a-other:x"}));
}

TEST(Dispatcher, SnapshotRulesDuringDelivery) {
    rt::EventDispatcher d;
    std::vector<std::string> log;
    // The callbacks are kept in variables because removing one needs the very identity it was
    // added with.
    rt::Callback late = rt::Callback::fromFunction([&](rt::Event&) { log.push_back("late"); });
    rt::Callback victim = rt::Callback::fromFunction([&](rt::Event&) { log.push_back("victim"); });
    rt::Callback first = rt::Callback::fromFunction([&](rt::Event&) {
        log.push_back("first");
        d.addEventListener("x", late);
        d.removeEventListener("x", victim);
    });
    d.addEventListener("x", first);
    d.addEventListener("x", victim);
    rt::Event e("x");
    d.dispatchEvent(e);
    // Added during delivery: not called by it. Removed during it: skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // In the second delivery "first" adds "late" again, but it is already registered, so it still
    // runs just once.
    log.clear();
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(Dispatcher, FunctionCallbacksHaveTheirOwnIdentity) {
    rt::EventDispatcher d;
    int n = 0;
    auto f = [&](rt::Event&) { ++n; };
    rt::Callback c1 = rt::Callback::fromFunction(f);
    rt::Callback c2 = rt::Callback::fromFunction(f);
    // Identity comes from the fromFunction call, not from the lambda: c1 and c2 wrap the same f
    // yet differ. Three additions therefore give two calls, one for c1 and one for c2.
    EXPECT_NE(c1, c2);
    d.addEventListener("x", c1);
    d.addEventListener("x", c1);
    d.addEventListener("x", c2);
    rt::Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(n, 2);
}

TEST(Dispatcher, StopImmediatePropagationAndTypedListeners) {
    rt::EventDispatcher d;
    std::vector<std::string> log;
    d.addEventListener("custom", rt::Callback::fromFunction([&](rt::Event& e) {
        log.push_back("one");
        e.stopImmediatePropagation();
    }));
    d.addEventListener("custom", rt::Callback::fromFunction([&](rt::Event&) { log.push_back("two"); }));
    CustomEvent e(7);
    d.dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"one"}));
    // The target can still be read after delivery has ended.
    EXPECT_EQ(e.target(), &d);

    rt::EventDispatcher d2;
    TypedListener t;
    d2.addEventListener("custom", &t, &TypedListener::onCustom);
    rt::Event plain("custom");
    d2.dispatchEvent(plain);  // not a CustomEvent: not delivered
    EXPECT_EQ(t.got, -1);
    // This event was stopped during its delivery by d, and that does not keep d2 from delivering
    // it.
    d2.dispatchEvent(e);
    EXPECT_EQ(t.got, 7);
}

TEST(Dispatcher, PriorityAndDestructionDuringDelivery) {
    std::vector<std::string> log;
    // Allocated by hand because a listener deletes it in the middle of dispatchEvent; the test
    // must not touch it afterwards.
    auto* d = new rt::EventDispatcher;
    // Registered first but with priority 0, so the listener with priority 5 runs ahead of it.
    d->addEventListener("x", rt::Callback::fromFunction([&](rt::Event&) { log.push_back("low"); }), false, 0);
    d->addEventListener("x", rt::Callback::fromFunction([&](rt::Event&) {
        log.push_back("high");
        delete d;  // the remaining listeners of a destroyed dispatcher are skipped
    }), false, 5);
    rt::Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"high"}));
}

TEST(Dispatcher, PreventDefaultOnlyWhenCancelable) {
    rt::EventDispatcher d;
    d.addEventListener("x", rt::Callback::fromFunction([](rt::Event& e) { e.preventDefault(); }));
    // The last constructor argument makes the event cancelable. dispatchEvent returns false just
    // for that one, as preventDefault has no effect on the plain event.
    rt::Event plain("x"), cancelable("x", false, true);
    EXPECT_TRUE(d.dispatchEvent(plain));
    EXPECT_FALSE(d.dispatchEvent(cancelable));
}

}  // namespace
