#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/loop/Timer.hpp"

namespace {

struct TimerFixture : ::testing::Test {
    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::vector<std::string> log;

    void watch(rt::Timer& t, const std::string& name) {
        t.addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([&, name](rt::Event&) {
            log.push_back(name + "@" + std::to_string(loop.now()) + "#" + std::to_string(t.currentCount()));
        }));
        t.addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Callback::fromFunction([&, name](rt::Event&) {
            log.push_back(name + " complete@" + std::to_string(loop.now()));
        }));
    }
};

struct Case {
    const char* name;
    double delay;
    int repeat;
    std::int64_t runFor;
    std::vector<std::string> expected;
};

class TimerTable : public TimerFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(TimerTable, TicksOnTheVirtualClock) {
    const Case& c = GetParam();
    rt::Timer t(c.delay, c.repeat, &loop);
    watch(t, "t");
    t.start();
    loop.advance(c.runFor);
    EXPECT_EQ(log, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TimerTable,
    ::testing::Values(
        Case{"one shot", 100, 1, 500, {"t@100#1", "t complete@100"}},
        Case{"three ticks then complete", 50, 3, 500, {"t@50#1", "t@100#2", "t@150#3", "t complete@150"}},
        Case{"endless", 40, 0, 130, {"t@40#1", "t@80#2", "t@120#3"}},
        Case{"not yet due", 100, 1, 99, {}},
        Case{"zero delay runs at 1 ms", 0, 2, 10, {"t@1#1", "t@2#2", "t complete@2"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(TimerFixture, StopKeepsCountAndResetClearsIt) {
    rt::Timer t(10, 0, &loop);
    watch(t, "t");
    t.start();
    loop.advance(25);
    t.stop();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 2);
    loop.advance(100);
    EXPECT_EQ(t.currentCount(), 2);
    t.start();
    loop.advance(10);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, HandlerAddedDuringTickRunsFromNextTick) {
    rt::Timer t(10, 0, &loop);
    rt::Callback second = rt::Callback::fromFunction([&](rt::Event&) { log.push_back("second#" + std::to_string(t.currentCount())); });
    t.addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([&](rt::Event&) {
        log.push_back("first#" + std::to_string(t.currentCount()));
        t.addEventListener(rt::TimerEvent::TIMER, second);
    }));
    t.start();
    loop.advance(20);
    EXPECT_EQ(log, (std::vector<std::string>{"first#1", "first#2", "second#2"}));
}

TEST_F(TimerFixture, TimersOfDifferentDelaysInterleaveInTimeOrder) {
    rt::Timer a(30, 2, &loop), b(20, 3, &loop);
    watch(a, "a");
    watch(b, "b");
    a.start();
    b.start();
    loop.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"b@20#1", "a@30#1", "b@40#2", "a@60#2", "a complete@60", "b@60#3",
                                             "b complete@60"}));
}

TEST_F(TimerFixture, StopInsideTickAndDestroyInsideTick) {
    auto* t = new rt::Timer(10, 0, &loop);
    int ticks = 0;
    t->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([&](rt::Event&) {
        if (++ticks == 2) delete t;
    }));
    t->start();
    loop.advance(100);
    EXPECT_EQ(ticks, 2);

    rt::Timer s(10, 5, &loop);
    s.addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([&](rt::Event&) { s.stop(); }));
    watch(s, "s");
    s.start();
    loop.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"s@110#1"}));
}

// At the end of a program the loop may go before a timer that still runs
// (a module released late); the timer then lets the gone loop be.
TEST(TimerLifetime, ARunningTimerOutlivesItsLoop) {
    auto loop = std::make_unique<rt::EventLoop>(rt::ClockMode::Virtual);
    auto timer = std::make_unique<rt::Timer>(10, 0, loop.get());
    timer->start();
    loop->advance(25);
    EXPECT_EQ(timer->currentCount(), 2);
    loop.reset();
    timer.reset();  // under the sanitizer, a use of the freed loop fails here
}

TEST(LifeTokenTest, WatchesEndWithTheOwnerOrARenewal) {
    rt::EventLoop loop{rt::ClockMode::Virtual};
    int ran = 0;
    auto owner = std::make_unique<rt::LifeToken>();
    loop.post(owner->guard([&] { ++ran; }));
    const rt::LifeToken::Watch early = owner->watch();
    owner->renew();  // a cancel: what was posted before it never runs
    loop.post(owner->guard([&] { ran += 10; }));
    EXPECT_FALSE(early);
    const rt::LifeToken copy = *owner;  // a copy has a token of its own
    const rt::LifeToken::Watch late = owner->watch();
    loop.advance(1);
    EXPECT_EQ(ran, 10);
    EXPECT_TRUE(late);
    owner.reset();
    EXPECT_FALSE(late);
    EXPECT_TRUE(copy.watch());
}

}  // namespace

namespace {

// Ticks on the real clock behind a listener that holds the loop (a long
// frame): the ticks due meanwhile follow at once, without the loop waiting
// between them; after a stall of more than a second they are skipped. The
// loop's waits are counted, not timed, so the machine's speed plays no part.
struct Late {
    std::int64_t started = 0;     // loop time of the start
    std::vector<std::int64_t> at; // loop time of each tick
    std::vector<int> waitsBefore; // the loop's waits before each tick
};

Late tickBehindAStall(std::int64_t stallMs, int ticks) {
    rt::EventLoop loop(rt::ClockMode::Real);
    int waits = 0;
    loop.checkBeforeWait([&] { ++waits; });
    rt::Timer t(50, ticks, &loop);
    Late out;
    t.addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([&](rt::Event&) {
                           out.at.push_back(loop.now());
                           out.waitsBefore.push_back(waits);
                           if (t.currentCount() == 1)
                               while (loop.now() < out.at[0] + stallMs) {}
                       }));
    out.started = loop.now();
    t.start();
    for (int guard = 0; guard < 100000 && t.running(); ++guard) loop.runOnce(100);
    return out;
}

} // namespace

TEST(TimerLateness, TicksDueBehindALongFrameFollowAtOnce) {
    const Late late = tickBehindAStall(300, 10);
    ASSERT_EQ(late.at.size(), 10u);
    // Ticks 2 to 7 were due within the 300 ms: no wait before any of them.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(late.waitsBefore[i], late.waitsBefore[0]) << "tick " << i + 1;
    // The rest keep the rhythm of the start: the tenth is due 500 ms after it.
    EXPECT_GE(late.at[9], late.started + 500);
}

TEST(TimerLateness, AStallOfMoreThanASecondSkipsTheMissedTicks) {
    const std::int64_t stall = rt::Timer::kLongStallMs + 200;
    const Late late = tickBehindAStall(stall, 4);
    ASSERT_EQ(late.at.size(), 4u);
    // The tick due first after the stall comes at once; the interval then
    // starts again from it, after a wait.
    EXPECT_EQ(late.waitsBefore[1], late.waitsBefore[0]);
    EXPECT_GT(late.waitsBefore[2], late.waitsBefore[1]);
    EXPECT_GE(late.at[2], late.at[1] + 50);
    EXPECT_GE(late.at[2], late.at[0] + stall + 50);
}
