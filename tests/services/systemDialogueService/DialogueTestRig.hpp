/*
 * Lets popup tests run the real dialogue service, asset loader and renderer while screen size and
 * font names come from fixed answers. SetUp() builds the folder, the stage and the supporting
 * services but leaves the dialogue service unstarted, so a derived fixture or a test calls
 * startService() before show(), listed() or anything else that goes through the service pointer.
 * After that, show() raises a popup, settle() lets its skin arrive, and the outcome is read from
 * the service's list, from the stage's direct children or from a snapshot.
 */
#pragma once
// What the dialogue service tests share: a temporary application folder
// holding the shipped popup art, a stage with the launcher root on it, the
// real event bus and asset loader service, doubles of the device data and
// font services, and the dialogue service started as the core starts it.
//
// Skins load on the loop: settle() runs it until every load is done.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Gradient.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/systemDialogueService/DialogueWindow.hpp"
#include "services/systemDialogueService/ServiceUtilityAccessor.hpp"
#include "services/systemDialogueService/SystemDialogueService.hpp"

namespace dialoguetest {

using services::systemDialogueService::DialogueWindow;
using services::systemDialogueService::IDialogueWindow;
using services::systemDialogueService::ISystemDialogueService;
using services::systemDialogueService::PopupParameters;
using services::systemDialogueService::SystemDialogueService;

// Describes a touch device that is neither Android nor iOS. The answers are constants apart from
// the screen size, which a test can change while it runs.
class FakeDeviceData : public serviceBase::ServiceBase, public services::deviceDataService::IDeviceDataService {
public:
    FakeDeviceData() : ServiceBase(typeid(FakeDeviceData)) {}

    // Starts equal to the stage size made in SetUp(). The two are separate values, so change them
    // together through setScreen().
    rt::Point screen{640, 1136};

    std::string deviceManufacturer() const override { return "Test"; }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    bool isAndroid() const override { return false; }
    bool isIOS() const override { return false; }
    rt::Point screenResolution() const override { return screen; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 160; }
    bool touchAvailable() const override { return true; }
    bool touchGesturesAvailable() const override { return false; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isNetworkAvailable() const override { return true; }
    bool isDevice() const override { return true; }
    bool isTablet() const override { return false; }
    std::string versionNumber() const override { return "1.0.0"; }
};

// All five names give the same family and embedding is off, so no font module has to be present in
// the temporary folder.
class FakeFontsList : public services::fontService::IFontsList {
public:
    bool embedState() const override { return false; }
    std::string IMPACT() const override { return "Impact"; }
    std::string NIMBO_MEDIUM() const override { return "Impact"; }
    std::string NIMBOOS_MEDIUM() const override { return "Impact"; }
    std::string NIMBO_BOOK() const override { return "Impact"; }
    std::string NIMBOOS_BOOK() const override { return "Impact"; }
};

class FakeFontService : public serviceBase::ServiceBase, public services::fontService::IFontService {
public:
    FakeFontService() : ServiceBase(typeid(FakeFontService)) {}
    std::shared_ptr<services::fontService::IFontsList> fontsList() const override { return fonts; }
    const std::vector<std::string>& availableFontList() const override { return none; }
    bool isAvailable(const std::string&) const override { return false; }

    std::shared_ptr<FakeFontsList> fonts = std::make_shared<FakeFontsList>();
    // availableFontList() returns a reference, so the empty list has to outlive the call and
    // cannot be a local.
    std::vector<std::string> none;
};

class DialogueTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        savedAppFolder = rt::fs::appFolder();
        char pattern[] = "/tmp/dialogue-test-XXXXXX";
        // mkdtemp() replaces the X characters inside the array itself, so the pattern must be
        // writable and its final text may be read only after the call succeeds.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        app = pattern;
        rt::fs::setAppFolder(app);
        // The shipped art, where the core's utilities folder puts it.
        std::filesystem::create_directories(app / "utilities");
        // Without the recursive option, copy() would leave out the subfolders of the art.
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/utilities/assets",
                              app / "utilities/assets", std::filesystem::copy_options::recursive);

