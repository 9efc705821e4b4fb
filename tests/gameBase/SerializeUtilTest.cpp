// Argument texts of server calls: argument objects, numbers and award
// patterns filled from the reward data.

#include <gtest/gtest.h>

#include "gameBase/communication/SerializeUtil.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/rewardData/RewardData.hpp"

using namespace gameBase;

// The keys a, b, c come out as c, b, a, and numbers are written as quoted text, so 2.0 becomes
// "2". An empty object still gives its braces.
TEST(SerializeUtil, ArgumentObjectsListTheirKeysInReverse) {
    EXPECT_EQ(SerializeUtil::serializeForRPC({}), "{}");
    EXPECT_EQ(SerializeUtil::serializeForRPC({{"a", std::string("x")}}), R"({"a":"x"})");
    EXPECT_EQ(SerializeUtil::serializeForRPC({{"a", std::string("x")}, {"b", 2.0}, {"c", 0.1}}),
              R"({"c":"0.1","b":"2","a":"x"})");
    // Hostile keys and values stay inside their quotes.
    struct Hostile {
        const char* key;
        const char* value;
        const char* text;
    };
    // A quote gains a backslash and a backslash is doubled. In the third case a single backslash
    // at the end would otherwise escape the closing quote and let the value run on.
    for (const Hostile& c : {Hostile{"q\"k", "v,\"w", R"({"q\"k":"v,\"w"})"},
                             Hostile{"a", "x\"),RPC(1,\"Admin.wipe\"", R"({"a":"x\"),RPC(1,\"Admin.wipe\""})"},
                             Hostile{"b", "back\\", R"({"b":"back\\"})"},
                             Hostile{"c", "\\\"", R"({"c":"\\\""})"}})
        EXPECT_EQ(SerializeUtil::serializeForRPC({{c.key, std::string(c.value)}}), c.text) << c.value;
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers get no decimal point, and negative zero loses its sign.
    for (const Case& c : {Case{5, "5"}, Case{-3, "-3"}, Case{0, "0"}, Case{-0.0, "0"}, Case{2.5, "2.5"},
                          Case{1.0 / 3, "0.3333333333333333"}, Case{123456789, "123456789"}})
        EXPECT_EQ(SerializeUtil::numberText(c.value), c.text) << c.value;
    EXPECT_EQ(SerializeUtil::addDoubleQuotes("Badge.grant"), "\"Badge.grant\"");
}

TEST(SerializeUtil, PatternsAreFilledFromTheRewardData) {
    RewardData r;
    r.initializeVariable("gems", 12);
    r.initializeVariable("time", 1.5);
    const std::vector<std::string> ids{"gems", "time", "ghost", ""};
    // ghost has no value in the reward data and is filled in as -1. The empty name in the list
    // changes nothing.
    EXPECT_EQ(SerializeUtil::substituteAllPatterns("g=[gems]&t=[time]&x=[ghost]", ids, r), "g=12&t=1.5&x=-1");
    EXPECT_EQ(SerializeUtil::substituteAllPatterns("[gems]+[gems]", std::vector<std::string>{"gems"}, r), "12+[gems]")
        << "only the first placeholder of a variable";
    // Without a list of names the text comes back as it was, even though gems has a value.
    EXPECT_EQ(SerializeUtil::substituteAllPatterns("[gems]", std::nullopt, r), "[gems]");
    // An empty name does not match the empty brackets.
    EXPECT_EQ(SerializeUtil::substitutePatternWithValue("[]", "", r), "[]");
    EXPECT_EQ(SerializeUtil::substitutePatternWithValue("none here", "gems", r), "none here");
}

TEST(TransportHTTPHelper, RpcTextForm) {
    EXPECT_EQ(TransportHTTPHelper::rpcText("42", "Game.start", ""), R"(RPC(42,"Game.start"))");
    // The third argument is appended as it stands, so the caller supplies the leading comma; with
    // an empty text the call closes right after the command.
    EXPECT_EQ(TransportHTTPHelper::rpcText("42", "Game.start", ",{}"), R"(RPC(42,"Game.start",{}))");
    EXPECT_EQ(TransportHTTPHelper::rpcText("42", "Game\",\"x", ""), R"(RPC(42,"Game\",\"x"))")
        << "the command is escaped too";
}
