// The pets: lenient fills from web nodes, host objects and pet records,
// moods and the shared excited flag, worn clothing, the pets collection
// and its announcements through the service, pooled records, and the
// active pet's row in a real local database file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ItemRecords.hpp"
#include "ModelServiceRig.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/localStorageService/LocalStorageService.hpp"
#include "services/localStorageService/ServiceUtilityAccessor.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/PetModel.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/PetModelEvent.hpp"

namespace fs = std::filesystem;
namespace ms = services::modelService;
using modeltest::holding;
using modeltest::itemEvent;

// An owned item, worn unless placed elsewhere.
static std::shared_ptr<ms::amf::WBasicItem> item(int id, int classId, int type, int containerType = 3, int container = 0) {
    return modeltest::item(id, classId, type, containerType, container);
}
using ms::PetModel;
using ms::PetsCollection;
using ms::events::PetModelEvent;
using rt::json::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Builds a pet record through setField, by field name. The backpack is 500 plus the id, so pet 1
// wears what lies in container 501 and pet 4 what lies in 504; the tests below write those
// container numbers out. Illness and gender are not set and stay at the record's own defaults.
std::shared_ptr<ms::amf::WPet> wpet(int id, int classId, int happiness, int health, int hunger, bool active = true) {
    auto r = std::make_shared<ms::amf::WPet>();
    r->setField("id", id);
    r->setField("classId", classId);
    r->setField("happiness", happiness);
    r->setField("health", health);
    r->setField("hunger", hunger);
    r->setField("active", active);
    r->setField("backpack", 500 + id);
    r->setField("skeletonId", 7);
    r->setField("name", "Pip" + std::to_string(id));
    return r;
}




using modeltest::FakeTransport;

// Starts the model service and records the pet events that arrive at it. The listeners sit on the
// service and not on the collection, so a test that sees an event has also seen it passed on from
// the collection to the service.
class PetsTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        transport->setBaseProperties(&core, "TransportHTTPService", 106, [](const std::string&) {});
        core.services["TransportHTTPService"] = transport;
        service = std::make_shared<ms::ModelService>();
        ASSERT_TRUE(svctest::startModule(core, service, "ModelService", 123));
        pets = service->petsCollection();
        for (const char* id : {PetModelEvent::MODEL_CHANGE_PET, PetModelEvent::MODEL_UPDATE_PET,
                               PetModelEvent::MODEL_CHANGE_CLOTHING})
            service->addEventListener(id, rt::Callback::fromFunction([this](rt::Event& e) {
                auto& event = dynamic_cast<PetModelEvent&>(e);
                EXPECT_EQ(e.type().rfind("ModelService_", 0), 0u) << e.type();
                // The event's target and its pet are reached through different base classes, whose
                // addresses within one object can differ. Casting the pet to rt::Object first
                // makes this a comparison of the same object.
                EXPECT_EQ(event.vessaTarget(), dynamic_cast<rt::Object*>(event.petModel().get()));
                sent.push_back(event.eventIdentifier());
                sentPets.push_back(event.petModel());
            }));
    }
    void TearDown() override {
        core.services.erase("ModelService");
        service.reset();
        ms::ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }
    // Returns the identifiers recorded since the last call and empties the record, so each check
    // covers just the steps before it. A test that skips a call finds the older events in its next
    // one.
    std::vector<std::string> take() {
        sentPets.clear();
        return std::exchange(sent, {});
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ms::ModelService> service;
    std::shared_ptr<PetsCollection> pets;
    std::vector<std::string> sent;
    std::vector<std::shared_ptr<ms::interfaces::IPetModel>> sentPets;
};

}  // namespace

