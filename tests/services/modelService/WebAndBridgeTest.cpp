// The web side of the model service: its commands, the ten steps of a
// form-post reply, replies that cannot be applied, and the old-host bridge
// (connected and not, its 200 ms poll on the virtual clock, reads, the fill
// of the models and the pushes), with a scriptable bridge.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ModelServiceRig.hpp"
#include "services/modelService/bridge/BridgeProxy.hpp"
#include "utilities/encryptionUtility/EncryptionUtility.hpp"

using namespace modeltest;
using ms::HttpServiceProxy;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* kKey = "000102030405060708090a0b0c0d0e0f";
// The dock test looks for this text at the start of the enciphered argument.
const char* kToken = "00112233445566778899aabbccddeeff";

// Starts from an empty object, so a call without attributes still gives an element and not a null
// value.
Value node(std::map<std::string, Value> attributes) {
    Value out = Value::object();
    for (auto& [k, v] : attributes) out[k] = v;
    return out;
}
// Children come as a list even when there is only one, so a single backdrop or pet is wrapped here
// too.
Value nodes(std::vector<Value> list) { return Value(list); }

// Feeds parsed replies to the response handler of a running service and looks at the models, the
// announced events, the reports and the calls made to the scripted bridge. SetUp starts the
// service with a key and token, installs the encryption utility that enciphered pushes need, and
// finally drops the events of the start, so a test begins with an empty list.
class WebReplies : public ModelRig {
protected:
    void SetUp() override {
        ModelRig::SetUp();
        // The first flag chooses a device, the second a bridge; the map holds the login values the
        // service starts with.
        start(false, true, {{"key", kKey}, {"token", kToken}});
        ms::ServiceUtilityAccessor::ENCYPTION_UTILITY = std::make_shared<utilities::encryptionUtility::EncryptionUtility>();
        take();
    }
    // Asks the service at each call instead of keeping a reference, because a test may stop the
    // service and start another one.
    ms::HttpResponseHandler& handler() { return *service->httpResponseHandler(); }
    // An init reply for user 77 with a current pet and two other pets.
    Value initReply() {
        Value user = node({{"id", "77"}, {"money", "250"}, {"name", "ann"}});
        user["backdrop"] = nodes({node({{"backdrop_DbId", "4"}})});
        user["colourSettings"] = nodes({node({{"dockPanel", "2"}, {"dockItemTab", "3"}})});
        // The current pet has its own list, apart from the other pets below. Its id 5 and backpack
        // 505 fill placeholders later, and its three state values are what the host receives.
        user["nimbet"] = nodes({node({{"id", "5"}, {"class", "50"}, {"happiness", "80"}, {"health", "70"},
                                      {"hunger", "60"}, {"backpack", "505"}})});
        user["mynimbet"] = nodes({node({{"id", "6"}, {"class", "60"}}), node({{"id", "7"}, {"class", "70"}})});
        return Value{{"user", user}, {"responseSource", "<user id=\"77\"/>"}};
    }
};

}  // namespace

TEST_F(WebReplies, CommandsReplacePlaceholdersAndAreNeverSentWithOneLeft) {
    HttpServiceProxy::setUserId(77);
    // The user id set on the proxy is enough to complete this command, so it can be sent before
    // any reply has arrived.
    EXPECT_EQ(HttpServiceProxy::substituteDummies(HttpServiceProxy::INIT), "Init(77,12)");
    // Without a current pet the pet placeholders stay, and such a command is
    // not sent: the items call is not counted as made.
    EXPECT_EQ(HttpServiceProxy::substituteDummies(HttpServiceProxy::GET_ALL_DOCK_ITEMS), "Items({pet_id},15)");
    // The pet placeholder is still in the text, so the call is refused and returns false even
    // though the user id is known.
    EXPECT_FALSE(HttpServiceProxy::makeHttpCall(HttpServiceProxy::GET_ALL_DOCK_ITEMS, true));
    // A reply with nothing but a user id counts as the init reply, yet it leaves the service
    // without a current pet.
    handler().handleReply(Value{{"user", node({{"id", "77"}})}}, "1,Init(77,12)");
    ASSERT_TRUE(handler().initReceived());
    // The wanted type 9 is remembered although the command cannot go out. The flag stays false,
    // which records that the items are still to be asked for.
    service->requestItemsByType(9);
    EXPECT_EQ(service->dockItemsCollection()->requestedType(), 9);
    EXPECT_FALSE(service->itemsCallMaid());

    handler().handleReply(initReply(), "2,Init(77,12)");
    // Every occurrence is replaced, not just the first: {pet_id} stands twice and both become 5.
    EXPECT_EQ(HttpServiceProxy::substituteDummies("GetContainerContent({pet_id},{backpack}) {pet_id}"),
              "GetContainerContent(5,505) 5");
    EXPECT_EQ(HttpServiceProxy::substituteDummies("Plain()"), "Plain()");
}

