// The model service's start (record aliases, device or web mode, the
// transport's remote-object object, the all-content-loaded step) and its
// interface (configuration record and CONFIG_READY, models, identifiers).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/modelService/ModelService.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/events/ModelEvents.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"
#include "services/staticDataService/interfaces/Constants.hpp"

using services::modelService::ModelService;
using services::modelService::ServiceUtilityAccessor;
using services::modelService::events::ModelEvent;
using services::modelService::interfaces::ModelServiceConstants;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A fake transport: this machine runs the real one only against the
// stand-in server; here only its login flag and remote-object object count.
class FakeTransport final : public serviceBase::ServiceBase,
                            public services::transportHTTPService::ITransportHTTPService {
public:
    FakeTransport() : ServiceBase(typeid(FakeTransport)) {}
    // Counts the request and hands out no object, so a service started against this fake runs
    // without one. The start test reads the count to see that one request is made per start.
    std::shared_ptr<services::transportHTTPService::ITransportAMFServiceObject> amfServiceObject() override {
        ++amfObjectsMade;
        return nullptr;
    }
    std::string userId() const override { return sessionUserId; }
    void sendLoginRequest(const std::string&, const std::string&) override {}
    bool loggedIn() const override { return logged; }
    std::optional<std::string> token() const override { return std::nullopt; }
    std::optional<std::string> key() const override { return std::nullopt; }
    bool isCommunicationAvailable() const override { return true; }

    int amfObjectsMade = 0;
    bool logged = false;
    // The id the session reports, held apart from the userId flag in core.flashVars, so a test can
    // make the two disagree.
    std::string sessionUserId = "0";
};

// Puts a fake transport into the core's service table but leaves the model service unstarted. Each
// test first sets its flash variables and transport state and then calls start(), because the
// service is started with whatever is in place at that moment.
class ModelServiceTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        transport->setBaseProperties(&core, "TransportHTTPService", 106, [](const std::string&) {});
        core.services["TransportHTTPService"] = transport;
    }
    void TearDown() override {
        // The service goes first, while the accessor's references and the base fixture's core are
        // still there.
        stop();
        ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
    }

    // The fixture and the core's table each hold a reference, so both are dropped here. Tests that
    // loop over cases call this at the end of each round to begin the next with a new service, and
    // TearDown may call it again without effect.
    void stop() {
        core.services.erase("ModelService");
        service.reset();
    }
    bool start() {
        service = std::make_shared<ModelService>();
        return svctest::startModule(core, service, "ModelService", 123);
    }
    // Sends the core's event by hand, so a test can look at the service between its start and this
    // step, and can send the event twice.
    void allContentLoaded() {
        rt::Event event(core.ALL_CORE_CONTENT_LOADED_EVENT());
        core.dispatchEvent(event);
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ModelService> service;
};

}  // namespace

TEST_F(ModelServiceTest, ConstructionRegistersTheRecordAliases) {
    auto& registry = rt::remoting::ClassAliasRegistry::instance();
    // The registry is one shared instance, so aliases may remain from a service built by an
    // earlier test. Removing them first means that the create() checks below prove what this
    // constructor registered.
    for (const auto& alias : services::modelService::amf::recordAliases()) registry.unregisterAlias(alias);
    // Built but not started: the aliases and getInstance() must work from construction alone.
    service = std::make_shared<ModelService>();
    EXPECT_EQ(ModelService::getInstance(), service.get());
    // ElementsAre compares the order as well as the names, so a new record type has to be added
    // here at its place in the list.
    EXPECT_THAT(services::modelService::amf::recordAliases(),
                ElementsAre("WUser", "WPet", "WBasicItem", "WError", "WBasicItemUpdateEvent", "WBasicItemRemoveEvent",
                            "WBasicItemAddEvent", "WPetUpdateEvent", "WItem", "WInventoryItem", "WConfig"));
    for (const auto& alias : services::modelService::amf::recordAliases())
        EXPECT_NE(registry.create(alias), nullptr) << alias;
    // Records read what the gateway sends leniently, by field name.
    auto user = std::dynamic_pointer_cast<services::modelService::amf::WUser>(registry.create("WUser"));
    ASSERT_NE(user, nullptr);
    // The string "250" is read as the number 250, and 4.7 is cut to 4 rather than rounded to 5.
    user->setField("money", rt::remoting::Value("250"));
    user->setField("tier", rt::remoting::Value(4.7));
    user->setField("name", rt::remoting::Value("Zed"));
    EXPECT_EQ(user->money(), 250);
    EXPECT_EQ(user->tier(), 4);
    EXPECT_EQ(user->name(), "Zed");
    // An unknown field name is reported by the return value and does not throw.
    EXPECT_FALSE(user->setField("nope", rt::remoting::Value(1)));
    auto config = std::dynamic_pointer_cast<services::modelService::amf::WConfig>(registry.create("WConfig"));
    // No field has been set on this record, so 360 is its initial value.
    EXPECT_EQ(config->idleTime(), 360);
    EXPECT_EQ(service->serviceVersion(),
              "2.0.0 Handling AMF responses (now AMF used on mobile devidces and HTTP for WEB.)");
}