TEST(PetModel, InitialValuesAndLenientHostFill) {
    PetModel pet;
    EXPECT_EQ(pet.id(), -1);
    EXPECT_EQ(pet.staticId(), -1);
    EXPECT_EQ(pet.label(), "empty");
    EXPECT_EQ(pet.mood(), "neutral");
    EXPECT_EQ(pet.backpack(), -1);
    EXPECT_FALSE(pet.active());

    // The values are awkward on purpose. Numbers are read from their leading digits: "12abc" gives
    // 12, "40x" gives 40, "4.9" gives 4, and "junk", which has none, gives 0.
    pet.setDataFromObject(Value{{"id", "12abc"},        {"class", "33"},         {"backpack", "900"},
                                {"name", "Fluff"},      {"gender", "1"},         {"happiness", "80"},
                                {"health", 90},         {"hunger", "40x"},       {"illness", "0"},
                                {"adoptionDate", "2010-03-04 05:06:07"},         {"room_DbId", "8"},
                                {"location_X", "-3"},   {"location_Y", "4.9"},   {"rotation", "2"},
                                {"size", "junk"}});
    EXPECT_EQ(pet.id(), 12);
    EXPECT_EQ(pet.staticId(), 33);  // no staticId: the class
    EXPECT_EQ(pet.backpack(), 900);
    EXPECT_EQ(pet.name(), "Fluff");
    EXPECT_EQ(pet.label(), "Fluff");
    EXPECT_EQ(pet.hunger(), 40);
    EXPECT_EQ(pet.y(), 4);
    EXPECT_EQ(pet.x(), -3);
    EXPECT_EQ(pet.size(), 0);
    // The date is read as UTC: midnight of that day is 1267660800, and 5 h 6 min 7 s add 18367
    // seconds.
    EXPECT_EQ(pet.adoptionDate(), 1267679167);
    EXPECT_EQ(pet.actionDate(), 0);  // missing: time zero
    // Illness is 0, health 90 and hunger 40, so no earlier rule applies, and happiness 80 lies
    // above the limit of 75.
    EXPECT_EQ(pet.mood(), "happy");
    EXPECT_EQ(pet.classId(), -1);    // not read from a host object
    // The fill also hands the id and backpack on to the clothing, which needs the backpack number
    // to tell which item updates concern this pet.
    EXPECT_EQ(pet.clothing()->petId(), 12);
    EXPECT_EQ(pet.clothing()->backpackId(), 900);

    PetModel other;
    // With both present, staticId wins over class.
    other.setDataFromObject(Value{{"staticId", "5"}, {"class", "33"}});
    EXPECT_EQ(other.staticId(), 5);
    // A fill replaces what was there: with both keys missing the static id becomes 0, neither the
    // earlier 5 nor the initial -1.
    other.setDataFromObject(Value::object());
    EXPECT_EQ(other.staticId(), 0);
    EXPECT_EQ(other.name(), "");
    // A null pointer stands for a missing value and gives time zero. A date without a time, below,
    // means midnight UTC.
    EXPECT_EQ(ms::readPetDate(nullptr), 0);
    Value day = "2010-03-04";
    EXPECT_EQ(ms::readPetDate(&day), 1267660800);
}

TEST(PetModel, RecordFillUpdateAndCopy) {
    PetModel pet;
    pet.setDataFromObject(*wpet(4, 21, 50, 60, 70));
    // A record has a class id and no separate static id here, so classId fills both.
    EXPECT_EQ(pet.staticId(), 21);
    EXPECT_EQ(pet.classId(), 21);
    EXPECT_EQ(pet.skeletonId(), 7);
    EXPECT_EQ(pet.gender(), -1);  // not read from a record
    EXPECT_TRUE(pet.active());

    // Another id changes nothing.
    pet.updateOnHttpResponse(*wpet(5, 99, 1, 1, 1));
    // This pet has id 4. The record for 5 and the node for 6 are both turned away before any field
    // is read into it.
    pet.updateOnHttpResponse(Value{{"id", "6"}, {"health", "1"}});
    EXPECT_EQ(pet.health(), 60);
    EXPECT_EQ(pet.classId(), 21);
    // The id matches, so the update is taken as a full set of values and not merged: happiness is
    // missing and drops from 50 to 0. Illness 2 decides the mood before health 60 is looked at.
    pet.updateOnHttpResponse(Value{{"id", "4"}, {"illness", "2"}, {"health", "60"}});
    EXPECT_EQ(pet.mood(), "sick");
    EXPECT_EQ(pet.happiness(), 0);  // missing number: 0

    auto copy = pet.wPet();
    EXPECT_EQ(copy->id(), 4);
    EXPECT_EQ(copy->classId(), 21);
    EXPECT_EQ(copy->backpack(), 504);
    EXPECT_EQ(copy->health(), 60);
    EXPECT_TRUE(copy->active());
    EXPECT_EQ(copy->name(), "");  // not copied
    EXPECT_EQ(copy->skeletonId(), 0);
}

