// The game module's start through the real view pipeline: a small
// deployment with the event bus, the asset loader, the view service, the
// device data service, the parser and layout utilities and the module file
// Quarklab.so with an asset map of its own. The core opens the game by
// initialViewToLoad; the game reads its configuration, creates the SDK and,
// on the web, logs in against the stand-in game server on loopback with the
// stand-in page. Each run has a process of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameServerProcess.hpp"
#include "support/ChildProcess.hpp"
#include "support/ViewDeployment.hpp"
#include "base/DebugOutput.hpp"
#include "core/Core.hpp"
#include "SDK2/SdkTypes.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/platform/DeviceProfile.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"
#include "subApplications/quarklab/app/IQuarklabApp.hpp"
#include "runtime/platform/StandInExtensions.hpp"

namespace quarklabapp {
namespace {

namespace fs = std::filesystem;
using services::viewService::IViewService;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error, so a wrong path shows up later as bad content.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kData = std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/";

// The view pipeline's deployment with the module file Quarklab.so and an
// asset map of its own. configInfo is the text of the game's configuration
// file, or none for a missing file.
class Deployment : public testsupport::ViewDeployment {
public:
    explicit Deployment(const std::optional<std::string>& configInfo, bool withHostService = false)
        : ViewDeployment("quarklabapp") {
        copy(fs::path(QUARKLAB_MODULE), "subApplications/Quarklab/Quarklab.so");
        const std::string sub = "subApplications/Quarklab/";
        // Without a text no file is written, yet the asset map below still lists configInfo. The
        // loader is then asked for a file that does not exist, which is the missing-file case of
        // the last test.
        if (configInfo) write(sub + "data/configInfo.json", *configInfo);
        copy(kData + "gameInfo.json", sub + "data/gameInfo.json");
        write(sub + "data/texts.xml", "<fields><PLAY>Play</PLAY></fields>");
        // The tile is encoded as a real PNG, so the asset loader has a picture to decode under the
        // name that the Skin entry gives.
        auto tile = rt::BitmapData::create(64, 64, true, 0xFF3366AA);
        auto png = rt::encodePng(*tile);
        write(sub + "art/BlankTile.png", std::string(png.value().begin(), png.value().end()));
        // Sources are relative to the subApplications folder: "Quarklab/art/BlankTile.png" is the
        // file written above as subApplications/Quarklab/art/BlankTile.png. MAIN_POS must match
        // the position that CoreRun looks up, and 4265 the id in the flash vars.
        write(sub + "assetMap.json", R"({
  "SubAppName": "Quarklab", "SubAppId": 4265, "LayoutId": 1, "LayoutPosition": "MAIN_POS",
  "screenResX": 768, "screenResY": 1024,
  "AssetMap": {
    "Content": [{"AssetName": "content", "Source": "Quarklab/Quarklab.so"}],
    "Skin": [{"AssetName": "BlankTile", "Source": "Quarklab/art/BlankTile.png"}],
    "Text": [{"AssetName": "configInfo", "Source": "Quarklab/data/configInfo.json"},
             {"AssetName": "gameInfo", "Source": "Quarklab/data/gameInfo.json"},
             {"AssetName": "transText", "Source": "Quarklab/data/texts.xml"}],
    "Sound": []
  }
})");
        // The id repeats the asset map's SubAppId and the initialViewToLoad flash var; the three
        // have to change together.
        write("subApplications/subApplications.xml",
              R"(<subApplications><subApplication id="4265" defaultApp="false" name="Quarklab"/></subApplications>)");
        if (!withHostService) {
            writeModuleLists();
            return;
        }
        // The service needs both the module file and its entry in the module list, so they are
        // added together here. The other deployments have neither.
        copy(fs::path(HOST_SERVICE_MODULE), "services/HostService.so");
        writeModuleLists({}, {{"HostService", "160", "3", "true"}});
    }
};

class LauncherRoot : public rt::Sprite, public core::ILauncherRoot {
public:
    // The same size as screenResX and screenResY in the asset map above.
    rt::Point getScreenResolution() const override { return {768, 1024}; }
};

// The core started on the deployment as the launcher starts it.
class CoreRun {
public:
    // The profile, the loop and the application folder are process-wide settings and are in place
    // before the core is created. The flash vars, the device flag and the parent loader follow,
    // and continueLoadingTheFramework comes last because loading works from them. EXPECT is used
    // since GoogleTest's ASSERT macros cannot be used in a constructor.
    CoreRun(const fs::path& folder, const char* profile, bool device, const std::string& gateway,
            const std::string& extraFlashVars = "<showEnvironmentOptions>TRUE</showEnvironmentOptions>") {
        EXPECT_TRUE(rt::platform::select(profile)) << profile;
        rt::EventLoop::install(&loop);
        rt::fs::setAppFolder(folder);
        core = std::make_unique<core::Core>();
        core->setVersionNumber("1.0.0");
        core->setApplicationIdentifier("test.quarklab");
        // The environment options come in through extraFlashVars, so a test can replace the
        // default "TRUE". Both SDK timeouts are 3000 ms, below the 8000 ms default limit of
        // runUntil, so a request can time out while a test is still waiting for its outcome.
        auto flashvars = rt::xml::parse("<flashvars><initialViewToLoad>4265</initialViewToLoad><AMFdomain>" + gateway +
                                        "</AMFdomain>" + extraFlashVars +
                                        "<appURL>https://example.invalid/</appURL><isLive>0</isLive>"
                                        "<sdkReplyTimeoutMs>3000</sdkReplyTimeoutMs>"
                                        "<sdkSocialTimeoutMs>3000</sdkSocialTimeoutMs></flashvars>");
        core->setFlashVarsByXML(*flashvars);
        core->setIsDevice(device);
        core->setParentLoader(root.get());
        core->continueLoadingTheFramework();
        // The start has settled once the state is not empty, be it "started" or "failed: ...", or
        // once the server chooser is up, which leaves the state empty. The result of the wait is
        // dropped, so each test checks game() itself before using it.
        runUntil([this] { return game() != nullptr && (!game()->startState().empty() || chooser()); });
    }
    // The view service is let go before the core that handed it out, and the core ends while its
    // loop is still installed. The loop is uninstalled last, so the global setting does not point
    // at a destroyed member.
    ~CoreRun() {
        views.reset();
        core.reset();
        rt::EventLoop::install(nullptr);
    }
    // Runs the loop in short turns until the condition holds. The condition is tested before the
    // deadline, so one that already holds returns true without a turn, and one met in the last
    // turn still counts. False means that the time ran out.
    bool runUntil(const std::function<bool()>& pred, int limitMs = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.runOnce(5);
        }
        return true;
    }
    // Returns null as long as a link is missing: the view service, the view at MAIN_POS, its
    // sub-application or the game interface. That lets the constructor poll it while the framework
    // loads. The service is cached once found, but the view is looked up on each call, so a
    // reloaded view is picked up.
    std::shared_ptr<quarklab::IQuarklabApp> game() {
        if (!views) views = std::dynamic_pointer_cast<IViewService>(core->getInstanceByContentName("ViewService"));
        auto view = views ? views->getViewByLayoutPosition("MAIN_POS") : nullptr;
        return std::dynamic_pointer_cast<quarklab::IQuarklabApp>(view ? view->subApplicationRef() : nullptr);
    }
    // The same lookup as game(), seen as a display container so that tests can find controls by
    // name. The pointer is not owning: the sub-application belongs to its view and the pointer
    // must not be kept across an unload.
    rt::DisplayObjectContainer* content() {
        if (!views) views = std::dynamic_pointer_cast<IViewService>(core->getInstanceByContentName("ViewService"));
        auto view = views ? views->getViewByLayoutPosition("MAIN_POS") : nullptr;
        return dynamic_cast<rt::DisplayObjectContainer*>(view ? view->subApplicationRef().get() : nullptr);
    }
    // The "proceed" button stands for the whole chooser. Null means that the chooser is not shown
    // or that the view is not open yet.
    rt::DisplayObject* chooser() { return content() ? content()->getChildByName("proceed") : nullptr; }
    // The event goes straight to the named child, without a pointer position or a hit test. The
    // game's view must be open. A missing control ends only this method, as ASSERT returns from
    // the function it stands in.
    void click(const std::string& name) {
        auto* target = content()->getChildByName(name);
        ASSERT_TRUE(target) << name;
        rt::MouseEvent click(rt::MouseEvent::CLICK);
        target->dispatchEvent(click);
    }
    // Looks for a part of a line among the debug output captured since the start of the run or the
    // last clear().
    bool traced(const std::string& part) const {
        for (const auto& line : debug.lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the loop, declared first, outlives the core and
    // the views. It runs on the real clock because the game server is a separate process that
    // answers in real time.
    rt::EventLoop loop{rt::ClockMode::Real};
    // Declared before the core, so the capture is already there when the core writes its first
    // line.
    base::DebugCapture debug;
    std::shared_ptr<LauncherRoot> root = std::make_shared<LauncherRoot>();
    std::unique_ptr<core::Core> core;
    std::shared_ptr<IViewService> views;
};

using testsupport::inChild;

TEST(QuarklabStart, OnTheWebTheGameStartsAndLogsInAgainstTheGameServer) {
    testsupport::GameServerProcess server("quarklab-start-web");
    // The server is started outside the child and lives for the whole test; the child only
    // connects to its address.
    ASSERT_TRUE(server.start());
    Deployment deployment(read(kData + "configInfo.json"));
    inChild([&] {
        // The bridge has to be set before CoreRun, because on the web the game begins its login as
        // part of the start.
        rt::platform::setPageBridge(std::make_shared<rt::platform::StandInPageBridge>("2001", std::vector<std::string>{"2002"}));
        CoreRun run(deployment.folder(), "web", false, server.base() + "/amf/");
        auto game = run.game();
        ASSERT_TRUE(game) << "the game's view did not open";
        EXPECT_EQ(game->startState(), "started");
        // "TRUE" is not "true": no server chooser, the configured address.
        EXPECT_EQ(game->gatewayAddress(), server.base() + "/amf/");
        EXPECT_EQ(game->configValue("ApplicationViewId"), "4265");
        // The configured size is replaced by one fitted to the screen. The test asks only that the
        // tile stays square and differs from 64, so it does not depend on the scaling formula.
        EXPECT_EQ(game->configValue("TileWidth"), game->configValue("TileHeight"));
        EXPECT_NE(game->configValue("TileWidth"), "64") << "the scaled size, not the file's value";
        EXPECT_EQ(game->configValue("TopScoreNameLength"), "16");
        EXPECT_TRUE(run.traced("title screen built"));
        // No comments file in this deployment: the game starts without comments.
        EXPECT_TRUE(run.traced("no mascot comments: the comments file comments.json is missing"));
        // "started" does not mean logged in: the login's answer arrives later through the loop, so
        // it is waited for separately.
        EXPECT_TRUE(run.runUntil([&] { return game->socialLoggedIn(); })) << "the web login did not complete";
        // The bridge is a process-wide setting, so it is cleared once the login has been checked.
        rt::platform::setPageBridge(nullptr);
    });
}

TEST(QuarklabStart, OnADeviceTheSocialExtensionsOwnLoginLogsInAgainstTheGameServer) {
    testsupport::GameServerProcess server("quarklab-start-device");
    ASSERT_TRUE(server.start());
    Deployment deployment(read(kData + "configInfo.json"));
    inChild([&] {
        auto social = std::make_shared<rt::platform::StandInSocialNetwork>("1001", std::vector<std::string>{"1002"});
        // Set before the core starts, so the game finds this network when it creates its SDK.
        rt::platform::setSocialNetwork(social);
        CoreRun run(deployment.folder(), "android-phone", true, server.base() + "/amf/");
        auto game = run.game();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->startState(), "started");
        EXPECT_FALSE(game->socialLoggedIn()) << "the start itself does not sign in on a device";
        EXPECT_FALSE(game->hostServiceConnected()) << "no host service module in the lists";
        // The social extension reports a session of its own.
        social->signedInValue = true;
        social->answer(rt::platform::SocialNetwork::SIGNED_IN, nlohmann::json::object());
        // The event only sets the login going; the exchange with the game server needs turns of
        // the loop to finish.
        EXPECT_TRUE(run.runUntil([&] { return game->socialLoggedIn(); })) << "the device login did not complete";
        rt::platform::setSocialNetwork(nullptr);
    });
}

TEST(QuarklabStart, AHostServiceModuleInTheListsReachesTheGame) {
    Deployment deployment(read(kData + "configInfo.json"), true);
    inChild([&] {
        // No game server is started for this test. On a device the start reaches "started" without
        // one, as it does not sign in by itself.
        CoreRun run(deployment.folder(), "android-phone", true, "http://127.0.0.1:9/amf/");
        auto game = run.game();
        ASSERT_TRUE(game) << "the game's view did not open";
        EXPECT_EQ(game->startState(), "started");
        EXPECT_TRUE(game->hostServiceConnected());
    });
}

TEST(QuarklabStart, TheServerChooserWaitsForProceedAndOffersTheDevAddress) {
    Deployment deployment(read(kData + "configInfo.json"));
    inChild([&] {
        // The qa, dev and gateway addresses differ only in their ports, 7, 8 and 9, so the address
        // checked at the end tells which of them was taken.
        const std::string servers = R"({"qa": "http://127.0.0.1:7/amf/", "dev": "http://127.0.0.1:8/amf/"})";
        CoreRun run(deployment.folder(), "android-phone", true, "http://127.0.0.1:9/amf/",
                    "<showEnvironmentOptions>true</showEnvironmentOptions><AMFdomains>" + servers + "</AMFdomains>");
        auto game = run.game();
        ASSERT_TRUE(game);
        // CoreRun stopped waiting because the chooser appeared, which is why the state is still
        // empty here.
        ASSERT_TRUE(run.chooser()) << "the chooser is shown";
        EXPECT_EQ(game->startState(), "") << "the start waits on the chooser";
        ASSERT_TRUE(run.content()->getChildByName("server:qa"));
        auto* address = dynamic_cast<rt::TextField*>(run.content()->getChildByName("serverAddress"));
        ASSERT_TRUE(address);
        EXPECT_EQ(address->text(), "http://127.0.0.1:8/amf/") << "the dev address before any choice";
        // The click is handled before dispatchEvent returns, so the state can be checked without
        // running the loop.
        run.click("proceed");
        EXPECT_EQ(game->startState(), "started");
        // Only an in-house build that is not live connects to the pick.
        EXPECT_EQ(game->gatewayAddress(), sdk::inHouseBuild() ? "http://127.0.0.1:8/amf/" : "http://127.0.0.1:9/amf/");
        EXPECT_FALSE(run.chooser()) << "the chooser's controls are gone";
        EXPECT_FALSE(run.content()->getChildByName("serverAddress"));
    });
}

TEST(QuarklabStart, OnIOSWakingRepeatsTheStartAndUnloadingEndsTheGame) {
    Deployment deployment(read(kData + "configInfo.json"));
    inChild([&] {
        CoreRun run(deployment.folder(), "ios-tablet", true, "http://127.0.0.1:9/amf/");
        auto game = run.game();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->startState(), "started");
        run.views->hibernateView(4265);
        // The first start has already traced "title screen built". Without this clear the wait
        // below would end at once on the old line and prove nothing about waking.
        run.debug.clear();
        run.views->loadView(4265);
        // The result is dropped because the next check reports a failure with a clearer message.
        run.runUntil([&] { return run.traced("title screen built"); }, 2000);
        EXPECT_TRUE(run.traced("title screen built")) << "the start ran again";
        // The game object is the one from before the hibernation, and its state was "started"
        // already, so the trace above is the real sign that the start ran again.
        EXPECT_EQ(game->startState(), "started");
        EXPECT_EQ(game->configValue("ApplicationViewId"), "4265");
        run.views->unloadView(4265);
        EXPECT_FALSE(run.views->isViewLoaded(4265));
    });
}

