/*
 * Supplies a pair of listener overrides that forward to rt::EventDispatcher by qualified name,
 * which skips any overrides in the bases between.
 */
#pragma once
// For the framework's own components: listeners registered on them receive
// their plain events directly, not through the event bus.

#include "runtime/events/Callback.hpp"
#include "runtime/events/EventDispatcher.hpp"

// Expand it in a public section, since it sets no access of its own, and in a class that derives
// from rt::EventDispatcher and inherits both functions as virtual; otherwise override fails to
// compile. useWeakReference has no effect here.
#define DORVEL_PLAIN_LISTENERS                                                                                  \
    void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,             \
                          int priority = 0, bool useWeakReference = false) override {                          \
        (void)useWeakReference;                                                                                \
        rt::EventDispatcher::addEventListener(type, std::move(listener), useCapture, priority);                \
    }                                                                                                          \
    void removeEventListener(const std::string& type, const rt::Callback& listener, bool useCapture = false)  \
        override {                                                                                             \
        rt::EventDispatcher::removeEventListener(type, listener, useCapture);                                  \
    }
