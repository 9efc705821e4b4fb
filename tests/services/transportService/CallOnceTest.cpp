/*
 * Checks that callOnce wraps a callback so that its copies share one run: whichever copy is called
 * first reaches the callback, later calls do nothing, and what the callback captured is released
 * after that run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/transportService/CallOnce.hpp"

namespace {

using services::transportHTTPService::callOnce;

TEST(CallOnce, TheFirstOfEveryPathThatEndsACallCountsAndTheOthersDoNothing) {
    std::vector<std::string> ran;
    auto ended = callOnce(std::function<void(std::string)>([&](std::string how) { ran.push_back(how); }));
    auto copy = ended;  // one path holds a copy, as the reply and the fault callbacks do
    copy("reply");
    ended("fault");
    copy("time-out");
    EXPECT_EQ(ran, std::vector<std::string>{"reply"});
}

TEST(CallOnce, ACallFromInsideTheCallbackDoesNothingAndTheCallbackIsLetGo) {
    int runs = 0;
    auto alive = std::make_shared<int>(0);
    std::function<void()> again;
    auto once = callOnce(std::function<void()>([&runs, &again, held = alive] {
        ++runs;
        // The call must already count as used here, or this would recurse without end.
        again();
    }));
    again = once;
    std::weak_ptr<int> watch = alive;
    // Leaves the callback's capture as the last owner.
    alive.reset();
    once();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watch.expired()) << "what the callback held is let go of once it has run";
    again = nullptr;
}

} // namespace