// The rows sit on both sides of each limit. Illness above 0 is sick; health below 50 is unhealthy;
// hunger below 30 or happiness below 20 is sad; happiness above 75 is happy; the rest is neutral.
// In the last row illness -1 does not count as sick, so health -1 decides.
TEST(PetMood, RulesFirstMatchWins) {
    struct Case {
        int illness, health, hunger, happiness;
        const char* mood;
    } cases[] = {
        {1, 100, 100, 90, "sick"},   {0, 49, 100, 90, "unhealthy"}, {0, 50, 29, 90, "sad"},
        {0, 50, 30, 19, "sad"},      {0, 50, 30, 20, "neutral"},    {0, 50, 30, 75, "neutral"},
        {0, 50, 30, 76, "happy"},    {-1, -1, -1, -1, "unhealthy"},
    };
    for (const auto& c : cases) {
        ms::PetMood mood;
        mood.setMood(c.illness, c.health, c.hunger, c.happiness);
        EXPECT_EQ(mood.mood(), c.mood) << c.illness << " " << c.health << " " << c.hunger << " " << c.happiness;
    }
}

// The loop's clock is moved by hand, so the two seconds pass without real waiting. Pet b is never
// written to, and shows the flag all the same because the pets share it.
TEST_F(PetsTest, ExcitedFlagIsSharedAndClearsAfterTwoSeconds) {
    PetModel a, b;
    a.setDataFromObject(*wpet(1, 1, 90, 90, 90));
    a.setIsExcited(true);
    EXPECT_EQ(a.mood(), "excited");
    EXPECT_EQ(b.mood(), "excited");
    // One millisecond short of the limit the flag still holds, and the next step reaches 2000.
    loop.runUntil(loop.now() + 1999);
    EXPECT_TRUE(b.isExcited());
    loop.runUntil(loop.now() + 1);
    // The flag hides each pet's own mood without changing it: a returns to happy from its record,
    // and b, never filled, to neutral.
    EXPECT_EQ(a.mood(), "happy");
    EXPECT_EQ(b.mood(), "neutral");
    // A later write does not outlive the earlier timer.
    a.setIsExcited(true);
    // The first write's timer is due at 2000. The second write comes at 1500, and at 2100 the flag
    // is already off though that write is just 600 ms old.
    loop.runUntil(loop.now() + 1500);
    a.setIsExcited(true);
    loop.runUntil(loop.now() + 600);
    EXPECT_FALSE(a.isExcited());
    a.setIsExcited(true);
    // Writing false takes effect at once, without waiting for a timer.
    a.setIsExcited(false);
    EXPECT_EQ(a.mood(), "happy");
    // Lets any timer still pending fire inside this test, since the flag it clears is shared with
    // pets made elsewhere.
    loop.runUntil(loop.now() + 2000);
}

