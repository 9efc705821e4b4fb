/*
 * Feeds short configuration texts to HampsterDecoder::decode and checks either the JSON value it
 * gives or the error it reports. Two parameterized suites carry the tables: one compares decoded
 * nodes, the other compares an error's name, message, location and text. Two plain tests add what
 * does not fit a table row: how deep blocks may nest, and how the character count, byte offset,
 * line and column of one fault relate. Each test makes its own decode call, so no state passes
 * between them and their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "serialization/Decoder.hpp"

namespace {

using Value = rt::json::Value;
using serialization::HampsterDecoder;

// The name becomes the suffix of the generated test, so it must be unique in its table and hold
// just letters and digits. An entry without a value is expected as null, a block as an array of
// nodes.
struct DecodeCase {
    const char* name;
    std::string text;
    Value expected;
};

class HampsterDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(HampsterDecoding, GivesTheNodeOfTheText) {
    const DecodeCase& c = GetParam();
    const auto decoded = HampsterDecoder::decode(c.text);
    // Stops the test here on failure, since the next line reads value(), which belongs to a
    // successful result.
    ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
    EXPECT_EQ(decoded.value(), c.expected) << decoded.value().dump();
}

// Two rows need tracing. In "x = 0x1F" the number ends after 0, so x gets 0 and the rest, x1F, is
// read as a bare name with null. In "a = { b = 1 } c = 2" the brace is taken as the value of a,
// which stays unset and opens no block; b is therefore set at the top level, the closing brace has
// no partner and ends the text, and c is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, HampsterDecoding,
    ::testing::Values(
        DecodeCase{"QuotedTextKeepsItsBlank", R"(name = "a b")", Value{{"name", "a b"}}},
        DecodeCase{"ExponentNumber", "n = 2.5e1", Value{{"n", 25}}},
        DecodeCase{"Keywords", "t = true f = false n = null", Value{{"t", true}, {"f", false}, {"n", nullptr}}},
        DecodeCase{"SameBlockTwiceGivesTwoNodesInOrder", "b { x = 1 } b { x = 2 }",
                   Value{{"b", Value::array({Value{{"x", 1}}, Value{{"x", 2}}})}}},
        DecodeCase{"BareNamesBeforeCloseAndAtEnd", "blk { a } b c",
                   Value{{"blk", Value::array({Value{{"a", nullptr}}})}, {"b", nullptr}, {"c", nullptr}}},
        DecodeCase{"NameAsValueLeavesBothUnset", "a = b", Value::object()},
        DecodeCase{"EmptyBlockThenEntriesStayOutside", "e {} f = 1",
                   Value{{"e", Value::array({Value::object()})}, {"f", 1}}},
        DecodeCase{"EmptyText", "", Value::object()},
        DecodeCase{"OnlyWhiteSpaceAndComments", " ;\t// line\n/* block */ ", Value::object()},
        DecodeCase{"HexadecimalIsRefused", "x = 0x1F", Value{{"x", 0}, {"x1F", nullptr}}},
        DecodeCase{"UnicodeEscape", R"(s = "\u0041\u00e9")", Value{{"s", "A\xC3\xA9"}}},
        DecodeCase{"UnknownEscapeKeepsBoth", R"(s = "\x\"q\\")", Value{{"s", "\\x\"q\\"}}},
        DecodeCase{"EscapedSurrogatePair", R"(s = "\ud83d\ude00")", Value{{"s", "\xF0\x9F\x98\x80"}}},
        DecodeCase{"CommentsAndSemicolonsSeparate", "a = 1; /* b = 2 */ c = 3 // d = 4",
                   Value{{"a", 1}, {"c", 3}}},
        DecodeCase{"UnopenedCloseEndsTheText", "a = 1 } b = 2", Value{{"a", 1}}},
        DecodeCase{"BraceAsValueOpensNoBlock", "a = { b = 1 } c = 2", Value{{"b", 1}}},
        DecodeCase{"LaterEntryReplaces", "a = 1 a = \"two\"", Value{{"a", "two"}}},
        DecodeCase{"OtherTokensArePassedOver", "a : 1, [b] = 2 * c = 3", Value{{"c", 3}}},
        DecodeCase{"UnclosedInnerBlockEndsAtTheEnd", "o { p { q = 1 }",
                   Value{{"o", Value::array({Value{{"p", Value::array({Value{{"q", 1}}})}}})}}},
        DecodeCase{"NonAsciiNamesAndTexts", "na\xC3\xAFve = \"\xE2\x82\xAC\"", Value{{"na\xC3\xAFve", "\xE2\x82\xAC"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected location is a count of characters, not bytes, so a row with multi-byte characters
// must be worked out accordingly.
struct ErrorCase {
    const char* name;
    std::string text;
    std::string message;
    std::size_t location;
};

class HampsterErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HampsterErrors, FailWithMessageAndPosition) {
    const ErrorCase& c = GetParam();
    const auto decoded = HampsterDecoder::decode(c.text);
    ASSERT_FALSE(decoded.ok());
    const auto& error = decoded.error();
    EXPECT_EQ(error.name, "HampsterParseError");
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.location, c.location);
    // The error carries the whole input, not just the part around the fault.
    EXPECT_EQ(error.text, c.text);
}

// The location stands one past the character under examination, one past
// the opening quote inside a string, and at length + 1 at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, HampsterErrors,
    ::testing::Values(
        ErrorCase{"SlashStartingNoComment", "a = /x", "Unexpected x encountered (expecting '/' or '*' )", 6},
        ErrorCase{"OpeningParenthesis", "a = (", "Unexpected ( encountered", 5},
        ErrorCase{"NonAsciiCharacter", "a = \xC3\xA9", "Unexpected \xC3\xA9 encountered", 5},
        ErrorCase{"LoneMinus", "a = -", "Expecting a digit", 6},
        ErrorCase{"UnterminatedString", "s = \"abc", "Unterminated string literal", 5},
        ErrorCase{"EscapedQuoteDoesNotClose", "s = \"ab\\\"", "Unterminated string literal", 5},
        ErrorCase{"OpenComment", "a = 1 /* b", "Multi-line comment not closed", 11},
        ErrorCase{"DigitAfterZero", "n = 01", "A digit cannot immediately follow 0", 6},
        ErrorCase{"FractionWithoutDigits", "n = 1.", "Expecting a digit", 7},
        ErrorCase{"ExponentWithoutDigits", "n = 1e+", "Scientific notation number needs exponent value", 8},
        ErrorCase{"Overflow", "n = 1e999", "Number Infinity is not valid!", 10},
        ErrorCase{"NegativeOverflow", "n = -1e999", "Number -Infinity is not valid!", 11},
        ErrorCase{"FaultyHexDigit", R"(s = "\u00G1")", "Excepted a hex digit, but found: G", 5},
        ErrorCase{"ShortUnicodeEscape", R"(s = "\u00")", "Unexpected end of input.  Expecting 4 hex digits after \\u.",
                  5}),
    [](const auto& info) { return std::string(info.param.name); });

