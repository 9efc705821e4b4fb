#pragma once
// The formatter of every publisher. An entry becomes a header and its
// values, one line per line of text, each indented by one blank. The header
// is full ("9:5:07.042 [ INFO LogService.init():57] ") when level or package
// changed since this formatter's last entry, short ("  +--  [ .write():60] ")
// when only class or method changed, and "  +-- " alone otherwise.
//
// All formatters share the last entry number and text: an entry number
// formatted before gives the same text again, so publishers that format one
// entry give one text.

#include <functional>
#include <optional>
#include <string>

#include "services/logService/interfaces/IFormatter.hpp"

namespace services::logService::formatters {

class DefaultFormatter : public interfaces::IFormatter {
public:
    static constexpr const char* INDENT = " ";
    static constexpr const char* INDENT_METHOD = "  +-- ";
    static constexpr const char* FIELD_SEPARATOR = " ";

    struct TimeOfDay {
        int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    };
    using Clock = std::function<TimeOfDay()>;

    // Stamps headers with the local time of day.
    DefaultFormatter();
    explicit DefaultFormatter(Clock clock);

    std::string format(const interfaces::LogEntry& entry) override;

    // "9:5:07.042": hours and minutes without, seconds and milliseconds with
    // leading zeros.
    static std::string timeText(const TimeOfDay& time);
    static TimeOfDay localTimeOfDay();
    // Forgets the shared last entry, as at program start.
    static void resetSharedState();

private:
    Clock clock_;
    std::optional<std::string> lastLevel_, lastPackage_, lastClass_, lastMethod_;
};

} // namespace services::logService::formatters
