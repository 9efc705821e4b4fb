#include "gameBase/panels/FpsAndWatcher.hpp"

#include <cmath>

#include "runtime/loop/EventLoop.hpp"

namespace gameBase {

FpsAndWatcher::FpsAndWatcher(int goodFPS, int minFPS) : goodFPS_(goodFPS), minFPS_(minFPS) { reset(); }

void FpsAndWatcher::reset() {
    since_ = rt::getTimer();
    frames_ = 0;
}

void FpsAndWatcher::update() {
    ++frames_;
    const std::int64_t elapsed = rt::getTimer() - since_;
    if (elapsed <= 1000) return;
    fps_ = std::round(10.0 * frames_ * 1000.0 / static_cast<double>(elapsed)) / 10.0;
    reset();
}

} // namespace gameBase
