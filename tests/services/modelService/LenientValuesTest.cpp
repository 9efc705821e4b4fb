// Lenient reading of server values: numbers, texts and day dates.

#include <gtest/gtest.h>

#include "services/modelService/LenientValues.hpp"

namespace L = services::modelService::lenient;
using rt::json::Value;

// Checks how loosely typed server values become integers, texts and calendar days. Each reader is
// given good, malformed and missing values, and the missing or unusable ones must come back as 0,
// an empty optional or an invalid date. The two integer readers run over one table because they
// differ only for text with trailing characters: "12abc" is 12 as a whole number but 0 as a number
// value.
TEST(LenientValuesTest, WholeNumbersAndNumberValues) {
    struct Case {
        Value value;
        int whole;
        int number;
    } cases[] = {
        {"12abc", 12, 0}, {"250", 250, 250}, {"-7x", -7, 0}, {"+3", 3, 3},   {"abc", 0, 0},
        {"", 0, 0},       {"12.9", 12, 12},  {12.9, 12, 12}, {-4, -4, -4},   {" 42", 42, 42},
        {Value::array(), 0, 0},              {Value::object(), 0, 0},        {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L::wholeNumberOr0(&c.value), c.whole) << c.value.dump();
        EXPECT_EQ(L::numberValueOr0(&c.value), c.number) << c.value.dump();
    }
    // A missing value.
    EXPECT_EQ(L::wholeNumberOr0(nullptr), 0);
    EXPECT_EQ(L::numberValueOr0(nullptr), 0);
    EXPECT_FALSE(L::wholeNumber(nullptr).has_value());
}

TEST(LenientValuesTest, TextsAndMembers) {
    Value node = {{"name", "Zed"}, {"n", 5}, {"list", Value::array({Value::object()})}};
    EXPECT_EQ(L::text(L::member(node, "name")), "Zed");
    // A number is readable as text, but the list below is not and gives an empty optional.
    EXPECT_EQ(L::text(L::member(node, "n")), "5");
    EXPECT_FALSE(L::text(L::member(node, "missing")).has_value());
    EXPECT_FALSE(L::text(L::member(node, "list")).has_value());
    EXPECT_EQ(L::member(Value("not an object"), "name"), nullptr);
}

TEST(LenientValuesTest, DayDates) {
    auto may = L::dayDateOf("2012-05-27");
    ASSERT_TRUE(may.valid);
    EXPECT_EQ(may.year, 2012);
    EXPECT_EQ(may.month, 5);
    EXPECT_EQ(may.day, 27);
    std::tm tm{};
    localtime_r(&may.localMidnight, &tm);
    EXPECT_EQ(tm.tm_hour, 0);
    EXPECT_EQ(tm.tm_mday, 27);
    // Months count from 0 in std::tm but from 1 in the parsed date, so May is 4 here and 5 above.
    EXPECT_EQ(tm.tm_mon, 4);
    for (const char* bad : {"2012-05", "2012-05-xx", "", "2012--27", "a-b-c", "2012-05-27-1"})
        EXPECT_FALSE(L::dayDateOf(bad).valid) << bad;
    EXPECT_FALSE(L::dayDate(nullptr).has_value());
}
