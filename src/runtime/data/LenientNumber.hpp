#pragma once
// Lenient reading of numbers and texts from values that may hold a number as
// text: server replies, stored records, configuration files and store
// notices write one number as 12, 12.0, "12", "12.0" or " 12 ". One reader
// serves all of them, and a value that holds no number answers none, so the
// caller says what that means (usually 0 or a default).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/data/Json.hpp"

namespace rt {

// How much of a text has to be the number.
enum class NumberReading {
    // The whole text, white space around it ignored: "12", "12.0", " 12 ",
    // "-1.5e3", ".5", "0x1A". "12px" holds none.
    Whole,
    // The decimal number the text starts with, after white space:
    // "12px" is 12, "1.5e3x" is 1500, "px" holds none.
    Leading,
    // The integer the text starts with, after white space and a sign:
    // "12.7" is 12, "-3 apples" is -3, ".5" holds none.
    LeadingInteger,
};

// The number a text holds, read as `how` says. None for an empty text, a
// text without the number asked for, and a number that is not finite
// ("Infinity", "1e999").
std::optional<double> readNumber(std::string_view text, NumberReading how = NumberReading::Whole);
// Texts, named apart from the JSON overload below (a JSON value can be made
// from a text).
inline std::optional<double> readNumber(const std::string& text, NumberReading how = NumberReading::Whole) {
    return readNumber(std::string_view(text), how);
}
inline std::optional<double> readNumber(const char* text, NumberReading how = NumberReading::Whole) {
    return readNumber(std::string_view(text), how);
}

// The number a JSON value holds: a number as it is (LeadingInteger cuts its
// fraction), a text read as above. None for null, booleans, objects, lists.
std::optional<double> readNumber(const json::Value& value, NumberReading how = NumberReading::Whole);

// The member `key` of an object read as above; none when `object` is no
// object or has no such member.
std::optional<double> readMemberNumber(const json::Value& object, const std::string& key,
                                       NumberReading how = NumberReading::Whole);

// The member `key` of an object as an int: read as above (the integer a
// text starts with by default), cut and saturated as saturatedInt does.
std::optional<int> readMemberInt(const json::Value& object, const std::string& key,
                                 NumberReading how = NumberReading::LeadingInteger);

// How a number is written by readText.
enum class NumberText {
    Shortest,     // whole numbers exactly ("12", "10000000000000001"), others shortest ("12.5")
    FractionCut,  // the fraction cut off: 12.5 is "12", -0.5 is "0"
};

// The text of a scalar JSON value: a text as it is, a number as `numbers`
// says, a boolean "true" or "false". None for null, objects and lists.
std::optional<std::string> readText(const json::Value& value, NumberText numbers = NumberText::Shortest);

// The member `key` of an object as a text, read as above; none when
// `object` is no object, has no such member or the member is no scalar.
std::optional<std::string> readMemberText(const json::Value& object, const std::string& key,
                                          NumberText numbers = NumberText::Shortest);

// A read number as a whole number of the type's range: the fraction is cut,
// a number beyond the range gives the nearest end, NaN gives 0.
std::int64_t saturatedInt64(double x);
int saturatedInt(double x);

// A colour written in base 16 after white space: "0x012035", "0X12035",
// "#012035" or "012035"; the digits up to the first other character count,
// and more than eight keep the low 32 bits. None without a base-16 digit.
std::optional<std::uint32_t> readHexColour(std::string_view text);

} // namespace rt
