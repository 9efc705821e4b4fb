#pragma once
// Fixtures of the localization and font services' tests: a core with a
// configuration and a localization folder, the event bus, recording log and
// error services that Report binds to, and an asset loader service whose
// file loaders answer from a table on a later loop round, as a transfer
// would (or at once for names no loader takes).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FrameworkEventBase.hpp"
#include "base/Report.hpp"
#include "base/ReportTargets.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"
#include "support/RecordingReportTargets.hpp"

namespace l10ntest {

namespace als = services::assetLoaderService::interfaces;
using services::assetLoaderService::events::AssetLoaderEvent;

class Paths : public fakes::FakePaths {
public:
    std::string DATA_L10N() override { return "./data/XML/L10N/"; }
};

class ConfiguredCore : public fakes::FakeCore {
public:
    std::map<std::string, std::string> flashVars;
    std::optional<std::string> getFlashVar(const std::string& key) const override {
        const auto it = flashVars.find(key);
        return it == flashVars.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    core::IPathSupplier& paths() override { return paths_; }

private:
    Paths paths_;
};

struct FileAnswer {
    enum Kind { Text, Classes, Fail, FailAtOnce } kind = Fail;
    std::string text;
    // Classes of a loaded code file, by name.
    std::map<std::string, rt::ClassRegistry::Factory> classes;

    static FileAnswer textFile(std::string text) { return {Text, std::move(text), {}}; }
    static FileAnswer codeFile(std::map<std::string, rt::ClassRegistry::Factory> classes) {
        return {Classes, {}, std::move(classes)};
    }
    static FileAnswer failing() { return {Fail, {}, {}}; }
    static FileAnswer failingAtOnce() { return {FailAtOnce, {}, {}}; }
};

class FakeFileLoader : public serviceBase::ServiceObjectBase, public virtual als::IFileLoaderObject {
public:
    FakeFileLoader(core::ICore* core, std::string path, FileAnswer answer)
        : ServiceObjectBase(core, "AssetLoaderService"), path_(std::move(path)), answer_(std::move(answer)) {}

    int loadCalls = 0;

    void loadFile() override {
        ++loadCalls;
        if (answer_.kind == FileAnswer::FailAtOnce) return raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
        rt::EventLoop::current().post([weak = weak_from_this()] {
            if (auto self = std::dynamic_pointer_cast<FakeFileLoader>(weak.lock())) self->answer();
        });
    }
    als::LoadedAsset loadedFile() const override { return loaded_; }
    std::string fullFileName() const override { return path_; }
    rt::ClassRegistry::Factory getAssetClass(const std::string& name) override {
        if (!loaded_ || answer_.kind != FileAnswer::Classes) return {};
        const auto it = answer_.classes.find(name);
        return it == answer_.classes.end() ? rt::ClassRegistry::Factory() : it->second;
    }

    als::LoadedAsset getAsset(const std::string&) override { return {}; }
    std::optional<std::vector<std::string>> getAssetNames() override { return std::nullopt; }
    void setLoaderContext(std::optional<als::LoaderContext>) override {}
    std::optional<als::LoaderContext> loaderContext() const override { return std::nullopt; }
    double percentsLoaded() const override { return 0; }
    std::shared_ptr<rt::DisplayObjectContainer> loadedFileLoader() const override { return nullptr; }
    void destroyWithoutDisposingOfBitmapData() override { loaded_ = {}; }
    void destroy(bool) override { loaded_ = {}; }

private:
    void answer() {
        switch (answer_.kind) {
        case FileAnswer::Text:
            loaded_ = als::LoadedAsset(answer_.text);
            return raise(AssetLoaderEvent::ALS_FILE_LOADED);
        case FileAnswer::Classes:
            loaded_ = als::LoadedAsset(std::make_shared<rt::Sprite>());
            return raise(AssetLoaderEvent::ALS_FILE_LOADED);
        default:
            return raise(AssetLoaderEvent::ALS_FILE_NOT_LOADED);
        }
    }
    void raise(const char* id) {
        auto keep = handle();  // a listener may drop the last owner
        AssetLoaderEvent event(coreRef(), "AssetLoaderService", id, this, uniqueIdentifier());
        dispatchEvent(event);
    }

    std::string path_;
    FileAnswer answer_;
    als::LoadedAsset loaded_;
};

class FakeAssetLoaderService : public serviceBase::ServiceBase, public virtual als::IAssetLoaderService {
public:
    explicit FakeAssetLoaderService(core::ICore* core) : ServiceBase(typeid(FakeAssetLoaderService)), core_(core) {}

    // What a path answers; a path that is not listed fails at once.
    std::map<std::string, FileAnswer> answers;
    std::vector<std::string> requested;

    std::shared_ptr<als::IFileLoaderObject> createFileLoaderObject(const std::string& path) override {
        requested.push_back(path);
        auto it = answers.find(path);
        return std::make_shared<FakeFileLoader>(core_, path,
                                                it == answers.end() ? FileAnswer::failingAtOnce() : it->second);
    }
    std::shared_ptr<als::IAssetLoaderObject> createAssetLoaderObject(std::uint32_t) override { return nullptr; }
    std::string assetDeliveryBaseURL() const override { return "./"; }

private:
    core::ICore* core_;
};

// What Report hands to the log and error services.
using testsupport::RecordingErrors;
using testsupport::RecordingLog;

// A virtual loop, the core with the bus, Report's two recorders and the
// fake asset loader. Objects made as fixture members find the bus, since it
// is registered in the constructor.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() {
        base::Report::resetForTesting();
        core.services["EventDispatcherService"] = bus;
        core.services["LogService"] = log;
        core.services["ErrorService"] = errors;
        core.services["AssetLoaderService"] = assetLoader;
        core.flashVars["languageCode"] = "US_EN";
        rt::EventLoop::install(&loop);
    }
    ~ServiceTest() override {
        rt::EventLoop::install(nullptr);
        base::Report::resetForTesting();
    }

    // Starts a module as the core does; its ready reports are counted.
    template <class M>
    void start(M& module, const std::string& name, int id) {
        module.setBaseProperties(&core, name, id, [this, name](const std::string&) { ++readyReports[name]; });
        module.coreInit();
        module.init();
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    ConfiguredCore core;
    std::shared_ptr<services::eventDispatcherService::EventDispatcherService> bus =
        std::make_shared<services::eventDispatcherService::EventDispatcherService>();
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::shared_ptr<RecordingErrors> errors = std::make_shared<RecordingErrors>();
    std::shared_ptr<FakeAssetLoaderService> assetLoader = std::make_shared<FakeAssetLoaderService>(&core);
    std::map<std::string, int> readyReports;
};

// The whole file as text; empty when it cannot be read (the test then fails
// on the content it expected).
inline std::string readFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// The identifiers of the events one framework object raises, in order.
class EventLog {
public:
    template <class T>
    EventLog(T& object, std::vector<const char*> identifiers) {
        for (const char* id : identifiers)
            object.addEventListener(id, rt::Callback::fromFunction([this, &object](rt::Event& e) {
                auto* event = dynamic_cast<base::FrameworkEventBase*>(&e);
                ASSERT_TRUE(event) << "not a framework event: " << e.type();
                EXPECT_EQ(event->vessaTarget(), dynamic_cast<rt::Object*>(&object)) << "vessaTarget";
                ids.push_back(event->eventIdentifier());
            }));
    }
    std::vector<std::string> ids;
};

} // namespace l10ntest
