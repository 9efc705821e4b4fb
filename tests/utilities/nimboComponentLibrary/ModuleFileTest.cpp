// The shipped module file in the build's application folder: the library
// loads with the services it reads, names its dependencies, becomes ready
// once its shipped asset map, texts and skins have loaded, and builds a
// labelled button from the shipped art (scene dump).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/ServiceUtilityAccessor.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using utilities::nimboComponentLibrary::INimboComponentLibrary;

// Runs the built module files themselves, straight from the build's application folder and not
// from a copy, so these tests must not change files there. The library is reached through its
// interface only.
class LibraryModuleFileTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        savedAppFolder = rt::fs::appFolder();
        rt::fs::setAppFolder(DORVEL_APP_DIR);
        stage->addChild(core.launcher);
    }
    void TearDown() override {
        // The library's accessor holds the library itself (and its
        // services); empty it so that they end with this test's core.
        for (const char* accessor : {"utilities.nimboComponentLibrary::ServiceUtilityAccessor",
                                     "utilities.gameComponentLibrary::ServiceUtilityAccessor"})
            if (auto slots = base::AccessorRegistry::instance().describe(accessor))
                for (const auto& slot : *slots) slot.set(nullptr);
        // Display objects go first, then pending loop work, then the core's maps and `modules`,
        // which hold the modules themselves.
        core.launcher->removeChildren();
        loop.drain();
        core.services.clear();
        core.utilities.clear();
        modules.clear();
        FoundationTest::TearDown();
        rt::fs::setAppFolder(savedAppFolder);
    }
    // Loads one module file, gives it its core, name and id, and registers it as a service or
    // utility. It does not call coreInit() or init(): the tests do that once all their modules are
    // registered. A failure is noted with EXPECT and returned as null, because ASSERT can't be
    // used in a function that returns a value.
    std::shared_ptr<base::IBase> start(const std::string& path, const std::string& name, int id, bool utility) {
        auto result = loader.load(path);
        EXPECT_TRUE(result) << result.error().message;
        if (!result) return nullptr;
        auto module = result.value().as<base::IBase>();
        EXPECT_TRUE(module) << module.error().message;
        if (!module) return nullptr;
        auto m = module.value();
        // Collects the name each module reports, so the order in which they became ready can be
        // checked.
        m->setBaseProperties(&core, name, id, [this](const std::string& n) { ready.push_back(n); });
        (utility ? core.utilities : core.services)[name] = m;
        modules.push_back(m);
        return m;
    }

    // Declared first and therefore destroyed last of these members, after the objects whose code
    // came from the files it loaded.
    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    std::filesystem::path savedAppFolder;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(768, 1024);
    // In order of start(), which is also the order of coreInit() and init() below.
    std::vector<std::shared_ptr<base::IBase>> modules;
    std::vector<std::string> ready;
};

TEST_F(LibraryModuleFileTest, LoadsWithItsArtAndBuildsAButton) {
    // The two services come before the library, so they are initialised before it in the loop
    // below.
    start("./services/DeviceDataService.so", "DeviceDataService", 137, false);
    start("./services/AssetLoaderService.so", "AssetLoaderService", 104, false);
    auto library = start("./utilities/NimboComponentLibrary.so", "NimboComponentLibrary", 1007, true);
    ASSERT_TRUE(library);
    // The order counts too. The list names services this test never starts and the library itself;
    // it becomes ready without those services.
    EXPECT_THAT(library->getDependencyList(),
                ElementsAre("HostBridgeService", "AssetLoaderService", "FontService", "QuibPostService",
                            "LocalizationService", "ModelService", "StyleService", "TimerService",
                            "MobileStateService", "DeviceDataService", "NimboComponentLibrary",
                            "LocalStorageService"));
    // Each module goes through both steps before the next one begins.
    for (const auto& m : modules) {
        m->coreInit();
        m->init();
    }
    ASSERT_TRUE(loop.settle());
    // The library comes last because its own files still had to load on the loop.
    EXPECT_THAT(ready, ElementsAre("DeviceDataService", "AssetLoaderService", "NimboComponentLibrary"));

    auto ncl = std::dynamic_pointer_cast<INimboComponentLibrary>(library);
    ASSERT_TRUE(ncl);
    EXPECT_EQ(ncl->utilityId(), 1007);
    EXPECT_NE(ncl->getDefaultSkin("Yellow_UI_Btn_Skin_Mobile"), nullptr);
    auto button = ncl->nimboButton();
    // Path and label are set before addButton() builds the button; the loop is then settled so
    // that the dump shows finished art.
    button->setAssetPath(button->STANDARD_BUTTON());
    button->setLabel("Play");
    button->addButton();
    ASSERT_TRUE(loop.settle());
    core.launcher->addChild(std::dynamic_pointer_cast<rt::DisplayObject>(button));
    const std::string dump = rt::dumpScene(*stage);
    EXPECT_THAT(dump, HasSubstr("name=skinOff"));
    EXPECT_THAT(dump, HasSubstr("name=skinDisabled"));
    EXPECT_THAT(dump, HasSubstr("text=\"Play\""));
}

TEST_F(LibraryModuleFileTest, GameComponentLibraryIsReadyAtOnceAndNamesItsDependencies) {
    // Started alone, with none of the modules it names.
    auto games = start("./utilities/GameComponentLibrary.so", "GameComponentLibrary", 1011, true);
    ASSERT_TRUE(games);
    EXPECT_THAT(games->getDependencyList(),
                ElementsAre("AssetLoaderService", "FontService", "LocalizationService", "StyleService",
                            "SystemDialogueService", "ViewService", "TransportHTTPService", "DeviceDataService",
                            "NimboComponentLibrary", "MobileLayoutUtility"));
    games->coreInit();
    games->init();
    // Checked without running the loop: the ready report must have come during coreInit() or
    // init().
    EXPECT_THAT(ready, ElementsAre("GameComponentLibrary"));
}

} // namespace