TEST(PetClothing, ItemsEventsAndTypeLookup) {
    ms::PetClothing clothing;
    // The pet id comes first, then the backpack. Later updates are compared with 504 to decide
    // whether an item is put on or taken off.
    clothing.initialize(4, 504);
    EXPECT_TRUE(clothing.addItems({item(1, 100, 9), item(2, 200, 11)}));
    // The return value tells whether the list changed. This is a new record object, yet it is
    // recognised as item 1 and not added twice.
    EXPECT_FALSE(clothing.addItems({item(1, 100, 9)}));
    EXPECT_THAT(clothing.getIdsOfTypeIds({9, 12}), ElementsAre(1));
    // The result follows the order of the types asked for, not the order in which items were
    // added. Types with no item, such as 12 above, are left out.
    EXPECT_THAT(clothing.getIdsOfTypeIds({11, 9}), ElementsAre(2, 1));
    EXPECT_THAT(clothing.getClothingURLs(), IsEmpty());

    // Add events are ignored; an update into this backpack adds, anything
    // else updated is taken off.
    using namespace ms::amf;
    // This item lies in the right backpack, 504, and is still not added. The same item sent as an
    // update on the next line is.
    EXPECT_FALSE(clothing.updateOnAMFEvents({itemEvent<WBasicItemAddEvent>(item(3, 300, 12, 3, 504))}));
    // One call puts item 3 on and takes item 1 off, as its new container is not this backpack. The
    // single result covers the whole batch.
    EXPECT_TRUE(clothing.updateOnAMFEvents({itemEvent<WBasicItemUpdateEvent>(item(3, 300, 12, 3, 504)),
                                            itemEvent<WBasicItemUpdateEvent>(item(1, 100, 9, 1, 15))}));
    // The three lists run in parallel: index 0 is item 2 with static id 200 and type 11.
    EXPECT_THAT(clothing.getClothingIds(), ElementsAre(2, 3));
    EXPECT_THAT(clothing.getStaticIds(), ElementsAre(200, 300));
    EXPECT_THAT(clothing.getTypeIds(), ElementsAre(11, 12));
    // Item 9 is not worn and is not moving into this backpack, so there is nothing to take off and
    // no change to report.
    EXPECT_FALSE(clothing.updateOnAMFEvents({itemEvent<WBasicItemUpdateEvent>(item(9, 1, 1, 3, 77))}));
    // Replaces the whole list, where addItems adds to it: items 2 and 3 are gone afterwards.
    EXPECT_TRUE(clothing.populateCleanOnAMFResponse({item(5, 50, 24)}));
    EXPECT_THAT(clothing.getClothingIds(), ElementsAre(5));
    EXPECT_FALSE(clothing.removeItems({item(6, 0, 0)}));
}

TEST_F(PetsTest, CurrentPetRepliesAndAnnouncements) {
    ASSERT_EQ(service->getPetsCollection(), pets);
    EXPECT_EQ(pets->currentPet(), nullptr);
    std::vector<std::shared_ptr<ms::amf::WPet>> three = {wpet(1, 10, 80, 80, 80), wpet(2, 20, 1, 1, 1),
                                                         wpet(3, 30, 1, 1, 1)};
    // For a current-pet reply the first record alone is used, so pets 2 and 3 are dropped and the
    // size is 1. Item 70 goes into container 501, the backpack of pet 1.
    pets->updateOnHttpResponse(three, true, std::vector{item(70, 700, 9, 3, 501)});
    EXPECT_EQ(pets->size(), 1);
    ASSERT_NE(pets->currentPet(), nullptr);
    EXPECT_EQ(pets->currentPet()->id(), 1);
    EXPECT_THAT(pets->currentPet()->petClothing()->getClothingIds(), ElementsAre(70));
    EXPECT_THAT(take(), ElementsAre("MODEL_CHANGE_PET"));

    // The same pet again: an update, the clothing list is not applied.
    pets->updateOnHttpResponse({wpet(1, 10, 10, 80, 80)}, true, std::vector<std::shared_ptr<ms::amf::WBasicItem>>{});
    // Happiness 10 is below 20, which makes the pet sad although its health and hunger are fine.
    EXPECT_EQ(pets->currentPet()->mood(), "sad");
    // The reply carried an empty list. Had it been applied, item 70 would be gone.
    EXPECT_THAT(pets->currentPet()->petClothing()->getClothingIds(), ElementsAre(70));
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_PET"));

    // Not current: new pets are added, held ones left alone, nothing sent.
    pets->updateOnHttpResponse({wpet(1, 10, 99, 99, 99), wpet(2, 20, 1, 1, 1)}, false);
    // Pet 1 was already held, so just pet 2 is new. The 99 offered for pet 1 is not taken, and its
    // happiness stays at the 10 of the reply before.
    EXPECT_EQ(pets->size(), 2);
    EXPECT_EQ(pets->getItemById(1)->happiness(), 10);
    EXPECT_THAT(take(), IsEmpty());

    // Web nodes; a node without an id is kept under 0.
    pets->updateOnHttpResponse(std::vector<Value>{Value{{"name", "Nobody"}}}, false);
    ASSERT_NE(pets->getItemById(0), nullptr);
    EXPECT_EQ(pets->getItemById(0)->name(), "Nobody");

    // Pet events update the current pet; another pet's id changes nothing
    // but is still announced.
    auto event = std::make_shared<ms::amf::WPetUpdateEvent>();
    // The event is about pet 2 while pet 1 is current. The update is offered to the current pet
    // alone, which refuses it because of the id.
    event->setField("pet", holding(wpet(2, 20, 90, 90, 90)));
    pets->updatePetOnAMFEvents({event});
    EXPECT_EQ(pets->currentPet()->happiness(), 10);
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_PET"));

    // A worn item moved out of the backpack.
    using namespace ms::amf;
    // Add events leave the clothing unchanged, so there is nothing to announce even though 501 is
    // the current pet's backpack.
    pets->updateClothingOnAMFEvents({itemEvent<WBasicItemAddEvent>(item(71, 1, 9, 3, 501))});
    EXPECT_THAT(take(), IsEmpty());
    // Clothing events are announced when the list really changes, unlike the pet event above,
    // which is announced regardless.
    pets->updateClothingOnAMFEvents({itemEvent<WBasicItemUpdateEvent>(item(70, 700, 9, 1, 15))});
    EXPECT_THAT(take(), ElementsAre("MODEL_CHANGE_CLOTHING"));
    EXPECT_THAT(pets->currentPet()->petClothing()->getClothingIds(), IsEmpty());

    // Another current pet.
    pets->updateOnHttpResponse({wpet(2, 20, 90, 90, 90)}, true);
    // Pet 2 was already in the collection from the earlier reply. What counts as a change is a
    // different current pet, not a new entry.
    EXPECT_EQ(pets->currentPet()->id(), 2);
    ASSERT_THAT(take(), ElementsAre("MODEL_CHANGE_PET"));
    // No host is connected in this test, and the answer is then an empty string, not an error.
    EXPECT_EQ(pets->getCurrentPetClothing(), "");
}

