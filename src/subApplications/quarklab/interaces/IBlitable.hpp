#pragma once
// An object that shows a sprite-sheet effect frame by frame: it keeps its
// current frame, the frame delay and a step counter.

#include <string>

namespace quarklab {

class IBlitable {
public:
    virtual ~IBlitable() = default;
    virtual int blitCurrentFrame() const = 0;
    virtual void setBlitCurrentFrame(int frame) = 0;
    virtual int delay() const = 0;
    virtual void setDelay(int delay) = 0;
    virtual int getNextBlitCurrentFrame(const std::string& effectKind, int totalFrames) = 0;
};

} // namespace quarklab