// Of these values just "true" and "1" select device mode. A missing flag and other text such as
// "yes" mean web mode.
TEST_F(ModelServiceTest, StartChoosesTheModeAndReportsReady) {
    struct Case {
        std::optional<std::string> flag;
        bool device;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}, {std::nullopt, false}, {"yes", false}};
    for (const auto& c : cases) {
        // The flag from the previous round must go, or the case without a flag would run with "0"
        // left over from the one before.
        core.flashVars.erase("isMobileOrTablet");
        if (c.flag) core.flashVars["isMobileOrTablet"] = *c.flag;
        // The transport is shared by all rounds, so without this reset the second round would
        // count 2.
        transport->amfObjectsMade = 0;
        ASSERT_TRUE(start());
        EXPECT_EQ(service->isMobileOrTablet(), c.device) << c.flag.value_or("(absent)");
        EXPECT_EQ(transport->amfObjectsMade, 1);
        // A new service has no configuration record yet, while its user and login models already
        // exist with their initial values, so callers can use them before any data arrives.
        EXPECT_EQ(service->getWConfig(), nullptr);
        ASSERT_NE(service->getUserModel(), nullptr);
        EXPECT_EQ(service->getUserModel()->id(), -1);
        ASSERT_NE(service->getLoginModel(), nullptr);
        EXPECT_EQ(service->getLoginModel()->getLastLogin(), "not_set");
        EXPECT_FALSE(service->itemsCallMaid());
        stop();
    }
}

TEST_F(ModelServiceTest, InitCallOnlyInLocalDebugWebModeWhenLoggedInAtFirstLoadForTheSessionsUser) {
    struct Case {
        std::string mode;
        std::optional<std::string> password;
        bool logged;
        std::optional<std::string> userId; // configured
        std::string session;               // the transport's session user id
        // Empty means that no init call is expected.
        std::optional<int> sent;
    } cases[] = {
        {"false", "secret", true, "77", "77", 77},
        // Another configured user is never asked for: the session's is.
        {"false", "secret", true, "32", "77", 77},
        {"false", "secret", true, std::nullopt, "5", 5},
        {"false", "secret", true, "77", "NOT_INITIALIZED", std::nullopt},
        {"false", "secret", false, "77", "77", std::nullopt},
        {"false", "", true, "77", "77", std::nullopt},
        {"false", std::nullopt, true, "77", "77", std::nullopt},
        {"true", "secret", true, "77", "77", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the inputs in a failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.mode + " " + c.password.value_or("-") + " " + c.userId.value_or("-") + " " + c.session);
        // Assigning the whole map also drops the password and userId of the previous case, which
        // the cases without them depend on.
        core.flashVars = {{"isMobileOrTablet", c.mode}};
        if (c.password) core.flashVars["password"] = *c.password;
        if (c.userId) core.flashVars["userId"] = *c.userId;
        transport->logged = c.logged;
        transport->sessionUserId = c.session;
        ASSERT_TRUE(start());
        // Starting alone sends nothing, even when all conditions are met. The call waits for the
        // all-content-loaded event.
        EXPECT_FALSE(service->initCallUserId().has_value());
        allContentLoaded();
        EXPECT_EQ(service->initCallUserId(), c.sent) << c.logged;
        // Only the first pass counts: a later login changes nothing.
        transport->logged = true;
        // This matters most for the case that began logged out: it is logged in by now, and a
        // second event must still leave the id empty.
        allContentLoaded();
        EXPECT_EQ(service->initCallUserId(), c.sent);
        stop();
    }
}

TEST_F(ModelServiceTest, ConfigReadyTravelsThroughTheServiceWithEachRecord) {
    ASSERT_TRUE(start());
    std::vector<std::shared_ptr<services::modelService::amf::WConfig>> seen;
    std::vector<std::string> types;
    service->addEventListener(ModelEvent::CONFIG_READY, rt::Callback::fromFunction([&](rt::Event& e) {
        // A cast to a reference throws if the event is of another class, so a wrong event type
        // fails the test.
        auto& event = dynamic_cast<ModelEvent&>(e);
        seen.push_back(event.config());
        types.push_back(e.type());
        EXPECT_EQ(event.vessaTarget(), event.config().get());
    }));
    auto first = std::make_shared<services::modelService::amf::WConfig>();
    auto second = std::make_shared<services::modelService::amf::WConfig>();
    service->setWConfig(first);
    // The listener has run by the time each setter returns, as no loop is run before the checks.
    // The second record replaces the first as the current one, but both were announced.
    service->setWConfig(second);
    EXPECT_THAT(seen, ElementsAre(first, second));
    EXPECT_EQ(service->getWConfig(), second);
    // rfind with position 0 matches at the start of the string alone, which makes it a prefix
    // test.
    for (const auto& t : types) EXPECT_EQ(t.rfind("ModelService_", 0), 0u) << t;
}

TEST_F(ModelServiceTest, ConstantsOfTheContract) {
    using SDC = services::staticDataService::interfaces::Constants;
    // Two services hold this table, and a change to one must be made in the other.
    EXPECT_EQ(ModelServiceConstants::categoriesByTypeIds, SDC::categoriesByTypeIds);
    EXPECT_EQ(ModelServiceConstants::categoryOfType(0), 0);
    EXPECT_EQ(ModelServiceConstants::categoryOfType(4), 3);
    // Type 30 still has a category of its own, while 31 and -1 fall back to 0 instead of failing.
    // As type 0 also gives 0, the result alone does not tell an unknown type from a known one.
    EXPECT_EQ(ModelServiceConstants::categoryOfType(30), 6);
    EXPECT_EQ(ModelServiceConstants::categoryOfType(31), 0);
    EXPECT_EQ(ModelServiceConstants::categoryOfType(-1), 0);
    // The outer parentheses keep the preprocessor from splitting the braced list into macro
    // arguments at its commas.
    EXPECT_EQ(ModelServiceConstants::CLOTHING_TYPES, (std::array<int, 9>{9, 10, 11, 12, 13, 14, 24, 25, 28}));
    EXPECT_EQ(ModelServiceConstants::DOCK_VIEW, 15);
}
