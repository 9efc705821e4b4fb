#pragma once
// Event objects of the runtime: a type, bubbling and cancel flags, the
// target and current target, and the propagation phase.

#include <memory>
#include <string>
#include <type_traits>

namespace rt {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
    // Standard event types of the runtime.
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* INIT = "init";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase_; }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedNow_; }

    void preventDefault() { if (cancelable_) prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }

    // A copy of this event with the same type and flags, ready to dispatch
    // again. Subclasses override to keep their own fields.
    virtual std::unique_ptr<Event> clone() const { return std::make_unique<Event>(*this); }

    // Used by dispatchers while an event travels.
    void beginDispatch(EventDispatcher* target);
    void setCurrentTarget(EventDispatcher* d) { currentTarget_ = d; }
    void setEventPhase(EventPhase p) { phase_ = p; }

private:
    std::string type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool prevented_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase_ = EventPhase::None;
};

// The clone of an event class whose copy is its clone: a copy of the whole
// object, own fields included.
template <class E>
std::unique_ptr<Event> cloneEvent(const E& event) {
    static_assert(std::is_base_of_v<Event, E> && std::is_copy_constructible_v<E>,
                  "cloneEvent copies events of copyable Event classes");
    return std::make_unique<E>(event);
}

} // namespace rt

// Written inside the body of every event class that clones by copying, with
// the class's own name:
//
//   class TimerEvent : public Event {
//   public:
//       DORVEL_EVENT_CLONE(TimerEvent)
//       ...
//
// A name other than the class's own does not compile. Events whose clone
// builds a new event from their values (the framework's module events)
// write clone() themselves.
#define DORVEL_EVENT_CLONE(Type)                                                                    \
    std::unique_ptr<::rt::Event> clone() const override {                                           \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,                    \
                      "DORVEL_EVENT_CLONE names the class it is written in");                        \
        return ::rt::cloneEvent<Type>(*this);                                                       \
    }
