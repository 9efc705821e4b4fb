// The shipped module file, loaded as the core loads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/text/TextField.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace {

using services::styleService::interfaces::IStyleService;

TEST(StyleServiceModuleFile, LoadsStartsAndStyles) {
    base::Report::resetForTesting();
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    // The load and the cast each return a result that is asserted before its value is taken, so a
    // failure stops the test with the loader's own message.
    auto result = loader.load("./services/StyleService.so");
    ASSERT_TRUE(result) << result.error().message;
    auto module = result.value().as<IStyleService>();
    ASSERT_TRUE(module) << module.error().message;
    // Locals are destroyed in reverse order, so this pointer and the core below are released
    // before the loader that supplied the object.
    const std::shared_ptr<IStyleService> service = module.value();
    EXPECT_EQ(service->toString(), "services.styleService::StyleService");
    EXPECT_THAT(service->getDependencyList(), ::testing::IsEmpty());  // read at setBaseProperties

    fakes::FakeCore core;
    core.services["EventDispatcherService"] = std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    int ready = 0;
    service->setBaseProperties(&core, "StyleService", 129, [&](const std::string&) { ++ready; });
    EXPECT_THAT(service->getDependencyList(),
                ::testing::ElementsAre("HostBridgeService", "FontService", "LocalizationService", "StyleService"));
    // The service has to be registered before coreInit, because coreInit fills the accessor's
    // slots from what the core holds at that moment.
    core.services["StyleService"] = service;
    service->coreInit();
    service->init();
    // One call in total across coreInit and init.
    EXPECT_EQ(ready, 1);
    ASSERT_TRUE(service->textStyler());
    ASSERT_TRUE(service->colorStyler());
    EXPECT_EQ(service->colorStyler()->foregroundScheme()->id(), 1);
    // The font name is set even though this core has no localization service.
    EXPECT_EQ(service->textStyler()->newTextField(16)->defaultTextFormat().font, "Impact");
    core.services.clear();
    base::Report::resetForTesting();
}

} // namespace