TEST_F(PetsTest, HostListsAndPooledRecordsStartFresh) {
    const Value host = Value::array({Value{{"id", "1"}, {"name", "A"}, {"gender", "1"}, {"illness", "3"}},
                                     Value{{"id", "2"}, {"name", "B"}}});
    pets->setData(host);
    // Setting the same list again must not double the entries: the size stays 2.
    pets->setData(host);
    EXPECT_EQ(pets->size(), 2);
    EXPECT_EQ(pets->getItemById(1)->mood(), "sick");
    // Without a static description: root folder, pets folder, static id, mood.
    pets->setData(Value::array({Value{{"id", "1"}, {"staticId", "33"}, {"health", "90"}, {"hunger", "90"},
                                      {"happiness", "90"}}}));
    EXPECT_EQ(pets->getItemById(1)->iconUrl(), "SWF/PETS/33/happy.skin");
    // The root folder is read when the URL is asked for and not stored in the pet, so the same pet
    // gives a new URL as soon as the flag changes.
    core.flashVars["dtaSandbox"] = "/sandbox/";
    EXPECT_EQ(pets->getItemById(1)->iconUrl(), "/sandbox/SWF/PETS/33/happy.skin");
    EXPECT_EQ(pets->getItemById(1)->staticModel(), nullptr);

    // Keeps the object itself, to recognise it later when it comes back from the pool.
    auto first = pets->getItemById(1);
    // Gives clear() a current pet to drop, and brings in class 10 and the active flag, values that
    // must not show up in a reused record.
    pets->updateOnHttpResponse({wpet(1, 10, 80, 80, 80)}, true);
    ASSERT_NE(pets->currentPet(), nullptr);
    pets->clear(true);
    EXPECT_EQ(pets->currentPet(), nullptr);
    EXPECT_TRUE(pets->isEmpty());
    // The records come back from the pool at their initial values.
    pets->updateOnHttpResponse(std::vector<Value>{Value{{"id", "9"}}}, false);
    pets->updateOnHttpResponse(std::vector<Value>{Value{{"id", "8"}}}, false);
    auto a = std::dynamic_pointer_cast<PetModel>(pets->getItemById(9));
    auto b = std::dynamic_pointer_cast<PetModel>(pets->getItemById(8));
    // Which pooled record is handed out first is left open. The original pet must be one of the
    // two.
    EXPECT_TRUE(a == first || b == first);
    for (const auto& p : {a, b}) {
        // The nodes carry nothing but an id, so numbers they would supply read as 0, and health 0
        // gives "unhealthy". Class id and active flag are not supplied by such a node, so -1 and
        // false show that the record was reset before reuse.
        EXPECT_EQ(p->gender(), 0);
        EXPECT_EQ(p->illness(), 0);
        EXPECT_EQ(p->mood(), "unhealthy");
        EXPECT_EQ(p->classId(), -1);
        EXPECT_FALSE(p->active());
        EXPECT_EQ(p->name(), "");
    }
}

