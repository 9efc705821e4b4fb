#pragma once
// Lenient reading of server values (web nodes, host objects): nothing in a
// reply counts as malformed.
//
//  - wholeNumber: the leading integer of the value's text (an optional
//    sign and the digits up to the first other character: "12abc" gives
//    12); none without one, or for a missing value. Integer fields take 0
//    then.
//  - numberValue: the whole text read as a number, fraction cut; a text
//    that is not a number as a whole gives 0 ("12abc" gives 0).
//  - text: the value as text; a missing value gives no text.
//  - dayDate: "year-month-day" at local midnight; a text that does not
//    give three numbers is an invalid date; a missing text gives no date.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"

namespace services::modelService::lenient {

// A calendar day read from a text; `valid` false for an invalid date.
struct DayDate {
    bool valid = false;
    int year = 0, month = 0, day = 0;
    // Seconds since the epoch of local midnight of that day (valid only).
    std::time_t localMidnight = 0;
    bool operator==(const DayDate&) const = default;
};

// A member of an object value; null when absent or not an object.
const rt::json::Value* member(const rt::json::Value& source, const std::string& key);

// The text of a scalar value (numbers as their shortest text); none for a
// missing or null value, an object or a list.
std::optional<std::string> textOf(const rt::json::Value* value);

std::optional<std::int64_t> wholeNumberOf(const std::string& text);
std::optional<std::int64_t> wholeNumber(const rt::json::Value* value);
// The leading integer as a real, without the 32-bit wrap; none without one.
std::optional<double> wholeNumberReal(const rt::json::Value* value);
// The 32-bit integer reading: the leading integer, 0 when there is none.
std::int32_t wholeNumberOr0(const rt::json::Value* value);
std::int32_t numberValueOr0(const rt::json::Value* value);
std::optional<std::string> text(const rt::json::Value* value);
std::optional<DayDate> dayDate(const rt::json::Value* value);
DayDate dayDateOf(const std::string& text);

}  // namespace services::modelService::lenient
