#pragma once
// Keeps (type, callback) listener pairs in registration order and calls them
// synchronously. A second registration of the same pair is ignored. Delivery
// runs over a snapshot: a listener added during a delivery is first called by
// the next one; a listener removed during a delivery is not called by it.

#include <memory>
#include <string>
#include <vector>

#include "runtime/events/Callback.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/events/Object.hpp"

namespace rt {

class EventDispatcher : public Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Higher priority runs first; equal priorities in registration order.
    void addEventListener(const std::string& type, Callback cb, bool useCapture = false,
                          int priority = 0);
    void removeEventListener(const std::string& type, const Callback& cb, bool useCapture = false);

    template <class C, class E>
    void addEventListener(const std::string& type, C* obj, void (C::*m)(E&), bool useCapture = false,
                          int priority = 0) {
        addEventListener(type, Callback(obj, m), useCapture, priority);
    }
    template <class C, class E>
    void removeEventListener(const std::string& type, C* obj, void (C::*m)(E&), bool useCapture = false) {
        removeEventListener(type, Callback(obj, m), useCapture);
    }

    bool hasEventListener(const std::string& type) const;
    // Whether a dispatch of this type would reach any listener; display
    // objects widen this to their ancestors.
    virtual bool willTrigger(const std::string& type) const { return hasEventListener(type); }
    void removeAllEventListeners();
    std::size_t listenerCount(const std::string& type) const;

    // Delivers the event with this object as its target. Display objects
    // override this to add capture and bubble phases. Returns false when a
    // listener prevented the default action.
    virtual bool dispatchEvent(Event& e);

    // Calls the listeners of this object for one phase of a propagation.
    // Capture listeners answer the capturing phase, the others the target
    // and bubbling phases.
    void deliver(Event& e, EventPhase phase);

protected:
    // Called after a listener of `type` was added or removed (not while
    // the dispatcher is destroyed).
    virtual void listenersChanged(const std::string& type) { (void)type; }

private:
    struct Entry {
        std::string type;
        Callback cb;
        bool capture;
        int priority;
        std::shared_ptr<bool> live;
    };
    struct State {
        std::vector<Entry> entries;
    };
    std::shared_ptr<State> state_;
};

} // namespace rt
