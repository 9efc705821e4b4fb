/*
 * Surrounds a real view service with scripted doubles and records what happens in one journal. The
 * service asks the asset loader double for files and groups; these answer through the event loop,
 * so results arrive only when a test runs it, usually by settle. A finished group hands over the
 * content its script makes, normally a probe sub-application. Probe steps and core events go into
 * the same journal, so their relative order can be checked. The doubles must be started before the
 * service, and a group copies its script when it is made, so scripts are changed before a view is
 * opened.
 */
#pragma once
// What the view service's unit tests share: a core whose on-demand answers
// the test scripts; an asset loader double whose file loaders serve texts
// from memory and whose asset groups follow a script per view id (content,
// map properties, files, PNG files, whether the map loads); doubles of the
// device data, dialogue and error services; a sub-application that writes
// what happens to it into a journal the test reads; and the service started
// as the core starts it, with the real parser utility and event bus.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/FoundationTestRig.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/viewService/ServiceUtilityAccessor.hpp"
#include "services/viewService/ViewService.hpp"
#include "services/viewService/events/ViewServiceEvent.hpp"
#include "services/viewService/views/View.hpp"
#include "services/viewService/views/ViewManager.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"
#include "utilities/parserUtility/ParserUtility.hpp"

namespace viewtest {

using services::assetLoaderService::IAssetLoaderObject;
using services::assetLoaderService::IFileLoaderObject;
using services::assetLoaderService::LoadedAsset;
using services::assetLoaderService::events::AssetLoaderEvent;
using services::viewService::ViewService;
using services::viewService::events::ViewServiceEvent;
using services::viewService::views::View;
using Journal = std::shared_ptr<std::vector<std::string>>;

inline constexpr const char* kMain = "VIEW_GROUP_MAIN_VIEW";
inline constexpr const char* kDependant = "VIEW_GROUP_DEPENDANT_VIEW";
inline constexpr const char* kIndependant = "VIEW_GROUP_INDEPENDANT_VIEW";

// Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty string and
// no error, so a caller that depends on the text has to check for that.
inline std::string readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(DORVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The core, with on-demand answers the test sets.
class ViewCore : public svctest::TestCore {
public:
    // One answer for every module: the argument is ignored.
    bool dependenciesRequested = true;  // checkOnDemandContentAvailable
    bool announceInsideRequest = false; // loadOnDemandContent announces at once
    std::vector<std::string> onDemandRequests;  // module names asked for

    bool checkOnDemandContentAvailable(base::IBase&) override { return dependenciesRequested; }
    // The name is recorded before the announcement, so a listener that runs inside this call
    // already finds it in the list.
    void loadOnDemandContent(base::IBase& module) override {
        onDemandRequests.push_back(module.apiName());
        if (announceInsideRequest) announce();
    }
    // A fresh event is made for each call, so a test can announce as often as it needs.
    void announce() {
        rt::Event event(ALL_CORE_CONTENT_LOADED_EVENT());
        dispatchEvent(event);
    }
};

// A sub-application that notes its steps in the journal.
class ProbeApp : public subApplicationBase::SubApplicationBase {
public:
    // With readyAtInit off, the sub-application stays unready after init until the test calls
    // ready().
    explicit ProbeApp(Journal journal, bool readyAtInit = false)
        : journal_(std::move(journal)), readyAtInit_(readyAtInit) {
        setSubApplicationVersion("3.1.4");
    }

    // Writes a single line with what already holds at this moment. Tests compare the whole line,
    // so any change to its wording or order must be made in them too.
    void init() override {
        // coreInit has run when the dependency reader is gone.
        const bool afterCoreInit = getDependencyList().empty();
        note("init " + apiName() + " type=" + viewType() + " coreInitFirst=" + (afterCoreInit ? "yes" : "no") +
             " assets=" + (assets ? "yes" : "no") + " onStage=" + (parent() ? "yes" : "no"));
        // This comes after the note, so the init line stands in the journal before anything that
        // becoming ready sets off.
        if (readyAtInit_) ready();
    }
    // The id is taken from the event and not from the sub-application, so the line shows which
    // view the clean-up was told about.
    void cleanup(core::events::ViewEvent& event) override { note("cleanup " + std::to_string(event.viewID())); }
    void onHibernate() override { note("onHibernate"); }
    void onAwake() override { note("onAwake"); }

    void setSubApplicationParamObject(std::any parameters) override {
        // The base class must get the parameters first; after the move below there would be
        // nothing reliable left to pass on.
        SubApplicationBase::setSubApplicationParamObject(parameters);
        parameters_ = std::move(parameters);
    }

    void ready() { _readyCallback(); }
    // The parameters as the view handed them over.
    const std::any& parameters() const { return parameters_; }
    // Makes the inherited member readable for tests. It is the same one that the init line reports
    // as "assets=yes" or "assets=no".
    std::shared_ptr<serviceBase::IServiceObjectBase> assetGroup() const { return assets; }

protected:
    // The prefix sets these lines apart from those that listeners write into the same journal,
    // such as "core:".
    void note(const std::string& text) { journal_->push_back("app:" + text); }

private:
    Journal journal_;
    bool readyAtInit_;
    std::any parameters_;
};

// A sub-application that unloads its own view from its init.
class SelfUnloadingApp : public ProbeApp {
public:
    // The service is a plain pointer that is not owned, so it has to outlive the sub-application.
    SelfUnloadingApp(Journal journal, services::viewService::IViewService* service)
        : ProbeApp(std::move(journal)), service_(service) {}
    void init() override {
        // The base init runs first, so the init line precedes whatever the unload writes.
        ProbeApp::init();
        // The unload happens while the view's call of init is still running, so the view is taken
        // down underneath its own start.
        service_->unloadView(static_cast<std::uint32_t>(subApplicationId()));
    }

private:
    services::viewService::IViewService* service_;
};

// Empties the probe sub-applications' accessor.
void clearProbeAccessor();

// How the asset group of one view id behaves.
struct GroupScript {
    // Makes the "content" asset; none leaves the map without one.
    std::function<std::shared_ptr<rt::Object>()> content;
    // A test can overwrite single entries; one set to an empty text counts as absent in
    // getAssetMapProperty.
    std::map<std::string, std::string> properties{{"SubAppName", "Probe"}, {"LayoutId", "1"}};
    // The number of progress events in a full load: 2 gives two of them and then the loaded event.
    int files = 2;
    // The same count for the shorter pass that reloads the pictures before a view wakes.
    int pngFiles = 1;
    // When false, the pass ends with the not-loaded event alone: no progress is reported and no
    // content is made.
    bool mapLoads = true;
    // Finish on the loop by itself; otherwise the test calls finish().
    bool autoComplete = true;
};

class FakeAssetLoader;

// An asset group that follows its script.
class FakeAssetGroup : public serviceBase::ServiceObjectBase, public IAssetLoaderObject {
public:
    // The service may be null, and the group then simply does not hear hibernation.
    FakeAssetGroup(core::ICore* core, std::uint32_t viewId, GroupScript script,
                   const std::shared_ptr<serviceBase::IServiceBase>& viewService)
        : ServiceObjectBase(core, "AssetLoaderService"), viewId_(viewId), script_(std::move(script)) {
        // Hears hibernation the way the real asset groups do.
        if (viewService) {
            viewService->addEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, hibernateListener_);
            // Kept weakly, so that a group still listed by the asset loader double does not keep
            // the service alive.
            viewService_ = viewService;
        }
    }
    // The listener points at this object and must be taken off the service before the object goes.
    // If the service has already gone, there is nothing to take off.
    ~FakeAssetGroup() override {
        if (auto service = viewService_.lock())
            service->removeEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, hibernateListener_);
    }

