#pragma once
// The frame the host is shown in: the holder of the host and its clipping
// mask, found by name.

#include <memory>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
} // namespace rt

namespace quarklab {

// Where the host stands: a container with the children "hostHolder" (the
// host's place) and "hostMask" (the holder's clipping mask).
class HostFrame {
public:
    explicit HostFrame(std::shared_ptr<rt::DisplayObjectContainer> frame);
    rt::DisplayObjectContainer* hostHolder() const;
    rt::DisplayObject* hostMask() const;

private:
    std::shared_ptr<rt::DisplayObjectContainer> frame_;
};

} // namespace quarklab
