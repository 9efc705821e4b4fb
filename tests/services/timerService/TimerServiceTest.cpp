// Timer objects on the virtual clock: their three states, the events each
// operation raises and in which order, the transport's time-out pattern,
// and the service's registry operations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/timerService/TimerService.hpp"
#include "services/timerService/events/TimerServiceEvent.hpp"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using services::timerService::ITimerObject;
using services::timerService::TimerService;
using services::timerService::events::TimerServiceEvent;

namespace {

// make() subscribes the log to each of these. A text missing from the list would never reach the
// log, and the exact-order checks could not notice it.
const std::vector<std::string> kEventTexts = {
    TimerServiceEvent::TIMER_TIME,      TimerServiceEvent::TIMER_STARTED, TimerServiceEvent::TIMER_PAUSED,
    TimerServiceEvent::TIMER_STOPPED,   TimerServiceEvent::TIMER_RESET,   TimerServiceEvent::TIMER_DESTROYED,
    TimerServiceEvent::TIMER_COMPLETE,  TimerServiceEvent::TIMER_READY};

enum class State { Paused, Running, Idle };

// The paused flag has to be tested first, because a paused object also answers true to
// isTimerRunning(). In the other order a new object would count as Running.
State stateOf(const ITimerObject& t) {
    if (t.isPaused()) return State::Paused;
    return t.isTimerRunning() ? State::Running : State::Idle;
}

class TimerServiceTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since starting the module relies on what it sets up.
        FoundationTest::SetUp();
        ASSERT_TRUE(svctest::startModule(core, service, "TimerService", 105));
    }

    // A new object with every event text logged.
    std::shared_ptr<ITimerObject> make(std::uint32_t repeat, std::uint32_t interval) {
        // A repeat of 0 ticks without limit, while 3 completes after three ticks. The listeners
        // are added once the object exists, so the log starts after its creation.
        auto timer = service->createTimerObject("ignored", repeat, interval);
        for (const auto& text : kEventTexts) timer->addEventListener(text, log.callback);
        return timer;
    }

    std::shared_ptr<TimerService> service = std::make_shared<TimerService>();
    // take() hands over what was logged since the last call and empties the log. Tests call it on
    // its own to drop the events of their preparation.
    svctest::EventLog log;
};

TEST_F(TimerServiceTest, ModuleFacts) {
    EXPECT_EQ(service->serviceVersion(),
              "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
              "libraries, debug = false.");
    // The sweep is built at init but never started.
    ASSERT_NE(service->sweepTimer(), nullptr);
    EXPECT_FALSE(service->sweepTimer()->running());
    EXPECT_EQ(service->sweepTimer()->delay(), 60000);
    // A new interval changes the delay of the existing sweep timer but must not set it going.
    service->setInactiveTimerCheckInterval(5000);
    EXPECT_EQ(service->sweepTimer()->delay(), 5000);
    EXPECT_FALSE(service->sweepTimer()->running());
}

