#pragma once
// The way a start-up failure that the modules meet reaches the launcher:
// the error service hands on each most severe report (one that must stop
// the app) that could not be shown as a popup, and each such popup once it
// is confirmed. The launcher listens while it loads the framework and
// leaves its own plain notice on screen; with no listener nothing happens.

#include <functional>
#include <string>

namespace base {

using StartupFailureListener = std::function<void(const std::string& errorMessage)>;

// Replaces the listener (empty: none). Returns the previous one.
StartupFailureListener setStartupFailureListener(StartupFailureListener listener);

// Calls the listener, if any, with the report's message.
void reportStartupFailure(const std::string& errorMessage);

} // namespace base
