/*
 * Reads members of JSON values that may be missing or of another type and turns them into texts,
 * numbers or dates. The functions accept the null pointer that member returns for a missing key,
 * so calls can be nested without checks. What cannot be read becomes an empty optional, or 0 in
 * the variants named so.
 */
#include "services/modelService/LenientValues.hpp"

#include <cctype>
#include <cstdlib>

#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"

namespace services::modelService::lenient {

// The result points into source and is valid only while source lives unchanged.
const rt::json::Value* member(const rt::json::Value& source, const std::string& key) {
    if (!source.is_object()) return nullptr;
    auto it = source.find(key);
    return it == source.end() ? nullptr : &*it;
}

std::optional<std::string> textOf(const rt::json::Value* value) {
    return value ? rt::readText(*value) : std::nullopt;
}

std::optional<std::int64_t> wholeNumberOf(const std::string& text) {
    const auto n = rt::readNumber(text, rt::NumberReading::LeadingInteger);
    return n ? std::optional<std::int64_t>(rt::toInt32(*n)) : std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const rt::json::Value* value) {
    if (!value) return std::nullopt;
    const auto n = rt::readNumber(*value, rt::NumberReading::LeadingInteger);
    return n ? std::optional<std::int64_t>(rt::toInt32(*n)) : std::nullopt;
}

// Keeps the number as a double, without the 32-bit conversion that wholeNumber applies.
std::optional<double> wholeNumberReal(const rt::json::Value* value) {
    return value ? rt::readNumber(*value, rt::NumberReading::LeadingInteger) : std::nullopt;
}

std::int32_t wholeNumberOr0(const rt::json::Value* value) {
    return static_cast<std::int32_t>(wholeNumber(value).value_or(0));
}

std::int32_t numberValueOr0(const rt::json::Value* value) {
    // A text that is not a number as a whole, an empty one included, is 0.
    return value ? rt::toInt32(rt::readNumber(*value).value_or(0)) : 0;
}

std::optional<std::string> text(const rt::json::Value* value) { return textOf(value); }

DayDate dayDateOf(const std::string& text) {
    DayDate out;
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        std::size_t next = text.find('-', pos);
        // The first two pieces must end at a dash and the third must not: "2024-5-7" passes,
        // "2024-5" and "2024-5-7-1" do not.
        if ((k < 2) != (next != std::string::npos)) return out;
        std::string piece = text.substr(pos, k < 2 ? next - pos : std::string::npos);
        if (piece.empty()) return out;
        for (char c : piece)
            if (!std::isdigit(static_cast<unsigned char>(c))) return out;
        parts[k] = rt::saturatedInt(rt::readNumber(piece).value_or(0));
        pos = next + 1;
    }
    std::tm tm{};
    tm.tm_year = parts[0] - 1900;
    tm.tm_mon = parts[1] - 1;
    tm.tm_mday = parts[2];
    // Leaves it to mktime to find out whether summer time applies on that day.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return out;
    out.valid = true;
    // Read back from tm because mktime normalises the date: 2023-2-30 comes out as 2 March 2023.
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.localMidnight = t;
    return out;
}

std::optional<DayDate> dayDate(const rt::json::Value* value) {
    auto t = textOf(value);
    // Empty only when there is no text; text that is not a date gives a default DayDate instead.
    if (!t) return std::nullopt;
    return dayDateOf(*t);
}

}  // namespace services::modelService::lenient
