#pragma once
// A view was unloaded, loaded or initialised. Dispatched on the core by the
// view service and its views; every module's cleanup listens for
// VIEW_UNLOADED_EVENT.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "runtime/events/Event.hpp"

namespace core::events {

class ViewEvent : public rt::Event {
public:
    static constexpr const char* VIEW_UNLOADED_EVENT = "VIEW_UNLOADED_EVENT";
    static constexpr const char* VIEW_LOADED_EVENT = "VIEW_LOADED_EVENT";
    static constexpr const char* VIEW_INITIALIZED = "VIEW_INITIALIZED";

    ViewEvent(std::string type, std::uint32_t viewID, std::string viewType, bool bubbles = false,
              bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable), viewID_(viewID), viewType_(std::move(viewType)) {}

    // The view's id, which is the id of its sub-application.
    std::uint32_t viewID() const { return viewID_; }
    // The view's group, one of the view service's group names.
    const std::string& viewType() const { return viewType_; }

    DORVEL_EVENT_CLONE(ViewEvent)

private:
    std::uint32_t viewID_;
    std::string viewType_;
};

} // namespace core::events
