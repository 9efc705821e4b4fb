/*
 * Checks how ParserUtility picks a reading from a type name and turns the text into a JSON value
 * or an error, and which traces it leaves on the way. The tests share a fixture that collects
 * Report's traces in a vector, so a test can compare the result and the side effects of the same
 * call. Watch dog records are handed over in a shared list and inspected through the test's own
 * pointer afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Report.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"
#include "utilities/parserUtility/events/ParserUtilityEvent.hpp"

namespace {

using utilities::parserUtility::ParserUtility;
using utilities::parserUtility::WatchDogList;
using Value = rt::json::Value;

class Parser : public ::testing::Test {
protected:
    // The reset comes first so the trace function is installed on a fresh Report; state from an
    // earlier test would otherwise leak in.
    Parser() {
        base::Report::resetForTesting();
        // Traces of the utility's package land here ("[parserUtility] ...").
        base::Report::SET_TRACE_FUNCTION(parser, [this](const std::string& text) { traces.push_back(text); });
    }
    // The trace function holds this fixture's address. The reset runs in the destructor body,
    // while traces still exists.
    ~Parser() override { base::Report::resetForTesting(); }

    ParserUtility parser;
    std::vector<std::string> traces;
};

TEST_F(Parser, TypeNameChoosesTheReading) {
    struct Case {
        std::string type;
        std::string text;
        Value expected;
    };
    // The zero byte is appended as a char because a conversion from a plain literal would stop at
    // it. The rows using raw expect blanks, line break and zero byte back untouched.
    const std::string raw = std::string(" keep \n\t") + '\0';
    // XML drops the final line break from responseSource, and a HAMSTER block such as b becomes a
    // list even when it occurs once. QUERY_PARSER and the empty type hand the text back as a
    // string, just like DISABLE_PARSER.
    for (const Case& c : std::vector<Case>{
             {"XML_PARSER", "<a b=\"1\"/>\n", Value{{"a", {{"b", "1"}}}, {"responseSource", "<a b=\"1\"/>"}}},
             {"JSON_PARSER", "[1,\"x\"]", Value::array({1, "x"})},
             {"JSON_PARSER", "{\"k\":{\"n\":null}}", Value{{"k", {{"n", nullptr}}}}},
             {"HAMSTER_PARSER", "a = 1 b { c = \"d\" }", Value{{"a", 1}, {"b", Value::array({{{"c", "d"}}})}}},
             {"AD_PARSER", "url=first>second", Value::array({"first", "second"})},
             {"DISABLE_PARSER", raw, Value(raw)},
             {"QUERY_PARSER", raw, Value(raw)},
             {"", "<a/>", Value("<a/>")},
         }) {
        SCOPED_TRACE(c.type);
        auto result = parser.parse(c.type, c.text);
        // Stops the whole test, not just this row, because the next check reads the value of a
        // successful result.
        ASSERT_TRUE(result.ok()) << result.error().describe();
        EXPECT_EQ(result.value(), c.expected);
    }
}

TEST_F(Parser, ReaderFailuresComeBackAsErrors) {
    struct Case {
        std::string type;
        std::string text;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{{"XML_PARSER", "<a>", "XMLError"},
                                           {"JSON_PARSER", "[1,", "JSONError"},
                                           {"HAMSTER_PARSER", "a = (", "HampsterParseError"},
                                           {"AD_PARSER", "no pairs", "URIError"}}) {
        SCOPED_TRACE(c.type);
        auto result = parser.parse(c.type, c.text);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().name, c.name);
        EXPECT_FALSE(result.error().message.empty());
    }
    EXPECT_EQ(parser.parse("HAMSTER_PARSER", "a = (").error().message, "Unexpected ( encountered");
}

// Five calls leave three traces: the XML and DISABLE_PARSER readings add none. The token's value
// is replaced by stars while n keeps its 1.
TEST_F(Parser, TracesTheTextsItDecodesWithSecretsMasked) {
    (void)parser.parse("JSON_PARSER", R"({"token":"abc123","n":1})");
    (void)parser.parse("HAMSTER_PARSER", "a = 1");
    (void)parser.parse("AD_PARSER", "url=x");
    (void)parser.parse("XML_PARSER", "<a/>");
    (void)parser.parse("DISABLE_PARSER", "text");
    EXPECT_EQ(traces, (std::vector<std::string>{
                          R"([parserUtility] Parsing: json = {"token":"***","n":1})",
                          "[parserUtility] Parsing: hampster = a = 1",
                          "[parserUtility] Parsing: ADs = url=x",
                      }));
}

// The child x collides with the attribute x and replaces it, sort is dropped, and y after them is
// still read. The traces follow document order.
TEST_F(Parser, TagConflictsAreReportedAsSeverityThreeAndReadingGoesOn) {
    auto result = parser.parse("XML_PARSER", "<r x=\"1\"><x/><sort/><y/></r>");
    ASSERT_TRUE(result.ok());
    // The parentheses around the expected value keep the macro from splitting it at the commas
    // inside the braces.
    EXPECT_EQ(result.value()["r"], (Value{{"x", Value::array({Value::object()})}, {"y", Value::array({Value::object()})}}));
    // Without an error service Report hands the error on as a trace.
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find("SEV_3_ERROR ERROR. XML tag <x> conflicts with attribute"), std::string::npos) << traces[0];
    EXPECT_NE(traces[1].find("SEV_3_ERROR WARNING. XML tag <sort> conflicts with Array method name."), std::string::npos)
        << traces[1];
}

// The parser writes into the very list the caller holds, so the flag is visible through dogs
// without asking the parser for it.
TEST_F(Parser, MarksTheCallersOwnWatchDogsUntilTheListIsReplaced) {
    auto dogs = std::make_shared<WatchDogList>(WatchDogList{{"USER_SEEN", "user", {}, false}});
    parser.setWatchDogs(dogs);
    (void)parser.parse("XML_PARSER", "<reply><user/></reply>");
    EXPECT_EQ((*dogs)[0].triggered, true);

    (*dogs)[0].triggered = false;  // the caller re-arms
    (void)parser.parse("JSON_PARSER", R"({"user":1})");
    EXPECT_EQ((*dogs)[0].triggered, false);  // only XML readings mark records

    // The record is still unarmed by any reading and would match user, so a flag that stays false
    // shows the old list is no longer reached.
    parser.setWatchDogs(nullptr);
    (void)parser.parse("XML_PARSER", "<user/>");
    EXPECT_EQ((*dogs)[0].triggered, false);
}

// The utility's event class is a plain service event.
static_assert(std::is_base_of_v<serviceBase::ServiceEvent, utilities::parserUtility::events::ParserUtilityEvent>);

TEST_F(Parser, NamesAndVersion) {
    EXPECT_EQ(parser.XML_PARSER(), "XML_PARSER");
    EXPECT_EQ(parser.JSON_PARSER(), "JSON_PARSER");
    EXPECT_EQ(parser.HAMSTER_PARSER(), "HAMSTER_PARSER");
    EXPECT_EQ(parser.utilityVersion(), "1.2.1 - if (JSON == null) { parseInOldWay;};");
    EXPECT_EQ(parser.toString(), "utilities.parserUtility::ParserUtility");
}

} // namespace
