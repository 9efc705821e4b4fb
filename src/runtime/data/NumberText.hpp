#pragma once
// Numbers as text, the way the original ECMAScript-style runtime writes and
// reads them. Every number is a 64-bit float.

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Shortest decimal text that reads back to the same number. Plain notation
// for 1e-6 <= |x| < 1e21 ("0.000001", "123456789012345680000"), exponent form
// outside ("1e+21", "1.5e-7"); "NaN", "Infinity", "-Infinity"; -0 is "0";
// whole numbers have no fraction ("5").
std::string numberToString(double x);

// The conversion of a text to a number: surrounding white space (Unicode
// spaces and line breaks included) is ignored; an empty text is 0; a decimal
// literal with optional sign, fraction and exponent ("007" is 7, ".5", "5.",
// "-1e3"), "0x"/"0X" hexadecimal without sign, or an optionally signed
// "Infinity". Anything else, "12px" for example, is NaN.
double toNumber(std::string_view text);

// The longest leading integer after white space and an optional sign, in the
// given radix (2..36). Radix 0 means 10, or 16 when the digits start with
// "0x"/"0X" (which radix 16 also skips). No digits, or a radix outside 2..36
// other than 0: NaN. parseInt("12px") is 12.
double parseInt(std::string_view text, int radix = 0);

// The longest leading decimal literal (or "Infinity") after white space;
// NaN when there is none. parseFloat("1.5e3x") is 1500, "0x10" gives 0.
double parseFloat(std::string_view text);

// Whole-number wrapping: NaN and infinities give 0, the fraction is cut
// off, and the result is taken modulo 2^32.
std::uint32_t toUint32(double x);
std::int32_t toInt32(double x);

} // namespace rt