TEST_F(PetsTest, HostBridgeRefreshesTheCurrentPetAndPages) {
    bool connected = false;
    Value hostCurrent = Value{{"id", "5"}, {"name", "Host"}, {"happiness", "90"}, {"health", "90"}, {"hunger", "90"}};
    // The four callbacks answer in turn whether the host is connected, its current pet, a page of
    // its pets and the worn clothing. The first reads a local by reference, so the test can
    // connect the host later without setting the seam again.
    pets->setHostSeam({[&] { return connected; }, [&] { return std::optional<Value>(hostCurrent); },
                       [&](int, int) {
                           // The same two pets come back whatever range is asked for.
                           return std::optional<Value>(Value::array({Value{{"id", "6"}}, Value{{"id", "7"}}}));
                       },
                       [] { return std::string("hat,shoes"); }});
    // Until the host is connected its pet is not used, though the callback could already supply
    // one.
    EXPECT_EQ(pets->currentPet(), nullptr);
    connected = true;
    pets->updatePetModel();
    EXPECT_THAT(take(), ElementsAre("MODEL_CHANGE_PET"));
    EXPECT_TRUE(pets->updatingFromHost());
    ASSERT_NE(pets->currentPet(), nullptr);
    EXPECT_EQ(pets->currentPet()->name(), "Host");
    EXPECT_EQ(pets->size(), 0);  // in the id map only
    EXPECT_NE(pets->getItemById(5), nullptr);
    // The host reports pet 5 again, so this refresh counts as an update and not as a change of
    // pet.
    pets->updatePetModel();
    EXPECT_THAT(take(), ElementsAre("MODEL_UPDATE_PET"));
    EXPECT_EQ(pets->getCurrentPetClothing(), "hat,shoes");

    // Asks for up to 10 pets from index 2. The two that arrive take indexes 2 and 3, so the size
    // becomes 4 and indexes 0 and 1 are empty places that read as null.
    auto page = pets->getPets(2, 10);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]->id(), 6);
    EXPECT_EQ(pets->size(), 4);
    EXPECT_EQ(pets->getItemAt(0), nullptr);
    // Reading the same range returns the two entries present, not ten, and does not lengthen the
    // list.
    EXPECT_EQ(pets->getItems(2, 10).size(), 2u);
    EXPECT_EQ(pets->size(), 4);
}

namespace {

// Adds the device and storage services with a real database file in a temporary folder of its own,
// so that pet writes can be read back with SQL.
class PetInfoDatabaseTest : public PetsTest {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dorvel-pets-XXXXXX";
        folder = mkdtemp(pattern);
        // Set before the storage service exists, so that its database is created in the temporary
        // folder.
        rt::fs::setStorageFolder(folder / "store");
        PetsTest::SetUp();
        // Pet rows are written on a device alone, as the end of the test below shows by switching
        // this off.
        core.device = true;
        device = std::make_shared<services::deviceDataService::DeviceDataService>();
        svctest::startModule(core, device, "DeviceDataService", 130);
        storage = std::make_shared<services::localStorageService::LocalStorageService>();
        svctest::startModule(core, storage, "LocalStorageService", 140);
        // Storage does its work through the loop, so this lets the start finish before a test
        // sends the first write.
        ASSERT_TRUE(loop.settle());
        // The models reach other services through this accessor, which is filled by hand here.
        // PetsTest::TearDown clears it again.
        ms::ServiceUtilityAccessor::DEVICE_DATA_SERVICE = device;
        ms::ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE = storage;
        ms::ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE = transport;
    }
    void TearDown() override {
        // Lets outstanding database work finish while the services it needs still exist.
        loop.settle();
        PetsTest::TearDown();
        core.services.erase("LocalStorageService");
        core.services.erase("DeviceDataService");
        storage.reset();
        device.reset();
        services::localStorageService::ServiceUtilityAccessor::clear();
        // Drops the override so that later tests do not point at the folder deleted below.
        rt::fs::setStorageFolder({});
        std::error_code ec;
        // With an error code the removal does not throw, so a leftover file cannot break the
        // teardown.
        fs::remove_all(folder, ec);
    }
    // The query answers through a callback that writes to a local by reference, so the loop must
    // settle before the function returns. A result without data gives an empty list.
    std::vector<rt::sql::Row> rows() {
        std::vector<rt::sql::Row> out;
        storage->executeSQLStatement("SELECT * FROM PetInfo ORDER BY userId", std::nullopt,
                                     [&](auto r) { if (r->data()) out = *r->data(); });
        EXPECT_TRUE(loop.settle());
        return out;
    }

