// The event objects: every builder type fills its members from its values
// in order and adds gameId; the web's first object is the login object.

#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "SDK2/EventObjectBuilder.hpp"
#include "SDK2/SdkTypes.hpp"

namespace sdktest {
namespace {

using sdk::eventObjectBuilder;
using sdk::Json;

// One row of the table below: the values go in by position, and expected leaves out gameId because
// the loop adds it.
struct BuildCase {
    std::string type;
    std::vector<Json> values;
    Json expected;
};

TEST(EventObjectBuilder, EveryBuilderTypeFillsItsMembersInOrder) {
    const Json proof = {{"signature", "s"}, {"jsonData", "{}"}};
    const std::vector<BuildCase> cases = {
        {"VersionCheck", {"1.2.3"}, {{"version", "1.2.3"}}},
        {"LoggedIn", {4, "sig.payload"}, Json::object()},
        {"LoggedInMobile",
         {3, 4, "1001", "tok", "0.0.1"},
         {{"marketId", 3}, {"socialNetworkId", 4}, {"id", "1001"}, {"token", "tok"}, {"version", "0.0.1"}}},
        {"ListInventory", {2}, {{"marketId", 2}}},
        {"UpdateGame", {"{\"a\":1}", -1, "0"}, {{"data", "{\"a\":1}"}, {"metric", -1}, {"key", "0"}}},
        {"ListGameData",
         {Json::array(), "A3_L5", 8, 0, true, nullptr, -1},
         {{"friends", Json::array()},
          {"key", "A3_L5"},
          {"top", 8},
          {"bottom", 0},
          {"each", true},
          {"keyList", nullptr},
          {"metric", -1}}},
        {"itemConsumed", {2, "gold", 3}, {{"quantity", 2}, {"sku", "gold"}, {"marketId", 3}}},
        {"ListFriendItems", {}, Json::object()},
        {"FilterFriendsReply", {Json::array({"7"}), "gift", true}, {{"friends", {"7"}}, {"sku", "gift"}, {"offer", true}}},
        {"FilterFriends", {Json::array({"7", "8"}), "gift"}, {{"friends", {"7", "8"}}, {"sku", "gift"}}},
        {"FriendReply", {"r1", 0}, {{"requestId", "r1"}, {"accepted", 0}}},
        {"FriendRequest", {Json::array({"7"}), "gift", "r2"}, {{"friends", {"7"}}, {"sku", "gift"}, {"requestId", "r2"}}},
        {"MobilePurchase", {3, proof}, {{"marketId", 3}, {"confirmationInfo", proof}}},
        {"PurchaseValidate",
         {4, "{\"signed_request\":\"x.y\"}"},
         {{"marketId", 4}, {"confirmationInfo", "{\"signed_request\":\"x.y\"}"}}},
        {"NoSuchType", {1, 2}, Json::object()},
    };
    // "LoggedIn" on a device and "NoSuchType" are both given two values yet expect an empty
    // object, so values that a type has no member for are dropped without an error.
    for (const auto& c : cases) {
        // A new builder for each row keeps the rows independent; the true flag means that no row
        // is taken as the web's login object.
        eventObjectBuilder builder(1, true);
        Json expected = c.expected;
        expected["gameId"] = 1;
        EXPECT_EQ(builder.buildEventObj(c.type, c.values), expected) << c.type;
    }
}

// One value for a type with three members: data is filled, while metric and key are absent, not
// null. The "ListGameData" row above shows the other case, where a null that was given is kept as
// null.
TEST(EventObjectBuilder, ValuesNotGivenLeaveTheirMembersUnset) {
    eventObjectBuilder builder(1, true);
    EXPECT_EQ(builder.buildEventObj("UpdateGame", {"{}"}), (Json{{"data", "{}"}, {"gameId", 1}}));
}

TEST(EventObjectBuilder, OnTheWebTheFirstObjectIsTheLoginObjectWhateverTheType) {
    // The builder keeps state between calls, so the order of the calls on this one object matters.
    eventObjectBuilder web(1, false);
    EXPECT_EQ(web.buildEventObj("UpdateGame", {4, "signed"}),
              (Json{{"socialNetworkId", 4}, {"credentials", "signed"}, {"gameId", 1}}));
    // The login slot is used up: a second "LoggedIn" has nothing but gameId,
    // and other types build as in the table.
    EXPECT_EQ(web.buildEventObj("LoggedIn", {4, "signed"}), (Json{{"gameId", 1}}));
    // The values may be left out altogether.
    EXPECT_EQ(web.buildEventObj("ListFriendItems"), (Json{{"gameId", 1}}));
    EXPECT_EQ(web.buildEventObj("VersionCheck", {"2"}), (Json{{"version", "2"}, {"gameId", 1}}));

    // The same first call on a device builds the type asked for, since no login slot exists there.
    eventObjectBuilder device(1, true);
    EXPECT_EQ(device.buildEventObj("VersionCheck", {"2"}), (Json{{"version", "2"}, {"gameId", 1}}));
}

TEST(EventObjectBuilder, RedactionHidesTheSecretsOnly) {
    // The key member is the control: it must come through unchanged, while the three secrets keep
    // their names and lose only their values.
    const Json o = {{"credentials", "sig.payload"}, {"token", "t"}, {"confirmationInfo", "r"}, {"key", "0"}};
    EXPECT_EQ(sdk::redactEventObject(o), (Json{{"credentials", sdk::REDACTED},
                                               {"token", sdk::REDACTED},
                                               {"confirmationInfo", sdk::REDACTED},
                                               {"key", "0"}}));
}

TEST(Gateway, TheServerChooserCountsOnlyInInHouseRunsThatAreNotLive) {
    // The last argument is the live flag. A live run ignores the chooser's address, and an empty
    // address falls back to the first one even when the run is not live.
    EXPECT_EQ(sdk::chooseGateway("http://live/amf/", "http://dev/amf/", true), "http://live/amf/");
    EXPECT_EQ(sdk::chooseGateway("http://live/amf/", "", false), "http://live/amf/");
    // The result depends on how the test itself was built, so the expectation asks inHouseBuild()
    // instead of fixing one address.
    EXPECT_EQ(sdk::chooseGateway("http://live/amf/", "http://dev/amf/", false),
              sdk::inHouseBuild() ? "http://dev/amf/" : "http://live/amf/");
}

TEST(Settings, TheConfigurationGivesTimeOutsAndTheTestSignedRequest) {
    // One good value, one negative value and one above the default of 600000, which shows that the
    // default purchase time-out is not an upper limit.
    std::map<std::string, std::string> config = {
        {"sdkReplyTimeoutMs", "1500"}, {"sdkSocialTimeoutMs", "-3"}, {"sdkPurchaseTimeoutMs", "900000"},
        {"sdkTestSignedRequest", "a.b"}};
    // A key that is not in the map gives no value, which is different from an empty one.
    auto lookup = [&](const std::string& key) -> std::optional<std::string> {
        auto it = config.find(key);
        return it == config.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    sdk::Settings s = sdk::settingsFromConfig(lookup, false);
    EXPECT_EQ(s.replyTimeoutMs, 1500);
    EXPECT_EQ(s.socialTimeoutMs, 30000) << "a bad value keeps the default";
    EXPECT_EQ(s.purchaseTimeoutMs, 900000);
    EXPECT_EQ(s.testSignedRequest, "a.b");
    EXPECT_FALSE(s.live);
    // A null lookup is allowed and leaves the defaults in place; the live flag comes from the
    // argument, not from the configuration.
    sdk::Settings none = sdk::settingsFromConfig(nullptr, true);
    EXPECT_TRUE(none.testSignedRequest.empty()) << "no built-in test signed request";
    EXPECT_TRUE(none.live);
    EXPECT_EQ(none.purchaseTimeoutMs, 600000) << "long enough for a person to pay";
}

TEST(SdkAnswer, AnObjectWithAnErrorIsTheErrorAndEverythingElseTheReply) {
    struct Case {
        const char* json;
        // An empty string here still means an error, as in the {"error":""} row; only nullopt
        // stands for a reply.
        std::optional<std::string> error;  // none: the answer is the reply
    };
    // The member decides, not the text: a null error counts as no error, an error that is an
    // object is described by its JSON text, and an array is not searched, so an error inside a row
    // stays part of the reply.
    const Case cases[] = {
        {R"({"error":"login fail"})", "login fail"},
        {R"({"error":"An error/fatal error was encounter","data":{"code":7}})", "An error/fatal error was encounter"},
        {R"({"error":""})", ""},
        {R"({"error":{"status":401}})", R"({"status":401})"},
        {R"({"error":null,"result":1})", std::nullopt},
        {R"({"result":{"levels":[]}})", std::nullopt},
        {R"([{"error":"in a row"}])", std::nullopt},
        {"null", std::nullopt},
        {"\"error\"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto json = sdk::Json::parse(c.json);
        const auto answer = sdk::answerOf(json);
        // Tests whether an error is expected at all, not whether its text is empty.
        if (!c.error) {
            ASSERT_TRUE(answer.ok()) << c.json;
            EXPECT_EQ(*answer, json) << c.json;
        } else {
            ASSERT_FALSE(answer.ok()) << c.json;
            EXPECT_EQ(answer.error().describe(), *c.error) << c.json;
            EXPECT_EQ(answer.error().object, json) << "the whole object stays with the error";
        }
    }
    // An error object made by the SDK itself is read by the same rule as one from the server.
    EXPECT_FALSE(sdk::answerOf(sdk::errorObject(sdk::errors::NO_REPLY)).ok());
}

}  // namespace
}  // namespace sdktest
