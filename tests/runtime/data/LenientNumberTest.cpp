/*
 * Checks how loosely typed input, either plain text or a parsed JSON value, turns into a number, a
 * clamped integer, a text or a colour. Apart from the member lookups, every test is a table of
 * inputs with expected results and one loop that feeds the rows to the calls under test, so a new
 * case is a new row. Unreadable input is expected as an empty optional, which keeps it apart from
 * a real zero. JSON cases go through rt::json::parse first, so they also depend on the value kinds
 * that parser produces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "runtime/data/LenientNumber.hpp"

namespace {

using rt::NumberReading;
constexpr std::optional<double> kNone = std::nullopt;

TEST(LenientNumber, TextsReadAsEachReadingSays) {
    struct Case {
        const char* text;
        std::optional<double> whole, leading, leadingInteger;
    };
    // The readings differ in where they stop. "1.5e3x" fails as a whole because of the x, gives
    // 1500 as a leading number, and gives 1 as a leading integer because that reading ends at the
    // point. "0x1A" is hexadecimal only for Whole; the other two stop at the x and keep the 0.
    // "1e999" is too large for a double and counts as unreadable, yet its leading integer is still
    // 1.
    const Case cases[] = {
        {"12", 12, 12, 12},
        {"12.0", 12, 12, 12},
        {" 12 ", 12, 12, 12},
        {"\t-12.75\n", -12.75, -12.75, -12},
        {"+7", 7, 7, 7},
        {"1e3", 1000, 1000, 1},
        {".5", 0.5, 0.5, kNone},
        {"0x1A", 26, 0, 0},
        {"12px", kNone, 12, 12},
        {"1.5e3x", kNone, 1500, 1},
        {"-3 apples", kNone, -3, -3},
        {"px12", kNone, kNone, kNone},
        {"", kNone, kNone, kNone},
        {"   ", kNone, kNone, kNone},
        {"-", kNone, kNone, kNone},
        {"Infinity", kNone, kNone, kNone},
        {"1e999", kNone, kNone, 1},
        {"NaN", kNone, kNone, kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.whole, rt::readNumber(c.text, NumberReading::Whole)) << '"' << c.text << "\" whole";
        EXPECT_EQ(c.leading, rt::readNumber(c.text, NumberReading::Leading)) << '"' << c.text << "\" leading";
        EXPECT_EQ(c.leadingInteger, rt::readNumber(c.text, NumberReading::LeadingInteger))
            << '"' << c.text << "\" leading integer";
    }
}

TEST(LenientNumber, JsonValuesHoldNumbersAsNumbersOrTexts) {
    struct Case {
        const char* json;
        std::optional<double> whole, leadingInteger;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the expected value is the even
    // neighbour ending in 992. A JSON string is read by the text rules, while true, null, arrays
    // and objects yield nothing instead of being coerced to 0 or 1.
    const Case cases[] = {
        {"12", 12, 12},
        {"12.0", 12, 12},
        {"-12.75", -12.75, -12},
        {"9007199254740993", 9007199254740992.0, 9007199254740992.0},
        {"18446744073709551615", 18446744073709551615.0, 18446744073709551615.0},
        {"\" 12 \"", 12, 12},
        {"\"12.5\"", 12.5, 12},
        {"\"12px\"", kNone, 12},
        {"\"\"", kNone, kNone},
        {"true", kNone, kNone},
        {"null", kNone, kNone},
        {"[1]", kNone, kNone},
        {"{\"a\":1}", kNone, kNone},
    };
    for (const auto& c : cases) {
        const auto value = rt::json::parse(c.json);
        // Must be an ASSERT, since the next lines dereference the result.
        ASSERT_TRUE(value.ok()) << c.json;
        EXPECT_EQ(c.whole, rt::readNumber(*value, NumberReading::Whole)) << c.json;
        EXPECT_EQ(c.leadingInteger, rt::readNumber(*value, NumberReading::LeadingInteger)) << c.json;
    }
}

TEST(LenientNumber, MembersOfObjectsAndTheirAbsence) {
    const auto object = rt::json::parse(R"({"n":"4","t":4.5,"s":"x","o":{}})").value();
    EXPECT_EQ(4, rt::readMemberNumber(object, "n"));
    EXPECT_EQ(kNone, rt::readMemberNumber(object, "s"));
    EXPECT_EQ(kNone, rt::readMemberNumber(object, "missing"));
    // Looking up a member in something that is not an object is the same as a missing member, not
    // an error.
    EXPECT_EQ(kNone, rt::readMemberNumber(rt::json::Value::array({1}), "n"));
    EXPECT_EQ(4, rt::readMemberInt(object, "t"));
    EXPECT_EQ(4, rt::readMemberInt(object, "n"));
    EXPECT_EQ(std::nullopt, rt::readMemberInt(object, "s"));
    // 99999999999 does not fit in an int, so the reading clamps to the largest int instead of
    // wrapping or coming back empty.
    EXPECT_EQ(std::numeric_limits<int>::max(), rt::readMemberInt(rt::json::parse(R"({"big":"99999999999"})").value(), "big"));
    EXPECT_EQ("4.5", rt::readMemberText(object, "t"));
    EXPECT_EQ("4", rt::readMemberText(object, "t", rt::NumberText::FractionCut));
    EXPECT_EQ(std::nullopt, rt::readMemberText(object, "o"));
    EXPECT_EQ(std::nullopt, rt::readMemberText(object, "missing"));
}

TEST(LenientNumber, TextsOfScalarValues) {
    struct Case {
        const char* json;
        std::optional<std::string> shortest, fractionCut;
    };
    // Cutting the fraction of -0.5 must give "0", not "-0". 10000000000000001 lies above 2^53 and
    // is odd, so its last digit survives only if integers are written without a detour through
    // double. Null, arrays and objects have no text, which differs from the empty text of "".
    const Case cases[] = {
        {"\"abc\"", "abc", "abc"},
        {"\"\"", "", ""},
        {"12", "12", "12"},
        {"12.0", "12", "12"},
        {"12.5", "12.5", "12"},
        {"-0.5", "-0.5", "0"},
        {"10000000000000001", "10000000000000001", "10000000000000001"},
        {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
        {"1e21", "1e+21", "1e+21"},
        {"true", "true", "true"},
        {"false", "false", "false"},
        {"null", std::nullopt, std::nullopt},
        {"[]", std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = rt::json::parse(c.json).value();
        EXPECT_EQ(c.shortest, rt::readText(value)) << c.json;
        EXPECT_EQ(c.fractionCut, rt::readText(value, rt::NumberText::FractionCut)) << c.json;
    }
}

TEST(LenientNumber, SaturatedWholeNumbers) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        std::int64_t as64;
        int asInt;
    };
    // Fractions are cut toward zero, so -12.9 gives -12. 3e9 fits in 64 bits but not in an int, so
    // only the second column clamps. 9223372036854775808.0 is 2^63, one above the largest int64,
    // where a plain cast would be undefined behaviour.
    const Case cases[] = {
        {12.9, 12, 12},
        {-12.9, -12, -12},
        {kNaN, 0, 0},
        {kInf, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
        {-kInf, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<int>::min()},
        {3e9, 3000000000, std::numeric_limits<int>::max()},
        {-3e9, -3000000000, std::numeric_limits<int>::min()},
        {9.3e18, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
        {9223372036854775808.0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.as64, rt::saturatedInt64(c.x)) << c.x;
        EXPECT_EQ(c.asInt, rt::saturatedInt(c.x)) << c.x;
    }
}

TEST(LenientNumber, HexColours) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> colour;
    };
    // The prefix is optional and reading ends at the first character that is no hex digit, so
    // "12zz" gives 0x12. A prefix with no digit after it gives nothing. Nine digits need more than
    // 32 bits and come out as 0xFFFFFFFF.
    const Case cases[] = {
        {"0x012035", 0x012035u}, {"0XABCDEF", 0xABCDEFu}, {"#1a2A55", 0x1A2A55u}, {"ff", 0xFFu},
        {" 0x10 ", 0x10u},       {"12zz", 0x12u},         {"1FFFFFFFF", 0xFFFFFFFFu}, {"", std::nullopt},
        {"0x", std::nullopt},    {"#", std::nullopt},     {"zz", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.colour, rt::readHexColour(c.text)) << '"' << c.text << '"';
}

} // namespace
