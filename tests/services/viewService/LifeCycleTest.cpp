// The whole view pipeline on real module files: a small deployment with the
// event bus, the asset loader, the view service, the device data service,
// the parser and mobile layout utilities, and the test sub-application
// "Pebble" with its asset map and its on-demand utility. The core loads it
// as the launcher has it load, the view service opens Pebble by
// initialViewToLoad, and the tests follow it to its unload; on the iOS
// profile through hibernation and waking.
//
// Every run has a process of its own: module files, the one-instance rule of
// services and the class registry are process-wide.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>


#include "PebbleProbe.hpp"
#include "support/ChildProcess.hpp"
#include "support/ViewDeployment.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "core/Core.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "services/viewService/events/ViewServiceEvent.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"

namespace viewtest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using services::viewService::IView;
using services::viewService::IViewService;
using services::viewService::events::ViewServiceEvent;

constexpr std::uint32_t kPebble = 7001;

// The view pipeline's deployment with the test sub-application Pebble and
// its on-demand utility.
class Deployment : public testsupport::ViewDeployment {
public:
    Deployment() : ViewDeployment("viewtest") {
        const fs::path fixtures(VIEWTEST_FIXTURE_DIR);
        copy(fixtures / "PebbleKitUtility.so", "utilities/PebbleKitUtility.so");
        copy(fixtures / "Pebble.so", "subApplications/Pebble/Pebble.so");
        copy(fs::path(VIEWTEST_SOURCE_FIXTURES) / "Pebble" / "assetMap.json", "subApplications/Pebble/assetMap.json");
        auto badge = rt::BitmapData::create(24, 24, true, 0xFFE8A33D);
        auto png = rt::encodePng(*badge);
        write("subApplications/Pebble/badge.png", std::string(png.value().begin(), png.value().end()));
        write("subApplications/subApplications.xml",
              R"(<subApplications><subApplication id="7001" defaultApp="false" name="Pebble"/></subApplications>)");
        writeModuleLists({{"PebbleKitUtility", "1099", "", "true"}});
    }
};

class LauncherRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    rt::Point getScreenResolution() const override { return {768, 1024}; }
};

// The core started on the deployment as the launcher starts it, with the
// view events of the core and of the bus noted in order.
class CoreRun {
public:
    CoreRun(const fs::path& folder, const char* profile, bool device) {
        EXPECT_TRUE(rt::platform::select(profile)) << profile;
        rt::EventLoop::install(&loop);
        rt::fs::setAppFolder(folder);
        core = std::make_unique<core::Core>();
        core->setVersionNumber("1.0.0");
        core->setApplicationIdentifier("test.views");
        auto flashvars = rt::xml::parse("<flashvars><initialViewToLoad>7001</initialViewToLoad></flashvars>");
        core->setFlashVarsByXML(*flashvars);
        core->setIsDevice(device);
        core->setParentLoader(root.get());
        for (const char* type : {core::events::ViewEvent::VIEW_LOADED_EVENT, core::events::ViewEvent::VIEW_INITIALIZED,
                                 core::events::ViewEvent::VIEW_UNLOADED_EVENT}) {
            core->addEventListener(type, noteViewEvent);
        }
        core->addEventListener(core->ALL_CORE_CONTENT_LOADED_EVENT(), noteAnnouncement);
        core->continueLoadingTheFramework();
        settle();

        views = std::dynamic_pointer_cast<IViewService>(core->getInstanceByContentName("ViewService"));
        if (!views) return;
        views->addEventListener(ViewServiceEvent::VIEW_HIBERNATE_EVENT, noteViewEvent);
        views->addEventListener(ViewServiceEvent::VIEW_AWAKE_EVENT, noteViewEvent);
    }
    ~CoreRun() {
        views.reset();
        core.reset();
        rt::EventLoop::install(nullptr);
    }

