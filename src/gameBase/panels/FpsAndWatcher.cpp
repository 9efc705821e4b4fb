/*
 * Averages the frames counted since the last reset and derives a motion factor from the result.
 */
#include "gameBase/panels/FpsAndWatcher.hpp"

#include <cmath>

#include "runtime/loop/EventLoop.hpp"

namespace gameBase {

FpsAndWatcher::FpsAndWatcher(int goodFPS, int minFPS) : goodFPS_(goodFPS), minFPS_(minFPS) { reset(); }

void FpsAndWatcher::reset() {
    previous_ = current_ = rt::getTimer();
    frames_ = 0;
}

void FpsAndWatcher::update() {
    ++frames_;
    ++totalFrames_;
    current_ = rt::getTimer();
    const std::int64_t elapsed = current_ - previous_;
    if (elapsed <= 1000) return;
    // Rounds to one decimal: 45 frames in 1500 ms give 30.0.
    fps_ = std::floor(10.0 * frames_ * 1000.0 / static_cast<double>(elapsed) + 0.5) / 10.0;
}

double FpsAndWatcher::getFrameRateRatio(double multiplier) {
    // With the defaults, a rate of 16 gives 40 / 16 = 2.5.
    if (fps_ == 0 || fps_ >= minFPS_) ratio_ = 1;
    else ratio_ = multiplier * std::floor(goodFPS_ / fps_ * 100) / 100;
    return ratio_;
}

} // namespace gameBase
