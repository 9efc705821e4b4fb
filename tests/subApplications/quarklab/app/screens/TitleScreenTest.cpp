// The title screen and the loading bar on the shipped title art with the
// real component library: layout on the web and on devices, the play,
// social and instructions buttons and what they set off through the screen
// controller, the bar's ticks on the virtual clock, and snapshots in
// build/tests/snapshots/quarklabApp/.

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/LoadingBar.hpp"
#include "subApplications/quarklab/app/screens/TitleScreen.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/NimboLoadingbar.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;

// A screen with nothing but one empty sprite. The same sprite is handed out on each call, so a
// test can look at its parent to see whether the controller has put the screen up.
class Recorded : public IScreen {
public:
    std::shared_ptr<rt::DisplayObject> display() override { return sprite; }
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
};

// An area selection screen that only counts how often it is executed. The callback passed to
// executeAreaSection is dropped and never called, so a test sees the controller's own part of the
// change and nothing that would follow from the areas.
class Areas : public IAreaSelectionScreen {
public:
    std::shared_ptr<rt::DisplayObject> display() override { return sprite; }
    void executeAreaSection(std::function<void()>) override { ++executed; }
    void cleanup() override {}
    void clearLevels() override {}
    void getUserAreaLevelsSuccess(int) override {}
    void executeLivesWindow() override {}
    void changeStar(int) override {}
    void changeStarLS(int) override {}
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
    int executed = 0;
};