        stage = std::make_shared<rt::Stage>(640, 1136);
        stage->addChild(core.launcher);
        // The accessors are static and outlast a test, so they are emptied before the first module
        // starts; otherwise services of an earlier test could still be reached.
        clearAccessors();
        // Only the supporting modules start here. A derived SetUp() can thus register further
        // modules before it starts the dialogue service.
        ASSERT_TRUE(svctest::startModule(core, deviceData, "DeviceDataService", 106));
        ASSERT_TRUE(svctest::startModule(core, fonts, "FontService", 108));
        ASSERT_TRUE(svctest::startModule(core, assets, "AssetLoaderService", 104));
    }
    void TearDown() override {
        service.reset();
        // Work still queued on the loop is run off while the core, its services and the stage
        // still exist.
        loop.drain();
        clearAccessors();
        core.services.clear();
        stage.reset();
        FoundationTest::TearDown();
        rt::fs::setAppFolder(savedAppFolder);
        // With an error code remove_all() reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(app, ec);
    }
    static void clearAccessors() {
        services::systemDialogueService::ServiceUtilityAccessor::clear();
        services::assetLoaderService::ServiceUtilityAccessor::clear();
    }

    // The dialogue service, started after every double so its slots see them.
    void startService() {
        service = std::make_shared<SystemDialogueService>();
        ASSERT_TRUE(svctest::startModule(core, service, "SystemDialogueService", 121));
    }
    // The screen size the device data service reports.
    void setScreen(double width, double height) {
        deviceData->screen = {width, height};
        // The stage takes whole pixels, so fractions are cut off: setScreen(320.5, 480) reports
        // 320.5 to the service but makes the stage 320 wide. Pass whole numbers to keep both
        // equal.
        stage->setStageSize(static_cast<int>(width), static_cast<int>(height));
    }
    // The assertion ends only this helper. If the loop does not settle, the failure is recorded
    // and the calling test goes on.
    void settle() { ASSERT_TRUE(loop.settle()); }

    std::shared_ptr<IDialogueWindow> show(const std::string& prompt, const std::string& title,
                                          std::uint32_t type = ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                          std::uint32_t modality = ISystemDialogueService::MODAL_APPLICATION,
                                          const PopupParameters& parameters = {}, bool unique = false) {
        return service->showPopupMessage(prompt, title, type, modality, parameters, unique);
    }
    // Gives null for a null handle as well as for a window of another class, so check the result
    // before using it.
    static DialogueWindow* window(const std::shared_ptr<IDialogueWindow>& w) {
        return dynamic_cast<DialogueWindow*>(w.get());
    }
    // The titles of the listed popups, bottom first.
    std::vector<std::string> listed() const {
        std::vector<std::string> titles;
        // A popup without a title shows up as "?", which keeps it apart from one whose title is
        // empty.
        for (const auto& w : service->popups()) titles.push_back(w->title().value_or("?"));
        return titles;
    }
    // The title of the popup on the stage, "" when none is.
    std::string onStage() const {
        // Looks at direct children of the stage only and stops at the first dialogue window in
        // child order.
        for (const auto& child : stage->children())
            if (auto* w = dynamic_cast<DialogueWindow*>(child.get())) return w->title().value_or("?");
        return "";
    }
    bool blockerOnStage() const {
        for (const auto& child : stage->children())
            if (child->name() == "popupBlocker") return true;
        return false;
    }
    // A pointer press and release at a stage point.
    void clickAt(rt::Point p) {
        // The move comes first so that the pointer is already over the target when the press
        // arrives; press and release share one point.
        stage->pointerMove(p.x, p.y);
        stage->pointerDown(p.x, p.y);
        stage->pointerUp(p.x, p.y);
    }
    // A game-like backdrop under the popups: the lab's night-blue gradient.
    void addBackdrop() {
        auto backdrop = std::make_shared<rt::Sprite>();
        const double w = stage->stageWidth(), h = stage->stageHeight();
        // The quarter-turn angle makes the gradient run down the screen instead of across it. Its
        // box uses the current stage size, so call setScreen() before this.
        backdrop->graphics().beginGradientFill(rt::GradientType::Linear, {0x0B1A4A, 0x3A1C71}, {1, 1}, {0, 255},
                                               rt::createGradientBox(w, h, 1.5707963267948966));
        backdrop->graphics().drawRect(0, 0, w, h);
        backdrop->graphics().endFill();
        // Index 0 puts the backdrop behind whatever the launcher already holds.
        core.launcher->addChildAt(backdrop, 0);
    }
    // The stage as a picture; also written to the build folder's
    // tests/snapshots/systemDialogueService/<name>.png for people to look at.
    std::shared_ptr<rt::BitmapData> snapshot(const std::string& name) {
        // Draws the stage as it is now and does not run the loop, so call settle() first when
        // skins or icons should be in the picture.
        rt::SurfacePtr surface = rt::makeImageSurface(stage->stageWidth(), stage->stageHeight());
        rt::Renderer().renderStage(*stage, surface.get());
        auto bitmap = rt::BitmapData::fromSurface(surface.get(), false);
        const auto folder = std::filesystem::path(DORVEL_BINARY_DIR) / "tests/snapshots/systemDialogueService";
        std::filesystem::create_directories(folder);
        const auto saved = rt::savePng(*bitmap, (folder / (name + ".png")).string());
        // An ASSERT macro cannot be used in a function that returns a value. The bitmap is
        // returned even when writing the file failed.
        EXPECT_TRUE(saved) << saved.error().describe();
        return bitmap;
    }

    // The centre of a display object on the stage.
    static rt::Point centreOf(const rt::DisplayObject& o) {
        // Bounds are taken in stage coordinates, so the result fits clickAt(). A box at 100, 200
        // of size 80 by 40 gives 140, 220.
        const rt::Rect r = o.getBounds(o.stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    std::filesystem::path app;
    // The application folder is a setting of the whole process, so the earlier value is kept here
    // and put back in TearDown().
    std::filesystem::path savedAppFolder;
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<FakeDeviceData> deviceData = std::make_shared<FakeDeviceData>();
    std::shared_ptr<FakeFontService> fonts = std::make_shared<FakeFontService>();
    std::shared_ptr<services::assetLoaderService::AssetLoaderService> assets =
        std::make_shared<services::assetLoaderService::AssetLoaderService>();
    // Null until startService() is called.
    std::shared_ptr<SystemDialogueService> service;
};

} // namespace dialoguetest
