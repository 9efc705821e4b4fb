/*
 * Converts between doubles and text under ECMAScript's rules, and wraps doubles to 32-bit
 * integers. toNumber, parseFloat and radix-10 parseInt share scanDecimal, which returns how many
 * characters it matched: toNumber demands the whole trimmed text, while parseFloat is content with
 * a non-empty start. Digits of a power-of-two radix go through powerOfTwoDigitsToDouble instead.
 * Text that holds no number is reported as NaN. numberToString goes the other way, taking the
 * shortest digits from std::to_chars and laying them out itself.
 */
#include "runtime/data/NumberText.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/data/Utf8.hpp"

namespace rt {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::string_view kInfinityWord = "Infinity";

// Value of c as a digit of any radix up to 36, or 99.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every radix in use, so a plain "less than radix" test also rejects characters
    // that are no digit.
    return 99;
}

// `from` may equal s.size(), as after the point of "5."; the count is then 0.
std::size_t countDigits(std::string_view s, std::size_t from, int radix) {
    std::size_t i = from;
    while (i < s.size() && digitValue(s[i]) < radix) ++i;
    return i - from;
}

// Digits of a power-of-two radix, correctly rounded: up to 62 bits are
// gathered exactly; the digits beyond only count (for the scale) and leave
// a sticky bit, so the one rounding step of uint64 -> double rounds right.
double powerOfTwoDigitsToDouble(std::string_view digits, int bitsPerDigit) {
    // Leading zeros are skipped so that they do not use up the 62 bits.
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    std::uint64_t mantissa = 0;
    int bits = 0;
    for (; i < digits.size() && bits + bitsPerDigit <= 62; ++i) {
        mantissa = (mantissa << bitsPerDigit) | static_cast<std::uint64_t>(digitValue(digits[i]));
        bits += bitsPerDigit;
    }
    if (i == digits.size()) return static_cast<double>(mantissa);
    const std::size_t rest = digits.size() - i;
    bool sticky = false;
    for (; i < digits.size(); ++i) sticky = sticky || digits[i] != '0';
    // The gathered bits already outnumber a double's 53, so the extra low bit cannot change a
    // digit; it only tells an exact tie from a value just above it.
    mantissa = (mantissa << 1) | (sticky ? 1u : 0u);
    // The -1 makes up for the sticky bit's shift. With 16 hexadecimal digits, 15 are gathered and
    // one is left, so the scale is 1 * 4 - 1 = 3. The sum is done in double and tested before the
    // cast, so a very long text cannot overflow the int.
    const double scale = static_cast<double>(rest) * bitsPerDigit - 1;
    return scale > 2048 ? kInfinity : std::ldexp(static_cast<double>(mantissa), static_cast<int>(scale));
}

// A decimal literal: [+-] ( "Infinity" | digits [. [digits]] [exp] | . digits [exp] ).
// Returns its length (0: none at the start of s) and its value.
std::size_t scanDecimal(std::string_view s, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (s.substr(i, kInfinityWord.size()) == kInfinityWord) {
        value = negative ? -kInfinity : kInfinity;
        return i + kInfinityWord.size();
    }
    const std::size_t numberStart = i;
    const std::size_t intDigits = countDigits(s, i, 10);
    i += intDigits;
    std::size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        fracDigits = countDigits(s, i + 1, 10);
        // A lone "." is no number, though "5." and ".5" are.
        if (intDigits == 0 && fracDigits == 0) return 0;
        i += 1 + fracDigits;
    }
    if (intDigits == 0 && fracDigits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent counts only if it has digits. "1e+" matches just "1", which parseFloat
        // accepts and toNumber turns into NaN.
        if (std::size_t expDigits = countDigits(s, j, 10)) i = j + expDigits;
    }

    // from_chars reads the unsigned literal; the sign is applied here.
    const std::string_view number = s.substr(numberStart, i - numberStart);
    double magnitude = 0;
    const auto ec =
        std::from_chars(number.data(), number.data() + number.size(), magnitude, std::chars_format::general).ec;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the position of the
        // first significant digit.
        const std::size_t expPos = number.find_first_of("eE");
        const std::size_t firstNonZero = number.substr(0, expPos).find_first_not_of("0.");
        const std::size_t point = intDigits;
        long long exponent = 0;
        if (expPos != std::string_view::npos) {
            std::size_t k = expPos + 1;
            const bool expNegative = number[k] == '-';
            if (number[k] == '+' || number[k] == '-') ++k;
            // Stopping once the exponent reaches 100000 keeps an endless row of digits from
            // overflowing it.
            for (; k < number.size() && exponent < 100000; ++k) exponent = exponent * 10 + (number[k] - '0');
            if (expNegative) exponent = -exponent;
        }
        // The power of ten of the first significant digit, before the written exponent is added: 2
        // for "123", -3 for "0.001". "1e999" sums to 999 and becomes infinity, "1e-999" to -999
        // and becomes 0.
        const long long magnitudeExp = firstNonZero < point ? static_cast<long long>(point - firstNonZero) - 1
                                                            : -static_cast<long long>(firstNonZero - point);
        magnitude = firstNonZero != std::string_view::npos && magnitudeExp + exponent >= 0 ? kInfinity : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    return i;
}

} // namespace