// Holds the shipped art, the title under test and the switches and counters that context() wires
// into it. Tests set the switches, click, and then read what the title asked for; login,
// disconnect and purchase replay are answered by the test itself, at the moment it chooses.
class TitleTest : public ncltest::LibraryTest {
protected:
    // A failed assertion in here skips the test body but still runs TearDown, so TearDown has to
    // cope with members that were never filled.
    void SetUp() override {
        snapshotFolder = "quarklabApp";
        LibraryTest::SetUp();
        setDevice(false, 768, 1280);
        startReadyLibrary();
        // The parent folder must exist first, because the recursive copy creates only the last
        // folder of its target path.
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab/ui",
                              app / "subApplications/Quarklab/ui", std::filesystem::copy_options::recursive);
        // The Source paths match the copy made above when read from the manifest's own folder:
        // Quarklab/ui/splash.png lies under subApplications. The AssetName values are the keys by
        // which the group is asked for a picture.
        writeFile("subApplications/titleTest.json", R"({"screenResX": "768", "screenResY": "1280", "AssetMap": {"Skin": [
            {"AssetName": "splash", "Source": "Quarklab/ui/splash.png"},
            {"AssetName": "button", "Source": "Quarklab/ui/button.skin"},
            {"AssetName": "DisabledPlayButton", "Source": "Quarklab/ui/DisabledPlayButton.png"},
            {"AssetName": "FBConnect", "Source": "Quarklab/ui/FBConnect.png"},
            {"AssetName": "FBDisconnect", "Source": "Quarklab/ui/FBDisconnect.png"},
            {"AssetName": "instructionButton", "Source": "Quarklab/ui/instructionButton.png"}]}})");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/titleTest.json");
        // Loading finishes on the loop, so the group can be asked for its pictures only after
        // this.
        settle();
        ASSERT_TRUE(group->getAsset("splash"));
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        // The controller's state is static and outlives a test, so makers and server are emptied
        // before each test as well as after it.
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
    }
    // The controller lets go of its screens first, then the fixture drops the title, the game
    // sprite and the asset group. The base class comes last, so these are released while its stage
    // and library are still up.
    void TearDown() override {
        ScreenHandler::cleanup();
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        ScreenHandler::_splashScreen.reset();
        ScreenHandler::_instructionScreen.reset();
        ScreenHandler::_areaSelectScreen.reset();
        title.reset();
        game.reset();
        group.reset();
        LibraryTest::TearDown();
    }

    // Builds the title's surroundings from the fixture. The device flag and library are copied
    // here, so a test must set device before calling this. The network and login switches are read
    // through this at the time of the call, so changing them later affects a title already shown.
    TitleContext context() {
        TitleContext c;
        c.screenWidth = 768;
        c.screenHeight = 1280;
        c.device = device;
        c.version = "2.0.3.399310";
        c.library = library;
        // Captured by value, so each picture function shares ownership of the group and does not
        // depend on the fixture's member.
        auto g = group;
        c.scaledPicture = [g](const std::string& name, bool bitmapScaling) {
            return g->getScaledAsset(name, std::nullopt, true, bitmapScaling).as<rt::DisplayObject>();
        };
        c.scaledClass = [g](const std::string& asset, const std::string& cls) {
            return g->getScaledAsset(asset, cls, true, false).as<rt::DisplayObject>();
        };
        c.picture = [g](const std::string& name) { return g->getAsset(name).as<rt::DisplayObject>(); };
        c.networkAvailable = [this] { return network; };
        c.socialAgentAuthenticated = [this] { return agentAuthenticated; };
        c.sdkAuthenticated = [this] { return sdkAuthenticated; };
        // The reply is only stored. A test plays the server by calling loginReply, and clears it
        // beforehand when it needs proof that a new login was requested.
        c.logIntoFB = [this](std::function<void(const Json&)> reply) { loginReply = std::move(reply); };
        c.disconnectFB = [this](std::function<void()> done) { disconnected = std::move(done); };
        // The return value says whether play may go straight on. With true the areas open at once;
        // with false the title waits until the stored callback is called.
        c.replayPurchases = [this](std::function<void()> done) {
            replayDone = std::move(done);
            return nothingToReplay;
        };
        c.popup = [this](const std::string& m) { popups.push_back(m); };
        c.resetPlayerState = [this] { ++resets; };
        c.openAreaSelection = [this] { ++areaOpened; };
        c.openInstructions = [this] { ++instructionsOpened; };
        return c;
    }
    // A title built and laid out on the game sprite.
    void showTitle(const std::string& resolutionSet = "2@") {
        // The rig's device setting and the context's device flag have to agree, so both are taken
        // from the same member.
        setDevice(device, 768, 1280);
        title = std::make_shared<TitleScreen>(resolutionSet, context());
        title->execute();
        settle();
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, with a
        // title that was not added to the game sprite.
        ASSERT_TRUE(title->laidOut());
        game->addChild(title->display());
    }
    // Draws the stage at its own size, so stage coordinates from bounds() can be used directly as
    // pixel positions.
    std::shared_ptr<rt::BitmapData> render() {
        rt::SurfacePtr surface = rt::makeImageSurface(stage->stageWidth(), stage->stageHeight());
        rt::Renderer().renderStage(*stage, surface.get());
        return rt::BitmapData::fromSurface(surface.get(), false);
    }
    // Measures in stage coordinates, which needs an object that is already on the stage.
    static rt::Rect bounds(const rt::DisplayObject& o) { return o.getBounds(o.stage()); }

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<rt::Sprite> game;
    std::shared_ptr<TitleScreen> title;
    // The defaults describe the web with a working network, nobody logged in and no purchases to
    // replay.
    bool device = false, network = true, agentAuthenticated = false, sdkAuthenticated = false, nothingToReplay = true;
    std::function<void(const Json&)> loginReply;
    std::function<void()> disconnected, replayDone;
    std::vector<std::string> popups;
    int resets = 0, areaOpened = 0, instructionsOpened = 0;
};

