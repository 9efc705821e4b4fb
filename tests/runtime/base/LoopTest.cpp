#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/loop/EventLoop.hpp"

namespace {

TEST(Loop, PostRunsLaterNeverInsideTheCaller) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    loop.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Loop, ScheduledWorkRunsAtItsDueTimeInOrder) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    std::vector<std::pair<int, std::int64_t>> seen;
    loop.callLater(30, [&] { seen.push_back({1, loop.now()}); });
    loop.callLater(10, [&] { seen.push_back({2, loop.now()}); });
    auto id = loop.callLater(20, [&] { seen.push_back({3, loop.now()}); });
    loop.callLater(10, [&] { seen.push_back({4, loop.now()}); });
    loop.cancel(id);
    loop.advance(50);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::int64_t>>{{2, 10}, {4, 10}, {1, 30}}));
    EXPECT_EQ(loop.now(), 50);
}

TEST(Loop, VirtualRunJumpsIdleTimeAndStopsWhenNothingIsLeft) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    int fired = 0;
    loop.callLater(5000, [&] { ++fired; });
    loop.run();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop.now(), 5000);

    loop.callLater(100, [&] { ++fired; });
    loop.runUntil(6000);
    EXPECT_EQ(loop.now(), 6000);
    EXPECT_EQ(fired, 2);
}

TEST(Loop, ForeignThreadsPostBackAndHoldsKeepTheClockStill) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    int timerAt = -1, resultAt = -1;
    loop.callLater(10, [&] { timerAt = static_cast<int>(loop.now()); });
    auto hold = std::make_shared<rt::EventLoop::Hold>(loop.hold());
    std::thread worker([&loop, hold]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        loop.postFromAnyThread([hold]() mutable { hold->release(); });
    });
    loop.postFromAnyThread([&] {});
    loop.post([&] {});
    loop.callLater(0, [&] { resultAt = static_cast<int>(loop.now()); });
    loop.run();
    worker.join();
    EXPECT_EQ(resultAt, 0);
    EXPECT_EQ(timerAt, 10);
}

TEST(Loop, RealClockWaitsForTimers) {
    rt::EventLoop loop(rt::ClockMode::Real);
    bool done = false;
    // The start is read before the timer is set, so a pause between the two
    // on a loaded machine cannot make the wait look short.
    const auto start = loop.now();
    loop.callLater(20, [&] { done = true; loop.quit(); });
    loop.run();
    EXPECT_TRUE(done);
    EXPECT_GE(loop.now() - start, 19);
}

}  // namespace
