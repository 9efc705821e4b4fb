/*
 * Resets an event for each dispatch and numbers the callbacks made from function objects.
 */
#include "runtime/events/Event.hpp"

#include <atomic>

#include "runtime/events/Callback.hpp"

namespace rt {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

void Event::beginDispatch(EventDispatcher* target) {
    target_ = target;
    currentTarget_ = target;
    // Lets an event stopped earlier travel again; prevented_ is kept.
    stopped_ = stoppedNow_ = false;
    phase_ = EventPhase::AtTarget;
}

std::uint64_t Callback::nextId() {
    // Atomic, so ids stay distinct across threads.
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}

} // namespace rt
