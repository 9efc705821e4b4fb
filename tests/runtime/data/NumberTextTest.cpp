/*
 * Pins down the conversions between doubles and text, and the wrapping of doubles to 32 bits, to
 * the rules JavaScript uses for the same operations. The tests are tables: numberToString and the
 * integer wrapping compare directly, while the parsing tests go through expectSameNumber, because
 * NaN and negative zero need their own comparison. The last test joins both directions by writing
 * a number and reading it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/data/NumberText.hpp"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares numbers so that NaN equals NaN and 0 differs from -0.
void expectSameNumber(double expected, double actual, const char* input) {
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct result.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << '"' << input << "\" gave " << actual;
    } else {
        EXPECT_EQ(expected, actual) << '"' << input << '"';
        // 0.0 == -0.0 holds, so only the sign bit shows that "-0" kept its minus.
        EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << '"' << input << "\" sign";
    }
}

TEST(NumberText, NumberToString) {
    struct Case { double value; const char* text; };
    // Plain digits are used from 0.000001 up to just below 1e21, and exponent form outside that
    // range: 1e20 is written out in full but 1e21 becomes "1e+21". Negative zero loses its sign
    // here, so it is the one zero that does not survive a round trip.
    const Case cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {5.0, "5"}, {-5.0, "-5"}, {1.5, "1.5"}, {-1.5, "-1.5"},
        {0.1 + 0.2, "0.30000000000000004"}, {1.0 / 3.0, "0.3333333333333333"},
        {0.000001, "0.000001"}, {0.0000015, "0.0000015"}, {1e-7, "1e-7"}, {1.5e-7, "1.5e-7"}, {-1e-7, "-1e-7"},
        {123456789012345680000.0, "123456789012345680000"}, {1e21, "1e+21"}, {1.2345e21, "1.2345e+21"},
        {-1e21, "-1e+21"}, {999999999999999900000.0, "999999999999999900000"},
        {100.0, "100"}, {1e20, "100000000000000000000"}, {123.456, "123.456"},
        {9007199254740992.0, "9007199254740992"}, {4294967295.0, "4294967295"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::numberToString(c.value), c.text) << c.text;
}

TEST(NumberText, ToNumber) {
    struct Case { const char* text; double value; };
    // The whole text must be a number, apart from white space around it; blank text counts as 0.
    // Hex takes no sign, and "Infinity" is case-sensitive. The white space includes UTF-8 encoded
    // characters such as the no-break space C2 A0. Those literals are split before the digit
    // because "\xA08" would read the 8 as part of the escape.
    const Case cases[] = {
        {"007", 7}, {"0x10", 16}, {"0X1f", 31}, {" 12 ", 12}, {"", 0}, {"   ", 0}, {"abc", kNaN},
        {"12px", kNaN}, {"1.5", 1.5}, {"-1.5", -1.5}, {"+3", 3}, {"-0", -0.0}, {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"1E-2", 0.01}, {"1e+2", 100}, {"-Infinity", -kInf}, {"+Infinity", kInf},
        {"Infinity", kInf}, {"infinity", kNaN}, {"NaN", kNaN}, {".", kNaN}, {"e5", kNaN}, {"1e", kNaN},
        {"1e+", kNaN}, {"0x", kNaN}, {"-0x10", kNaN}, {"0x1g", kNaN}, {"1 2", kNaN}, {"0b101", kNaN},
        {"\t\n\r\v\f 42", 42}, {"\xC2\xA0" "8\xE2\x80\xA8", 8}, {"\xE3\x80\x80" "9\xEF\xBB\xBF", 9},
        {"1e400", kInf}, {"-1e400", -kInf}, {"1e-400", 0}, {"-1e-400", -0.0}, {"0.0000001e-400", 0},
        {"0e99999999999999999999", 0}, {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0x1fffffffffffff", 9007199254740991.0},
        // 2^53 + 1 rounds to even; one set bit far below the last kept one rounds up.
        {"0x20000000000001", 9007199254740992.0}, {"0x200000000000010000000001", 0x200000000000020000000000p0},
    };
    for (const auto& c : cases) expectSameNumber(c.value, rt::toNumber(c.text), c.text);
}

TEST(NumberText, ParseInt) {
    struct Case { const char* text; int radix; double value; };
    // Radix 0 means the text decides: 16 after 0x, otherwise 10. With an explicit radix of 10,
    // "0x1A" stops at the x and gives 0. A radix outside 2 to 36, or no valid first digit, gives
    // NaN.
    const Case cases[] = {
        {"12px", 0, 12}, {"  -42abc", 0, -42}, {"+7", 0, 7}, {"0x1A", 0, 26}, {"0x1A", 16, 26},
        {"1A", 16, 26}, {"0x1A", 10, 0}, {"ff", 16, 255}, {"101", 2, 5}, {"z", 36, 35}, {"777", 8, 511},
        {"12", 3, 5}, {"3.9", 0, 3}, {"1e3", 0, 1}, {"", 0, kNaN}, {"px", 0, kNaN}, {"-", 0, kNaN},
        {"0x", 0, kNaN}, {"2", 2, kNaN}, {"10", 1, kNaN}, {"10", 37, kNaN}, {"-0", 0, -0.0},
        {"007", 0, 7}, {"123456789012345678901234567890", 10, 1.2345678901234568e29},
    };
    for (const auto& c : cases) expectSameNumber(c.value, rt::parseInt(c.text, c.radix), c.text);
}

TEST(NumberText, ParseFloat) {
    struct Case { const char* text; double value; };
    // The longest valid prefix counts, so an unfinished exponent is dropped and "1e+" gives 1,
    // where toNumber gives NaN.
    const Case cases[] = {
        {"1.5e3x", 1500}, {"  3.14abc", 3.14}, {"0x10", 0}, {"-.5", -0.5}, {"1e", 1}, {"1e+", 1},
        {"5.", 5}, {"Infinityx", kInf}, {"-Infinity", -kInf}, {".", kNaN}, {"", kNaN}, {"abc", kNaN},
        {"+", kNaN}, {"007.5", 7.5},
    };
    for (const auto& c : cases) expectSameNumber(c.value, rt::parseFloat(c.text), c.text);
}

TEST(NumberText, Int32Wrapping) {
    struct Case { double value; std::int32_t i32; std::uint32_t u32; };
    // The fraction is cut first, then the value is taken modulo 2^32: 4294967297.5 becomes
    // 4294967297 and then 1. The lowest int is spelled -2147483647 - 1 because 2147483648 does not
    // fit in an int before the minus applies.
    const Case cases[] = {
        {0, 0, 0}, {1.9, 1, 1}, {-1.9, -1, 4294967295u}, {-1, -1, 4294967295u},
        {2147483648.0, -2147483647 - 1, 2147483648u}, {4294967296.0, 0, 0}, {4294967297.5, 1, 1},
        {-4294967297.0, -1, 4294967295u}, {1e20, 1661992960, 1661992960u},
        {kNaN, 0, 0}, {kInf, 0, 0}, {-kInf, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::toInt32(c.value), c.i32) << c.value;
        EXPECT_EQ(rt::toUint32(c.value), c.u32) << c.value;
    }
}

TEST(NumberText, TextRoundTripsThroughToNumber) {
    // Includes values on both sides of the switch to exponent form at 1e21, and 5e-324, the
    // smallest positive double.
    const double values[] = {0.1, 1.0 / 3.0, 123.456e-10, 9.999999999999999e20, 1e21, 2.5e-7, 5e-324, -7.0};
    for (double v : values) EXPECT_EQ(rt::toNumber(rt::numberToString(v)), v) << rt::numberToString(v);
}

}  // namespace
