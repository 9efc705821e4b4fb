#pragma once
// A slide of a display object's y to a target over a time, along a named
// easing curve, stepped on the runtime's loop about every 16 ms and ending
// exactly at the target. "easeIn" is the quadratic ease-in (t * t);
// "easeOut", "easeInOut" and "linear" are known too; any other name slides
// linearly. cancel() (or the slide's end of life) stops it without its end
// action.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt {
class DisplayObject;
}

namespace quarklab {

double ease(const std::string& curve, double t);

class Slide {
public:
    Slide() = default;
    ~Slide() { cancel(); }
    Slide(const Slide&) = delete;
    Slide& operator=(const Slide&) = delete;

    void start(std::shared_ptr<rt::DisplayObject> target, double toY, double seconds, const std::string& curve,
               std::function<void()> done);
    void cancel();
    bool running() const { return pending_ != 0; }

private:
    void step();

    std::shared_ptr<rt::DisplayObject> target_;
    double fromY_ = 0, toY_ = 0;
    std::int64_t startMs_ = 0, lengthMs_ = 0;
    std::string curve_;
    std::function<void()> done_;
    rt::EventLoop* loop_ = nullptr;
    rt::EventLoop::TimerId pending_ = 0;
    rt::LifeToken::Watch loopLife_;
};

} // namespace quarklab
