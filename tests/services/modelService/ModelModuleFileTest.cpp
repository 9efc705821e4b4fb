// The shipped module file in the build's application folder: the model
// service loads and starts as the core starts it, names its dependencies,
// registers the record aliases and starts cleanly without a transport,
// bridge or static-data service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/remoting/ClassAliasRegistry.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/modelService/interfaces/IModelService.hpp"

namespace {

using ::testing::ElementsAre;

// Loads the built library through the module loader and takes it through the core's start
// sequence: base properties, coreInit, init, then the event that all content is loaded. The record
// aliases are checked straight after loading, before the service is given a core. The fixture
// keeps the loader as a member, so it lives through the test body and TearDown.
class ModelModuleFileTest : public svctest::FoundationTest {
protected:
    void TearDown() override {
        loop.drain();
        // The core belongs to the base class and outlives the loader, so its reference to the
        // module is dropped while the loader still exists.
        core.services.clear();
        FoundationTest::TearDown();
    }
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
};

}  // namespace

TEST_F(ModelModuleFileTest, LoadsStartsAndRegistersTheRecordAliases) {
    auto result = loader.load("services/ModelService.so");
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<base::IBase>();
    ASSERT_TRUE(module) << module.error().message;
    // The loader hands out the general base interface; this cast fails with null if the loaded
    // object does not also implement the model interface.
    auto service = std::dynamic_pointer_cast<services::modelService::IModelService>(module.value());
    ASSERT_NE(service, nullptr);
    for (const char* alias : {"WUser", "WPet", "WBasicItem", "WError", "WBasicItemUpdateEvent",
                              "WBasicItemRemoveEvent", "WBasicItemAddEvent", "WPetUpdateEvent", "WItem",
                              "WInventoryItem", "WConfig"})
        EXPECT_TRUE(rt::remoting::ClassAliasRegistry::instance().isRegistered(alias)) << alias;

    core.flashVars["isMobileOrTablet"] = "true";
    int ready = 0;
    // The callback only counts, so that the check after init() can require exactly one ready
    // report.
    module.value()->setBaseProperties(&core, "ModelService", 123, [&](const std::string&) { ++ready; });
    EXPECT_THAT(module.value()->getDependencyList(),
                ElementsAre("HostBridgeService", "EventDispatcherService", "StaticDataService",
                            "TransportHTTPService", "DeviceDataService", "LocalStorageService", "EncryptionUtility"));
    core.services["ModelService"] = module.value();
    module.value()->coreInit();
    module.value()->init();
    EXPECT_EQ(ready, 1);
    rt::Event loaded(core.ALL_CORE_CONTENT_LOADED_EVENT());
    core.dispatchEvent(loaded);
    EXPECT_EQ(service->serviceVersion(),
              "2.0.0 Handling AMF responses (now AMF used on mobile devidces and HTTP for WEB.)");
    // With no user data received, the user model exists with id -1, while the configuration is
    // null.
    EXPECT_EQ(service->getUserModel()->id(), -1);
    EXPECT_EQ(service->getWConfig(), nullptr);
}