    void settle() { loop.settle(); }
    std::vector<std::string> take() {
        auto out = std::move(events);
        events.clear();
        return out;
    }
    std::shared_ptr<IView> pebbleView() const { return views ? views->getViewByLayoutPosition("MAIN_POS") : nullptr; }
    std::shared_ptr<pebble::IPebbleProbe> pebble() const {
        auto view = pebbleView();
        return std::dynamic_pointer_cast<pebble::IPebbleProbe>(view ? view->subApplicationRef() : nullptr);
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    base::DebugCapture debug;
    std::shared_ptr<LauncherRoot> root = std::make_shared<LauncherRoot>();
    std::unique_ptr<core::Core> core;
    std::shared_ptr<IViewService> views;
    std::vector<std::string> events;

private:
    rt::Callback noteViewEvent = rt::Callback::fromFunction([this](rt::Event& e) {
        auto& view = dynamic_cast<core::events::ViewEvent&>(e);
        events.push_back(e.type() + " " + std::to_string(view.viewID()) + " " + view.viewType());
    });
    rt::Callback noteAnnouncement = rt::Callback::fromFunction([this](rt::Event& e) { events.push_back(e.type()); });
};

using testsupport::inChild;

const char* const kLoaded = "VIEW_LOADED_EVENT 7001 VIEW_GROUP_MAIN_VIEW";
const char* const kInitialized = "VIEW_INITIALIZED 7001 VIEW_GROUP_MAIN_VIEW";
const char* const kUnloaded = "VIEW_UNLOADED_EVENT 7001 VIEW_GROUP_MAIN_VIEW";

// The opening that both builds share: the first announcement opens Pebble,
// whose utility the core loads on demand; a second announcement releases the
// view, which starts (ready from its init), is placed and announced.
void expectPebbleOpened(CoreRun& run) {
    ASSERT_TRUE(run.views) << "the view service did not start";
    EXPECT_THAT(run.take(), ElementsAre("ALL_CORE_CONTENT_LOADED_EVENT", "ALL_CORE_CONTENT_LOADED_EVENT", kInitialized,
                                        kLoaded));
    EXPECT_TRUE(run.core->getInstanceByContentName("PebbleKitUtility"));
    auto view = run.pebbleView();
    ASSERT_TRUE(view);
    auto pebble = run.pebble();
    ASSERT_TRUE(pebble);
    EXPECT_THAT(pebble->journal(), ElementsAre("init kit=hello type=VIEW_GROUP_MAIN_VIEW"));
    EXPECT_TRUE(pebble->badgeHasPixels());
    EXPECT_EQ(view->viewName(), "Pebble");
    EXPECT_EQ(view->version(), "0.9.1");
    EXPECT_EQ(view->viewLoadTotal(), 2);

    auto root = run.views->rootView();
    EXPECT_EQ(root->parent(), run.root.get());
    auto content = std::dynamic_pointer_cast<rt::DisplayObject>(view->subApplicationRef());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->parent(), root.get());
    EXPECT_EQ(content->x(), 0);
    EXPECT_EQ(content->y(), 0);
}

TEST(ViewLifeCycleTest, OnTheWebPebbleOpensAndHibernationUnloadsIt) {
    Deployment deployment;
    inChild([&] {
        CoreRun run(deployment.folder(), "desktop", false);
        expectPebbleOpened(run);
        auto pebble = run.pebble();
        auto content = std::dynamic_pointer_cast<rt::DisplayObject>(run.pebbleView()->subApplicationRef());

        run.views->hibernateView(kPebble);
        EXPECT_THAT(run.take(), ElementsAre(kUnloaded));
        EXPECT_THAT(pebble->journal(), ElementsAre("init kit=hello type=VIEW_GROUP_MAIN_VIEW", "cleanup 7001"));
        EXPECT_FALSE(run.views->isViewLoaded(kPebble));
        EXPECT_EQ(content->parent(), nullptr);
        // An unload of an id that is gone raises nothing.
        run.views->unloadView(kPebble);
        EXPECT_THAT(run.take(), ElementsAre());
    });
}

TEST(ViewLifeCycleTest, OnIOSPebbleHibernatesWakesAndUnloads) {
    Deployment deployment;
    inChild([&] {
        CoreRun run(deployment.folder(), "ios-tablet", true);
        expectPebbleOpened(run);
        auto view = run.pebbleView();
        auto pebble = run.pebble();
        auto content = std::dynamic_pointer_cast<rt::DisplayObject>(view->subApplicationRef());

        run.views->hibernateView(kPebble);
        EXPECT_THAT(run.take(), ElementsAre("ViewService_VIEW_HIBERNATE_EVENT 7001 VIEW_GROUP_MAIN_VIEW"));
        EXPECT_EQ(content->parent(), nullptr);
        EXPECT_FALSE(pebble->badgeHasPixels());  // the asset group gave its pixels back
        EXPECT_TRUE(run.views->isViewLoaded(kPebble));

        EXPECT_EQ(run.views->loadView(kPebble), view);
        run.settle();
        EXPECT_THAT(run.take(), ElementsAre("ViewService_VIEW_AWAKE_EVENT 7001 VIEW_GROUP_MAIN_VIEW"));
        EXPECT_EQ(content->parent(), run.views->rootView().get());
        EXPECT_THAT(pebble->journal(), ElementsAre("init kit=hello type=VIEW_GROUP_MAIN_VIEW", "onHibernate",
                                                   "onAwake pixels=yes"));

        run.views->unloadView(kPebble);
        EXPECT_THAT(run.take(), ElementsAre("ViewService_VIEW_HIBERNATE_EVENT 7001 VIEW_GROUP_MAIN_VIEW", kUnloaded));
        EXPECT_EQ(pebble->journal().back(), "cleanup 7001");
        EXPECT_FALSE(run.views->isViewLoaded(kPebble));
    });
}

} // namespace
} // namespace viewtest
