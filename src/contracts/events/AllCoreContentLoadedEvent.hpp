#pragma once
// The core's announcement that a pass of loading and initialising is
// complete; never dispatched after a critical core error.

#include <memory>
#include <string>
#include <utility>

#include "runtime/events/Event.hpp"

namespace core::events {

class AllCoreContentLoadedEvent : public rt::Event {
public:
    static constexpr const char* ALL_CORE_CONTENT_LOADED_EVENT = "ALL_CORE_CONTENT_LOADED_EVENT";

    explicit AllCoreContentLoadedEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable) {}

    DORVEL_EVENT_CLONE(AllCoreContentLoadedEvent)
};

} // namespace core::events
