// The device reply handler: each reply target with canned gateway replies,
// replies that cannot be applied as a whole, and the offline user and pet
// read from a real local database while the network is down.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ModelServiceRig.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/localStorageService/LocalStorageService.hpp"
#include "services/localStorageService/ServiceUtilityAccessor.hpp"
#include "services/modelService/handlers/LocalRows.hpp"

using namespace modeltest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The fixture runs the service as a device build, with canned replies in place of a server. A
// reply goes in either through the transport, which also tests the subscription, or straight into
// the handler, which tests only how it is applied.
class DeviceReplies : public ModelRig {
protected:
    void SetUp() override {
        ModelRig::SetUp();
        start(true);
        // Announcements sent while the service starts are thrown away, so each test's first take()
        // holds only what its own replies caused.
        take();
    }
    ms::AMFResponseHandler& handler() { return *service->amfResponseHandler(); }
    // No current pet and a pet wearing nothing both give an empty list. Tests that need to tell
    // them apart check the pet first.
    std::vector<int> clothing() {
        auto pet = service->petsCollection()->currentPetModel();
        return pet ? pet->clothing()->getClothingIds() : std::vector<int>{};
    }
};

}  // namespace

TEST_F(DeviceReplies, FirstLoadReplyFillsUserConfigurationAndTheCurrentPetWearingItsClothing) {
    // The result mixes kinds of record. The pet and the configuration are recognised by their
    // type, and the nested list is the clothing of the pet in the same reply. Both clothing items
    // name container type 3 and container 503.
    transport->deliverAmf("AccountService.load",
                          reply({{"user", user(42, 250)},
                                 {"result", list({pet(3, 30, true), wire("WConfig", {{"idleTime", 99}}),
                                                  list({wireItem(71, 900, 9, 3, 503), wireItem(72, 901, 12, 3, 503)})})}}));
    EXPECT_EQ(service->userModel()->id(), 42);
    EXPECT_EQ(service->userModel()->money(), 250);
    ASSERT_NE(service->getWConfig(), nullptr);
    EXPECT_EQ(service->getWConfig()->idleTime(), 99);
    ASSERT_NE(service->getCurrentPet(), nullptr);
    EXPECT_EQ(service->getCurrentPet()->id(), 3);
    EXPECT_THAT(clothing(), ElementsAre(71, 72));
    EXPECT_EQ(service->dockItemsCollection()->size(), 0) << "the first element is no item: the dock is not touched";
    // Store points and money changed: two user updates.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_USER", "MODEL_UPDATE_USER", "CONFIG_READY", "MODEL_CHANGE_PET"));
    EXPECT_THAT(errors->take(), IsEmpty());
}

