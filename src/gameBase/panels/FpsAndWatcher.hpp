#pragma once
// Frame-rate bookkeeping of an arcade game: counts display frames since its
// last reset and, at every frame once more than a second has passed since
// then, works out the average rate over that whole time as
// round(10 x frames x 1000 / elapsed ms) / 10. A low rate becomes a
// slow-down factor that a game can apply to its motion.

#include <cstdint>

namespace gameBase {

class FpsAndWatcher {
public:
    explicit FpsAndWatcher(int goodFPS = 40, int minFPS = 25);

    // Counting starts anew from now; the rate keeps its last value.
    void reset();
    // One display frame.
    void update();

    // 0 until the first rate was worked out.
    double getFrameRate() const { return fps_; }
    double fps() const { return fps_; }
    std::int64_t getTotalFrames() const { return totalFrames_; }
    // 1 while the rate is at least the minimum (or still 0); otherwise
    // multiplier x floor(good / rate x 100) / 100. Also kept as the ratio.
    double getFrameRateRatio(double multiplier = 1);
    double frameRateRatio() const { return ratio_; }
    int goodFPS() const { return goodFPS_; }
    int minFPS() const { return minFPS_; }

private:
    int goodFPS_;
    int minFPS_;
    std::int64_t previous_ = 0;
    std::int64_t current_ = 0;
    int frames_ = 0;
    std::int64_t totalFrames_ = 0;
    double fps_ = 0;
    double ratio_ = 1;
};

} // namespace gameBase
