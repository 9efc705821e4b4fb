#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Stage.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/text/TextField.hpp"
#include "services/logService/FPSCounter.hpp"

namespace {

using services::logService::FPSCounter;

class FrameCounter : public ::testing::Test {
protected:
    FrameCounter() { rt::EventLoop::install(&loop); }
    ~FrameCounter() override { rt::EventLoop::install(nullptr); }

    // count frames spread evenly over ms of virtual time.
    void frames(int count, int ms) {
        for (int i = 0; i < count; ++i) {
            loop.advance(ms / count);
            stage.advanceFrame();
        }
    }
    std::string shown() const { return counter->textField()->text(); }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    rt::Stage stage;
    std::shared_ptr<FPSCounter> counter;
};

TEST_F(FrameCounter, ShowsDashesUntilASecondHasPassedThenTheRate) {
    counter = std::make_shared<FPSCounter>(10, 20, 0x00FF00, true, 0x000080);
    stage.addChild(counter);
    EXPECT_EQ(counter->x(), 10);
    EXPECT_EQ(counter->y(), 20);
    EXPECT_EQ(counter->textField()->textColor(), 0x00FF00u);
    EXPECT_TRUE(counter->textField()->background());
    EXPECT_FALSE(counter->textField()->selectable());

    frames(29, 986);  // up to 986 ms: not yet a second
    EXPECT_EQ(shown(), "----- fps");
    frames(1, 34);    // the 30th frame at 1020 ms
    EXPECT_EQ(shown(), "29.4 fps");
    frames(50, 1000);  // the count starts again at each update
    EXPECT_EQ(shown(), "50.0 fps");
}

TEST_F(FrameCounter, SleepStopsCountingAndDeconstructDropsTheField) {
    counter = std::make_shared<FPSCounter>();
    stage.addChild(counter);
    counter->sleep();
    frames(10, 2000);
    EXPECT_EQ(shown(), "----- fps");
    counter->awake();
    counter->awake();  // never twice
    frames(1, 0);
    EXPECT_EQ(shown(), "0.5 fps");  // one frame 2000 ms after the counter was made
    counter->deconstruct();
    EXPECT_EQ(counter->textField(), nullptr);
    EXPECT_EQ(counter->numChildren(), 0);
    frames(5, 5000);  // no handler left
}

} // namespace
