/*
 * Each entry that passes the level and class filter is formatted once, then handed to the view and
 * stored in the buffer. Opening the window or applying a filter rebuilds the whole text from the
 * buffer, so the buffer is the only record of past entries.
 */
#include "services/logService/publishers/TraceWindow.hpp"

#include <cctype>

namespace services::logService::publishers {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool TraceWindowTextBuffer::addMessage(const std::string& text) {
    messages_.push_back(text);
    // The check comes after the append: with a limit of 3 and 3 messages held, the fourth pushes
    // out the first. With a limit of 0 the new text itself goes.
    if (static_cast<std::int64_t>(messages_.size()) > limit_) {
        messages_.pop_front();
        return false;
    }
    return true;
}

std::string TraceWindowTextBuffer::getBufferText(const std::string& filter) {
    filterPieces_.clear();
    if (!filter.empty()) {
        const std::string lowered = lower(filter);
        std::size_t from = 0;
        for (;;) {
            // Pieces are not trimmed: "Err, Warn" gives "err" and " warn". A trailing comma gives
            // an empty piece, which is found in every message.
            const auto comma = lowered.find(',', from);
            filterPieces_.push_back(lowered.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    std::string text;
    bool first = true;
    for (const auto& message : messages_) {
        if (!filterPieces_.empty()) {
            const std::string lowered = lower(message);
            bool keep = false;
            for (const auto& piece : filterPieces_) keep = keep || lowered.find(piece) != std::string::npos;
            if (!keep) continue;
        }
        // A flag rather than a test for empty text, so that an empty first message still gets its
        // LF.
        if (!first) text += '\n';
        first = false;
        text += message;
    }
    return text;
}

TraceWindowPublisher::TraceWindowPublisher() : view_(this) {}

void TraceWindowPublisher::write(const interfaces::LogEntry& entry) {
    if (!checkLevelClassFilter(entry.level, entry.package, entry.className)) return;
    const std::string text = formatted(entry);
    view_.writeText(text);
    buffer_.addMessage(text);
}

void TraceWindowPublisher::cleanup() {
    buffer_.cleanTextBuffer();
    view_.close();
}

void TraceWindowPublisher::initWindow(rt::DisplayObjectContainer* parent, const std::string& title) {
    view_.setTitle(title);
    view_.setParent(parent);
}

void TraceWindowPublisher::toggleTraceWindow() {
    if (view_.isOpen()) {
        closeTraceWindow();
    } else {
        openTraceWindow();
    }
}

void TraceWindowPublisher::openTraceWindow() { view_.open(buffer_.getBufferText()); }

void TraceWindowPublisher::closeTraceWindow() { view_.close(); }

void TraceWindowPublisher::cleanTraceWindowTextBuffer() {
    buffer_.cleanTextBuffer();
    view_.clearText();
}

// The filter is not remembered: opening the window later asks for the unfiltered text again.
void TraceWindowPublisher::applyFilter(const std::string& filter) { view_.setText(buffer_.getBufferText(filter)); }

} // namespace services::logService::publishers
