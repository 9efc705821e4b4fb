// An arcade game through the real view pipeline: a small deployment with
// the event bus, the asset loader, the view service, the device data
// service, the parser and mobile layout utilities, and the test arcade game
// "Marble". The core loads it as the launcher does, the view service opens
// Marble by initialViewToLoad, and the test plays a game on the virtual
// clock, pauses and resumes it, ends it and unloads the view.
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

#include "MarbleProbe.hpp"
#include "support/ChildProcess.hpp"
#include "support/ViewDeployment.hpp"
#include "base/DebugOutput.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "core/Core.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"

namespace arcadetest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using services::viewService::IView;
using services::viewService::IViewService;

constexpr std::uint32_t kMarble = 7100;

// The view pipeline's deployment with the test arcade game Marble.
class Deployment : public testsupport::ViewDeployment {
public:
    Deployment() : ViewDeployment("arcadetest") {
        copy(fs::path(ARCADETEST_FIXTURE_DIR) / "Marble.so", "subApplications/Marble/Marble.so");
        copy(fs::path(ARCADETEST_SOURCE_FIXTURES) / "Marble" / "assetMap.json", "subApplications/Marble/assetMap.json");
        write("subApplications/subApplications.xml",
              R"(<subApplications><subApplication id="7100" defaultApp="false" name="Marble"/></subApplications>)");
        writeModuleLists();
    }
};

class LauncherRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    rt::Point getScreenResolution() const override { return {800, 600}; }
};

// The core started on the deployment as the launcher starts it.
class CoreRun {
public:
    explicit CoreRun(const fs::path& folder) {
        EXPECT_TRUE(rt::platform::select("desktop"));
        rt::EventLoop::install(&loop);
        rt::fs::setAppFolder(folder);
        core = std::make_unique<core::Core>();
        core->setVersionNumber("1.0.0");
        core->setApplicationIdentifier("test.arcade");
        auto flashvars = rt::xml::parse(
            "<flashvars><initialViewToLoad>7100</initialViewToLoad><userId>4711</userId></flashvars>");
        core->setFlashVarsByXML(*flashvars);
        core->setIsDevice(false);
        core->setParentLoader(root.get());
        core->addEventListener(core::events::ViewEvent::VIEW_UNLOADED_EVENT, noteUnload);
        core->continueLoadingTheFramework();
        loop.settle();
        views = std::dynamic_pointer_cast<IViewService>(core->getInstanceByContentName("ViewService"));
    }
    ~CoreRun() {
        views.reset();
        core.reset();
        rt::EventLoop::install(nullptr);
    }

    std::shared_ptr<IView> marbleView() const { return views ? views->getViewByLayoutPosition("MAIN_POS") : nullptr; }
    std::shared_ptr<marble::IMarbleProbe> marble() const {
        auto view = marbleView();
        return std::dynamic_pointer_cast<marble::IMarbleProbe>(view ? view->subApplicationRef() : nullptr);
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    base::DebugCapture debug;
    std::shared_ptr<LauncherRoot> root = std::make_shared<LauncherRoot>();
    std::unique_ptr<core::Core> core;
    std::shared_ptr<IViewService> views;
    int unloads = 0;

private:
    rt::Callback noteUnload = rt::Callback::fromFunction([this](rt::Event&) { ++unloads; });
};

using testsupport::inChild;

bool traced(const CoreRun& run, const std::string& text) {
    for (const auto& line : run.debug.lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(ArcadeLifeCycleTest, MarbleOpensPlaysPausesEndsAndUnloadsWithNoTimerLeft) {
    Deployment deployment;
    inChild([&] {
        CoreRun run(deployment.folder());
        ASSERT_TRUE(run.views) << "the view service did not start";
        auto view = run.marbleView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->viewName(), "Marble");
        EXPECT_EQ(view->version(), "1.0.1 - Fixing destroy().");
        auto marble = run.marble();
        ASSERT_TRUE(marble);
        EXPECT_THAT(marble->journal(), ElementsAre("userInit"));
        EXPECT_THAT(marble->servicesFound(), ElementsAre("view", "assetLoader", "assets"));
        EXPECT_THAT(marble->lookups(), ElementsAre("nothing", "nothing", "nothing", "nothing"));
        EXPECT_TRUE(traced(run, "[GameBase] init id=7100 name=Marble version=1.0.1 - Fixing destroy()."));

        // Opened, the loop stays stopped until the game starts.
        EXPECT_FALSE(marble->loopRunning());
        run.loop.advance(500);
        EXPECT_EQ(marble->ticks(), 0);

        marble->play();
        run.loop.advance(200);
        EXPECT_EQ(marble->ticks(), 10);
        marble->pause();
        run.loop.advance(1000);
        EXPECT_EQ(marble->ticks(), 10);
        marble->resume();
        run.loop.advance(100);
        EXPECT_EQ(marble->ticks(), 15);

        marble->finish(true);
        EXPECT_FALSE(marble->loopRunning());
        EXPECT_EQ(marble->journal().back(), "onGameEnd won=yes score=15");
        run.loop.advance(100);
        EXPECT_EQ(marble->ticks(), 15);

        // A second game, left running when the player leaves: the unload
        // stops it and leaves no timer behind.
        marble->play();
        run.loop.advance(40);
        EXPECT_EQ(marble->ticks(), 17);
        run.views->unloadView(kMarble);
        run.loop.settle();
        EXPECT_EQ(run.unloads, 1);
        EXPECT_FALSE(run.views->isViewLoaded(kMarble));
        EXPECT_EQ(marble->journal().back(), "cleanupGame");
        EXPECT_TRUE(traced(run, "[GameBase] cleanup"));
        EXPECT_FALSE(marble->loopRunning());
        EXPECT_FALSE(run.loop.hasTimers());
        run.loop.advance(200);
        EXPECT_EQ(marble->ticks(), 17);
    });
}

} // namespace
} // namespace arcadetest