std::string numberToString(double x) {
    if (std::isnan(x)) return "NaN";
    // Catches -0 too, which would otherwise get a minus sign below.
    if (x == 0) return "0";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits in scientific form: "d[.ddd]e[+-]xx".
    char buf[40];
    // The shortest form has at most 17 digits, a point and a short exponent, so the buffer cannot
    // be too small and ec needs no check.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    (void)ec;
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    if (e > 1) digits.append(sci.substr(2, e - 2));
    int exponent = 0;
    std::string_view expText = sci.substr(e + 1);
    // std::from_chars accepts a minus sign but no plus.
    if (expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // x = 0.digits * 10^n, with k digits.
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;
    std::string out = x < 0 ? "-" : "";
    // The position n of the decimal point picks the layout. 120 has digits "12" and n = 3, so one
    // zero is added; 1234.5 has n = 4 and is split into "1234" and "5"; 0.000001 has n = -5 and
    // gets five zeros after "0."; 1e21 has n = 22 and takes the exponent form.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += n - 1 >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

double toNumber(std::string_view text) {
    const std::string_view s = utf8::trimScriptWhiteSpace(text);
    if (s.empty()) return 0;
    // A bare "0x" fails the size test and a signed "-0x10" the first-character test; scanDecimal
    // then stops at the x, so both end as NaN.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const std::string_view digits = s.substr(2);
        return countDigits(digits, 0, 16) == digits.size() ? powerOfTwoDigitsToDouble(digits, 4) : kNaN;
    }
    double value = 0;
    return scanDecimal(s, value) == s.size() ? value : kNaN;
}

double parseInt(std::string_view text, int radix) {
    std::string_view s = utf8::trimScriptWhiteSpaceStart(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    bool stripPrefix = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36) return kNaN;
        stripPrefix = radix == 16;
    } else {
        radix = 10;
    }
    // With radix 10 the prefix stays, so "0x1F" reads as the single digit 0.
    if (stripPrefix && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        radix = 16;
    }
    const std::string_view digits = s.substr(0, countDigits(s, 0, radix));
    if (digits.empty()) return kNaN;

    double value = 0;
    if (radix == 10) {
        // These are digits only, so no sign or exponent can be picked up; going through
        // scanDecimal rounds a long number once rather than at each digit.
        scanDecimal(digits, value);
    } else if ((radix & (radix - 1)) == 0) {
        value = powerOfTwoDigitsToDouble(digits, std::countr_zero(static_cast<unsigned>(radix)));
    } else {
        // Exact while the value stays within 2^53; beyond that each step may round.
        for (char c : digits) value = value * radix + digitValue(c);
    }
    return negative ? -value : value;
}

double parseFloat(std::string_view text) {
    double value = 0;
    return scanDecimal(utf8::trimScriptWhiteSpaceStart(text), value) > 0 ? value : kNaN;
}

std::uint32_t toUint32(double x) {
    if (!std::isfinite(x)) return 0;
    constexpr double kTwo32 = 4294967296.0;
    double m = std::fmod(std::trunc(x), kTwo32);
    // fmod keeps the sign of x, so -1 arrives as -1 and becomes 4294967295.
    if (m < 0) m += kTwo32;
    return static_cast<std::uint32_t>(m);
}

// The upper half of the unsigned range wraps to negatives: 4294967295 becomes -1.
std::int32_t toInt32(double x) { return static_cast<std::int32_t>(toUint32(x)); }

} // namespace rt
