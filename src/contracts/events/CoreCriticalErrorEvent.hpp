#pragma once
// Dispatched on the core at each core error of severity 1 or 2.

#include <memory>
#include <string>
#include <utility>

#include "runtime/events/Event.hpp"

namespace core::events {

class CoreCriticalErrorEvent : public rt::Event {
public:
    static constexpr const char* CORE_CRITICAL_ERROR_EVENT = "CORE_CRITICAL_ERROR_EVENT";

    explicit CoreCriticalErrorEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable) {}

    DORVEL_EVENT_CLONE(CoreCriticalErrorEvent)
};

} // namespace core::events