    std::uint32_t viewId() const { return viewId_; }
    int loadCalls = 0;
    int pngReloads = 0;
    int pixelReleases = 0;

    // Both arguments are ignored, because the script alone decides the outcome. The counters start
    // again at zero.
    void loadAssets(const std::string& = "", const std::string& = "") override {
        ++loadCalls;
        total_ = script_.files;
        loaded_ = 0;
        // Finishing is posted and not done here, so the caller gets control back, and can still
        // add listeners, before the first event is raised.
        if (script_.autoComplete) post([this] { finish(); });
    }
    // Handles every file of the pass, then reports the group.
    void finish() {
        // Leaving before the content is made keeps getAsset("content") empty after a failed map.
        if (!script_.mapLoads) {
            raise(AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED);
            return;
        }
        // The content is made once and kept. A picture reload runs through here again and must
        // give back the same sub-application, not a second one.
        if (script_.content && !content_) content_ = script_.content();
        while (loaded_ < total_) {
            // The count goes up before the event, so with two files a listener reads 1 of 2 and
            // then 2 of 2, and the last progress event already shows the full amount.
            ++loaded_;
            raise(AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS);
        }
        raise(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
    }
    // Runs the same finish() with the PNG count as its total. By default that is one progress
    // event and then the loaded event, just as after a first load.
    void reloadPNGAssetsBeforeAwake() override {
        ++pngReloads;
        loaded_ = 0;
        total_ = script_.pngFiles;
        if (script_.autoComplete) post([this] { finish(); });
    }

    LoadedAsset getAsset(const std::string& name, const std::optional<std::string>& = std::nullopt) override {
        // Only "content" is known, and only once finish() has made it. Any other name, or an
        // earlier call, gives an empty asset.
        if (name == "content" && content_) return LoadedAsset(content_);
        return {};
    }
    LoadedAsset getScaledAsset(const std::string& name, const std::optional<std::string>& className, bool,
                               bool) override {
        // Scaling is not imitated: both flags are dropped and the plain asset is returned.
        return getAsset(name, className);
    }
    rt::ClassRegistry::Factory getAssetClass(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> getAssetMapProperty(const std::string& name) override {
        auto it = script_.properties.find(name);
        // An empty value is answered like a missing one, so a test can remove a default property
        // by setting it to "".
        if (it == script_.properties.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    double assetFilesLoaded() const override { return loaded_; }
    double assetFilesAmount() const override { return total_; }
    std::string fullFileName() const override { return ""; }
    std::string resolutionSet() const override { return ""; }
    void destroy(bool onlyReleasePixelData = false) override {
        // Only releases of pixel data are counted; a full destroy changes nothing, so the group
        // can still be inspected afterwards.
        if (onlyReleasePixelData) ++pixelReleases;
    }

    const std::shared_ptr<rt::Object>& content() const { return content_; }

private:
    void raise(const char* identifier) {
        AssetLoaderEvent event(coreRef(), serviceName(), identifier, this, uniqueIdentifier());
        dispatchEvent(event);
    }
    void post(std::function<void()> work) {
        // The posted work uses this object through a plain pointer. The weak copy lets it notice
        // that the group was destroyed before the loop reached it, and then it does nothing.
        std::weak_ptr<bool> alive = alive_;
        rt::EventLoop::current().post([alive, work = std::move(work)] {
            if (!alive.expired()) work();
        });
    }
    void onHibernate(rt::Event& event) {
        // The pointer cast gives null for an event of another type, which is then ignored. Every
        // group hears the hibernation of every view, so the id comparison picks out its own.
        auto* view = dynamic_cast<core::events::ViewEvent*>(&event);
        if (view && view->viewID() == viewId_) destroy(true);
    }

    std::uint32_t viewId_;
    GroupScript script_;
    std::shared_ptr<rt::Object> content_;
    double loaded_ = 0;
    double total_ = 0;
    rt::Callback hibernateListener_ = rt::Callback(this, &FakeAssetGroup::onHibernate);
    std::weak_ptr<serviceBase::IServiceBase> viewService_;
    // This object is the only owner, so the weak copies in posted work expire exactly when it is
    // destroyed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A file loader over a text in memory (no text: the file does not load).
class FakeFileLoader : public serviceBase::ServiceObjectBase, public IFileLoaderObject {
public:
    // The text is copied in, so later changes to the file map do not reach a loader that already
    // exists.
    FakeFileLoader(core::ICore* core, std::string path, std::optional<std::string> text)
        : ServiceObjectBase(core, "AssetLoaderService"), path_(std::move(path)), text_(std::move(text)) {}

    void loadFile() override {
        std::weak_ptr<bool> alive = alive_;
        // The answer comes from the loop, after loadFile has returned. Here too, a loader
        // destroyed in the meantime stays silent.
        rt::EventLoop::current().post([this, alive] {
            if (alive.expired()) return;
            // The text is stored before the event goes out, so a listener can take it from
            // loadedFile() at once.
            if (text_) loaded_ = LoadedAsset(*text_);
            AssetLoaderEvent event(coreRef(), serviceName(),
                                   text_ ? AssetLoaderEvent::ALS_FILE_LOADED : AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                   this, uniqueIdentifier());
            dispatchEvent(event);
        });
    }
    LoadedAsset getAsset(const std::string&) override { return {}; }
    rt::ClassRegistry::Factory getAssetClass(const std::string&) override { return {}; }
    std::optional<std::vector<std::string>> getAssetNames() override { return std::nullopt; }
    void setLoaderContext(std::optional<services::assetLoaderService::interfaces::LoaderContext>) override {}
    std::optional<services::assetLoaderService::interfaces::LoaderContext> loaderContext() const override {
        return std::nullopt;
    }
    // There is nothing between 0 and 100, because the text arrives in one step.
    double percentsLoaded() const override { return loaded_ ? 100 : 0; }
    LoadedAsset loadedFile() const override { return loaded_; }
    std::shared_ptr<rt::DisplayObjectContainer> loadedFileLoader() const override { return nullptr; }
    std::string fullFileName() const override { return path_; }
    void destroyWithoutDisposingOfBitmapData() override {}
    // Does nothing, so the loaded text can still be read after a destroy.
    void destroy(bool = false) override {}

private:
    std::string path_;
    std::optional<std::string> text_;
    LoadedAsset loaded_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class FakeAssetLoader : public serviceBase::ServiceBase, public services::assetLoaderService::IAssetLoaderService {
public:
    FakeAssetLoader() : ServiceBase(typeid(FakeAssetLoader)) {}

    std::map<std::string, std::string> files;     // path -> text
    std::map<std::uint32_t, GroupScript> scripts;  // view id -> group script (default script otherwise)
    // Strong references, so a test can still look at a group after its view has been unloaded.
    std::vector<std::shared_ptr<FakeAssetGroup>> groups;
    std::vector<std::string> requestedFiles;
    // Set by startService before a view can be opened. While it is empty, new groups get no
    // service to listen to.
    std::weak_ptr<serviceBase::IServiceBase> viewService;

    std::shared_ptr<IFileLoaderObject> createFileLoaderObject(const std::string& path) override {
        // The path is noted whether or not the file exists, so requests for missing files can be
        // checked as well.
        requestedFiles.push_back(path);
        auto it = files.find(path);
        // A path that is not in the map gives a loader without text, which later reports that the
        // file did not load.
        return std::make_shared<FakeFileLoader>(coreRef(), path,
                                                it == files.end() ? std::nullopt : std::optional(it->second));
    }
    std::shared_ptr<IAssetLoaderObject> createAssetLoaderObject(std::uint32_t viewId) override {
        auto it = scripts.find(viewId);
        // The script is copied into the group; changing the map entry afterwards affects only
        // groups made later.
        auto group = std::make_shared<FakeAssetGroup>(coreRef(), viewId,
                                                      it == scripts.end() ? GroupScript{} : it->second,
                                                      viewService.lock());
        groups.push_back(group);
        return group;
    }
    std::string assetDeliveryBaseURL() const override { return "./"; }

    // The last group made for the view id.
    std::shared_ptr<FakeAssetGroup> groupOf(std::uint32_t viewId) const {
        // The search runs backwards because an id can be loaded several times and the newest group
        // is the one wanted. The result is null if there is none.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            if ((*it)->viewId() == viewId) return *it;
        return nullptr;
    }
};

class FakeDeviceData : public serviceBase::ServiceBase, public services::deviceDataService::IDeviceDataService {
public:
    FakeDeviceData() : ServiceBase(typeid(FakeDeviceData)) {}
    // One switch decides the manufacturer, isAndroid and isIOS together, so these answers cannot
    // contradict each other.
    bool ios = false;

    std::string deviceManufacturer() const override { return ios ? "iOS Device" : "Android Linux"; }
    std::string deviceLanguage() const override { return "en"; }
    bool diskWriteAccess() const override { return true; }
    bool isAndroid() const override { return !ios; }
    bool isIOS() const override { return ios; }
    rt::Point screenResolution() const override { return {768, 1024}; }
    int pixelAspectRatio() const override { return 1; }
    int screenDPI() const override { return 160; }
    bool touchAvailable() const override { return true; }
    bool touchGesturesAvailable() const override { return false; }
    std::vector<std::string> supportedGestures() const override { return {}; }
    bool cameraIsAvailable() const override { return false; }
    std::vector<std::string> cameraNames() const override { return {}; }
    bool isNetworkAvailable() const override { return true; }
    bool isDevice() const override { return true; }
    bool isTablet() const override { return true; }
    std::string versionNumber() const override { return "1.0.0"; }
};

// Only whether a popup is shown matters to the view service.
class FakeDialogues : public serviceBase::ServiceBase, public services::systemDialogueService::ISystemDialogueService {
public:
    FakeDialogues() : ServiceBase(typeid(FakeDialogues)) {}
    bool popupShown = false;

    std::shared_ptr<services::systemDialogueService::interfaces::IDialogueWindow> showPopupMessage(
        const std::string&, const std::string&, std::uint32_t, std::uint32_t,
        const services::systemDialogueService::interfaces::PopupParameters&, bool) override {
        // No window is made and popupShown is left alone; a test that needs a visible popup sets
        // the flag itself.
        return nullptr;
    }
    bool isPopupDisplayed() const override { return popupShown; }
    void closeAllDisplayedPopups() override { popupShown = false; }
    bool popupAllowedFlag() const override { return true; }
    void setPopupAllowedFlag(bool) override {}
};

struct Report {
    std::string severity;
    std::string message;
    std::vector<int> viewsToClose;
    // All three fields are compared, so a test that expects a report must also give the exact list
    // of views.
    bool operator==(const Report&) const = default;
};
// GoogleTest finds this function through the argument's namespace and uses it in failure messages.
// The list of views is not printed, so two reports that differ only there look alike.
inline void PrintTo(const Report& r, std::ostream* os) {
    *os << "{" << r.severity << ", \"" << r.message << "\"}";
}

class FakeErrorService : public base::Base, public base::IErrorServiceReportTarget {
public:
    std::vector<Report> reports;

    void reportError(const base::ReportSource&, const std::optional<std::string>& severity, const std::string& message,
                     const std::optional<base::ErrorObject>&, const std::optional<std::vector<int>>& views) override {
        // A missing severity becomes an empty text and a missing list an empty list. The source
        // and the error object are not kept.
        reports.push_back(Report{severity.value_or(""), message, views.value_or(std::vector<int>{})});
    }
    // Keeps the order in which the reports arrived.
    std::vector<std::string> messages(const std::string& severity) const {
        std::vector<std::string> out;
        for (const auto& r : reports)
            if (r.severity == severity) out.push_back(r.message);
        return out;
    }
    // Each level returns its own name, and that is the text a caller hands back as the severity,
    // so reports can be compared in plain words.
    std::string SEV_1_ERROR() const override { return "SEV_1_ERROR"; }
    std::string SEV_2_ERROR() const override { return "SEV_2_ERROR"; }
    std::string SEV_3_ERROR() const override { return "SEV_3_ERROR"; }
    std::string SEV_4_ERROR() const override { return "SEV_4_ERROR"; }
    std::string SEV_5_ERROR() const override { return "SEV_5_ERROR"; }
};

// A sub-application list of a few entries for the tests.
inline constexpr const char* kTestRegistry = R"(<?xml version="1.0" encoding="utf-8"?>
<subApplications>
  <subApplication id="4265" defaultApp="false" name="Quarklab" alternateResolutions="1@2@3@4@"/>
  <subApplication id="500" name="Dock"/>
  <subApplication id="600" name="Overlay" subFolder="extras"/>
  <subApplication id="700" name="Hud"/>
  <subApplication id="4265" name="Shadowed"/>
  <subApplication id="900"/>
</subApplications>)";

// Owns the core, the doubles and the journal that the tests share. SetUp leaves the view service
// unstarted, so a test can still change files, scripts or flags before it calls startService.
class ViewServiceTest : public svctest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The accessor keeps its contents outside the fixture, so whatever an earlier test left
        // there has to go first.
        services::viewService::ServiceUtilityAccessor::clear();
        // The bus and the error double are put into the core's map by hand, while the doubles
        // further down go through a module start.
        core.services["EventDispatcherService"] = bus;
        core.services["ErrorService"] = errors;
        assets->files["./subApplications/subApplications.xml"] = kTestRegistry;
        assets->files["./services/assets/layouts.xml"] = readSourceFile("deploy/services/assets/layouts.xml");
        // The reader gives an empty text for a missing file. Stopping here names the cause,
        // instead of letting every start-up fail later.
        ASSERT_FALSE(assets->files["./services/assets/layouts.xml"].empty());
        // The parser gets a ready counter of its own, so the fixture's counter belongs to the view
        // service alone.
        ASSERT_TRUE(svctest::startModule(core, parser, "ParserUtility", 1005, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, assets, "AssetLoaderService", 104));
        ASSERT_TRUE(svctest::startModule(core, device, "DeviceDataService", 137));
        ASSERT_TRUE(svctest::startModule(core, dialogues, "SystemDialogueService", 121));
        coreRef().addEventListener(core::events::ViewEvent::VIEW_LOADED_EVENT, coreEvents);
        coreRef().addEventListener(core::events::ViewEvent::VIEW_INITIALIZED, coreEvents);
        coreRef().addEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, coreEvents);
        // Ids outside this list, such as 900 or 999, fall back to a default script that makes no
        // content.
        for (auto id : {4265u, 500u, 600u, 700u}) scriptApp(id);
    }
    void TearDown() override {
        coreRef().removeEventListener(core::events::ViewEvent::VIEW_LOADED_EVENT, coreEvents);
        coreRef().removeEventListener(core::events::ViewEvent::VIEW_INITIALIZED, coreEvents);
        coreRef().removeEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, coreEvents);
        // Modules end while the core and the bus still exist.
        core.services.clear();
        core.utilities.clear();
        // The core's entry is already cleared, so the fixture's own reference goes after it.
        service.reset();
        // The scripts that make the content capture the fixture, so the groups holding copies of
        // them are released while it is still whole.
        assets->groups.clear();
        apps.clear();
        // Runs whatever is still posted. Work of groups and loaders that are already destroyed
        // sees that they are gone and does nothing.
        loop.drain();
        services::viewService::ServiceUtilityAccessor::clear();
        clearProbeAccessor();
        FoundationTest::TearDown();
    }

    // A probe sub-application as the content of every group of the id.
    GroupScript& scriptApp(std::uint32_t id, bool readyAtInit = false) {
        // Creates a default script if the id is new. The returned reference stays valid when more
        // ids are added, as a std::map does not move its entries.
        auto& script = assets->scripts[id];
        // Runs once for each group that finishes its first pass, so apps holds one probe per
        // loaded view, in the order in which they were made.
        script.content = [this, readyAtInit] {
            auto app = std::make_shared<ProbeApp>(journal, readyAtInit);
            apps.push_back(app);
            return app;
        };
        return script;
    }

    // Starts the service (after the doubles) and lets its files arrive.
    void startService() {
        // A second start in the same test first removes the old service from the core, the
        // accessors and the fixture, and then empties the loop, so nothing left over from it runs
        // into the new one.
        if (service) {
            core.services.erase("ViewService");
            services::viewService::ServiceUtilityAccessor::clear();
            clearProbeAccessor();
            service.reset();
            loop.drain();
        }
        service = std::make_shared<ViewService>();
        // This comes before the start, so that the groups of the new service listen to it and not
        // to the one before.
        assets->viewService = service;
        svctest::startModule(core, service, "ViewService", 125, ready);
        settle();
    }
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on
    // running.
    void settle() { ASSERT_TRUE(loop.settle()); }
    // The core through its interface (with its default arguments).
    core::ICore& coreRef() { return core; }

    std::shared_ptr<View> asView(const std::shared_ptr<services::viewService::IView>& view) {
        // Gives null both for a null view and for one of another class.
        return std::dynamic_pointer_cast<View>(view);
    }
    std::shared_ptr<View> open(std::uint32_t id, std::optional<std::string> sector = std::nullopt) {
        // Without a sector the choice is left to the service. The view is returned after the loop
        // has settled, so with a script that completes by itself its content is already in.
        auto view = asView(service->loadView(id, {}, std::move(sector)));
        settle();
        return view;
    }
    std::shared_ptr<ProbeApp> appOf(const std::shared_ptr<View>& view) {
        // Null if there is no view, if it has no sub-application yet, or if its content is not a
        // probe.
        return std::dynamic_pointer_cast<ProbeApp>(view ? view->subApplicationRef() : nullptr);
    }
    std::vector<std::string> take() {
        auto out = std::move(*journal);
        // A vector that has been moved from is not guaranteed to be empty, so it is cleared
        // explicitly. The list object itself stays, because the probes share it.
        journal->clear();
        return out;
    }

    ViewCore core;
    Journal journal = std::make_shared<std::vector<std::string>>();
    rt::Callback coreEvents = rt::Callback::fromFunction([this](rt::Event& e) {
        auto& view = dynamic_cast<core::events::ViewEvent&>(e);
        // The group is appended only if the event has one: "core:VIEW_UNLOADED_EVENT 600" for a
        // view already taken out of its list, "core:VIEW_UNLOADED_EVENT 4265 VIEW_GROUP_MAIN_VIEW"
        // otherwise.
        journal->push_back("core:" + e.type() + " " + std::to_string(view.viewID()) +
                           (view.viewType().empty() ? "" : " " + view.viewType()));
    });
    std::shared_ptr<FakeErrorService> errors = std::make_shared<FakeErrorService>();
    std::shared_ptr<utilities::parserUtility::ParserUtility> parser =
        std::make_shared<utilities::parserUtility::ParserUtility>();
    std::shared_ptr<FakeAssetLoader> assets = std::make_shared<FakeAssetLoader>();
    std::shared_ptr<FakeDeviceData> device = std::make_shared<FakeDeviceData>();
    std::shared_ptr<FakeDialogues> dialogues = std::make_shared<FakeDialogues>();
    std::shared_ptr<ViewService> service;
    // Stays 0 until the view service reports that it is ready; one clean start makes it 1.
    std::shared_ptr<int> ready = std::make_shared<int>(0);
    std::vector<std::shared_ptr<ProbeApp>> apps;
};

} // namespace viewtest
