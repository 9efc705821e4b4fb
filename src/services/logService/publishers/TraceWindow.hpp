#pragma once
// The in-app trace window: a publisher that keeps the formatted entries in
// a bounded text buffer and hands them to its view. The view shows nothing
// in this system: all its operations do nothing and it always reports
// itself closed.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "services/logService/publishers/BasePublisher.hpp"

namespace rt {
class DisplayObjectContainer;
}

namespace services::logService::publishers {

class TraceWindowPublisher;

class TraceWindowTextBuffer {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 10000;

    // Appends the text; beyond the limit the oldest message goes and the
    // result is false (one message at most per append).
    bool addMessage(const std::string& text);
    // All messages joined with LF; with a filter, those that contain at least
    // one of its ","-separated pieces, any case (blanks belong to a piece).
    std::string getBufferText(const std::string& filter = "");
    void cleanTextBuffer() { messages_.clear(); }
    // A new limit removes nothing at once.
    std::int32_t maxLength() const { return limit_; }
    void setMaxLength(std::int32_t limit) { limit_ = limit; }
    const std::deque<std::string>& messages() const { return messages_; }

private:
    std::deque<std::string> messages_;
    std::int32_t limit_ = DEFAULT_LIMIT;
    std::vector<std::string> filterPieces_;
};

class TraceWindowView {
public:
    static constexpr int WIDTH = 780;
    static constexpr int HEIGHT = 400;

    explicit TraceWindowView(TraceWindowPublisher* publisher) : publisher_(publisher) {}

    void setParent(rt::DisplayObjectContainer*) {}
    void setTitle(const std::string&) {}
    void writeText(const std::string&) {}
    void setText(const std::string&) {}
    void clearText() {}
    void open(const std::string&) {}
    void close() {}
    bool isOpen() const { return open_; }

private:
    [[maybe_unused]] TraceWindowPublisher* publisher_;
    [[maybe_unused]] rt::DisplayObjectContainer* parent_ = nullptr;
    bool open_ = false;
};

class TraceWindowPublisher : public BasePublisher {
public:
    TraceWindowPublisher();

    void write(const interfaces::LogEntry& entry) override;
    // Empties the buffer and closes the view.
    void cleanup() override;

    void initWindow(rt::DisplayObjectContainer* parent, const std::string& title);
    void toggleTraceWindow();
    void openTraceWindow();
    void closeTraceWindow();
    void cleanTraceWindowTextBuffer();
    void applyFilter(const std::string& filter);
    std::int32_t messageLimitInTextBuffer() const { return buffer_.maxLength(); }
    void setMessageLimitInTextBuffer(std::int32_t limit) { buffer_.setMaxLength(limit); }

    const TraceWindowTextBuffer& buffer() const { return buffer_; }

private:
    TraceWindowTextBuffer buffer_;
    TraceWindowView view_;
};

} // namespace services::logService::publishers
