/*
 * Covers the event loop's posted work, timers, work from other threads, file descriptors and wake
 * callbacks. Most tests use the virtual clock, which moves only as the loop is driven, so due
 * times can be compared exactly. Tasks record themselves, often with the loop's time, and the test
 * compares the record once the loop has been driven. One test runs on the real clock and checks
 * just a lower bound.
 */
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/loop/EventLoop.hpp"

namespace {

TEST(Loop, PostRunsLaterNeverInsideTheCaller) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        // Posted from inside a task, this goes behind the work already queued, so 3 comes after 2.
        // drain() still runs it in the same call.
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
    // The two timers due at 10 run in the order they were set, and the one at 20 was cancelled.
    // The clock then goes on to 50, past the last timer at 30.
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
    // The timer set at 5000 is due at 5100; the clock still ends at the requested 6000.
    loop.runUntil(6000);
    EXPECT_EQ(loop.now(), 6000);
    EXPECT_EQ(fired, 2);
}

TEST(Loop, ForeignThreadsPostBackAndHoldsKeepTheClockStill) {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    int timerAt = -1, resultAt = -1;
    loop.callLater(10, [&] { timerAt = static_cast<int>(loop.now()); });
    // The worker's closure, the task it posts and this function share the hold. As this function
    // keeps its copy to the end, dropping the others would not end the hold; release() has to be
    // called.
    auto hold = std::make_shared<rt::EventLoop::Hold>(loop.hold());
    std::thread worker([&loop, hold]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        loop.postFromAnyThread([hold]() mutable { hold->release(); });
    });
    loop.postFromAnyThread([&] {});
    loop.post([&] {});
    loop.callLater(0, [&] { resultAt = static_cast<int>(loop.now()); });
    loop.run();
    // The worker uses the loop by reference, so it must finish before the loop is destroyed.
    // Destroying a thread that was not joined would also terminate the program.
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

TEST(Loop, SleepersWakeJustBeforeTheNextTaskOfAnyKind) {
    struct Case {
        const char* what;
        // Gives the loop one task that logs "task".
        std::function<void(rt::EventLoop&, std::vector<std::string>&, int fd)> give;
    };
    const Case cases[] = {
        {"posted work", [](rt::EventLoop& l, auto& log, int) { l.post([&log] { log.push_back("task"); }); }},
        {"a timer", [](rt::EventLoop& l, auto& log, int) { l.callLater(40, [&log] { log.push_back("task"); }); }},
        {"another thread's work",
         [](rt::EventLoop& l, auto& log, int) { l.postFromAnyThread([&log] { log.push_back("task"); }); }},
        {"a ready descriptor",
         [](rt::EventLoop& l, auto& log, int fd) {
             // Reading resets the eventfd's counter to zero, so the descriptor stops being
             // readable and is not reported again.
             l.watchFd(fd, POLLIN, [&log, &l](int f, short) {
                 std::uint64_t v;
                 (void)!::read(f, &v, sizeof v);
                 log.push_back("task");
                 l.quit();
             });
             // A nonzero counter makes an eventfd readable, so the descriptor is ready before the
             // loop starts to run.
             std::uint64_t one = 1;
             (void)!::write(fd, &one, sizeof one);
         }},
    };
    for (const auto& c : cases) {
        rt::EventLoop loop(rt::ClockMode::Virtual);
        const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::vector<std::string> log;
        loop.wakeBeforeNextTask([&] { log.push_back("woke at " + std::to_string(loop.now())); });
        const auto cancelled = loop.wakeBeforeNextTask([&] { log.push_back("cancelled"); });
        loop.cancelWake(cancelled);
        c.give(loop, log, fd);
        // Giving the loop a task runs neither the task nor the sleeper; both wait until the loop
        // is driven.
        EXPECT_TRUE(log.empty()) << c.what;
        loop.runUntil(100);
        // The timer is due at 40, so its sleeper wakes then; the other tasks are ready at once, at
        // time 0. Comparing as std::string compares the text, not the pointers.
        const std::string at = std::string(c.what) == "a timer" ? "40" : "0";
        EXPECT_EQ(log, (std::vector<std::string>{"woke at " + at, "task"})) << c.what;
        ::close(fd);
    }

    // Idle time wakes nobody; a timer the sleeper sets for the moment it
    // wakes runs after the timers due then, but before their posted work.
    rt::EventLoop loop(rt::ClockMode::Virtual);
    std::vector<std::string> log;
    loop.wakeBeforeNextTask([&] {
        log.push_back("woke at " + std::to_string(loop.now()));
        // schedule takes a point in time, where callLater takes a delay. At 40 this timer lines up
        // behind the two already due.
        loop.schedule(loop.now(), [&] { log.push_back("sleeper's timer"); });
    });
    loop.advance(30);
    EXPECT_TRUE(log.empty());
    loop.callLater(10, [&] {
        log.push_back("first");
        loop.post([&] { log.push_back("posted"); });
    });
    loop.callLater(10, [&] { log.push_back("second"); });
    loop.advance(20);
    // The sleeper appears once although several tasks follow, so one registration gives one wake.
    EXPECT_EQ(log, (std::vector<std::string>{"woke at 40", "first", "second", "sleeper's timer", "posted"}));
}

}  // namespace