TEST(QuarklabStart, ABadOrMissingConfigurationStopsTheStartWithAClearError) {
    struct Case {
        std::optional<std::string> file;
        std::string state;
    };
    // The first text breaks off after a comma, the second is valid JSON of the wrong kind, and the
    // third case has no file. The parser's own details follow the line number, so the states are
    // compared by their beginning.
    for (const auto& c : std::vector<Case>{
             {std::string("{\"ApplicationViewId\": 4260,"), "failed: configInfo.json is not valid JSON (line 1"},
             {std::string("[1, 2]"), "failed: configInfo.json does not hold a JSON object"},
             {std::nullopt, "failed: the configuration file configInfo.json is missing"}}) {
        // Each case has a fresh deployment and a child process of its own, so no state of one
        // failed start reaches the next.
        Deployment deployment(c.file);
        inChild([&] {
            CoreRun run(deployment.folder(), "android-phone", true, "http://127.0.0.1:9/amf/");
            auto game = run.game();
            // The view opens even when the start fails: the failure is reported through
            // startState(), and the module stays loaded.
            ASSERT_TRUE(game) << "the game's view did not open";
            EXPECT_THAT(game->startState(), ::testing::StartsWith(c.state));
            EXPECT_FALSE(game->socialLoggedIn());
            EXPECT_TRUE(run.traced("start stopped"));
        });
    }
}

} // namespace
} // namespace quarklabapp
