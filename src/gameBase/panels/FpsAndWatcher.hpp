#pragma once
// Frame-rate bookkeeping of an arcade game: counts display frames since its
// last reset and, once more than a second has passed, works out the rate
// as round(10 x frames x 1000 / elapsed ms) / 10 and starts counting anew.

#include <cstdint>

namespace gameBase {

class FpsAndWatcher {
public:
    FpsAndWatcher(int goodFPS, int minFPS);

    // Starts counting from now.
    void reset();
    // One display frame.
    void update();

    // 0 until the first rate was worked out.
    double fps() const { return fps_; }
    int goodFPS() const { return goodFPS_; }
    int minFPS() const { return minFPS_; }

private:
    int goodFPS_;
    int minFPS_;
    std::int64_t since_ = 0;
    int frames_ = 0;
    double fps_ = 0;
};

} // namespace gameBase
