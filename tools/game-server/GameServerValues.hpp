#pragma once
// Numbers read from call values. A call may carry any double (1e300, NaN,
// infinity) where a whole number is meant; converting such a double to an
// integer type is undefined, so every conversion of a call value goes
// through these checks.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/remoting/AmfValue.hpp"

namespace gs {

// The value as a whole number from low to high: an integer, or a double
// that is finite, whole and in range. None for anything else (absent,
// text, fractions, out of range).
inline std::optional<std::int64_t> wholeNumberIn(const rt::remoting::Value& v, std::int64_t low, std::int64_t high) {
    if (v.isInteger()) {
        const std::int64_t n = v.asInteger();
        return n >= low && n <= high ? std::optional(n) : std::nullopt;
    }
    if (!v.isDouble()) return std::nullopt;
    const double d = v.asNumber();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(low) || d > double(high)) return std::nullopt;
    return std::int64_t(d);
}

inline std::optional<std::int32_t> wholeNumber(const rt::remoting::Value& v) {
    auto n = wholeNumberIn(v, INT32_MIN, INT32_MAX);
    return n ? std::optional(std::int32_t(*n)) : std::nullopt;
}

// A number as the text a client would have written: whole numbers without
// a fraction ("12"), others in full ("0.500000", "inf", "nan").
inline std::string numberText(double d) {
    // 2^53: beyond it not every whole number is a double, and below it every
    // whole double fits an int64.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0)
        return std::to_string(std::int64_t(d));
    return std::to_string(d);
}

} // namespace gs
