// The module files of the foundation services as the core loads them: each
// real .so from the application folder makes one main object that is a
// module of the right kind, with its qualified class name, version text and
// the dependency list its accessor declares.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/errorService/interfaces/IErrorService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/timerService/interfaces/ITimerService.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilityBase/IUtilityBase.hpp"

using ::testing::ElementsAreArray;

namespace {

// Wraps the cast in a plain function so that the table can hold one pointer per interface. A null
// object gives false as well, so a module without a main object fails the check instead of
// crashing.
template <class I>
bool implements(const std::shared_ptr<rt::Object>& object) {
    return std::dynamic_pointer_cast<I>(object) != nullptr;
}

// Loads the modules one after another with a single loader. Name, version and dependencies are
// compared as exact text, so a change to any of them in a module has to be made here too.
TEST(FoundationModuleFiles, LoadAsModulesOfTheirKind) {
    struct Case {
        const char* file;
        const char* name;
        const char* qualified;
        std::string version;
        std::vector<std::string> dependencies;
        // Each row points to its own instantiation of implements, which keeps the interface type
        // out of the loop.
        bool (*kind)(const std::shared_ptr<rt::Object>&);
    };
    // ErrorService lists itself among its dependencies because its accessor has a slot for it. An
    // empty list, as for TimerService, means that the accessor declares no modules.
    const Case cases[] = {
        {"./services/ErrorService.so", "ErrorService", "services.errorService::ErrorService",
         "2.0.6 - Added loading subApplications using onDemand services and utilities. Replaced "
         "getInstanceByInterface() with ServiceUtilityAccess class.",
         {"DeviceDataService", "ErrorService", "SystemDialogueService", "ViewService"},
         implements<services::errorService::IErrorService>},
        {"./services/TimerService.so", "TimerService", "services.timerService::TimerService",
         "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
         "libraries, debug = false.",
         {},
         implements<services::timerService::ITimerService>},
        {"./services/LocalStorageService.so", "LocalStorageService",
         "services.localStorageService::LocalStorageService", "0.0.0", {"DeviceDataService"},
         implements<services::localStorageService::ILocalStorageService>},
        {"./services/DeviceDataService.so", "DeviceDataService", "services.deviceDataService::DeviceDataService",
         "0.0.0", {}, implements<services::deviceDataService::IDeviceDataService>},
        {"./utilities/MobileLayoutUtility.so", "MobileLayoutUtility",
         "utilities.mobileLayoutUtility::MobileLayoutUtility", "0.0.0", {"DeviceDataService"},
         implements<utilities::mobileLayoutUtility::IMobileLayoutUtility>},
    };
    base::DebugCapture debug;  // the dependency reader's lines
    // The paths in the table start with "./" and are resolved against this folder, so the test
    // needs the built application there, not just the test program.
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto loaded = loader.load(c.file);
        // A failed load ends the whole test, so the modules after it in the table are not checked
        // in that run.
        ASSERT_TRUE(loaded) << loaded.error().message;
        // A reference into the load result, valid until the end of this iteration.
        const auto& object = loaded.value().mainObject;
        auto module = loaded.value().as<base::IBase>();
        ASSERT_TRUE(module);
        EXPECT_TRUE(c.kind(object));
        // Two booleans that must differ: either the path is under utilities/ or the object is a
        // service, never both or neither. For MobileLayoutUtility that is true against false, for
        // TimerService false against true.
        EXPECT_NE(std::string(c.file).find("utilities/") != std::string::npos,
                  implements<serviceBase::IServiceBase>(object));
        EXPECT_EQ(module.value()->toString(), c.qualified);
        EXPECT_EQ(module.value()->version(), c.version);
        // Gives the module its name and id before the dependency list is read. The core is null,
        // so this step and the list must work without one.
        module.value()->setBaseProperties(nullptr, c.name, 1);
        // Compares the order too, not just the set of names.
        EXPECT_THAT(module.value()->getDependencyList(), ElementsAreArray(c.dependencies));
    }
}

} // namespace
