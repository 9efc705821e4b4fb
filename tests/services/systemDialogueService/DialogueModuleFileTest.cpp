// The shipped module files in the build's application folder: the dialogue
// service loads and starts as the core starts it, and with the real error,
// asset loader and device data services an error of severity 1 puts the
// "Oops!" popup with its message on the screen (scene dump, snapshot),
// shuts the popup gate until the popup is confirmed, and goes when OK is
// pressed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Report.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using services::systemDialogueService::ISystemDialogueService;

class DialogueModuleFileTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        savedAppFolder = rt::fs::appFolder();
        rt::fs::setAppFolder(DORVEL_APP_DIR);
        // The web build: the screen is the launcher's, here a phone's size.
        core.launcher->resolution = {640, 1096};
        stage->addChild(core.launcher);
    }
    void TearDown() override {
        loop.drain();
        core.services.clear();
        modules.clear();
        FoundationTest::TearDown();
        rt::fs::setAppFolder(savedAppFolder);
    }
    std::shared_ptr<base::IBase> load(const std::string& path) {
        auto result = loader.load(path);
        EXPECT_TRUE(result) << result.error().message;
        if (!result) return nullptr;
        auto module = result.value().as<base::IBase>();
        EXPECT_TRUE(module) << module.error().message;
        return module ? module.value() : nullptr;
    }
    // Loads and registers the modules, then starts them in order, as the
    // core does within its load stages.
    void startAll(const std::vector<std::tuple<std::string, std::string, int>>& list) {
        for (const auto& [path, name, id] : list) {
            auto module = load(path);
            ASSERT_TRUE(module);
            module->setBaseProperties(&core, name, id, [this](const std::string& n) { ready.push_back(n); });
            if (name == "SystemDialogueService") {
                EXPECT_THAT(module->getDependencyList(),
                            ElementsAre("AssetLoaderService", "FontService", "SystemDialogueService",
                                        "TransportHTTPService", "ViewService", "StringFormattingUtility",
                                        "DeviceDataService"));
            }
            core.services[name] = module;
            modules.push_back(module);
        }
        for (const auto& module : modules) {
            module->coreInit();
            module->init();
        }
    }

    rt::ModuleLoader loader{std::filesystem::path(DORVEL_APP_DIR)};
    std::filesystem::path savedAppFolder;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(640, 1096);
    std::vector<std::shared_ptr<base::IBase>> modules;
    std::vector<std::string> ready;
};

// One test: a service class has one instance per run, and the loaded
// module keeps its own (its accessor holds it) until the process ends.
TEST_F(DialogueModuleFileTest, ASeverityOneErrorShowsTheOopsPopupUntilConfirmed) {
    startAll({{"./services/DeviceDataService.so", "DeviceDataService", 106},
              {"./services/AssetLoaderService.so", "AssetLoaderService", 104},
              {"./services/SystemDialogueService.so", "SystemDialogueService", 121},
              {"./services/ErrorService.so", "ErrorService", 101}});
    EXPECT_THAT(ready, ElementsAre("DeviceDataService", "AssetLoaderService", "SystemDialogueService", "ErrorService"));
    auto dialogues = std::dynamic_pointer_cast<ISystemDialogueService>(core.services["SystemDialogueService"]);
    ASSERT_TRUE(dialogues);
    EXPECT_EQ(dialogues->toString(), "services.systemDialogueService::SystemDialogueService");
    EXPECT_TRUE(dialogues->popupAllowedFlag());
    EXPECT_EQ(dialogues->showPopupMessage(" ", "Lab", 1, 2, {}), nullptr);

    rt::Sprite reporter;
    base::Report::ERROR(reporter, base::Report::SEV_1_ERROR(), "The lab's data could not be read. Please restart the game.");
    ASSERT_TRUE(loop.settle());
    EXPECT_TRUE(dialogues->isPopupDisplayed());
    EXPECT_FALSE(dialogues->popupAllowedFlag());  // closed until the popup is confirmed

    const std::string dump = rt::dumpScene(*stage);
    EXPECT_THAT(dump, HasSubstr("text=\"Oops!\""));
    EXPECT_THAT(dump, HasSubstr("text=\"The lab's data could not be read. Please restart the game.\""));
    EXPECT_THAT(dump, HasSubstr("PopupBlocker name=popupBlocker"));

    // A snapshot for people to look at.
    rt::SurfacePtr surface = rt::makeImageSurface(640, 1096);
    stage->setColor(0x1B1F5E);
    rt::Renderer().renderStage(*stage, surface.get());
    auto picture = rt::BitmapData::fromSurface(surface.get(), false);
    const auto folder = std::filesystem::path(DORVEL_BINARY_DIR) / "tests/snapshots/systemDialogueService";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(rt::savePng(*picture, (folder / "e2e-oops-ios-phone.png").string()));

    // Pressing OK closes the popup and opens the gate again.
    rt::DisplayObject* ok = nullptr;
    std::function<void(rt::DisplayObject&)> find = [&](rt::DisplayObject& o) {
        if (o.name() == "OK") ok = &o;
        if (auto* c = o.asContainer())
            for (const auto& child : c->children()) find(*child);
    };
    find(*stage);
    ASSERT_NE(ok, nullptr);
    const rt::Rect bounds = ok->getBounds(stage.get());
    stage->pointerMove(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    stage->pointerDown(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    stage->pointerUp(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    EXPECT_FALSE(dialogues->isPopupDisplayed());
    EXPECT_TRUE(dialogues->popupAllowedFlag());
    EXPECT_THAT(rt::dumpScene(*stage), ::testing::Not(HasSubstr("Oops!")));
}

TEST(HostBridge, NoModuleListNamesTheBridgeSoEveryLookupYieldsNothing) {
    EXPECT_EQ(base::moduleNameFor<services::hostBridgeService::IHostBridgeService>(), "HostBridgeService");
    const auto deploy = std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(deploy)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_THAT(text.str(), ::testing::Not(HasSubstr("HostBridgeService"))) << entry.path();
    }
}

} // namespace
