/*
 * Sends entries that pass the level and class filter to the hosting page's console, while the
 * trace and server publishers run the same check and send nothing.
 */
#include "services/logService/publishers/SimplePublishers.hpp"

#include "runtime/platform/Extensions.hpp"

namespace services::logService::publishers {

void FireBugPublisher::write(const interfaces::LogEntry& entry) {
    if (!checkLevelClassFilter(entry.level, entry.package, entry.className)) return;
    std::string text;
    for (char c : formatted(entry)) {
        text += c;
        // The second backslash follows the copied one, so a\b becomes a\\b.
        if (c == '\\') text += '\\';
    }
    rt::platform::pageBridge()->call(PAGE_FUNCTION, nlohmann::json::array({text}));
}

void TracePublisher::write(const interfaces::LogEntry& entry) {
    checkLevelClassFilter(entry.level, entry.package, entry.className);
}

void ServerPublisher::write(const interfaces::LogEntry& entry) {
    checkLevelClassFilter(entry.level, entry.package, entry.className);
}

} // namespace services::logService::publishers