TEST_F(WebReplies, AnInitReplyRunsTheStepsInOrderAndTellsTheHost) {
    // Set before the reply is handled, since the pushes to the host happen only while the bridge
    // is connected.
    bridge->isConnected = true;
    handler().handleReply(initReply(), "3,Init(77,12)");
    EXPECT_TRUE(handler().initReceived());
    auto user = service->userModel();
    EXPECT_EQ(user->id(), 77);
    EXPECT_EQ(user->money(), 250);
    EXPECT_EQ(user->backdropId(), 4);
    EXPECT_EQ(user->dockPanelColorSchemeId(), 2);
    EXPECT_EQ(user->dockItemTabColorSchemeId(), 3);
    EXPECT_EQ(service->getCurrentPet()->id(), 5);
    EXPECT_EQ(service->petsCollection()->size(), 3);
    // The exact list also fixes the order: the user is announced before the pet.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_USER", "MODEL_CHANGE_PET"));
    // The host's user model takes the pet's three values and the money, as texts.
    auto call = std::find_if(bridge->calls.begin(), bridge->calls.end(),
                             [](const auto& c) { return c.task == ms::BridgeProxy_updateHost::USER_MODEL_TASK; });
    // The host gets other calls from the same reply, so this one is searched by its task name. The
    // assertion stops the test before an end iterator is read.
    ASSERT_NE(call, bridge->calls.end());
    ASSERT_TRUE(call->arguments);
    // The order is part of the contract with the host: happiness 80, health 70, hunger 60, then
    // the money 250.
    EXPECT_EQ(Value(*call->arguments), Value::array({"80", "70", "60", "250"}));

    // A plain-text reply changes nothing, even to an init command.
    stop();
    // A new service is needed because the handler above has already seen its init reply, and the
    // flag has to begin as false.
    start(false, true);
    handler().handleReply(Value("<user id=\"1\"/>"), "1,Init(1,12)");
    EXPECT_FALSE(handler().initReceived());
}

