/*
 * Each test gets its own world: SetUp copies the shipped utilities into a fresh temporary folder,
 * points the application folder there, and starts device data, asset loader, localization and
 * style on one core. The library is left out of that; a test starts it with startLibrary(), or
 * with startReadyLibrary(), which also waits for its files. Because loading ends on the loop, the
 * usual path is to start something, call settle() and then read the result. The core's maps and
 * the static accessors also hold the services, so TearDown empties both before the next run.
 * restart() repeats the whole cycle inside one test.
 */
#pragma once
// What the component library's tests share: a temporary application folder
// holding the shipped utilities folder (asset map, texts, skins), a stage
// with the launcher root on it, the real event bus, asset loader,
// localization and style services, doubles of the device data and error
// services, and the library started as the core starts it.
//
// Files load on the loop: settle() runs it until every load is done.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Gradient.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/localizationService/LocalizationService.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"
#include "services/styleService/ServiceUtilityAccessor.hpp"
#include "services/styleService/StyleService.hpp"
#include "utilities/nimboComponentLibrary/NimboButton.hpp"
#include "utilities/nimboComponentLibrary/NimboComponentLibrary.hpp"
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"

namespace ncltest {

using utilities::nimboComponentLibrary::NimboButton;
using utilities::nimboComponentLibrary::NimboComponentLibrary;

// Stands in for the device. Tests change only `screen` and `device`; the other answers are fixed,
// so isTablet(), isAndroid() and isIOS() stay false even when `device` is true.
class FakeDeviceData : public serviceBase::ServiceBase, public services::deviceDataService::IDeviceDataService {
public:
    FakeDeviceData() : ServiceBase(typeid(FakeDeviceData)) {}

    // Same size as the stage built in SetUp; setDevice() changes both together.
    rt::Point screen{768, 1024};
    // One flag answers isDevice(), touchAvailable() and touchGesturesAvailable(), so a test can't
    // have a device without touch.
    bool device = false;

    std::string deviceManufacturer() const override { return "Test"; }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    bool isAndroid() const override { return false; }
    bool isIOS() const override { return false; }
    rt::Point screenResolution() const override { return screen; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 160; }
    bool touchAvailable() const override { return device; }
    bool touchGesturesAvailable() const override { return device; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isNetworkAvailable() const override { return true; }
    bool isDevice() const override { return device; }
    bool isTablet() const override { return false; }
    std::string versionNumber() const override { return "1.0.0"; }
};

// Keeps error reports in order of arrival instead of acting on them, so a test can look at them
// afterwards.
class FakeErrorService : public base::Base, public base::IErrorServiceReportTarget {
public:
    std::vector<std::pair<std::string, std::string>> reports;  // severity, message

    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>&) override {
        // A report without a severity is stored under "", so count("") finds it. The source, the
        // error object and the last argument are dropped.
        reports.emplace_back(severity.value_or(""), message);
    }
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }

    int count(const std::string& severity) const {
        int n = 0;
        // The comparison adds 1 for an exact match of the severity text and 0 otherwise.
        for (const auto& r : reports) n += r.first == severity;
        return n;
    }
};

// Base fixture for the library's tests. A derived SetUp calls this one first, because the core,
// stage and services must stand before the library can start.
class LibraryTest : public svctest::FoundationTest {
public:
    void SetUp() override {
        FoundationTest::SetUp();
        // The application folder is shared by the whole process, so the old value is kept here and
        // put back in TearDown.
        savedAppFolder = rt::fs::appFolder();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ncl-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        app = pattern;
        rt::fs::setAppFolder(app);
        // The tests work on a copy, which lets writeFile() and removeFile() change assets without
        // touching the source tree.
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/utilities", app / "utilities",
                              std::filesystem::copy_options::recursive);
        core.flashVars["languageCode"] = "FR_FR";

