/*
 * Parses the text in a single pass: white space, sign, prefix, then digits gathered in 64 bits and
 * narrowed to 32 at the end. Thus "-0x1F" gives -31 and "12px" gives 12.
 */
#include "services/localizationService/attributes/LeadingInteger.hpp"

#include <cctype>
#include <limits>

namespace services::localizationService::attributes {

namespace {

// Gives -1 for a character that is no digit in the base, which ends the number: 'a' is 10 in base
// 16 but -1 in base 10.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

} // namespace

std::optional<std::int32_t> leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // A lone "0" fails the length test and stays decimal. The zero of the prefix does not count as
    // a digit, so "0x" alone gives nothing.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Accumulated as a magnitude one past INT32_MAX at most, so that the
    // negative end of the range still fits before saturating.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) break;
        anyDigit = true;
        magnitude = magnitude * base + d;
        // Clamping at each step keeps the next product small, so a digit string of any length
        // cannot overflow the 64 bits.
        if (magnitude > kLimit) magnitude = kLimit;
    }
    if (!anyDigit) return std::nullopt;
    if (negative) return static_cast<std::int32_t>(-magnitude);
    // "2147483648" reaches the limit and returns 2147483647; with a minus sign it returns
    // -2147483648.
    return static_cast<std::int32_t>(magnitude == kLimit ? kLimit - 1 : magnitude);
}

} // namespace services::localizationService::attributes