TEST_F(TitleTest, WebTitleWaitsForTheLoginAndShowsItsButtonsInPlace) {
    showTitle();
    // On the web play waits for the social login.
    EXPECT_FALSE(title->playEnabled());
    // While play is disabled, a separate picture is in the display list in place of a reaction
    // from the button.
    ASSERT_TRUE(title->disabledPlayImage()->parent());
    title->enablePlayButton();
    ASSERT_TRUE(title->playEnabled());
    EXPECT_EQ(title->socialState(), "");
    // The web has no social button, but its empty holder stays in the display list. That keeps the
    // child order checked below the same as on devices.
    EXPECT_EQ(title->socialButton()->numChildren(), 0);

    const auto play = bounds(*title->playButton());
    // An empty button could also be centred on 384, half of 768, so the width check proves that
    // the art is really there.
    EXPECT_GT(play.width, 100);
    EXPECT_NEAR(play.x + play.width / 2, 384, 1);
    EXPECT_NEAR(title->playButton()->y(), 0.68 * 1280, 0.01);
    // With no social button between them, the instructions button sits 5 pixels below play.
    // Devices use overlaps instead.
    EXPECT_NEAR(title->instructionsButton()->y(), title->playButton()->y() + title->playButton()->height() + 5, 0.01);
    const auto help = bounds(*title->instructionsButton());
    EXPECT_NEAR(help.x + help.width / 2, 384, 1);
    // The web line has the resolution set and the dash but no version number, although the context
    // supplies one.
    EXPECT_EQ(title->versionLine()->text(), "2@ - ");
    EXPECT_EQ(title->versionLine()->y(), 1260);
    EXPECT_FALSE(title->versionLine()->selectable());
    // Order: background, play, social, instructions, version line.
    auto* root = dynamic_cast<rt::DisplayObjectContainer*>(title->display().get());
    EXPECT_EQ(root->getChildIndex(title->background().get()), 0);
    EXPECT_EQ(root->getChildIndex(title->playButton().get()), 1);
    EXPECT_EQ(root->getChildIndex(title->socialButton().get()), 2);
    EXPECT_EQ(root->getChildIndex(title->instructionsButton().get()), 3);
    EXPECT_NE(rt::dumpScene(*title->display()).find("PLAY"), std::string::npos);

    snapshot("title_web");
    const auto image = render();
    // The background covers the screen; the play button is yellow at its
    // centre, the instructions button purple, the corner night blue.
    EXPECT_EQ(title->background()->width(), 768);
    // Pixels are packed as red, green, blue from high to low, so shifts of 16, 8 and 0 pick them
    // out. 0xFFCC00 gives 255, 204 and 0, which would pass as yellow below.
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    // The sample lies 40 pixels in from the left edge and 70 percent of the way down. Yellow means
    // strong red and green with weak blue.
    const auto centre = image->getPixel(static_cast<int>(play.x + 40), static_cast<int>(play.y + play.height * 0.7));
    EXPECT_GT(channel(centre, 16), 200);
    EXPECT_GT(channel(centre, 8), 150);
    EXPECT_LT(channel(centre, 0), 120);
    // Purple is told from the yellow of play by blue being stronger than green; no exact shade is
    // required, so small changes in the art do not break the test.
    const auto purple = image->getPixel(static_cast<int>(help.x + 20), static_cast<int>(help.y + help.height / 2));
    EXPECT_GT(channel(purple, 0), channel(purple, 8));
    const auto corner = image->getPixel(5, 1275);
    EXPECT_LT(channel(corner, 8), 80);
}

