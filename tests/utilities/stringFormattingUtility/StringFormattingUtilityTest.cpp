/*
 * Checks the text helpers of StringFormattingUtility: padding, trimming, replacing, cutting,
 * capitalizing and decoding of escaped text. Most tests compare return values alone. The decoding
 * tests also look at the traces the fixture collects, because a malformed escape must give an
 * error and a report. Several rows use multi-byte UTF-8 letters to show that characters, not
 * bytes, are handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Report.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

namespace {

using utilities::stringFormattingUtility::StringFormattingUtility;

class Strings : public ::testing::Test {
protected:
    // Resets before installing the trace function, which writes into this fixture's vector; the
    // destructor resets again while that vector still exists.
    Strings() {
        base::Report::resetForTesting();
        base::Report::SET_TRACE_FUNCTION(u, [this](const std::string& text) { traces.push_back(text); });
    }
    ~Strings() override { base::Report::resetForTesting(); }

    StringFormattingUtility u;
    std::vector<std::string> traces;
};

// The number is how many pads are added, not a target width: "ab" with 3 gives five characters.
// Zero and negative numbers add nothing, and the default pad is a blank.
TEST_F(Strings, PaddingAndTrimming) {
    EXPECT_EQ(u.rpad("ab", 3, "-"), "ab---");
    EXPECT_EQ(u.lpad("ab", 3, "-"), "---ab");
    EXPECT_EQ(u.rpad("ab", 2), "ab  ");
    EXPECT_EQ(u.lpad("ab", 0, "-"), "ab");
    EXPECT_EQ(u.rpad("ab", -2, "-"), "ab");
    // Only blanks are trimmed; a tab or a line break at an end stays.
    EXPECT_EQ(u.trim("  a b  "), "a b");
    EXPECT_EQ(u.trim("\t a \n"), "\t a \n");
    EXPECT_EQ(u.trim("    "), "");
    EXPECT_EQ(u.ltrim("  a  "), "a  ");
    EXPECT_EQ(u.rtrim("  a  "), "  a");
}

// In the last check "[a] [n] [f]" first becomes "[n] [n] [f]", then "2.5 2.5 [f]", and then the
// false is filled in. A placeholder without an entry, like [other], stays as written.
TEST_F(Strings, ReplaceAndParameters) {
    struct Case {
        std::string text, search, replacement, expected;
    };
    // In "aaa" the match at the start takes two letters and leaves one, hence "ba". With an empty
    // search the two bytes of é stay together.
    for (const Case& c : std::vector<Case>{
             {"aXbXc", "X", "--", "a--b--c"},
             {"aaa", "aa", "b", "ba"},      // left to right, no overlap
             {"ab", "b", "bb", "abb"},      // inserted text is not searched again
             {"abc", "", "-", "a-b-c"},     // an empty search cuts between characters
             {"\xC3\xA9t\xC3\xA9", "", ".", "\xC3\xA9.t.\xC3\xA9"},
             {"", "", "-", ""},
             {"abc", "z", "-", "abc"},
         }) {
        EXPECT_EQ(u.replace(c.text, c.search, c.replacement), c.expected) << c.text << " / " << c.search;
    }
    EXPECT_EQ(u.remove("a-b-c", "-"), "abc");

    EXPECT_EQ(u.replaceWithParameters("Hi [name], [name]! [other]", rt::json::Value{{"name", "Ann"}}),
              "Hi Ann, Ann! [other]");
    // One pass per entry, in the map's order: a value may bring in a later key.
    EXPECT_EQ(u.replaceWithParameters("[a] [n] [f]", rt::json::Value{{"a", "[n]"}, {"n", 2.5}, {"f", false}}),
              "2.5 2.5 false");
}

// Both cuts use the first match. When nothing matches, stringAfter gives an empty text but
// stringBefore the whole one; an empty search counts as found at the start.
TEST_F(Strings, ComparingCutting) {
    EXPECT_FALSE(u.isEqual("Hello", "hello"));
    EXPECT_TRUE(u.isEqual("Hello", "hello", true));
    EXPECT_TRUE(u.isEqual("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true));  // ÉTÉ and été

    EXPECT_EQ(u.stringAfter("key=value=x", "="), "value=x");
    EXPECT_EQ(u.stringAfter("abc", "z"), "");
    EXPECT_EQ(u.stringAfter("abc", ""), "abc");
    EXPECT_EQ(u.stringBefore("key=value=x", "="), "key");
    EXPECT_EQ(u.stringBefore("abc", "z"), "abc");
    EXPECT_EQ(u.stringBefore("abc", ""), "");
}

TEST_F(Strings, Capitalize) {
    EXPECT_EQ(u.capitalize("hello world"), "Hello world");
    EXPECT_EQ(u.capitalize("hello  world", true), "Hello  World");  // both blanks kept
    EXPECT_EQ(u.capitalize(" a b", true), " A B");
    EXPECT_EQ(u.capitalize("\xC3\xA9t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // été -> Été
    EXPECT_EQ(u.capitalize(""), "");
}

// The two decoders differ on %2B: the first ends up with a blank, the second keeps a plus. The
// second also reads %E9 as the character é, accepts %u20AC, and leaves malformed escapes in place
// without a report.
TEST_F(Strings, EncodedTexts) {
    EXPECT_EQ(*u.decodeEncodedString("a%20b+c%2Bd%C3%A9"), "a b c d\xC3\xA9");
    EXPECT_EQ(u.formatPHPEncodedString("a+b%2Bc%E9%u20AC%zz%"), "a b+c\xC3\xA9\xE2\x82\xAC%zz%");
    EXPECT_TRUE(traces.empty());
}

// Covers a percent sign at the end, digits that are not hexadecimal, and a UTF-8 lead byte without
// its second byte.
TEST_F(Strings, MalformedEscapeGivesAnErrorAndAReport) {
    for (const char* text : {"100%", "%zz", "%C3"}) {
        SCOPED_TRACE(text);
        // Cleared per text so that the size check below counts this call's report alone.
        traces.clear();
        auto decoded = u.decodeEncodedString(text);
        EXPECT_FALSE(decoded.ok());
        // Without an error service Report hands the error on as a trace.
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find("SEV_4_ERROR decodeEncodedString: malformed escape"), std::string::npos) << traces[0];
    }
}

TEST_F(Strings, Version) {
    EXPECT_EQ(u.utilityVersion(),
              "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
              "libraries, debug = false.");
}

} // namespace