TEST_F(WebReplies, DigsFriendsAndDockGroupsAndWhatTheHostIsTold) {
    bridge->isConnected = true;
    // Answers that the host has not asked for all items itself.
    bridge->answers["modelTasks::checkIfAllItemsRequestedFromServer"] = false;
    Value user = node({{"id", "77"}});
    Value room = node({});
    // The room's digs are applied before the user's own. The room gives regular 1, bonus 2 and
    // total 5; the user's element then raises the total to 7, has no regular value, and its empty
    // bonus is passed over, leaving 1, 2 and 7.
    room["digsAvailable"] = nodes({node({{"regular", "1"}, {"bonus", "2"}, {"total", "5"}})});
    user["room"] = nodes({room});
    user["digsAvailable"] = nodes({node({{"total", "7"}, {"bonus", ""}})});
    // Three kinds of friend: one with a name and pet flag, one with an id alone, and one whose
    // last_seen supplies the esId of 12.
    user["friend"] = nodes({node({{"id", "9"}, {"name", "Bo"}, {"adventure", "1"}}), node({{"id", "8"}}),
                            node({{"id", "7"}, {"last_seen", "12"}})});
    handler().handleReply(Value{{"user", user}}, "4,Status()");
    EXPECT_EQ(service->userModel()->adventureParkDigs(), 7u);
    EXPECT_EQ(service->userModel()->adventureParkRegularDigs(), 1u);
    EXPECT_EQ(service->userModel()->adventureParkBonusDigs(), 2u) << "an empty value keeps the room's";
    EXPECT_THAT(take(), ElementsAre("ADVENTURE_PARK_DIGS_CHANGED", "ADVENTURE_PARK_DIGS_CHANGED"));
    auto friends = service->friendsCollection();
    ASSERT_EQ(friends->size(), 3);
    EXPECT_TRUE(friends->getItemById(9)->hasAdventurePet());
    EXPECT_EQ(friends->getItemById(7)->esId(), 12);
    // The host gets one list of three copies, in reply order.
    ASSERT_FALSE(bridge->calls.empty());
    // The friends push is the last call of this reply, which is why the end of the list is read.
    EXPECT_EQ(bridge->calls.back().task, "modelSynchTasks::updateFriends");
    const Value sentFriends = (*bridge->calls.back().arguments)[0]["friend"];
    ASSERT_EQ(sentFriends.size(), 3u);
    EXPECT_EQ(sentFriends[0]["name"], "Bo");
    EXPECT_EQ(sentFriends[2]["last_seen"], "12");

    // A group of another view changes no dock entry but still asks the host.
    bridge->calls.clear();
    Value groups = node({{"id", "77"}});
    // View 14 is not the dock's: the group of view 15 further down is the one that fills it.
    Value group14 = node({{"view", "14"}, {"action", "add"}});
    group14["item"] = nodes({node({{"id", "1"}, {"class", "700"}})});
    groups["itemgroup"] = nodes({group14});
    handler().handleReply(Value{{"user", groups}, {"responseSource", "<user/>"}}, "5,Move()");
    EXPECT_EQ(service->dockItemsCollection()->size(), 0);
    EXPECT_THAT(bridge->tasks(), ElementsAre("modelTasks::checkIfAllItemsRequestedFromServer", "napi::refreshDock"));

    // An items reply reaches the host's dock only while the host has not
    // asked for all items itself; its payload is enciphered with the token first.
    Value group15 = node({{"view", "15"}, {"action", "add"}});
    // The same group shape under view 15, with two entries whose classes 700 and 701 are looked up
    // in the catalogue.
    group15["item"] = nodes({node({{"id", "1"}, {"class", "700"}}), node({{"id", "2"}, {"class", "701"}})});
    groups["itemgroup"] = nodes({group15});
    // The catalogue gives the entries' categories: food (3) before clothing (4).
    staticData->items->items[700] = std::make_shared<FakeItem>(700, 9, "hat");
    staticData->items->items[701] = std::make_shared<FakeItem>(701, 4, "fish");
    // The same reply is handled twice by one service. The count of 2 in the second pass therefore
    // also shows that ids 1 and 2 are not added again.
    for (bool hostHasAll : {true, false}) {
        SCOPED_TRACE(hostHasAll);
        bridge->calls.clear();
        bridge->answers["modelTasks::checkIfAllItemsRequestedFromServer"] = hostHasAll;
        handler().handleReply(Value{{"user", groups}, {"responseSource", "<items/>"}}, "6,Items(5,15)");
        EXPECT_EQ(service->dockItemsCollection()->totalItemCount(), 2);
        const auto& entries = service->dockItemsCollection()->getSortedItemsArray();
        ASSERT_EQ(entries.size(), 2u);
        // The reply lists class 701 second, yet it comes first, so the order is taken from the
        // catalogue and not from the reply. The cast is unchecked and relies on the entries being
        // dock items.
        EXPECT_EQ(std::static_pointer_cast<ms::DockItemModel>(entries[0])->name(), "fish");
        const auto tasks = bridge->tasks();
        // When the host has everything, only the question to it is recorded; otherwise the push of
        // the items follows as a second call.
        EXPECT_EQ(tasks.size(), hostHasAll ? 1u : 2u);
        if (!hostHasAll) {
            const auto& args = *bridge->calls.back().arguments;
            EXPECT_EQ(args[0], "hostDock.dockModel::onRetrieveAllItemsComplete");
            // The enciphered text begins with the token itself. The token is also made of hex
            // digits, so the next check can cover the whole argument.
            EXPECT_EQ(args[1].get<std::string>().rfind(kToken, 0), 0u);
            EXPECT_EQ(args[1].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos) << "hex only";
        }
    }
    EXPECT_THAT(errors->take(), IsEmpty());
}