// The title's and the loading bar's picture is scaled alike in both
// directions, covers screens of every shape and is centred on them.
TEST_F(TitleTest, TheBackgroundCoversEveryScreenShapeUnstretched) {
    // Width divided by height runs from 0.6 to about 1.78, with a square in between, so both tall
    // and wide screens are tried.
    const struct {
        double w, h;
    } screens[] = {{768, 1280}, {1536, 2048}, {650, 650}, {320, 480}, {1280, 720}};
    // Measures the picture in the screen's own coordinates, so the screen need not be on the
    // stage. A picture of 3:5 proportions on a 650 by 650 screen would have to be 650 wide and
    // about 1083.3 high, starting at y -216.7: it overhangs equally above and below.
    auto covers = [](const rt::DisplayObject& picture, const rt::DisplayObject& screen, double w, double h) {
        const auto box = picture.getBounds(&screen);
        EXPECT_DOUBLE_EQ(picture.scaleX(), picture.scaleY());
        EXPECT_LE(box.x, 1e-6);
        EXPECT_LE(box.y, 1e-6);
        EXPECT_GE(box.x + box.width, w - 1e-6);
        EXPECT_GE(box.y + box.height, h - 1e-6);
        EXPECT_NEAR(box.x + box.width / 2, w / 2, 1e-6);
        EXPECT_NEAR(box.y + box.height / 2, h / 2, 1e-6);
        // One side must fit exactly. Without this check a picture scaled far too large would pass
        // the others.
        EXPECT_TRUE(std::abs(box.width - w) < 1e-6 || std::abs(box.height - h) < 1e-6) << "no more than it takes";
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto c = context();
        c.screenWidth = s.w;
        c.screenHeight = s.h;
        // The bar is laid out before setDevice gets the new size, so its picture has to follow the
        // width and height in the context. It needs no settle() either, unlike the title.
        LoadingBar bar(c);
        bar.executeLoadingBar();
        ASSERT_TRUE(bar.background());
        covers(*bar.background(), *bar.display(), s.w, s.h);

        setDevice(false, static_cast<int>(s.w), static_cast<int>(s.h));
        TitleScreen splash("", c);
        splash.execute();
        settle();
        // The title's background is a holder with the picture as its single child, while the bar's
        // background is the picture itself. The scale has to be read from the picture, so the
        // child is taken here.
        auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(splash.background().get());
        ASSERT_TRUE(holder && holder->numChildren() == 1);
        covers(*holder->getChildAt(0), *splash.display(), s.w, s.h);
    }
}

TEST_F(TitleTest, EnablingBeforeTheLayoutKeepsPlayEnabled) {
    setDevice(false, 768, 1280);
    title = std::make_shared<TitleScreen>("", context());
    // The layout is completed only in settle(), so the call below arrives while there is no
    // finished button to switch. The title has to remember it and apply it when the layout is
    // done.
    title->execute();
    title->enablePlayButton();  // the login answered first
    settle();
    ASSERT_TRUE(title->laidOut());
    EXPECT_TRUE(title->playEnabled());
    EXPECT_EQ(title->versionLine()->text(), " - ");
}

// Disconnect is offered only when the agent is authenticated and the network is there; the other
// three combinations give connect.
TEST_F(TitleTest, DeviceTitleOffersConnectOrDisconnect) {
    device = true;
    struct Case {
        bool authenticated, network;
        const char* state;
    };
    for (const Case& c : {Case{false, true, "connect"}, Case{true, true, "disconnect"}, Case{true, false, "connect"},
                          Case{false, false, "connect"}}) {
        agentAuthenticated = c.authenticated;
        network = c.network;
        // The old title must leave the game sprite before showTitle() replaces the pointer to it.
        // In the first round there is none yet.
        if (title) game->removeChild(title->display().get());
        showTitle();
        // The two flags are printed on failure, so 10 means authenticated without a network.
        EXPECT_EQ(title->socialState(), c.state) << c.authenticated << c.network;
        // Devices do not wait for a login, so play is enabled as soon as the title is laid out.
        EXPECT_TRUE(title->playEnabled());
        EXPECT_NEAR(title->playButton()->y(), 0.66 * 1280, 0.01);
        // On devices the buttons overlap by 10 pixels: social starts 10 above the bottom of play,
        // and instructions 10 above the bottom of social.
        EXPECT_NEAR(title->socialButton()->y(), title->playButton()->y() + title->playButton()->height() - 10, 0.01);
        EXPECT_NEAR(title->instructionsButton()->y(), title->socialButton()->y() + title->socialButton()->height() - 10,
                    0.01);
        const auto play = bounds(*title->playButton()), social = bounds(*title->socialButton());
        EXPECT_NEAR(social.x + social.width / 2, play.x + play.width / 2, 1);
        EXPECT_EQ(title->versionLine()->text(), "2@ - v:2.0.3.399310");
    }
    snapshot("title_device");
}

