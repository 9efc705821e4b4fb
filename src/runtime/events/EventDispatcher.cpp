/*
 * Keeps listeners in one list sorted by priority and calls those that match an event's type and
 * phase. deliver() works on copies of the matching entries; each copy shares its live flag with
 * the stored entry, so a removal during a delivery reaches the copy too.
 */
#include "runtime/events/EventDispatcher.hpp"

#include <algorithm>

namespace rt {

EventDispatcher::EventDispatcher() : state_(std::make_shared<State>()) {}

EventDispatcher::~EventDispatcher() {
    // Mark every entry dead so that a delivery under way skips them.
    for (auto& e : state_->entries) *e.live = false;
}

void EventDispatcher::addEventListener(const std::string& type, Callback cb, bool useCapture,
                                       int priority) {
    if (!cb.valid()) return;
    auto& list = state_->entries;
    for (const auto& e : list)
        if (e.type == type && e.capture == useCapture && e.cb == cb) return;
    // Inserting before the first lower priority keeps equal ones in order: into 5, 0, 0 a new 3
    // goes second and a new 0 last.
    auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < priority; });
    list.insert(pos, Entry{type, std::move(cb), useCapture, priority, std::make_shared<bool>(true)});
    listenersChanged(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const Callback& cb, bool useCapture) {
    auto& list = state_->entries;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->type == type && it->capture == useCapture && it->cb == cb) {
            *it->live = false;
            list.erase(it);
            listenersChanged(type);
            return;
        }
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [&](const Entry& e) { return e.type == type; });
}

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                  [&](const Entry& e) { return e.type == type; }));
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<Entry> removed;
    // Emptied before listenersChanged() runs, so an override that asks finds no listeners left.
    removed.swap(state_->entries);
    for (auto& e : removed) *e.live = false;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        // Reports each type once: entries of types a, b, a give two calls.
        const bool seen = std::any_of(removed.begin(), removed.begin() + i,
                                      [&](const Entry& e) { return e.type == removed[i].type; });
        if (!seen) listenersChanged(removed[i].type);
    }
}

bool EventDispatcher::dispatchEvent(Event& e) {
    e.beginDispatch(this);
    // Only the target phase runs here, so capture listeners are not called.
    deliver(e, EventPhase::AtTarget);
    return !e.isDefaultPrevented();
}

void EventDispatcher::deliver(Event& e, EventPhase phase) {
    // Keep the state alive even if a listener destroys this dispatcher.
    std::shared_ptr<State> state = state_;
    const bool capture = phase == EventPhase::Capturing;
    std::vector<Entry> snapshot;
    for (const auto& entry : state->entries)
        if (entry.type == e.type() && entry.capture == capture) snapshot.push_back(entry);
    // With no match the event keeps its previous current target and phase.
    if (snapshot.empty()) return;
    e.setCurrentTarget(this);
    e.setEventPhase(phase);
    for (const auto& entry : snapshot) {
        if (!*entry.live) continue;
        entry.cb(e);
        // stopPropagation() alone does not end this loop; the remaining listeners of this object
        // still run.
        if (e.immediatePropagationStopped()) break;
    }
}

} // namespace rt
