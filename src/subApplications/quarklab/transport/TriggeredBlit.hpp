#pragma once
// A one-shot effect at a cell: a power-up or combination going off.

#include "subApplications/quarklab/interaces/IBlitable.hpp"

namespace quarklab {

class TriggeredBlit : public IBlitable {
public:
    TriggeredBlit(int col, int row) : col_(col), row_(row) {}

    int col() const { return col_; }
    int row() const { return row_; }

    int blitCurrentFrame() const override { return frame_; }
    void setBlitCurrentFrame(int frame) override { frame_ = frame; }
    int delay() const override { return delay_; }
    // Starts the effect over at frame 0; the time counted in the current
    // frame stays.
    void setDelay(int delay) override {
        delay_ = delay;
        frame_ = 0;
    }
    int getNextBlitCurrentFrame(const std::string& effectKind, int totalFrames) override;

private:
    int col_;
    int row_;
    int delay_ = 0;
    int frame_ = 0;
    int counted_ = 0;
};

} // namespace quarklab