TEST_F(TitleTest, PlayDisablesAndOpensTheAreasOnceReplayedPurchasesAreDone) {
    device = true;
    // Makes the replay report unfinished work, so the click alone must not open the areas.
    nothingToReplay = false;
    showTitle();
    clickAt(centreOf(*title->playButton()));
    // Play is disabled at the click and not when the areas open, so a second click during the
    // replay cannot start it again.
    EXPECT_FALSE(title->playEnabled());
    EXPECT_EQ(areaOpened, 0);
    ASSERT_TRUE(replayDone);
    replayDone();
    EXPECT_EQ(areaOpened, 1);

    nothingToReplay = true;
    showTitle();
    clickAt(centreOf(*title->playButton()));
    // The count goes from 1 to 2 without replayDone being called, since there is nothing to wait
    // for this time.
    EXPECT_EQ(areaOpened, 2);
    // The disabled picture does not react.
    clickAt(centreOf(*title->disabledPlayImage()));
    EXPECT_EQ(areaOpened, 2);

    clickAt(centreOf(*title->instructionsButton()));
    EXPECT_EQ(instructionsOpened, 1);
}

TEST_F(TitleTest, SocialConnectAndDisconnect) {
    device = true;
    showTitle();
    // Measured anew for each click, because the button's picture changes between connect and
    // disconnect.
    const auto socialCentre = [this] { return centreOf(*title->socialButton()); };

    // Without the network: the popup and nothing else.
    network = false;
    clickAt(socialCentre());
    EXPECT_EQ(popups, std::vector<std::string>{TitleScreen::INTERNET_REQUIRED});
    // An empty loginReply proves that the login was not even requested.
    EXPECT_FALSE(loginReply);
    EXPECT_TRUE(title->playEnabled());
    network = true;

    // A failed login: the popup, still connect, play back.
    clickAt(socialCentre());
    ASSERT_TRUE(loginReply);
    EXPECT_FALSE(title->playEnabled());
    // A failure can come in two shapes: an array whose entry has the id "error", as here, or an
    // object with an error member, as in the next attempt. An array with another id counts as
    // success.
    loginReply(Json::array({Json{{"id", "error"}}}));
    EXPECT_EQ(popups.back(), TitleScreen::CONNECT_FAILED);
    EXPECT_EQ(title->socialState(), "connect");
    EXPECT_TRUE(title->playEnabled());
    EXPECT_EQ(resets, 0);
    // Cleared so that the next click has to store a new reply; calling an empty function would
    // throw and fail the test.
    loginReply = nullptr;
    clickAt(socialCentre());
    loginReply(Json{{"error", "cancelled"}});
    // One popup for the missing network and one for each of the two failed logins.
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_EQ(title->socialState(), "connect");

    // A good login: disconnect, player data reset, play enabled.
    clickAt(socialCentre());
    loginReply(Json::array({Json{{"id", "1234"}}}));
    EXPECT_EQ(title->socialState(), "disconnect");
    // The count is still 1 after three answered logins, so the two failures left the player data
    // alone.
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(title->playEnabled());

    // Disconnect: play waits for the answer, then connect again.
    clickAt(socialCentre());
    EXPECT_FALSE(title->playEnabled());
    ASSERT_TRUE(disconnected);
    disconnected();
    EXPECT_EQ(title->socialState(), "connect");
    EXPECT_TRUE(title->playEnabled());

    // Already authenticated with the SDK: connect just switches.
    sdkAuthenticated = true;
    loginReply = nullptr;
    clickAt(socialCentre());
    EXPECT_FALSE(loginReply);
    EXPECT_EQ(title->socialState(), "disconnect");
}

