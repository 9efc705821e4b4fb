/*
 * Looks both children up by name on each call; a null frame, a missing child or a holder that is
 * not a container gives null.
 */
#include "subApplications/quarklab/app/host/HostFrame.hpp"

#include "runtime/display/DisplayObject.hpp"

namespace quarklab {

HostFrame::HostFrame(std::shared_ptr<rt::DisplayObjectContainer> frame) : frame_(std::move(frame)) {}

rt::DisplayObjectContainer* HostFrame::hostHolder() const {
    return frame_ ? dynamic_cast<rt::DisplayObjectContainer*>(frame_->getChildByName("hostHolder")) : nullptr;
}

rt::DisplayObject* HostFrame::hostMask() const { return frame_ ? frame_->getChildByName("hostMask") : nullptr; }

} // namespace quarklab
