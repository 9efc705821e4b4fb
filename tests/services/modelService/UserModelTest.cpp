// The user and login models: lenient fills from web nodes, host objects
// and user records, and the changes they announce through the service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "services/modelService/UserModel.hpp"
#include "services/modelService/events/ModelEvents.hpp"

using services::modelService::LoginModel;
using services::modelService::UserModel;
using services::modelService::amf::WUser;
using services::modelService::events::UserModelEvent;
using rt::json::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Collects what one user model announces. The model gets a callback instead of a service; the
// callback checks each event and appends its identifier to a list. Tests change the model and then
// read the list through take(), so each expectation covers the events since the previous read.
class UserModelTest : public ::testing::Test {
protected:
    std::vector<std::string> take() { return std::exchange(sent, {}); }

    // Declared before the user on purpose: members are built in order and destroyed in reverse, so
    // the list exists as long as the callback that appends to it.
    std::vector<std::string> sent;
    UserModel user{nullptr, "ModelService", [this](serviceBase::ServiceEventBase& e) {
                       // The cast to a reference throws std::bad_cast when the model sends an
                       // event of another class, so a wrong kind cannot pass unnoticed.
                       auto& event = dynamic_cast<UserModelEvent&>(e);
                       EXPECT_EQ(event.userModel(), &user);
                       EXPECT_EQ(event.vessaTarget(), static_cast<rt::Object*>(&user));
                       // rfind with position 0 can match only at the start, which makes this a
                       // prefix test. The type carries the service name, while the recorded
                       // identifier is compared without it, as in "MODEL_UPDATE_USER".
                       EXPECT_EQ(e.type().rfind("ModelService_", 0), 0u);
                       sent.push_back(event.eventIdentifier());
                   }};
};

WUser record(int id, int money, int tier, int points, int world = 3) {
    WUser r;
    r.setField("id", id);
    r.setField("money", money);
    r.setField("tier", tier);
    r.setField("estorePoints", points);
    r.setField("worldId", world);
    r.setField("name", "Zed");
    return r;
}

}  // namespace

TEST_F(UserModelTest, InitialValues) {
    EXPECT_EQ(user.id(), -1);
    EXPECT_EQ(user.money(), -1);
    EXPECT_EQ(user.estorePoints(), -1);
    EXPECT_EQ(user.backdropId(), 0);
    EXPECT_EQ(user.dockItemTabColorSchemeId(), 1);
    EXPECT_EQ(user.adventureUserStatus(), -1);
    EXPECT_FALSE(user.date().has_value());
    EXPECT_EQ(user.name(), "");
}

TEST_F(UserModelTest, MoneyIsOnlyRaisedToPositiveValuesByPartialUpdates) {
    // Sets the starting value of 100. Nothing is taken before the loop, so the first case's count
    // of one also shows that this fill announces nothing.
    user.setDataFromObject(Value{{"money", "100"}});
    struct Case {
        Value node;
        int money;
        bool announced;
    } cases[] = {
        {Value{{"money", "250"}}, 250, true}, {Value{{"money", "250"}}, 250, false}, {Value{{"money", "0"}}, 250, false},
        {Value::object(), 250, false},        {Value{{"money", ""}}, 250, false},    {Value{{"money", "-5"}}, 250, false},
        {Value{{"money", "12abc"}}, 12, true},
    };
    // The cases share one model and depend on their order. The second 250 is silent because it
    // equals the held value, and "12abc" reads as 12 and replaces 250, so a positive value may
    // also lower the money.
    for (const auto& c : cases) {
        user.updateOnHttpResponse(c.node);
        EXPECT_EQ(user.money(), c.money) << c.node.dump();
        EXPECT_EQ(take().size(), c.announced ? 1u : 0u) << c.node.dump();
    }
    // A full update takes whatever it reads, -1 included.
    user.updateOnHttpResponse(record(1, -1, 0, -1), true);
    EXPECT_EQ(user.money(), -1);
}