TEST_F(TimerServiceTest, NewObjectIsPausedAndCountsAsRunning) {
    auto timer = make(1, 60000);
    EXPECT_TRUE(timer->isPaused());
    EXPECT_TRUE(timer->isTimerRunning());
    EXPECT_EQ(timer->currentTimerCount(), 0u);
    // duration() is the repeat count, not a length of time: make(1, 60000) gives a duration of 1
    // and an interval of 60000.
    EXPECT_EQ(timer->duration(), 1u);
    EXPECT_EQ(timer->interval(), 60000u);
    EXPECT_EQ(timer->serviceName(), "TimerService");
    EXPECT_EQ(timer->viewID(), -1);
    EXPECT_THAT(timer->uniqueIdentifier(), ::testing::StartsWith("TimerObject"));
    EXPECT_EQ(service->totalTimerCount(), 1u);
    // A paused object does not tick.
    loop.advance(120000);
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TimerServiceTest, TransportTimeOutPattern) {
    auto timer = make(1, 60000);
    std::vector<std::string> composite;
    timer->addEventListener(TimerServiceEvent::TIMER_COMPLETE, rt::Callback::fromFunction([&](rt::Event& e) {
        composite.push_back(e.type());
    }));

    // Resetting first takes the object out of its paused state and clears the count of an earlier
    // run. A one-tick timer that has completed can then be used for the next request.
    timer->resetTimer();
    timer->startTimer();
    EXPECT_THAT(log.take(), ElementsAre("timerReset", "ready", "timerStarted"));
    // Stops one millisecond short of the interval, so the next advance(1) shows that the time-out
    // falls at exactly 60000.
    loop.advance(59999);
    EXPECT_THAT(log.take(), IsEmpty());
    loop.advance(1);
    EXPECT_THAT(log.take(), ElementsAre("timerTime", "timerComplete"));
    EXPECT_EQ(stateOf(*timer), State::Idle);
    // Listeners register with the short text, but the event's own type also carries the service
    // name and the object's identifier. The log reports the short form, so this second callback
    // reads the type itself.
    EXPECT_THAT(composite, ElementsAre("TimerService_timerComplete_" + timer->uniqueIdentifier()));

    // The next request, answered in time: the reply pauses the timer.
    timer->resetTimer();
    timer->startTimer();
    loop.advance(30000);
    log.take();
    timer->pauseTimer();
    EXPECT_THAT(log.take(), ElementsAre("timerPaused"));
    // The pause came 30000 into the interval. Another 60000 goes well past the old deadline, so a
    // timer still counting would fire here.
    loop.advance(60000);
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TimerServiceTest, OperationsPerState) {
    struct Case {
        const char* name;
        State from;
        // A plain function pointer, so the operations below have to be lambdas without captures.
        void (*op)(ITimerObject&);
        std::vector<std::string> events;
        State to;
    };
    const auto pause = [](ITimerObject& t) { t.pauseTimer(); };
    const auto start = [](ITimerObject& t) { t.startTimer(); };
    const auto stop = [](ITimerObject& t) { t.stopTimer(); };
    const auto reset = [](ITimerObject& t) { t.resetTimer(); };
    const auto clear = [](ITimerObject& t) { t.clearTimer(); };
    const auto interval = [](ITimerObject& t) { t.setInterval(500); };
    const auto duration = [](ITimerObject& t) { t.setDuration(3); };
    // pauseTimer() works as a toggle: it starts a paused object and pauses a running or idle one.
    // Stopping goes through a reset, so "timerReset" and "ready" come before "timerStopped".
    // Clearing, or setting the interval or duration, raises "ready" alone and keeps the paused
    // flag, while a running object falls back to idle.
    const Case cases[] = {
        {"pause starts a paused object", State::Paused, pause, {"timerStarted"}, State::Running},
        {"start", State::Paused, start, {"timerStarted"}, State::Running},
        {"pause a running object", State::Running, pause, {"timerPaused"}, State::Paused},
        {"pause an idle object", State::Idle, pause, {"timerPaused"}, State::Paused},
        {"start an idle object", State::Idle, start, {"timerStarted"}, State::Running},
        {"stop is ignored while paused", State::Paused, stop, {}, State::Paused},
        {"stop a running object", State::Running, stop, {"timerReset", "ready", "timerStopped"}, State::Idle},
        {"stop an idle object", State::Idle, stop, {"timerReset", "ready", "timerStopped"}, State::Idle},
        {"reset a paused object", State::Paused, reset, {"timerReset", "ready"}, State::Idle},
        {"reset a running object", State::Running, reset, {"timerReset", "ready"}, State::Idle},
        {"clear keeps the paused flag", State::Paused, clear, {"ready"}, State::Paused},
        {"clear a running object", State::Running, clear, {"ready"}, State::Idle},
        {"interval on a running object", State::Running, interval, {"ready"}, State::Idle},
        {"duration on a paused object", State::Paused, duration, {"ready"}, State::Paused},
        {"duration on an idle object", State::Idle, duration, {"ready"}, State::Idle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto timer = make(0, 1000);
        // A new object is already Paused. Starting it gives Running, and a reset after that gives
        // Idle. The clock is not advanced in this test, so no tick can mix with the events of the
        // operation.
        if (c.from != State::Paused) timer->startTimer();
        if (c.from == State::Idle) timer->resetTimer();
        ASSERT_EQ(stateOf(*timer), c.from);
        log.take();
        c.op(*timer);
        EXPECT_THAT(log.take(), ElementsAreArray(c.events));
        EXPECT_EQ(stateOf(*timer), c.to);
        // Removes the object and drops its "timerDestroyed", so the next case begins with an empty
        // log and registry.
        timer->destroy();
        log.take();
    }
}

TEST_F(TimerServiceTest, PauseKeepsTheCountAndARebuildStartsAgainFromZero) {
    auto timer = make(0, 1000);
    timer->startTimer();
    // Ticks fall at 1000 and 2000, so 2500 gives a count of 2 and stops halfway to the third.
    loop.advance(2500);
    EXPECT_EQ(timer->currentTimerCount(), 2u);
    timer->pauseTimer();
    loop.advance(10000);
    timer->pauseTimer();  // resumes
    // A full interval brings exactly one more tick, whether the resumed timer waits the remaining
    // 500 or starts a fresh 1000.
    loop.advance(1000);
    EXPECT_EQ(timer->currentTimerCount(), 3u);

    timer->pauseTimer();
    // A new interval resets the count to 0 but leaves the object paused, so its owner still has to
    // resume it. After that, 300 at an interval of 100 gives three ticks.
    timer->setInterval(100);  // rebuilt while paused
    EXPECT_TRUE(timer->isPaused());
    EXPECT_EQ(timer->currentTimerCount(), 0u);
    log.take();
    timer->pauseTimer();
    loop.advance(300);
    EXPECT_EQ(timer->currentTimerCount(), 3u);
    EXPECT_THAT(log.take(), ElementsAre("timerStarted", "timerTime", "timerTime", "timerTime"));
}

TEST_F(TimerServiceTest, LimitedRepeatCountCompletesAfterItsLastTick) {
    auto timer = make(3, 10);
    timer->startTimer();
    log.take();
    // There is time for ten ticks of 10, but the repeat count ends the run after the third, and
    // "timerComplete" follows that last tick.
    loop.advance(100);
    EXPECT_THAT(log.take(), ElementsAre("timerTime", "timerTime", "timerTime", "timerComplete"));
    EXPECT_EQ(timer->currentTimerCount(), 3u);
    EXPECT_FALSE(timer->isTimerRunning());
}

TEST_F(TimerServiceTest, PauseAndResumeAll) {
    auto neverStarted = make(0, 100);
    auto running = make(0, 100);
    auto finished = make(1, 100);
    auto pausedByOwner = make(0, 100);
    running->startTimer();
    finished->startTimer();
    pausedByOwner->startTimer();
    pausedByOwner->pauseTimer();
    // Long enough for the one-tick timer to finish at 100, so the service now holds paused,
    // running and idle objects together.
    loop.advance(150);

    // Idle objects are paused as well. Those already paused must be left alone, because
    // pauseTimer() on them would start them.
    service->pauseAllRunningTimers();
    for (const auto& t : {neverStarted, running, finished, pausedByOwner}) EXPECT_TRUE(t->isPaused());

    // Resuming makes no difference between reasons for the pause: the object never started, the
    // finished one and the one its owner paused all run afterwards.
    service->resumeAllPausedTimers();
    for (const auto& t : {neverStarted, running, finished, pausedByOwner}) {
        EXPECT_FALSE(t->isPaused());
        EXPECT_TRUE(t->isTimerRunning());
    }
}

TEST_F(TimerServiceTest, RemoveInactiveTimersDestroysEveryIdleObjectInOnePass) {
    auto paused = make(0, 100);
    auto idleA = make(0, 100);
    auto idleB = make(0, 100);
    auto running = make(0, 100);
    // stopTimer() is ignored while paused, so this object is started first. The next one reaches
    // idle the other way, by a reset straight from paused.
    idleA->startTimer();
    idleA->stopTimer();
    idleB->resetTimer();
    running->startTimer();
    log.take();

    // The two idle objects were created one after the other, so a pass that skips an entry after
    // removing one would leave the second behind. Paused does not count as inactive, which is why
    // two objects remain.
    service->removeInactiveTimers();
    EXPECT_EQ(service->totalTimerCount(), 2u);
    EXPECT_THAT(log.take(), ElementsAre("timerDestroyed", "timerDestroyed"));
    // A destroyed object stays inert in its owner's hands.
    idleA->startTimer();
    loop.advance(1000);
    EXPECT_EQ(idleA->currentTimerCount(), 0u);
    EXPECT_TRUE(running->isTimerRunning());
    EXPECT_GT(running->currentTimerCount(), 0u);
}

TEST_F(TimerServiceTest, DestroyByTheOwnerLeavesTheRegistry) {
    auto a = make(0, 100);
    auto b = make(0, 100);
    b->startTimer();
    b->destroy();
    EXPECT_EQ(service->totalTimerCount(), 1u);
    b->destroy();  // a second destroy raises nothing
    EXPECT_THAT(log.take(), ElementsAre("timerStarted", "timerDestroyed"));
    // The object was running when destroyed, so any tick still due would appear in this span.
    loop.advance(1000);
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(TimerServiceTest, ListenersMayDestroyOrRebuildTheirTimerDuringATick) {
    auto timer = service->createTimerObject("", 0, 10);
    int ticks = 0;
    // The listener captures the owner's pointer by reference and so adds no ownership. A copy
    // would have the timer keep itself alive through its own listener.
    timer->addEventListener(TimerServiceEvent::TIMER_TIME, rt::Callback::fromFunction([&](rt::Event&) {
        // Rebuilds the timer from inside its own tick. That leaves it idle, so the test has to
        // start it again before ticks three and four can come.
        if (++ticks == 2) timer->setInterval(20);
        if (ticks == 4) timer->destroy();
    }));
    timer->startTimer();
    loop.advance(25);  // ticks at 10 and 20; the second rebuilds (idle)
    EXPECT_EQ(ticks, 2);
    timer->startTimer();
    loop.advance(45);  // ticks at 45 and 65; the fourth destroys
    EXPECT_EQ(ticks, 4);
    loop.advance(1000);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(service->totalTimerCount(), 0u);
    // Dropping the owner's reference after the tick-time destroy frees it.
    timer.reset();
    // Runs whatever is still queued after the last reference is gone, so leftover work would show
    // itself within this test.
    loop.drain();
}

TEST_F(TimerServiceTest, ObjectsDoNotHearEachOther) {
    auto a = service->createTimerObject("", 1, 10);
    auto b = service->createTimerObject("", 1, 10);
    svctest::EventLog heardA;
    // Both objects raise the same event text, and b's tick at 10 must not reach a listener on a.
    // The identifier in the event type keeps them apart. Since a is never started, anything heard
    // here would have come from b.
    a->addEventListener(TimerServiceEvent::TIMER_TIME, heardA.callback);
    b->startTimer();
    loop.advance(50);
    EXPECT_THAT(heardA.ids, IsEmpty());
}

} // namespace