// Blocks left open at the end of the text are accepted, so the missing closing braces are not what
// fails here: the depth is. The limit lies somewhere from 900 levels, which must pass, to 5000,
// which must fail.
TEST(HampsterLimits, DeepNestingIsAnErrorNotACrash) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "a{";
    const auto decoded = HampsterDecoder::decode(text);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().name, "HampsterParseError");

    std::string fine;
    for (int i = 0; i < 900; ++i) fine += "a{";
    EXPECT_TRUE(HampsterDecoder::decode(fine).ok());
}

// The read position counts characters; the data error's offset counts
// bytes, and its line and column are those of the character under
// examination.
TEST(HampsterErrors, PlaceTheFaultByLineAndColumn) {
    // The first line holds nine characters with its line break, so the parenthesis is the 14th
    // character, at index 13. The location stands one past it, at 14. Each of the two accented
    // letters takes two bytes, which moves the byte offset from 13 to 15. The column counts from 1
    // within the second line, giving 5.
    const std::string text = "s = \"\xC3\xA9\xC3\xA9\"\nt = (";
    const auto decoded = HampsterDecoder::decode(text);
    ASSERT_FALSE(decoded.ok());
    const auto& error = decoded.error();
    EXPECT_EQ(error.location, 14u);
    EXPECT_EQ(error.offset, 15u);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 5u);
    EXPECT_EQ(error.describe(), "line 2, column 5: Unexpected ( encountered");
}

} // namespace
