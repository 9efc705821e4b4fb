// The model service beside the real transport service against the
// stand-in game server on loopback: the load at login, then the pet
// service's calls, read from the server's records.

#include <gmock/gmock.h>

#include "TransportTestRig.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "support/GameServerProcess.hpp"

namespace {

namespace ms = services::modelService;
using ::testing::ElementsAre;

// The fixture keeps the model service as a shared pointer beside the base rig's core, loop and
// transport. The tests create it only after the transport reports ready and logged in, because its
// first load needs a session to run under.
class ModelAgainstServer : public transporttest::TransportTest {
protected:
    // The model service goes first, while the core and the transport it talks through still exist.
    // It has to leave the registry as well as the member, since both can hold it, and the static
    // accessor is cleared so that the next test does not find this test's services.
    void TearDown() override {
        core.services.erase("ModelService");
        model.reset();
        ms::ServiceUtilityAccessor::clear();
        TransportTest::TearDown();
    }
    std::shared_ptr<ms::ModelService> model;
};

}  // namespace

TEST_F(ModelAgainstServer, TheLoadAndThePetCallsFillTheModelsFromTheServersRecords) {
    testsupport::GameServerProcess server("model-against-server");
    ASSERT_TRUE(server.start());
    // The rows are tied together by the backpack numbers. Pet 3 has backpack 40, which holds the
    // item of class 700, and pet 4 has backpack 41, which holds 701 and 702. The items are
    // inserted without ids, so the table numbers them 1, 2 and 3 in this order, and the clothing
    // checks below use those numbers.
    ASSERT_TRUE(server.sql(
        "INSERT INTO users (id, userName, password, token) VALUES (1, 'ann', 'pw1', "
        "'00112233445566778899aabbccddeeff');"
        "INSERT INTO settings (name, value) VALUES ('key', '000102030405060708090a0b0c0d0e0f');"
        "INSERT INTO world_users (userId, money, tier) VALUES (1, 321, 3);"
        "INSERT INTO world_pets (id, userId, classId, name, active, backpack) VALUES (3, 1, 12, 'Moss', 1, 40),"
        " (4, 1, 13, 'Tig', 0, 41);"
        "INSERT INTO world_items (userId, classId, itemTypeId, containerTypeId, containerId) VALUES"
        " (1, 700, 9, 3, 40), (1, 701, 12, 3, 41), (1, 702, 11, 3, 41);"));
    core.flashVars = {{"userName", "ann"}, {"password", "pw1"}, {"isMobileOrTablet", "true"},
                      {"key", "000102030405060708090a0b0c0d0e0f"}, {"token", "00112233445566778899aabbccddeeff"},
                      {"AMFdomain", server.base() + "/amf"}, {"NAPIdomain", "127.0.0.1:" + std::to_string(server.port())}};
    startTransport();
    ASSERT_TRUE(waitFor([this] { return ready > 0; }));
    ASSERT_TRUE(transport->loggedIn());
    // The model service starts after the transport is ready, as stage 3 does.
    model = std::make_shared<ms::ModelService>();
    ASSERT_TRUE(svctest::startModule(core, model, "ModelService", 123));
    // The load is answered over the socket, so the pet stays null until the loop has read the
    // reply. The checks that follow dereference it and depend on this wait.
    ASSERT_TRUE(waitFor([this] { return model->getCurrentPet() != nullptr; }));
    EXPECT_EQ(model->userModel()->money(), 321);
    EXPECT_EQ(model->userModel()->tier(), 3);
    ASSERT_NE(model->getWConfig(), nullptr);
    EXPECT_EQ(model->getWConfig()->idleTime(), 360);
    EXPECT_EQ(model->getCurrentPet()->id(), 3);
    EXPECT_EQ(model->getCurrentPet()->name(), "Moss");
    // Only item 1 lies in pet 3's backpack 40. Items 2 and 3 belong to pet 4 and must not show up
    // here.
    EXPECT_THAT(model->petsCollection()->currentPetModel()->clothing()->getClothingIds(), ElementsAre(1));

    auto object = amfObject();
    object->makeAMFRequest("PetService.getPets", nullptr, nullptr, {});
    // Pet 3 is already held from the load, so the list of two pets adds only pet 4. If pet 3 were
    // added a second time the size would pass 2 and the wait would fail.
    ASSERT_TRUE(waitFor([this] { return model->petsCollection()->size() == 2; }));
    EXPECT_EQ(model->getCurrentPet()->id(), 3);
    object->makeAMFRequest("PetService.setActivePet", nullptr, nullptr, {rt::remoting::Value(4)});
    ASSERT_TRUE(waitFor([this] { return model->getCurrentPet()->id() == 4; }));
    EXPECT_THAT(model->petsCollection()->currentPetModel()->clothing()->getClothingIds(), ElementsAre(2, 3));
    // The dock's full item request goes to the form-post script; its
    // completion marks the items retrieved.
    model->dockItemsCollection()->requestGetItems();
    // The loop has not run since the request was made, so no completion can have arrived yet.
    // Pumping the loop before this check would make it unreliable.
    EXPECT_FALSE(model->dockItemsCollection()->hasRetrievedItems());
    ASSERT_TRUE(waitFor([this] { return model->dockItemsCollection()->hasRetrievedItems(); }));

    // Another user's pet is refused: the reply carries an error and no pet.
    object->makeAMFRequest("PetService.setActivePet", nullptr, nullptr, {rt::remoting::Value(99)});
    loop.runOnce(200);
    // The condition is never true, so this simply keeps the loop running for the whole limit and
    // its result is ignored. A late reply that wrongly changed the pet would then be seen by the
    // next check.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(model->getCurrentPet()->id(), 4);
}

