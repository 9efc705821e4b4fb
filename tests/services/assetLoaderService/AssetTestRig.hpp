#pragma once
// What the asset loader tests share: a temporary application folder that
// the test fills with small maps, pictures, skins, sounds and module
// files; a core whose paths, configuration and device flag the test sets;
// doubles of the view, device data and error services; and the service
// itself started as the core starts it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Base.hpp"
#include "base/DebugOutput.hpp"
#include "base/ReportTargets.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IViewServiceLookups.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace assettest {

using services::assetLoaderService::AssetLoaderService;
using services::assetLoaderService::IAssetLoaderObject;
using services::assetLoaderService::IFileLoaderObject;
using services::assetLoaderService::LoadedAsset;
using services::assetLoaderService::events::AssetLoaderEvent;

// The localization and help folders of the default data root.
class AssetPaths : public fakes::FakePaths {
public:
    std::string DATA_L10N() override { return "./../XML/L10N/"; }
    std::string DATA_HELP() override { return "./../XML/HELP/"; }
};

class AssetCore : public svctest::TestCore {
public:
    core::IPathSupplier& paths() override { return assetPaths; }
    AssetPaths assetPaths;
};

// The sub-application list and the hibernation notice of the view service.
class FakeViewService : public serviceBase::ServiceBase,
                        public services::assetLoaderService::interfaces::ISubApplicationDirectory {
public:
    FakeViewService() : ServiceBase(typeid(FakeViewService)) {}

    std::vector<std::map<std::string, std::string>> entries;

    std::optional<std::string> getSubApplicationValueByAttribute(const std::string& wanted, const std::string& key,
                                                                 const std::string& value) override {
        for (const auto& entry : entries) {
            auto k = entry.find(key);
            if (k == entry.end() || k->second != value) continue;
            auto w = entry.find(wanted);
            if (w == entry.end()) return std::nullopt;
            return w->second;
        }
        return std::nullopt;
    }

    void hibernate(std::uint32_t viewId) {
        auto bus = eventDispatcherService();
        ASSERT_TRUE(bus);
        core::events::ViewEvent event(bus->getIdentifierForCustomServiceEvent(serviceName(), VIEW_HIBERNATE_EVENT),
                                      viewId, "VIEW_GROUP_MAIN_VIEW");
        bus->dispatchCustomServiceEvent(event);
    }
};

class FakeDeviceData : public serviceBase::ServiceBase, public services::deviceDataService::IDeviceDataService {
public:
    FakeDeviceData() : ServiceBase(typeid(FakeDeviceData)) {}

    bool device = false;
    rt::Point screen{650, 650};

    std::string deviceManufacturer() const override { return "Test"; }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    bool isAndroid() const override { return false; }
    bool isIOS() const override { return false; }
    rt::Point screenResolution() const override { return screen; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 160; }
    bool touchAvailable() const override { return device; }
    bool touchGesturesAvailable() const override { return false; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isNetworkAvailable() const override { return true; }
    bool isDevice() const override { return device; }
    bool isTablet() const override { return false; }
    std::string versionNumber() const override { return "1.0.0"; }
};

// Keeps the errors that modules report.
class FakeErrorService : public base::Base, public base::IErrorServiceReportTarget {
public:
    std::vector<std::pair<std::string, std::string>> reports;  // severity, message

    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>&) override {
        reports.emplace_back(severity.value_or(""), message);
    }
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

// A fresh application folder for each test, the service started in it, and
// helpers that write the files a test needs.
class AssetTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        savedAppFolder = rt::fs::appFolder();
        char pattern[] = "/tmp/asset-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        app = pattern;
        rt::fs::setAppFolder(app);

        services::assetLoaderService::ServiceUtilityAccessor::clear();
        core.services["EventDispatcherService"] = bus;
        core.services["ErrorService"] = errors;
        ASSERT_TRUE(svctest::startModule(core, view, "ViewService", 125));
        ASSERT_TRUE(svctest::startModule(core, deviceData, "DeviceDataService", 106));
    }
    void TearDown() override {
        service.reset();
        loop.drain();
        services::assetLoaderService::ServiceUtilityAccessor::clear();
        FoundationTest::TearDown();
        rt::fs::setAppFolder(savedAppFolder);
        std::error_code ec;
        std::filesystem::remove_all(app, ec);
    }

    // Starts the service (after the doubles, so that its slots see them).
    void startService() {
        service = std::make_shared<AssetLoaderService>();
        ASSERT_TRUE(svctest::startModule(core, service, "AssetLoaderService", 104));
    }

    void write(const std::string& relative, const std::string& bytes) {
        const auto path = app / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // A small opaque picture of one colour.
    void writePng(const std::string& relative, int width = 4, int height = 2, std::uint32_t color = 0xFF3366CC) {
        auto image = rt::BitmapData::create(width, height, true, color);
        auto png = rt::encodePng(*image);
        ASSERT_TRUE(png) << png.error().describe();
        write(relative, png.value());
    }
    // A symbol library with one symbol holding a child named "fill".
    void writeSkin(const std::string& relative, const std::string& symbol) {
        write(relative, R"({"version": 1, "symbols": {")" + symbol +
                            R"(": {"type": "sprite", "children": [{"type": "shape", "name": "fill",
                               "draw": [{"rect": [0, 0, 10, 10], "fill": "#FF0000"}]}]}}})");
    }
    // The test module file built beside the tests, copied into the folder.
    void copyTestModule(const std::string& relative) {
        const auto path = app / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(ASSET_TEST_MODULE, path, std::filesystem::copy_options::overwrite_existing);
    }

    // Runs the loop until every load is done.
    void settle() { ASSERT_TRUE(loop.settle()); }

    std::shared_ptr<IFileLoaderObject> fileLoader(const std::string& name) {
        return service->createFileLoaderObject(name);
    }

    std::filesystem::path app;
    std::filesystem::path savedAppFolder;
    // Used in place of the foundation fixture's core: it adds the paths.
    AssetCore core;
    std::shared_ptr<FakeErrorService> errors = std::make_shared<FakeErrorService>();
    std::shared_ptr<FakeViewService> view = std::make_shared<FakeViewService>();
    std::shared_ptr<FakeDeviceData> deviceData = std::make_shared<FakeDeviceData>();
    std::shared_ptr<AssetLoaderService> service;
};

// The identifiers an object raises, attached before anything loads.
struct ObjectEvents {
    template <class O>
    explicit ObjectEvents(O& object) {
        for (const char* id :
             {AssetLoaderEvent::ALS_FILE_LOADED, AssetLoaderEvent::ALS_FILE_NOT_LOADED,
              AssetLoaderEvent::ALS_FILE_LOADING_PROGRESS, AssetLoaderEvent::ALS_ASSET_GROUP_LOADED,
              AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED, AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS}) {
            object.addEventListener(id, log.callback);
        }
    }
    std::vector<std::string> ids() const { return log.ids; }
    long count(const std::string& id) const { return std::count(log.ids.begin(), log.ids.end(), id); }
    svctest::EventLog log;
};

} // namespace assettest