TEST_F(DeviceReplies, EachTargetReadsItsOwnParts) {
    // Two configuration records: both stored in turn, announced twice.
    handler().handleReply("AccountService.load",
                          reply({{"result", list({wire("WConfig", {{"idleTime", 1}}), wire("WConfig", {{"idleTime", 2}})})}}));
    EXPECT_THAT(take(), ElementsAre("CONFIG_READY", "CONFIG_READY"));
    EXPECT_EQ(service->getWConfig()->idleTime(), 2);
    // A load reply without a pet but with clothing changes no pet; a user
    // record with id 0 leaves the user alone.
    handler().handleReply("AccountService.load", reply({{"user", user(0, 999)}, {"result", list({list({wireItem(1, 2, 9, 3, 0)})})}}));
    EXPECT_EQ(service->getCurrentPet(), nullptr);
    // The value -1 is the money before any user record was applied, so the 999 in the reply was
    // ignored. This is not a failure either: the error check at the end of the test stays empty,
    // whereas a user record with no id at all is rejected and reported.
    EXPECT_EQ(service->userModel()->money(), -1);
    EXPECT_THAT(take(), IsEmpty());

    // The active pet, with only the pet: no clothing.
    handler().handleReply("PetService.setActivePet", reply({{"result", list({pet(5, 50, true)})}}));
    EXPECT_EQ(service->getCurrentPet()->id(), 5);
    EXPECT_THAT(clothing(), IsEmpty());
    // The user's pets: added, the current pet stays.
    handler().handleReply("PetService.getPets", reply({{"result", list({pet(5, 50, true, 10), pet(6, 60, false)})}}));
    // The list offers pet 5 again with happiness 10. It is already held, so its 80 stays and only
    // pet 6 is new. Changing a held pet takes an event or a load, as the next step shows with 33.
    EXPECT_EQ(service->getCurrentPet()->id(), 5);
    EXPECT_EQ(service->getCurrentPet()->happiness(), 80) << "held pets are not changed by a list";
    EXPECT_EQ(service->petsCollection()->size(), 2);
    EXPECT_THAT(take(), ElementsAre("MODEL_CHANGE_PET"));

    // An item list and events in one reply: the dock is filled, then the
    // events move a dock item into the pet's backpack (worn) and update the pet.
    handler().handleReply(
        "ItemService.getItems",
        reply({{"result", list({wireItem(11, 700, 4), wireItem(12, 701, 2)})},
               {"events", list({wire("WBasicItemUpdateEvent", {{"action", "BasicItem.update"},
                                                               {"item", wireItem(12, 701, 2, 3, 505)}}),
                                wire("WPetUpdateEvent", {{"action", "Pet.update"}, {"pet", pet(5, 50, true, 33)}})})}}));
    EXPECT_EQ(service->dockItemsCollection()->totalItemCount(), 1);
    EXPECT_THAT(clothing(), ElementsAre(12));
    EXPECT_EQ(service->getCurrentPet()->happiness(), 33);
    // The pet update is announced before anything about the dock, although its event stands last
    // in the reply. Two entry changes and ITEM_ADDED come from the list, then one change and
    // ITEM_REMOVED from the move, and the clothing change closes the sequence.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_PET", "DOCK_ITEM_CHANGED", "DOCK_ITEM_CHANGED", "ITEM_ADDED",
                                    "DOCK_ITEM_CHANGED", "ITEM_REMOVED", "MODEL_CHANGE_CLOTHING"));
    EXPECT_THAT(errors->take(), IsEmpty());
}

TEST_F(DeviceReplies, TheHandlerHearsEveryReplyExactlyOnceOnADeviceOnly) {
    transport->deliverAmf("AccountService.load", reply({{"result", list({wire("WConfig", {})})}}));
    // A single CONFIG_READY for a single record also shows that the handler is not subscribed
    // twice.
    EXPECT_THAT(take(), ElementsAre("CONFIG_READY"));
    stop();
    // The same rig is started again as a web build, so the only difference between the two
    // deliveries is the mode.
    start(false);
    take();
    transport->deliverAmf("AccountService.load", reply({{"result", list({wire("WConfig", {})})}}));
    EXPECT_THAT(take(), IsEmpty()) << "the web build reads form-post replies only";
}