TEST_F(ModelAgainstServer, TheWebWorldIsTheSessionsAndAnotherUsersIsRefused) {
    testsupport::GameServerProcess server("model-web-identity");
    ASSERT_TRUE(server.start());
    const std::string token = "00112233445566778899aabbccddeeff";
    // Bob's money 999 and pet Rex differ from ann's 321 and Moss, so one look at a value tells
    // whose world was read. The refusal checks at the end search the replies for these two
    // markers.
    ASSERT_TRUE(server.sql(
        "INSERT INTO users (id, userName, password, token) VALUES (1, 'ann', 'pw1', '" + token +
        "'),"
        " (2, 'bob', 'pw2', 'ffeeddccbbaa99887766554433221100');"
        "INSERT INTO settings (name, value) VALUES ('key', '000102030405060708090a0b0c0d0e0f');"
        "INSERT INTO world_users (userId, money, tier) VALUES (1, 321, 3), (2, 999, 3);"
        "INSERT INTO world_pets (id, userId, classId, name, active, backpack) VALUES (3, 1, 12, 'Moss', 1, 40),"
        " (5, 2, 14, 'Rex', 1, 50);"));
    // The configuration names bob; the session is ann's.
    core.flashVars = {{"userName", "ann"},
                      {"password", "pw1"},
                      {"isMobileOrTablet", "false"},
                      {"userId", "2"},
                      {"key", "000102030405060708090a0b0c0d0e0f"},
                      {"token", token},
                      {"AMFdomain", server.base() + "/amf"},
                      {"NAPIdomain", "127.0.0.1:" + std::to_string(server.port())}};
    startTransport();
    ASSERT_TRUE(waitFor([this] { return ready > 0; }));
    ASSERT_TRUE(transport->loggedIn());
    model = std::make_shared<ms::ModelService>();
    ASSERT_TRUE(svctest::startModule(core, model, "ModelService", 123));
    // With isMobileOrTablet false the test announces that the core content is loaded before it
    // expects the user's world. The device test above gets its load without this event.
    rt::Event loaded(core.ALL_CORE_CONTENT_LOADED_EVENT());
    core.dispatchEvent(loaded);
    // The configured userId is 2 but the session belongs to user 1, and the session's id is the
    // one the first call must carry.
    EXPECT_EQ(model->initCallUserId(), 1);
    // The user's record is filled member by member as the reply is read.
    ASSERT_TRUE(waitFor([this] { return model->userModel()->money() == 321 && model->userModel()->id() != -1; }));
    EXPECT_EQ(model->userModel()->id(), 1);
    ASSERT_TRUE(waitFor([this] { return model->petsCollection()->currentPetModel() != nullptr; }));
    EXPECT_EQ(model->petsCollection()->currentPetModel()->name(), "Moss");

    // World commands that name bob, or bob's pet, under ann's session are refused.
    for (const char* command : {"Init(2,12)", "Items(5,15)", "GetContainerContent(5,50)"}) {
        SCOPED_TRACE(command);
        auto object = transport->httpServiceObject();
        std::string reply;
        bool answered = false;
        using services::transportHTTPService::events::TransportHTTPEvent;
        // One callback serves both outcomes, so the wait below ends whether the request completes
        // or fails. The cast to a reference throws if some other kind of event arrives.
        const auto heard = rt::Callback::fromFunction([&](rt::Event& e) {
            reply = rt::json::stringify(dynamic_cast<TransportHTTPEvent&>(e).getAttachment());
            answered = true;
        });
        // An error reply ends as a failed request.
        object->addEventListener(TransportHTTPEvent::RECEIVE_COMPLETED, heard);
        object->addEventListener(TransportHTTPEvent::SEND_ERROR, heard);
        object->makeRequest("sindex.php", command, false);
        ASSERT_TRUE(waitFor([&] { return answered; }));
        // The refusal has to mention the session, which tells it apart from an unrelated failure
        // such as an unknown command.
        EXPECT_NE(reply.find("session"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("Rex"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("999"), std::string::npos) << reply;
    }
    // The loop runs on for a while so that any late effect of the three refused commands would
    // reach the model before ann's values are checked again.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(model->userModel()->money(), 321);
    EXPECT_EQ(model->petsCollection()->currentPetModel()->name(), "Moss");
}