TEST_F(UserModelTest, RecordUpdatesAndTiers) {
    user.updateOnHttpResponse(record(9, 100, 4, 20), true);
    // Money goes from -1 to 100 and the store points from -1 to 20, and the model announces twice
    // under the same identifier.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_USER", "MODEL_UPDATE_USER"));
    EXPECT_EQ(user.id(), 9);
    // A record's tier 4 reads back as tier 2 with the deluxe flag set, while tier 3 below stays 3
    // and clears the flag.
    EXPECT_EQ(user.tier(), 2);
    EXPECT_TRUE(user.isDeluxe());
    EXPECT_EQ(user.worldId(), 3);
    EXPECT_EQ(user.estorePoints(), 20);
    // The same points and money send nothing.
    user.updateOnHttpResponse(record(9, 100, 4, 20));
    EXPECT_THAT(take(), IsEmpty());
    user.updateOnHttpResponse(record(9, 100, 3, 20), true);
    EXPECT_EQ(user.tier(), 3);
    EXPECT_FALSE(user.isDeluxe());
    // Written from outside: ignored.
    user.setId(55);
    user.setTier(1);
    EXPECT_EQ(user.id(), 9);
    EXPECT_EQ(user.tier(), 3);
    // wUser of a deluxe user carries tier 2, no store points.
    user.setDataFromObject(record(9, 100, 4, 20));
    auto copy = user.wUser();
    EXPECT_EQ(copy->tier(), 2);
    EXPECT_EQ(copy->id(), 9);
    EXPECT_EQ(copy->money(), 100);
    EXPECT_EQ(copy->name(), "Zed");
    EXPECT_EQ(copy->worldId(), 3);
    EXPECT_EQ(copy->estorePoints(), 0);
}

TEST_F(UserModelTest, FullWebFillReadsLeniently) {
    // Seeds tier 2 and world 7, values that differ from the record's 4 and the helper's default 3,
    // so the later checks can tell an untouched field from a refilled one.
    user.setDataFromObject(record(9, 100, 4, 20, 7));
    // Each attribute tries one reading rule: "42x" and "12abc" give their leading digits, "oops"
    // gives 0, and "yes" counts as true for the pet flag.
    Value node = {{"id", "42x"}, {"name", "Ann"},  {"first_name", "A"}, {"money", "12abc"}, {"dlx", "1"},
                  {"timer", "oops"}, {"date", "2012-05-27"}, {"accStart", "2012-05"}, {"level", "3"},
                  {"backdrop", Value::array({Value{{"backdrop_DbId", "8"}}})}, {"hasAdventurePet", "yes"}};
    user.updateOnHttpResponse(node, true);
    EXPECT_EQ(user.id(), 42);
    EXPECT_EQ(user.name(), "Ann");
    EXPECT_EQ(user.first_name(), "A");
    EXPECT_EQ(user.money(), 12);
    EXPECT_TRUE(user.isDeluxe());
    EXPECT_EQ(user.tier(), 2);     // untouched by a web node
    EXPECT_EQ(user.worldId(), 7);  // untouched by a web node
    EXPECT_EQ(user.timer(), 0);
    EXPECT_EQ(user.time(), 0);     // missing
    EXPECT_EQ(user.state(), "");   // missing text: no text
    ASSERT_TRUE(user.date().has_value());
    EXPECT_TRUE(user.date()->valid);
    EXPECT_EQ(user.date()->day, 27);
    // Dates have three outcomes: a complete one is present and valid, "2012-05" without its day is
    // present but not valid, and a missing attribute leaves no value.
    ASSERT_TRUE(user.accStart().has_value());
    EXPECT_FALSE(user.accStart()->valid);
    EXPECT_FALSE(user.accEnd().has_value());
    EXPECT_EQ(user.level(), 3);
    EXPECT_EQ(user.backdropId(), 0);  // a child list is not a number
    EXPECT_TRUE(user.hasAdventurePet());

    // The same node that left the backdrop at 0 above gives 8 here, because this call looks inside
    // the child list. An empty id afterwards keeps the 8.
    user.setBackdropFromObject(node);
    EXPECT_EQ(user.backdropId(), 8);
    user.setBackdropFromObject(Value{{"backdrop", Value::array({Value{{"backdrop_DbId", ""}}})}});
    EXPECT_EQ(user.backdropId(), 8);
    user.setColorSchemesFromObject(
        Value{{"colourSettings", Value::array({Value{{"dockPanel", "4"}, {"dockItemTab", ""}}})}});
    // The two colours are read separately: the panel takes 4, while the empty tab value leaves the
    // held 1.
    EXPECT_EQ(user.dockPanelColorSchemeId(), 4);
    EXPECT_EQ(user.dockItemTabColorSchemeId(), 1);
}

