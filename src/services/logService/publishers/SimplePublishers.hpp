#pragma once
// The publishers without a channel of their own in this system, and the
// browser console of the hosting page.

#include "services/logService/publishers/BasePublisher.hpp"

namespace services::logService::publishers {

// Formats the entry, doubles every backslash and calls the hosting page's
// "console.log" with it through the page bridge (which does nothing where
// there is no page).
class FireBugPublisher : public BasePublisher {
public:
    static constexpr const char* PAGE_FUNCTION = "console.log";
    void write(const interfaces::LogEntry& entry) override;
};

// The debugger trace: runs the filter and writes nothing.
class TracePublisher : public BasePublisher {
public:
    void write(const interfaces::LogEntry& entry) override;
};

// The server: runs the filter and writes nothing.
class ServerPublisher : public BasePublisher {
public:
    void write(const interfaces::LogEntry& entry) override;
    void writeFormattedMessage() {}
};

} // namespace services::logService::publishers
