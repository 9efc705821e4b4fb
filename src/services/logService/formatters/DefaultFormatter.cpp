/*
 * Turns log entries into text whose header shrinks while successive entries come from the same
 * place. format() first compares the entry number with state shared by all formatters and, on a
 * match, returns the stored text without touching its own fields. Otherwise it picks one of three
 * headers by comparing the entry with the last one this formatter built, appends the indented
 * values, and then updates both the shared and its own state.
 */
#include "services/logService/formatters/DefaultFormatter.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace services::logService::formatters {

namespace {

// The -1 means that nothing has been formatted yet, so entry numbers have to start at 0 or above
// to be told apart from it.
struct Shared {
    int lastEntryNumber = -1;
    std::optional<std::string> lastText;
};

Shared& shared() {
    static Shared state;
    return state;
}

std::string valuesText(const base::ReportValues& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ' ';
        text += values[i].kind() == base::ReportValue::Kind::None ? std::string("null") : values[i].text();
    }
    return text;
}

// Every line, after CR LF and then lone CR became LF, with INDENT in front.
std::string indentedLines(const std::string& text) {
    std::string out = DefaultFormatter::INDENT;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF counts as one break: skipping the LF here turns "a\r\nb" into two lines, not
            // three.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
            out += DefaultFormatter::INDENT;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Method and line are added independently: "init" and "57" give ".init():57", and an unset one
// just leaves out its part.
std::string location(const interfaces::LogEntry& entry) {
    std::string text;
    if (entry.method) text += "." + *entry.method + "()";
    if (entry.line) text += ":" + *entry.line;
    return text;
}

} // namespace

DefaultFormatter::DefaultFormatter() : DefaultFormatter(&DefaultFormatter::localTimeOfDay) {}

DefaultFormatter::DefaultFormatter(Clock clock) : clock_(std::move(clock)) {}

std::string DefaultFormatter::format(const interfaces::LogEntry& entry) {
    Shared& last = shared();
    if (entry.entryNumber == last.lastEntryNumber) return last.lastText.value_or("");

    std::string header;
    // The remembered fields start unset and so differ from any text, which gives the first entry
    // built here the full header.
    if (lastLevel_ != entry.level || lastPackage_ != entry.package) {
        header = timeText(clock_()) + " [" + FIELD_SEPARATOR + entry.level + FIELD_SEPARATOR + entry.className +
                 location(entry) + "] ";
    } else if (lastClass_ != entry.className || lastMethod_ != entry.method) {
        header = INDENT_METHOD;
        // The short header names the method, never the class.
        if (entry.method) header += std::string(" [") + FIELD_SEPARATOR + location(entry) + "] ";
    } else {
        header = INDENT_METHOD;
    }
    std::string text = header + indentedLines(valuesText(entry.values));

    // Stored only after the header is chosen, because that choice needs the previous entry's
    // values.
    last.lastText = text;
    last.lastEntryNumber = entry.entryNumber;
    lastLevel_ = entry.level;
    lastPackage_ = entry.package;
    lastClass_ = entry.className;
    lastMethod_ = entry.method;
    return text;
}

std::string DefaultFormatter::timeText(const TimeOfDay& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d:%02d.%03d", time.hours, time.minutes, time.seconds, time.milliseconds);
    return text;
}

DefaultFormatter::TimeOfDay DefaultFormatter::localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm ends at whole seconds, so the milliseconds are the remainder of the same instant:
    // 1234567 ms gives 567.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)};
}

void DefaultFormatter::resetSharedState() { shared() = Shared{}; }

} // namespace services::logService::formatters