TEST_F(UserModelTest, AdventureStatusAndDigs) {
    struct Case {
        Value value;
        int status;
    } cases[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"7", 0}, {"abc", 0}};
    // Only 1 and 2 are kept as they are; other input ends as 0. The last three cases all give 0
    // and each still announces, so the event follows from a value being present, not from a
    // change.
    for (const auto& c : cases) {
        user.updateOnHttpResponse(Value{{"apUserStatus", Value::array({Value{{"value", c.value}}})}});
        EXPECT_EQ(user.adventureUserStatus(), c.status) << c.value.dump();
        EXPECT_THAT(take(), ElementsAre("ADVENTURE_USER_STATUS_CHANGED"));
    }
    // A status element without a value announces nothing.
    user.updateOnHttpResponse(Value{{"apUserStatus", Value::array({Value::object()})}});
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(user.hasAdventurePet());
    user.updateOnHttpResponse(Value{{"adventure", "1"}});
    EXPECT_TRUE(user.hasAdventurePet());
    EXPECT_THAT(take(), IsEmpty());

    user.setAdventureParkDigs(3);
    user.setAdventureParkDigs(3);
    user.setAdventureParkRegularDigs(1);
    user.setAdventureParkBonusDigs(2);
    // Four setter calls give two events, so a call does not always announce. Keep the count exact
    // when changing the setters.
    EXPECT_THAT(take(), ElementsAre("ADVENTURE_PARK_DIGS_CHANGED", "ADVENTURE_PARK_DIGS_CHANGED"));
    EXPECT_EQ(user.adventureParkDigs(), 3u);
    EXPECT_EQ(user.adventureParkBonusDigs(), 2u);
}

TEST_F(UserModelTest, LogoutGamesCountAsCompletedWithoutABridge) {
    // The fixture passes nullptr as the model's first argument, so there is no host to ask and the
    // answer is true.
    EXPECT_TRUE(user.hasCompletedLogoutGamesToday());
}

TEST(LoginModelTest, SetDataAndTraceTextWithoutSecrets) {
    LoginModel login;
    EXPECT_EQ(login.getLastLogin(), "not_set");
    // Unset numbers are NaN, which compares unequal even to itself, so these checks need isnan and
    // not EXPECT_EQ.
    EXPECT_TRUE(std::isnan(login.getUserId()));
    login.setData(Value{{"lastLogin", "yesterday"}, {"user_DbId", "77"}, {"age", "12abc"}, {"key", "K-SECRET"},
                        {"token", "T-SECRET"}, {"country", "NZ"}, {"zone", "x"}, {"view_DbId", "4294967297"}});
    EXPECT_EQ(login.getUserId(), 77);
    EXPECT_EQ(login.getAge(), 12);
    EXPECT_TRUE(std::isnan(login.getZone()));
    // The value is 2^32 + 1, which would become 1 if it passed through 32 bits.
    EXPECT_EQ(login.getViewId(), 4294967297.0);  // a 64-bit real, not wrapped
    EXPECT_TRUE(std::isnan(login.getError()));
    EXPECT_EQ(login.getKey(), "K-SECRET");
    EXPECT_EQ(login.getTtoken(), "T-SECRET");
    EXPECT_FALSE(login.getState().has_value());
    // Unread numbers print as NaN and absent texts as null, each at a fixed place. The key and the
    // token set above appear nowhere in the text.
    EXPECT_EQ(login.toString(),
              "(LoginModel, yesterday, NaN, 77, null, null, NaN, NaN, null, 12, NaN, 4294967297, NaN, NaN, NZ, NaN, null)");
}
