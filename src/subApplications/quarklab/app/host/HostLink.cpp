/*
 * Fetches the animated host from the service, waits for its ready event and then listens for
 * finished sequences. The held priority links the parts: an accepted request raises it and a
 * completion sets it back to 0.
 */
#include "subApplications/quarklab/app/host/HostLink.hpp"

#include "runtime/display/DisplayObject.hpp"
#include "runtime/events/Callback.hpp"
#include "services/hostService/events/HostEvent.hpp"
#include "services/hostService/events/SequenceEvent.hpp"
#include "services/hostService/interfaces/IHostService.hpp"

namespace quarklab {

using services::hostService::events::HostEvent;
using services::hostService::events::SequenceEvent;

HostLink::HostLink(std::shared_ptr<services::hostService::interfaces::IHostService> service, const HostFrame* frame,
                   const HostData& data) {
    // Without a service no host is set, and the later calls return early.
    if (!service) return;
    rt::DisplayObjectContainer* holder = frame ? frame->hostHolder() : nullptr;
    if (holder && frame->hostMask()) holder->setMask(frame->hostMask()->shared_from_this());
    host_ = service->getHost(data.hostName, data.hostEnvironment, holder, data.x, data.y, "us_en");
    if (host_) host_->addEventListener(HostEvent::HOST_READY, rt::Callback(this, &HostLink::onHostReady));
}

HostLink::~HostLink() { cleanup(); }

void HostLink::onHostReady(rt::Event&) {
    if (!host_ || ready_) return;
    ready_ = true;
    host_->removeEventListener(HostEvent::HOST_READY, rt::Callback(this, &HostLink::onHostReady));
    host_->addEventListener(SequenceEvent::SEQUENCE_COMPLETE, rt::Callback(this, &HostLink::onHostAnimationDone));
}

void HostLink::onHostAnimationDone(rt::Event&) { priority_ = 0; }

void HostLink::doHostSequence(const std::string& name, int priority) {
    // A request must beat the held priority: while 3 is held, 2 and 3 are dropped and 5 goes
    // through. At 0, only a positive priority passes.
    if (!host_ || priority <= priority_) return;
    // The answer is not read: a refused sequence still holds the priority
    // until a completion or the next level start.
    (void)host_->doSequence(name);
    priority_ = priority;
}

// The callbacks point at this object, so they must be gone before it is destroyed. Which one is
// attached depends on whether the host became ready, hence both removals.
void HostLink::cleanup() {
    if (!host_) return;
    host_->removeEventListener(HostEvent::HOST_READY, rt::Callback(this, &HostLink::onHostReady));
    host_->removeEventListener(SequenceEvent::SEQUENCE_COMPLETE, rt::Callback(this, &HostLink::onHostAnimationDone));
}

} // namespace quarklab
