/*
 * Keeps one process-wide listener that a setter swaps and a report calls synchronously; while the
 * slot is empty, a report is dropped.
 */
#include "base/StartupFailure.hpp"

#include <utility>

namespace base {

namespace {
// Never freed, so reports during static destruction still find it.
StartupFailureListener& listenerSlot() {
    static auto* listener = new StartupFailureListener;
    return *listener;
}
} // namespace

StartupFailureListener setStartupFailureListener(StartupFailureListener listener) {
    return std::exchange(listenerSlot(), std::move(listener));
}

void reportStartupFailure(const std::string& errorMessage) {
    // A copy: the listener may replace itself.
    const StartupFailureListener listener = listenerSlot();
    if (listener) listener(errorMessage);
}

} // namespace base
