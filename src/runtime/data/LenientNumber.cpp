/*
 * Turns JSON values and texts into numbers, ints, texts and colours, answering nullopt where there
 * is nothing to read. The text overload of readNumber hands the work to toNumber, parseFloat or
 * parseInt, while the JSON overload converts numbers itself and passes strings on to the text one.
 * The member readers look the key up first and then call the same readers, so a member reads just
 * like a free value.
 */
#include "runtime/data/LenientNumber.hpp"

#include <cmath>
#include <limits>

#include "runtime/data/NumberText.hpp"
#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

bool blank(std::string_view text) { return utf8::trimScriptWhiteSpace(text).empty(); }

// NaN is how toNumber, parseFloat and parseInt say that they found no number, so this one test
// drops that case together with the infinities.
std::optional<double> finite(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

template <class Int>
Int saturated(double x) {
    // NaN compares false with both bounds below and would otherwise reach the cast, which is
    // undefined for it.
    if (std::isnan(x)) return 0;
    constexpr auto lo = static_cast<double>(std::numeric_limits<Int>::min());
    // The largest double below 2^(bits-1); max() itself is not representable
    // for 64 bits and would round up past the range.
    constexpr auto hi = -lo;
    // Both bounds are powers of two and so exact as doubles. For int, 3e9 gives 2147483647, and
    // 2147483647.5 is still below hi and is cut to the same value.
    if (x <= lo) return std::numeric_limits<Int>::min();
    if (x >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(x);
}

} // namespace

std::optional<double> readNumber(std::string_view text, NumberReading how) {
    switch (how) {
        case NumberReading::Whole:
            // An empty text converts to 0; here it holds no number.
            if (blank(text)) return std::nullopt;
            return finite(toNumber(text));
        case NumberReading::Leading:
            return finite(parseFloat(text));
        case NumberReading::LeadingInteger:
            return finite(parseInt(text, 10));
    }
    return std::nullopt;
}

std::optional<double> readNumber(const json::Value& value, NumberReading how) {
    // Unsigned first: is_number_integer() holds for unsigned values too.
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number()) {
        const auto d = finite(value.get<double>());
        if (d && how == NumberReading::LeadingInteger) return std::trunc(*d);
        return d;
    }
    // get_ref yields a std::string, which picks the text overload, so this does not call itself.
    if (value.is_string()) return readNumber(value.get_ref<const std::string&>(), how);
    return std::nullopt;
}

std::optional<double> readMemberNumber(const json::Value& object, const std::string& key, NumberReading how) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : readNumber(*it, how);
}

std::optional<int> readMemberInt(const json::Value& object, const std::string& key, NumberReading how) {
    const auto n = readMemberNumber(object, key, how);
    return n ? std::optional<int>(saturatedInt(*n)) : std::nullopt;
}

std::optional<std::string> readText(const json::Value& value, NumberText numbers) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    // Integers stay off the double path, where 10000000000000001 would come out as
    // 10000000000000000; FractionCut has nothing to cut in them.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number()) {
        const double d = value.get<double>();
        return numberToString(numbers == NumberText::FractionCut ? std::trunc(d) : d);
    }
    return std::nullopt;
}

std::optional<std::string> readMemberText(const json::Value& object, const std::string& key, NumberText numbers) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : readText(*it, numbers);
}

std::int64_t saturatedInt64(double x) { return saturated<std::int64_t>(x); }
int saturatedInt(double x) { return saturated<int>(x); }

std::optional<std::uint32_t> readHexColour(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return std::nullopt;
    if (text[i] == '#') ++i;
    else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") i += 2;
    std::uint32_t colour = 0;
    const std::size_t first = i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        // Each digit shifts in four bits and the oldest fall off the top: "123456789" gives
        // 0x23456789.
        colour = (colour << 4) | static_cast<std::uint32_t>(digit);
    }
    // A bare "#" or "0x" ends here, as does a text whose first character after the prefix is no
    // digit.
    if (i == first) return std::nullopt;
    return colour;
}

} // namespace rt