TEST_F(DeviceReplies, AReplyThatCannotBeAppliedWholeChangesNothingAndIsReportedOnce) {
    // This sets the state that must survive every case below: money 250, one pet with id 3 and an
    // empty dock. The announcements and errors it causes are dropped before the cases start.
    handler().handleReply("AccountService.load", reply({{"user", user(42, 250)}, {"result", list({pet(3, 30, true)})}}));
    take();
    errors->take();
    // The record has an ordinary id member but a type name the handler does not know, so it can
    // only be turned down for its kind.
    auto mystery = R::makeObject("WMystery");
    mystery->members = {{"id", 1}};
    const R::Value unknown(std::static_pointer_cast<R::Node>(mystery));
    // Most cases pair the bad part with a good one, such as money 900, pet 9 or a dock item. A
    // handler that applied parts as it read them would leave the good part behind, so the whole
    // reply has to be checked before anything is changed.
    struct Case {
        const char* what;
        std::string target;
        R::Value reply;
    } cases[] = {
        {"user of an unknown kind", "AccountService.load", reply({{"user", unknown}, {"result", list({pet(9, 1, true)})}})},
        {"user that is no user record", "AccountService.load", reply({{"user", pet(9, 1, true)}})},
        {"user without an id", "AccountService.load", reply({{"user", wire("WUser", {{"money", 5}})}})},
        {"load result that is no list", "AccountService.load", reply({{"user", user(42, 900)}, {"result", "x"}})},
        {"unknown record in the result", "AccountService.load",
         reply({{"user", user(42, 900)}, {"result", list({pet(9, 1, true), unknown})}})},
        {"pet without an id", "AccountService.load", reply({{"result", list({wire("WPet", {{"active", true}})})}})},
        {"clothing list mixing records", "AccountService.load",
         reply({{"result", list({pet(9, 1, true), list({wireItem(1, 2, 9, 3, 509), pet(8, 1, false)})})}})},
        {"active pet reply without a pet", "PetService.setActivePet", reply({{"result", list({wireItem(1, 2, 3)})}})},
        {"pets list holding an item", "PetService.getPets", reply({{"result", list({pet(9, 1, false), wireItem(1, 2, 3)})}})},
        {"events that are no list", "X", reply({{"events", 5}})},
        {"an unknown event record", "X", reply({{"result", list({wireItem(1, 2, 3)})}, {"events", list({unknown})}})},
    };
    // The service is not restarted between cases, so the checks also prove that nothing piled up
    // from the earlier ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handler().handleReply(c.target, c.reply);
        EXPECT_EQ(service->userModel()->money(), 250);
        EXPECT_EQ(service->getCurrentPet()->id(), 3);
        EXPECT_EQ(service->petsCollection()->size(), 1);
        EXPECT_EQ(service->dockItemsCollection()->size(), 0);
        EXPECT_THAT(take(), IsEmpty());
        auto reports = errors->take();
        ASSERT_EQ(reports.size(), 1u);
        // Searching from position 0 and expecting 0 is a test for a prefix. The severity, the
        // service and the reply target are fixed, while the reason after them is left open.
        EXPECT_EQ(reports[0].rfind("SEV_4_ERROR|ModelService: a reply to " + c.target + " was not applied: ", 0), 0u)
            << reports[0];
    }
}