        stage = std::make_shared<rt::Stage>(768, 1024);
        stage->addChild(core.launcher);
        // Accessors are static and may still hold services of an earlier test in the same process;
        // they are emptied before anything starts.
        clearAccessors();
        // Entered in the map directly, without startModule(), and ahead of the modules so that it
        // is there while they start.
        core.services["ErrorService"] = errors;
        ASSERT_TRUE(svctest::startModule(core, deviceData, "DeviceDataService", 137));
        ASSERT_TRUE(svctest::startModule(core, assets, "AssetLoaderService", 104));
        // Objects over parsed files need no language file: coreInit only.
        l10n->setBaseProperties(&core, "LocalizationService", 127, [](const std::string&) {});
        // Registered by hand because startModule() is not used here. The ready callback above is
        // empty, so this service adds nothing to `ready`.
        core.services["LocalizationService"] = l10n;
        l10n->coreInit();
        ASSERT_TRUE(svctest::startModule(core, style, "StyleService", 129));
    }
    void TearDown() override {
        // What the tests put on screen may hold asset groups, which leave
        // the core when they go: they go first, while the core is whole.
        core.launcher->removeChildren();
        // Drops only the fixture's reference. The core's utilities map and the accessors can still
        // hold the library until they are cleared below.
        library.reset();
        // Drained while services and accessors are still in place, since pending loads may reach
        // for them.
        loop.drain();
        clearAccessors();
        core.services.clear();
        core.utilities.clear();
        stage.reset();
        FoundationTest::TearDown();
        // The old folder is put back before the temporary one is deleted, so the application
        // folder does not name a deleted directory.
        rt::fs::setAppFolder(savedAppFolder);
        std::error_code ec;
        // With an error code the call doesn't throw, and the code is not read: a folder that can't
        // be removed doesn't fail the test.
        std::filesystem::remove_all(app, ec);
    }
    static void clearAccessors() {
        // The style service's accessor is emptied slot by slot, the other three through clear(). A
        // new slot there needs its own line, or its service would outlive the test.
        utilities::nimboComponentLibrary::ServiceUtilityAccessor::clear();
        services::assetLoaderService::ServiceUtilityAccessor::clear();
        services::localizationService::ServiceUtilityAccessor::clear();
        services::styleService::ServiceUtilityAccessor::STYLE_SERVICE.reset();
        services::styleService::ServiceUtilityAccessor::LOCALIZATION_SERVICE.reset();
        services::styleService::ServiceUtilityAccessor::FONT_SERVICE.reset();
    }

    // A fresh run inside one test: new services and a new folder.
    void restart() {
        // TearDown() leaves the fixture's own service pointers set, so they are released here, all
        // of them before the first replacement is made.
        TearDown();
        errors.reset();
        deviceData.reset();
        assets.reset();
        l10n.reset();
        style.reset();
        errors = std::make_shared<FakeErrorService>();
        deviceData = std::make_shared<FakeDeviceData>();
        assets = std::make_shared<services::assetLoaderService::AssetLoaderService>();
        l10n = std::make_shared<services::localizationService::LocalizationService>();
        style = std::make_shared<services::styleService::StyleService>();
        // A new counter starting at 0, so that startReadyLibrary() can expect exactly 1 again.
        ready = std::make_shared<int>(0);
        // SetUp() is virtual: called from a derived fixture, this runs the derived version, so
        // SplashTest comes out of restart() with its library loaded.
        SetUp();
    }
    // The library as the core starts it; true when it reported ready in init.
    bool startLibrary() {
        library = std::make_shared<NimboComponentLibrary>();
        return svctest::startModule(core, library, "NimboComponentLibrary", 1007, ready, true);
    }
    // Started and loaded.
    void startReadyLibrary() {
        // The return value is ignored because readiness may come later; the counter is checked
        // after the loop has settled. It must be exactly 1, so this fits one call per run.
        startLibrary();
        settle();
        ASSERT_EQ(*ready, 1);
    }
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but carries
    // on.
    void settle() { ASSERT_TRUE(loop.settle()); }
    // Changes the device double and the stage together, so that both give the same screen size.
    // Tests call it before making a screen.
    void setDevice(bool device, double width, double height) {
        deviceData->device = device;
        deviceData->screen = {width, height};
        stage->setStageSize(static_cast<int>(width), static_cast<int>(height));
    }
    void writeFile(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((app / relative).parent_path());
        // The temporary stream replaces earlier content and closes at the end of the statement, so
        // the file is complete when this returns.
        std::ofstream(app / relative) << text;
    }
    // A missing file is no error here: remove() just returns false, which is not looked at.
    void removeFile(const std::string& relative) { std::filesystem::remove(app / relative); }

    // A pointer press and release at a stage point.
    void clickAt(rt::Point p) {
        // The move comes first so that the pointer is already over the target when the press
        // arrives.
        stage->pointerMove(p.x, p.y);
        stage->pointerDown(p.x, p.y);
        stage->pointerUp(p.x, p.y);
    }
    // Works in stage coordinates, as clickAt() needs, so the object must be on a stage. Bounds at
    // 300, 430 of 180 by 40 give the point 390, 450.
    static rt::Point centreOf(const rt::DisplayObject& o) {
        const rt::Rect r = o.getBounds(o.stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The lab's night-blue backdrop under everything.
    void addBackdrop() {
        auto backdrop = std::make_shared<rt::Sprite>();
        const double w = stage->stageWidth(), h = stage->stageHeight();
        // The angle is a quarter turn, which runs the gradient from top to bottom instead of left
        // to right.
        backdrop->graphics().beginGradientFill(rt::GradientType::Linear, {0x0B1A4A, 0x3A1C71}, {1, 1}, {0, 255},
                                               rt::createGradientBox(w, h, 1.5707963267948966));
        backdrop->graphics().drawRect(0, 0, w, h);
        backdrop->graphics().endFill();
        // Index 0 puts it behind what is already there, so this can be called after the screen was
        // added. Its size is the stage's at this moment.
        core.launcher->addChildAt(backdrop, 0);
    }
    // The stage written to build/tests/snapshots/<snapshotFolder>/<name>.png;
    // also handed back for pixel checks.
    std::shared_ptr<rt::BitmapData> snapshot(const std::string& name) {
        rt::SurfacePtr surface = rt::makeImageSurface(stage->stageWidth(), stage->stageHeight());
        rt::Renderer().renderStage(*stage, surface.get());
        auto bitmap = rt::BitmapData::fromSurface(surface.get(), false);
        const auto folder = std::filesystem::path(DORVEL_BINARY_DIR) / "tests/snapshots" / snapshotFolder;
        std::filesystem::create_directories(folder);
        const auto saved = rt::savePng(*bitmap, (folder / (name + ".png")).string());
        // A failed write marks the test but still returns the bitmap. The message is built only on
        // failure, so error() is not asked for after a success.
        EXPECT_TRUE(saved) << saved.error().describe();
        return bitmap;
    }

    std::string snapshotFolder = "nimboComponentLibrary";
    std::filesystem::path app;
    std::filesystem::path savedAppFolder;
    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<FakeErrorService> errors = std::make_shared<FakeErrorService>();
    std::shared_ptr<FakeDeviceData> deviceData = std::make_shared<FakeDeviceData>();
    std::shared_ptr<services::assetLoaderService::AssetLoaderService> assets =
        std::make_shared<services::assetLoaderService::AssetLoaderService>();
    std::shared_ptr<services::localizationService::LocalizationService> l10n =
        std::make_shared<services::localizationService::LocalizationService>();
    std::shared_ptr<services::styleService::StyleService> style =
        std::make_shared<services::styleService::StyleService>();
    // Null until startLibrary() runs.
    std::shared_ptr<NimboComponentLibrary> library;
    // Number of ready reports from the library, shared with startModule().
    std::shared_ptr<int> ready = std::make_shared<int>(0);
};

} // namespace ncltest
