/*
 * Checks the JSON reader and writer against exact texts. Parsing gives either a value or an error
 * with a message, line and column, and the tests look at both outcomes. Writing is compared
 * character by character, in compact and indented form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/data/Json.hpp"

namespace {

namespace json = rt::json;

TEST(Json, KeepsKeyOrderOfTheText) {
    // The text opens with a UTF-8 byte order mark, which the parser skips. "zeta" occurs twice:
    // the later value 3 wins, but the key keeps its first place.
    const auto value =
        json::parse("\xEF\xBB\xBF{\"zeta\": 1, \"alpha\": [true, null, \"s\"], \"mid\": {\"b\": 2, \"a\": 1}, \"zeta\": 3}");
    ASSERT_TRUE(value.ok()) << value.error().describe();
    std::vector<std::string> keys;
    for (auto it = value->begin(); it != value->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ((*value)["zeta"], 3);
    EXPECT_EQ(json::stringify(*value), "{\"zeta\":3,\"alpha\":[true,null,\"s\"],\"mid\":{\"b\":2,\"a\":1}}");
}

TEST(Json, MalformedTextGivesAnErrorWithItsPlace) {
    struct Case { const char* text; std::size_t line; std::size_t column; };
    const Case cases[] = {
        {"", 1, 1}, {"   ", 1, 4}, {"{\"a\": tru}", 1, 10}, {"[1,\n 2,]", 2, 4}, {"{'a': 1}", 1, 2},
        {"[1] [2]", 1, 5}, {"{\"a\" 1}", 1, 6}, {"\"\xFF\"", 1, 2}, {"[\"a\nb\"]", 1, 4},
        {"// c\n1", 1, 1}, {"[1e400]", 1, 2}, {"NaN", 1, 1}, {"[01]", 1, 3},
    };
    for (const auto& c : cases) {
        const auto result = json::parse(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_FALSE(result.error().message.empty());
        EXPECT_EQ(result.error().message.find("json.exception"), std::string::npos) << result.error().message;
        EXPECT_EQ(result.error().line, c.line) << c.text << ": " << result.error().describe();
        EXPECT_EQ(result.error().column, c.column) << c.text << ": " << result.error().describe();
    }
}

TEST(Json, DeepNestingIsRefusedNotFollowed) {
    // The brackets are balanced, so depth is the sole reason to refuse this text.
    const std::string deep(100000, '[');
    const auto result = json::parse(deep + std::string(100000, ']'));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("Nesting"), std::string::npos);

    const std::string fine = std::string(json::kMaxDepth - 1, '[') + std::string(json::kMaxDepth - 1, ']');
    EXPECT_TRUE(json::parse(fine).ok());
}

TEST(Json, StringifyWritesNumbersAndStringsLikeTheScriptRuntime) {
    // Whole doubles lose their fraction, negative zero becomes 0, and NaN and infinity become
    // null. The value under "u" is the largest unsigned 64-bit integer, which a double could not
    // hold exactly. The byte FF is not valid UTF-8 and comes out as the replacement character
    // U+FFFD.
    const json::Value value = {
        {"i", 5}, {"f", 5.0}, {"neg", -0.0}, {"big", 1e21}, {"small", 1e-7}, {"sum", 0.1 + 0.2},
        {"nan", std::numeric_limits<double>::quiet_NaN()}, {"inf", std::numeric_limits<double>::infinity()},
        {"u", 18446744073709551615u}, {"s", "q\"b\\s/\b\f\n\r\t\x01\x1f\xC3\xA9\xE2\x82\xAC"}, {"bad", "a\xFFz"},
    };
    EXPECT_EQ(json::stringify(value),
              "{\"i\":5,\"f\":5,\"neg\":0,\"big\":1e+21,\"small\":1e-7,\"sum\":0.30000000000000004,"
              "\"nan\":null,\"inf\":null,\"u\":18446744073709551615,"
              "\"s\":\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\xC3\xA9\xE2\x82\xAC\",\"bad\":\"a\xEF\xBF\xBDz\"}");

    const auto back = json::parse(json::stringify(value));
    ASSERT_TRUE(back.ok());
    // Only "s" is compared, since values such as NaN and the invalid byte are changed by writing.
    EXPECT_EQ((*back)["s"], value["s"]);
}

TEST(Json, StringifyPretty) {
    const auto value = json::parse(R"({"a":[1,{"b":null},[]],"c":{},"d":"x"})");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(json::stringify(*value, 2),
              "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    },\n    []\n  ],\n  \"c\": {},\n  \"d\": \"x\"\n}");
    // An indent of 50 is cut to 10 spaces, and a negative one gives the compact form.
    EXPECT_EQ(json::stringify(json::Value::array({1, 2}), 50), "[\n          1,\n          2\n]");
    EXPECT_EQ(json::stringify(json::Value::array({1, 2}), -3), "[1,2]");
    EXPECT_EQ(json::stringify(json::Value("top")), "\"top\"");
}

}  // namespace