namespace {

// This fixture puts a real database in a temporary folder under the model service. The storage
// service starts once and stays up while a test stops and restarts the model service, which is how
// rows written online can be read back offline.
class OfflineModel : public ModelRig {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/dorvel-offline-XXXXXX";
        folder = mkdtemp(pattern);
        // The folder is set before any service starts, so the database is created inside the
        // temporary directory.
        rt::fs::setStorageFolder(folder / "store");
        ModelRig::SetUp();
        core.device = true;
        storage = std::make_shared<services::localStorageService::LocalStorageService>();
        svctest::startModule(core, storage, "LocalStorageService", 140);
        // Opening the database finishes on the loop. Settling here means the tests begin with
        // storage that is ready.
        ASSERT_TRUE(loop.settle());
    }
    void TearDown() override {
        // Pending database work is finished first, then the model service stops, because it uses
        // the storage. The storage is released before its folder is deleted, and the error code
        // version of remove_all keeps a failed deletion from throwing out of the teardown.
        loop.settle();
        stop();
        core.services.erase("LocalStorageService");
        storage.reset();
        services::localStorageService::ServiceUtilityAccessor::clear();
        ModelRig::TearDown();
        rt::fs::setStorageFolder({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void startDevice() {
        start(true);
        // An offline start reads its rows asynchronously, so the loop has to settle before a test
        // can look at the user or the pet.
        ASSERT_TRUE(loop.settle());
    }
    std::vector<rt::sql::Row> rows(const std::string& table) {
        std::vector<rt::sql::Row> out;
        // The callback writes into the local list by reference and runs only when the loop does,
        // so the settle below must come before the return. A result without data leaves the list
        // empty.
        storage->executeSQLStatement("SELECT * FROM " + table + " ORDER BY userId", std::nullopt,
                                     [&](auto r) { if (r->data()) out = *r->data(); });
        EXPECT_TRUE(loop.settle());
        return out;
    }
    std::filesystem::path folder;
    std::shared_ptr<services::localStorageService::LocalStorageService> storage;
};

}  // namespace

TEST_F(OfflineModel, ALoadOnlineWritesBothRowsOnceAndAnOfflineStartReadsThemBack) {
    startDevice();
    // Online: two quick loads for a user without rows, before any database
    // answer came back, still give one row each.
    for (int money : {250, 260})
        transport->deliverAmf("AccountService.load",
                              reply({{"user", user(42, money, 4)}, {"result", list({pet(3, 30, true, 77)})}}));
    transport->deliverAmf("PetService.setActivePet", reply({{"result", list({pet(3, 30, true, 66)})}}));
    ASSERT_TRUE(loop.settle());
    auto pets = rows("PetInfo");
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(pets[0].at("userId")), 42);
    EXPECT_EQ(std::get<std::int64_t>(pets[0].at("petId")), 3);
    // The load stored happiness 77 and the later active pet reply 66. One row with 66 shows that
    // the reply updated the row instead of adding one.
    EXPECT_EQ(std::get<std::int64_t>(pets[0].at("happiness")), 66);
    auto users = rows("UserInfo");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(std::get<std::string>(users[0].at("username")), "ann");
    EXPECT_EQ(std::get<std::int64_t>(users[0].at("tier")), 2) << "tier 4 is kept as 2";

    // A later start with the network down: the service reads the session's
    // rows at once (the login came before it), and again at a login.
    take();
    stop();
    // The network is switched off while the service is stopped, so the new one finds itself
    // offline from its very start.
    facts->network = false;
    startDevice();
    ASSERT_NE(service->getCurrentPet(), nullptr);
    EXPECT_EQ(service->getCurrentPet()->id(), 3);
    EXPECT_EQ(service->getCurrentPet()->happiness(), 66);
    EXPECT_EQ(service->getCurrentPet()->name(), "Pip3");
    EXPECT_EQ(service->userModel()->id(), 42);
    EXPECT_EQ(service->userModel()->name(), "ann");
    // The stored user gives back the id and the name, but the money keeps its initial -1.
    EXPECT_EQ(service->userModel()->money(), -1);
    EXPECT_THAT(take(), ElementsAre("MODEL_CHANGE_PET", "MODEL_UPDATE_USER"));
    transport->loginSucceeded();
    ASSERT_TRUE(loop.settle());
    // The second read finds pet 3 already current, so it is announced as an update and not as a
    // change of pet. The user is the same as before and is not announced again.
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_PET"));
}

TEST_F(OfflineModel, NoRowsOrNoUsableUserIdChangeNothing) {
    // The first case has a usable id but an empty database. The next two ids are not decimal
    // numbers and cannot be used for a lookup. In the last the network is up, so the local rows
    // are not the source.
    struct Case {
        const char* user;
        bool network;
    } cases[] = {{"42", false}, {"42 OR 1=1", false}, {"", false}, {"42", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        transport->user = c.user;
        facts->network = c.network;
        startDevice();
        // The service tries the rows at its start and again at a login. Sending a login here
        // covers both moments in each case.
        transport->loginSucceeded();
        ASSERT_TRUE(loop.settle());
        EXPECT_EQ(service->getCurrentPet(), nullptr);
        EXPECT_EQ(service->userModel()->id(), -1);
        stop();
    }
    // A leading minus sign is accepted, but the whole text has to be a number with at least one
    // digit. Trailing letters and a lone minus give no id.
    EXPECT_EQ(ms::decimalUserId("-7"), -7);
    EXPECT_FALSE(ms::decimalUserId("7x"));
    EXPECT_FALSE(ms::decimalUserId("-"));
}

TEST_F(DeviceReplies, LogoutEmptiesThePetsIntoTheirPoolAndTheDock) {
    handler().handleReply("AccountService.load", reply({{"result", list({pet(3, 30, true)})}}));
    handler().handleReply("PetService.getPets", reply({{"result", list({pet(4, 40, false)})}}));
    handler().handleReply("ItemService.getItems", reply({{"result", list({wireItem(11, 700, 4)})}}));
    // Keeping this pointer lets the test recognise the same object when it comes back from the
    // pool.
    auto held = service->petsCollection()->getItemById(4);
    service->clearCollectionOnUserLogout();
    EXPECT_EQ(service->getCurrentPet(), nullptr);
    EXPECT_TRUE(service->petsCollection()->isEmpty());
    EXPECT_EQ(service->dockItemsCollection()->size(), 0);
    // The next pet comes from the pool, starting fresh.
    handler().handleReply("PetService.getPets", reply({{"result", list({pet(9, 90, false)})}}));
    // Pets 3 and 4 go into the pool in that order and the newest comes out first, so pet 9 is
    // given the object that was pet 4. Its class id of 90 shows that it was filled again from the
    // new record.
    EXPECT_EQ(service->petsCollection()->getItemById(9), held);
    EXPECT_EQ(held->classId(), 90);
}