// A real switch enables play as a side effect. Play is therefore disabled before the calls, and
// whether it comes back shows if the call did anything or returned early.
TEST_F(TitleTest, SwitchingToTheShownStateChangesNothing) {
    device = true;
    showTitle();
    title->disablePlayButton();
    title->changeButtonToConnect();  // connect is already shown
    EXPECT_EQ(title->socialState(), "connect");
    EXPECT_FALSE(title->playEnabled());
    title->changeButtonToDisconnect();
    EXPECT_EQ(title->socialState(), "disconnect");
    EXPECT_TRUE(title->playEnabled());
    title->disablePlayButton();
    title->changeButtonToDisconnect();
    EXPECT_FALSE(title->playEnabled());
    title->changeButtonToConnect();
    EXPECT_EQ(title->socialState(), "connect");
    EXPECT_TRUE(title->playEnabled());
}

TEST_F(TitleTest, ThroughTheControllerPlayOpensTheAreasAndHelpTheInstructions) {
    auto areas = std::make_shared<Areas>();
    auto help = std::make_shared<Recorded>();
    int helpMade = 0;
    // The makers hand out objects the test also holds, so it can inspect exactly what the
    // controller puts up.
    ScreenHandler::makers.areaSelection = [&] { return areas; };
    ScreenHandler::makers.instructionScreen = [&] {
        ++helpMade;
        return help;
    };
    // Here the context's two open functions lead back into the controller instead of to counters,
    // so a click runs the whole way: button, context, controller, maker, new screen.
    installTitleScreens(ScreenHandler::makers, [this] {
        auto c = context();
        c.openAreaSelection = [] { ScreenHandler::createAreaSelectionScreen(); };
        c.openInstructions = [] { ScreenHandler::createInstructionScreen(); };
        return c;
    });
    ASSERT_TRUE(ScreenHandler::makers.loadingBar);
    ScreenHandler::init(game.get(), "2@");
    settle();
    auto shown = std::dynamic_pointer_cast<TitleScreen>(ScreenHandler::_splashScreen);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->display()->parent(), game.get());
    // This is the web title, which keeps play disabled until it is told that the login is done.
    shown->enablePlayButton();

    clickAt(centreOf(*shown->instructionsButton()));
    EXPECT_EQ(helpMade, 1);
    EXPECT_EQ(help->display()->parent(), game.get());
    // Takes the instructions off again, so the title is the top screen when play is clicked.
    ScreenHandler::removeInstructionScreen();

    clickAt(centreOf(*shown->playButton()));
    EXPECT_EQ(areas->executed, 1);
    // Opening the areas takes the title off the game sprite but does not destroy it; the same
    // object is shown again below.
    EXPECT_EQ(shown->display()->parent(), nullptr);
    // Coming back: play is enabled again and the title shown.
    ScreenHandler::reopenSplashScreen();
    EXPECT_EQ(shown->display()->parent(), game.get());
    // The click on play had disabled it, so reopening has to enable it again or the player would
    // be stuck on the title.
    EXPECT_TRUE(shown->playEnabled());
}