    fs::path folder;
    std::shared_ptr<services::deviceDataService::DeviceDataService> device;
    std::shared_ptr<services::localStorageService::LocalStorageService> storage;
    std::vector<std::string> traces;
};

}  // namespace

TEST_F(PetInfoDatabaseTest, ActivePetIsWrittenOnceUpdatedThenInserted) {
    pets->updateOnHttpResponse({wpet(3, 30, 80, 70, 60)}, true);
    auto pet = std::dynamic_pointer_cast<PetModel>(pets->getItemById(3));
    // The trace function is set after the write was requested but before the loop runs. The
    // outcome is reported while the loop settles, so the first write is captured too.
    base::Report::SET_TRACE_FUNCTION(*pet, [&](const std::string& t) { traces.push_back(t); });
    ASSERT_TRUE(loop.settle());
    auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    // std::get throws when the column holds another type, so these lines check the stored type
    // along with the value.
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("userId")), 42);
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("petId")), 3);
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("petClassId")), 30);
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("skeletonId")), 7);
    EXPECT_EQ(std::get<std::string>(r[0].at("petName")), "Pip3");
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("happiness")), 80);
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("hunger")), 60);
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("health")), 70);

    // Later updates only update; a name with quotes stays a value.
    auto quoted = wpet(3, 30, 10, 20, 30);
    // The quote and bracket would end the statement if the name were pasted into the SQL text. It
    // must come back letter for letter, with the table still there.
    quoted->setField("name", "x'); DROP TABLE PetInfo; --");
    // The two calls together lead to one write, as the two outcomes counted for the whole test
    // show.
    pet->setDataFromObject(*quoted);
    pet->updateOnHttpResponse(*quoted);
    ASSERT_TRUE(loop.settle());
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(std::get<std::string>(r[0].at("petName")), "x'); DROP TABLE PetInfo; --");
    EXPECT_EQ(std::get<std::int64_t>(r[0].at("happiness")), 10);
    std::vector<std::string> outcomes;
    // Keeps the outcome messages and skips other traces. "Failed to" is among them so that a
    // failed write shows up as an extra entry and breaks the comparison.
    for (const auto& t : traces)
        for (const char* o : {"Pet info successfully updated in local database",
                              "Pet info successfully inserted into local database", "Failed to"})
            if (t.find(o) != std::string::npos) outcomes.push_back(o);
    // The first write found no row and inserted one; the second updated it.
    EXPECT_THAT(outcomes, ElementsAre("Pet info successfully inserted into local database",
                                      "Pet info successfully updated in local database"));

    // Another id, an inactive pet, or a web build: nothing is written.
    pet->updateOnHttpResponse(*wpet(4, 30, 1, 1, 1));
    auto inactive = wpet(3, 30, 5, 5, 5, false);
    pet->updateOnHttpResponse(*inactive);
    ASSERT_TRUE(loop.settle());
    // The refused updates carried happiness 1 and 5, so a 10 here means that neither reached the
    // table.
    EXPECT_EQ(std::get<std::int64_t>(rows()[0].at("happiness")), 10);
    core.device = false;
    // The device flag is looked at on each update and not fixed at the start. Id and active flag
    // would allow this write, so web mode alone stops it.
    pet->updateOnHttpResponse(*wpet(3, 30, 66, 5, 5));
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(std::get<std::int64_t>(rows()[0].at("happiness")), 10);
}
