// The real module file: loaded like the core loads it, its main object is
// the service, with its dependency list in accessor order.

#include <gtest/gtest.h>

#include "AssetTestRig.hpp"
#include "runtime/modules/ModuleLoader.hpp"

namespace assettest {
namespace {

class ModuleLoadingTest : public AssetTest {};

TEST_F(ModuleLoadingTest, ModuleFileMakesTheServiceWithItsDependencies) {
    const rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    const auto loaded = loader.load("./services/AssetLoaderService.so");
    ASSERT_TRUE(loaded) << loaded.error().message;
    auto service = loaded.value().as<services::assetLoaderService::IAssetLoaderService>();
    ASSERT_TRUE(service) << service.error().message;
    auto module = std::dynamic_pointer_cast<base::IBase>(service.value());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->toString(), "services.assetLoaderService::AssetLoaderService");

    int ready = 0;
    module->setBaseProperties(&core, "AssetLoaderService", 104, [&](const std::string&) { ++ready; });
    EXPECT_EQ(module->getDependencyList(),
              (std::vector<std::string>{"AssetLoaderService", "LocalStorageService", "ViewService",
                                        "DeviceDataService", "ParserUtility", "MobileLayoutUtility"}));
    core.services["AssetLoaderService"] = module;
    module->coreInit();
    module->init();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(service.value()->assetDeliveryBaseURL(), "./");
    EXPECT_EQ(service.value()->serviceVersion(), AssetLoaderService::VERSION_TEXT);
    // The slots were filled from the modules the core had.
    EXPECT_EQ(services::assetLoaderService::ServiceUtilityAccessor::VIEW_SERVICE, view);
    EXPECT_EQ(services::assetLoaderService::ServiceUtilityAccessor::DEVICE_DATA_SERVICE, deviceData);
    EXPECT_EQ(services::assetLoaderService::ServiceUtilityAccessor::PARSER_UTILITY, nullptr);
    core.services.erase("AssetLoaderService");
}

} // namespace
} // namespace assettest