TEST_F(TitleTest, LoadingBarTicksOnTheVirtualClockAndGoesAfterTheLastTick) {
    installTitleScreens(ScreenHandler::makers, [this] { return context(); });
    ScreenHandler::init(game.get(), "2@");
    // Lets the title finish first, so the clock readings below count from the creation of the bar.
    settle();
    ScreenHandler::createLoadingBar();
    auto bar = std::dynamic_pointer_cast<LoadingBar>(ScreenHandler::loadingBar());
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->display()->parent(), game.get());
    ASSERT_TRUE(bar->bar());
    EXPECT_EQ(bar->shownPercent(), 0);
    // The frame clip and the skin belong to the library's concrete bar, so the general component
    // is cast to it.
    auto standard = std::dynamic_pointer_cast<utilities::nimboComponentLibrary::NimboLoadingbar>(bar->bar());
    auto* clip = standard->frameClip();
    ASSERT_TRUE(clip);
    ASSERT_TRUE(standard->skin());
    const auto placed = bounds(*standard->skin());
    EXPECT_GT(placed.width, 100);
    EXPECT_NEAR(placed.x + placed.width / 2, 384, 1);
    EXPECT_NEAR(standard->skin()->y(), 0.7 * 1280, 0.01);

    // Moves the virtual clock without real waiting, running whatever falls due on the way.
    auto advance = [this](int ms) { loop.runUntil(loop.now() + ms); };
    // Ticks come every 40 ms, so one millisecond short of the first nothing has changed.
    advance(39);
    EXPECT_EQ(bar->shownPercent(), 0);
    advance(1);
    // The expected values follow tick times 100 / 60, rounded down: tick 1 gives 1.67 and shows 1,
    // tick 2 gives 3.33 and shows 3.
    EXPECT_EQ(bar->shownPercent(), 1);
    advance(40);
    EXPECT_EQ(bar->shownPercent(), 3);
    // 27 more ticks make 29, and 2900 / 60 is 48.33, shown as 48.
    advance(40 * 27);
    EXPECT_EQ(bar->shownPercent(), 48);
    snapshot("loading_bar_half");
    advance(40 * 30);  // tick 59
    EXPECT_EQ(bar->shownPercent(), 98);
    EXPECT_EQ(clip->currentFrame(), utilities::nimboComponentLibrary::NimboLoadingbar::frameFor(98, 100));
    EXPECT_EQ(bar->display()->parent(), game.get());
    advance(40);  // tick 60 gives 100, which changes nothing; the bar goes
    EXPECT_EQ(bar->shownPercent(), 98);
    // The test's own pointer keeps the bar alive, so it can still be asked for its last percent
    // after leaving the screen.
    EXPECT_EQ(bar->display()->parent(), nullptr);
}

TEST_F(TitleTest, LoadingBarPercentEdges) {
    LoadingBar bar(context());
    bar.executeLoadingBar();
    ASSERT_TRUE(bar.bar());
    auto* root = dynamic_cast<rt::DisplayObjectContainer*>(bar.display().get());
    // The background and the bar; the count falls to 0 once the bar is taken down.
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(bar.background()->width(), 768);
    // 0 and 100 are both ignored, so the shown value stays at its initial 0. Only values between
    // them move the bar.
    bar.setPercent(0);
    bar.setPercent(100);
    EXPECT_EQ(bar.shownPercent(), 0);
    bar.setPercent(50);
    EXPECT_EQ(bar.shownPercent(), 50);
    // Anything above 100 is the signal to take the bar down, which removes both children and drops
    // the component.
    bar.setPercent(101);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_FALSE(bar.bar());
    bar.setPercent(60);  // nothing left to show it on
    // A second removal must also be harmless, as the children are already gone.
    bar.setPercent(200);
}

TEST_F(TitleTest, MissingArtLeavesEmptyPlacesAndNoCrash) {
    auto c = context();
    // Each picture source answers with a null pointer, and the library is null too, so neither
    // screen has anything to draw.
    c.scaledPicture = [](const std::string&, bool) { return std::shared_ptr<rt::DisplayObject>(); };
    c.scaledClass = [](const std::string&, const std::string&) { return std::shared_ptr<rt::DisplayObject>(); };
    c.picture = [](const std::string&) { return std::shared_ptr<rt::DisplayObject>(); };
    c.library = nullptr;
    TitleScreen bare("", c);
    bare.execute();
    // No settle() is needed here: without a library the layout is complete when execute() returns.
    EXPECT_TRUE(bare.laidOut());
    bare.enablePlayButton();
    // The enabled state is kept by the title itself and does not depend on a button being there.
    EXPECT_TRUE(bare.playEnabled());
    LoadingBar bar(c);
    bar.executeLoadingBar();
    // Showing a percent and taking the bar down must both cope with a component that was never
    // made.
    bar.setPercent(50);
    bar.setPercent(101);
    EXPECT_FALSE(bar.bar());
}

} // namespace
} // namespace quarklab