TEST_F(WebReplies, AReplyThatCannotBeAppliedWholeChangesNothingAndIsReportedOnce) {
    // Gives the state that must survive each case: money 250, three pets and an empty dock.
    handler().handleReply(initReply(), "1,Init(77,12)");
    take();
    errors->take();
    // Each built reply also carries a valid money of 999. If the handler applied parts before
    // checking the rest, the money would leave 250 and the case would fail.
    auto with = [](const char* name, Value value) {
        Value user = node({{"id", "77"}, {"money", "999"}});
        user[name] = std::move(value);
        return Value{{"user", user}};
    };
    // A single bad element refuses the whole reply: in the friend case the first friend is
    // complete and only the second lacks its id.
    struct Case {
        const char* what;
        Value reply;
    } cases[] = {
        {"user without id", Value{{"user", node({{"money", "999"}})}}},
        {"user that is a list", Value{{"user", nodes({node({{"id", "77"}})})}}},
        {"pet without id", with("nimbet", nodes({node({{"happiness", "1"}})}))},
        {"other pets that are text", with("mynimbet", "x")},
        {"friend without id", with("friend", nodes({node({{"id", "3"}}), node({{"name", "x"}})}))},
        {"item without id", with("itemgroup", [] {
             // Built in a lambda called on the spot, because the group needs an assignment after
             // its construction and the table only takes expressions.
             Value g = node({{"view", "15"}, {"action", "add"}});
             g["item"] = nodes({node({{"class", "700"}})});
             return nodes({g});
         }())},
        {"digs that are no elements", with("digsAvailable", nodes({"7"}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handler().handleReply(c.reply, "7,Status()");
        EXPECT_EQ(service->userModel()->money(), 250);
        EXPECT_EQ(service->petsCollection()->size(), 3);
        EXPECT_EQ(service->dockItemsCollection()->size(), 0);
        EXPECT_THAT(take(), IsEmpty());
        // Taking the reports empties them, so every case counts its own. The size is asserted
        // before the first report is read.
        auto reports = errors->take();
        ASSERT_EQ(reports.size(), 1u);
        // Only the beginning is compared. It names the command in full, and the reason that
        // follows is free to change.
        EXPECT_EQ(reports[0].rfind("SEV_4_ERROR|ModelService: a reply to 7,Status() was not applied: ", 0), 0u)
            << reports[0];
    }
    // A root other than the user is someone else's reply: nothing, no report.
    handler().handleReply(Value{{"ok", node({{"command", "RPC"}})}}, "8,RPC()");
    EXPECT_THAT(errors->take(), IsEmpty());
}

namespace {

// Tests the host side of the service. Here each test calls start() itself, since they differ in
// device, bridge and login values. Answers have to be scripted before an event is raised on a
// connected bridge, because the fill reads them at once.
class Bridge : public ModelRig {
protected:
    void fillAnswers() {
        bridge->answers["modelTasks::getUserData"] = Value{{"id", "77"}, {"name", "ann"}, {"money", "10"}};
        bridge->answers["modelTasks::getAllPets"] = Value::array({Value{{"id", "5"}, {"class", "50"}}});
        bridge->answers["modelTasks::getAllItems"] = Value::array({Value{{"id", "1"}, {"class", "700"}}});
        bridge->answers["modelTasks::checkIfAllItemsRequestedFromServer"] = false;
        bridge->answers["modelTasks::getFriends"] = Value::array({Value{{"id", "3"}, {"name", "Cy"}}});
        // The action id is a number here while the other ids are texts; both forms are read.
        bridge->answers["modelTasks::getActions"] = Value::array({Value{{"id", 4}, {"name", "jump"}}});
        // The "x" cannot be read as a number and is dropped, so the models end up with the
        // sequence 3, 5.
        bridge->answers["modelTasks::getActionsSequencies"] = Value::array({Value::array({"3", "x", 5})});
    }
    // Empties the whole report list, including reports it does not return. A later take() on the
    // errors sees only what came after this call.
    std::vector<std::string> notConnectedReports() {
        std::vector<std::string> out;
        for (const auto& r : errors->take())
            if (r == std::string("SEV_3_ERROR|") + ms::BridgeProxy::NOT_CONNECTED) out.push_back(r);
        return out;
    }
};

}  // namespace

TEST_F(Bridge, AConnectedEventFillsTheModelsAtOnce) {
    start(false, true);
    fillAnswers();
    // Connected before the event is raised, so the service's own test succeeds and no poll is
    // started.
    bridge->isConnected = true;
    bridge->raise(services::hostBridgeService::IHostBridgeService::CONNECTED);
    EXPECT_EQ(service->bridgePollsRunning(), 0u);
    EXPECT_EQ(service->userModel()->id(), 77);
    EXPECT_EQ(service->petsCollection()->size(), 1);
    EXPECT_EQ(service->dockItemsCollection()->totalItemCount(), 1);
    EXPECT_EQ(service->friendsCollection()->size(), 1);
    EXPECT_EQ(service->actionsCollection()->size(), 1);
    EXPECT_THAT(service->actionsCollection()->getActionSequences(), ElementsAre(ElementsAre(3, 5)));
    EXPECT_THAT(errors->take(), IsEmpty());

    // When the host already asked the server for all items, the dock stays empty.
    bridge->answers["modelTasks::checkIfAllItemsRequestedFromServer"] = true;
    // The first fill left one entry, so this second fill also has to clear the dock, not merely
    // skip it.
    service->populateModels_viaBridge();
    EXPECT_EQ(service->dockItemsCollection()->size(), 0);
}

TEST_F(Bridge, AnUnconnectedEventPollsEvery200MsUntilTheBridgeConnects) {
    start(false, true);
    fillAnswers();
    bridge->raise(services::hostBridgeService::IHostBridgeService::RECONNECTED);
    EXPECT_EQ(service->bridgePollsRunning(), 1u);
    // The event itself tests the bridge once and reports the failure; the poll then adds one
    // report for each tick.
    EXPECT_EQ(notConnectedReports().size(), 1u);
    // One millisecond short of the first tick, so nothing may be reported yet. The next
    // millisecond completes the 200.
    loop.advance(199);
    EXPECT_TRUE(notConnectedReports().empty());
    loop.advance(1);
    EXPECT_EQ(notConnectedReports().size(), 1u) << "each tick reports its failing test";
    // Passes the ticks at 400 and 600 ms, hence two reports.
    loop.advance(400);
    EXPECT_EQ(notConnectedReports().size(), 2u);
    EXPECT_EQ(service->userModel()->id(), -1);
    bridge->isConnected = true;
    loop.advance(200);
    EXPECT_EQ(service->userModel()->id(), 77) << "filled at the first tick after the bridge connected";
    loop.drain();
    EXPECT_EQ(service->bridgePollsRunning(), 0u);
    bridge->calls.clear();
    // Time for five more ticks; a poll still running would leave calls behind.
    loop.advance(1000);
    EXPECT_THAT(bridge->calls, IsEmpty()) << "the poll stopped";

    // A bridge that never connects: the poll ends after its limit.
    bridge->isConnected = false;
    // The event says connected while the bridge does not. The service goes by the bridge's state,
    // so it polls again.
    bridge->raise(services::hostBridgeService::IHostBridgeService::CONNECTED);
    EXPECT_EQ(service->bridgePollsRunning(), 1u);
    loop.advance(ms::ModelService::BRIDGE_POLL_LIMIT_MS);
    loop.drain();
    EXPECT_EQ(service->bridgePollsRunning(), 0u);
    // Drops the reports made while polling, so the check below sees only what comes after the
    // limit.
    errors->take();
    loop.advance(1000);
    EXPECT_TRUE(notConnectedReports().empty());
}

TEST_F(Bridge, WithoutABridgeTheWebModelsWorkAndNotConnectedIsReportedOnce) {
    start(false, false);
    EXPECT_NE(service->getUserModel(), nullptr);
    EXPECT_NE(service->getPetsCollection(), nullptr);
    EXPECT_NE(service->getDockItemsCollection(), nullptr);
    EXPECT_NE(service->getFriendsCollection(), nullptr);
    EXPECT_NE(service->getActionsCollection(), nullptr);
    EXPECT_NE(service->getRoomsCollection(), nullptr);
    EXPECT_NE(service->getHostDockModel(), nullptr);
    EXPECT_EQ(service->getUserModel()->id(), -1);
    // Seven models were fetched above, yet the missing connection is reported a single time.
    EXPECT_EQ(notConnectedReports().size(), 1u);
    EXPECT_THAT(errors->take(), IsEmpty());

    // On a device nothing asks the host, and the web-only models are absent.
    stop();
    start(true, true);
    // Marks the bridge as connected to show that the device setting wins: the test of the
    // connection below still fails.
    bridge->isConnected = true;
    EXPECT_FALSE(service->bridge().checkIfBridgeConnected());
    EXPECT_EQ(service->getFriendsCollection(), nullptr);
    EXPECT_EQ(service->getActionsCollection(), nullptr);
    EXPECT_EQ(service->getRoomsCollection(), nullptr);
    EXPECT_EQ(service->getHostDockModel(), nullptr);
    // Called for their effect only: neither read may reach the bridge.
    service->getUserModel();
    service->getCurrentPet();
    EXPECT_THAT(bridge->calls, IsEmpty());
    EXPECT_THAT(errors->take(), IsEmpty());
}

TEST_F(Bridge, PushesAndReadsOfTheHost) {
    start(false, true, {{"key", kKey}, {"token", kToken}});
    // No event is raised, so no fill runs and the push below is the very first recorded call.
    bridge->isConnected = true;
    // Unenciphered, the text goes as it is.
    service->pusher().updateHostDock_onGetAllItems_viaXML("<items/>", false);
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_EQ(Value(*bridge->calls[0].arguments),
              Value::array({"hostDock.dockModel::onRetrieveAllItemsComplete", "<items/>"}));
    // Enciphering needs the encryption utility: the push fails without it.
    EXPECT_THROW(service->pusher().updateHostDock_onAddRemoveItems_viaXML("<items/>"), std::runtime_error);
    // Reads of the wrong kind yield nothing.
    bridge->answers["modelTasks::getPets"] = "not a list";
    EXPECT_FALSE(service->bridge().getPets(0, 5));
    // Nothing is scripted for this read, and a missing answer gives -1, which cannot be taken for
    // an empty list.
    EXPECT_EQ(service->bridge().getFriendsSize(), -1);
    bridge->answers["modelTasks::getFriendsSize"] = 4;
    EXPECT_EQ(service->bridge().getFriendsSize(), 4);
    // While not connected the pushes do nothing.
    bridge->isConnected = false;
    bridge->calls.clear();
    service->pusher().updateHostDock_onGetAllItems_viaXML("<items/>", false);
    service->pusher().updateHost_friendsList(nullptr);
    EXPECT_THAT(bridge->calls, IsEmpty());
}
