// The two launcher roots: splash, the one resize step, the configuration
// read and its failures, the rating prompt of the device build, and what
// the web build does differently. The core does not load here.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/DebugOutput.hpp"
#include "core/CoreReport.hpp"
#include "contracts/events/AllCoreContentLoadedEvent.hpp"
#include "launcher/DorvelCat.hpp"
#include "launcher/DorvelCatWeb.hpp"
#include "launcher/ErrorNotice.hpp"
#include "launcher/LauncherAssets.hpp"
#include "launcher/LauncherMain.hpp"
#include "launcher/LoadingScreen.hpp"
#include "launcher/PolicyFiles.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "runtime/platform/SocialNetwork.hpp"
#include "LauncherTestSupport.hpp"

namespace {

using launcher::DorvelCat;
using launcher::DorvelCatWeb;
using launcher::LauncherRoot;
using namespace launchertest;

// The data root "./" names the application folder, which TempAppFolder provides. US_EN is read
// back through getFlashVar in the identity test, so the two change together.
const char* kFlashVars = "<flashvars><languageCode>US_EN</languageCode><dtaSandbox>./</dtaSandbox></flashvars>";

// An empty startCore leaves the launcher waiting in CoreLoading once the loop has settled. A test
// that needs the finished state dispatches the completion event on the core itself.
launcher::LaunchSettings quietCore() {
    launcher::LaunchSettings s;
    s.startCore = [](core::Core&) {};
    return s;
}

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() { core::CoreReport::resetForTesting(); }
    ~LauncherTest() override {
        stage.reset();
        rt::platform::setRatingPrompt(nullptr);
        launcher::setPolicyFiles(nullptr);
        core::CoreReport::resetForTesting();
    }
    // Puts the root on the stage and lets the configuration read finish.
    template <class Root>
    std::shared_ptr<Root> launch(launcher::LaunchSettings settings = quietCore()) {
        // Making the root brings up the splash; the configuration read needs the root on a stage
        // and a running loop. After settle() the root is in CoreLoading, or in Stopped when the
        // read failed.
        auto root = std::make_shared<Root>(std::move(settings));
        stage->addChild(root);
        loop.loop.settle();
        return root;
    }

    // Members are destroyed in reverse order, so the loop is the first to exist and the last to
    // go, after the stage and what hangs on it.
    VirtualLoop loop;
    TempAppFolder app;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(768, 1280);
};

TEST(SplashArt, StretchesTheBackgroundAndScalesLogoAndCaptionWithIt) {
    for (bool centred : {false, true}) {
        for (rt::Point r : {rt::Point{768, 1280}, rt::Point{650, 650}, rt::Point{1536, 2008}}) {
            auto art = LauncherRoot::buildSplashArt(r, centred);
            auto* bg = art->getChildByName("BG_Blue");
            auto* logo = art->getChildByName("MagicDorvel");
            auto* caption = art->getChildByName("LoadingText");
            ASSERT_TRUE(bg && logo && caption);
            EXPECT_EQ(art->getChildIndex(bg), 0);
            // The background is half as large again as the screen each way: 768 x 1280 gives 1152
            // x 1920.
            EXPECT_NEAR(bg->width(), 1.5 * r.x, 1e-9);
            EXPECT_NEAR(bg->height(), 1.5 * r.y, 1e-9);
            EXPECT_DOUBLE_EQ(logo->scaleX(), bg->scaleX());
            // Both axes follow the background's horizontal scale. Its vertical scale would distort
            // the logo wherever the screen's proportions differ from those of the art.
            EXPECT_DOUBLE_EQ(logo->scaleY(), bg->scaleX());
            EXPECT_DOUBLE_EQ(caption->scaleX(), bg->scaleX());
            EXPECT_NEAR(logo->x(), r.x / 2 - logo->width() / 2, 1e-9);
            EXPECT_NEAR(caption->x(), r.x / 2 - caption->width() / 2, 1e-9);
            // On the 1280 high screen the logo's lower edge is at 640; centred on the 650 page,
            // its middle is at 325. The caption hangs directly under the logo either way.
            if (centred) EXPECT_NEAR(logo->y() + logo->height() / 2, r.y / 2, 1e-9);
            else EXPECT_NEAR(logo->y() + logo->height(), r.y / 2, 1e-9) << "the logo sits on the middle line";
            EXPECT_NEAR(caption->y(), logo->y() + logo->height(), 1e-9);
        }
    }
}

TEST(SplashArt, TheWholeLogoStandsOnEveryProfilesScreen) {
    // The device launcher's screens (the usable part of each profile) and the
    // web page: the cat's ears stay below the top edge.
    for (rt::Point r : {rt::Point{768, 1280}, rt::Point{720, 1184}, rt::Point{640, 1096}, rt::Point{1200, 1820},
                        rt::Point{1536, 2008}, rt::Point{570, 760}}) {
        auto art = LauncherRoot::buildSplashArt(r, false);
        auto* logo = art->getChildByName("MagicDorvel");
        ASSERT_TRUE(logo);
        // Bounds in the art's own space cover what is drawn, even where it reaches above or left
        // of the logo's registration point, which x() and y() alone would not show.
        const rt::Rect drawn = logo->getBounds(art.get());
        EXPECT_GE(drawn.y, 0) << r.x << "x" << r.y;
        EXPECT_LE(drawn.x + drawn.width, r.x) << r.x << "x" << r.y;
    }
    // The web page centres its logo, so half of the logo stands above the middle line and not the
    // whole of it.
    auto web = LauncherRoot::buildSplashArt(rt::Point{650, 650}, true);
    EXPECT_GE(web->getChildByName("MagicDorvel")->getBounds(web.get()).y, 0);
}

TEST_F(LauncherTest, TheSplashIsOneBitmapOfTheStretchedBackgroundAndStaysLowest) {
    ScopedProfile phone("android-phone");
    app.write("flashvars.xml", kFlashVars);
    // Built by hand and not through launch(), because launch() settles the loop and the Splash
    // state would already be over.
    auto root = std::make_shared<DorvelCat>(quietCore());
    EXPECT_EQ(root->state(), LauncherRoot::State::Splash);
    ASSERT_EQ(root->numChildren(), 1);
    rt::Bitmap* splash = root->splash();
    ASSERT_EQ(root->getChildAt(0), splash);
    // 720 x 1184 (the visible bounds are shorter than the screen).
    EXPECT_EQ(root->getScreenResolution(), (rt::Point{720, 1184}));
    // 1.5 x 720 = 1080 and 1.5 x 1184 = 1776: the bitmap holds the whole stretched background,
    // with the part beyond the screen.
    EXPECT_EQ(splash->bitmapData()->width(), 1080);
    EXPECT_EQ(splash->bitmapData()->height(), 1776);
    // The background's top-left colour came through.
    EXPECT_GT(splash->bitmapData()->getPixel32(2, 2) >> 24, 0xF0u);

    stage->addChild(root);
    loop.loop.settle();
    ASSERT_EQ(root->state(), LauncherRoot::State::CoreLoading);
    // With quietCore() nothing finishes the loading, so the completion event is sent by hand. The
    // root answers it within dispatchEvent by storing the loader's core and moving to CoreStored.
    core::events::AllCoreContentLoadedEvent done(core::events::AllCoreContentLoadedEvent::ALL_CORE_CONTENT_LOADED_EVENT);
    root->coreLoader()->core()->dispatchEvent(done);
    EXPECT_EQ(root->state(), LauncherRoot::State::CoreStored);
    EXPECT_EQ(root->core(), root->coreLoader()->core());
    // Gives the virtual clock time for the loading screen to go; the splash must then be the one
    // child left.
    loop.loop.advance(2000);
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->getChildAt(0), splash);
}

// Byte-for-byte equal pixels.
bool samePixels(const rt::BitmapData& a, const rt::BitmapData& b) {
    // Sizes come first, because the row loop uses a's width and height for both surfaces.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    cairo_surface_t* sa = a.surface();
    cairo_surface_t* sb = b.surface();
    // Rows are compared one by one, since a cairo stride may be wider than width x 4 bytes and the
    // padding is no part of the picture.
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(cairo_image_surface_get_data(sa) + y * cairo_image_surface_get_stride(sa),
                        cairo_image_surface_get_data(sb) + y * cairo_image_surface_get_stride(sb),
                        std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A later start takes the on-screen part of the splash from the storage
// folder, where the first start left it, and draws the rest later as
// before; a file cut short is drawn over and written anew.
TEST_F(LauncherTest, ALaterStartTakesTheSplashAnEarlierOneDrew) {
    ScopedProfile phone("android-phone");
    // Lies inside the temporary application folder, so it holds no stored splash at first and is
    // deleted with the fixture.
    const auto storage = app.folder() / "storage";
    std::filesystem::create_directories(storage);
    rt::fs::setStorageFolder(storage);
    const auto file = storage / "splash.pixels";
    // The splash as the start shows it, and once the part beyond the screen is drawn.
    auto start = [&] {
        // Construction alone brings up the splash, so the root does not go on the stage here. The
        // first clone is taken before the clock moves, because the splash is completed as it
        // advances.
        auto root = std::make_shared<DorvelCat>(quietCore());
        auto shown = root->splash()->bitmapData()->clone();
        loop.loop.advance(1000);
        return std::make_pair(shown, root->splash()->bitmapData()->clone());
    };

    // Nothing is stored yet, so this start has to draw the splash and leave the file behind; its
    // two pictures are the reference for the later starts.
    const auto [drawnShown, drawnWhole] = start();
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto written = std::filesystem::file_size(file);
    // 32 bytes come before the pixels, then four bytes for each of 720 x 1280 pixels: 3,686,432 in
    // all.
    EXPECT_EQ(written, 32u + 720u * 1280u * 4u); // the stage's part only, the bars' strip included
    const auto [cachedShown, cachedWhole] = start();
    EXPECT_TRUE(samePixels(*drawnShown, *cachedShown));
    EXPECT_TRUE(samePixels(*drawnWhole, *cachedWhole));
    // The point (1000, 1500) lies outside the stored 720 x 1280 but inside the 1080 x 1776 bitmap,
    // so it tells the stored part from the rest.
    EXPECT_NE(cachedShown->getPixel32(1000, 1500), cachedWhole->getPixel32(1000, 1500));  // drawn later

    {  // The pixels really come from the file: a changed one shows.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Skips the 32 bytes before the pixels, so the marker replaces pixel (0, 0). It is fully
        // opaque, so premultiplied alpha leaves its colour as it is.
        f.seekp(32);
        const std::uint32_t marker = 0xFF123456u;
        f.write(reinterpret_cast<const char*>(&marker), 4);
    }
    EXPECT_EQ(start().first->getPixel32(0, 0), 0xFF123456u);

    // 1000 bytes keep the first 32 intact and end among the pixels, so a look at the beginning
    // alone would accept the file.
    std::filesystem::resize_file(file, 1000);
    const auto [redrawnShown, redrawnWhole] = start();
    // Equality with the first drawing also shows that the marker written above is gone.
    EXPECT_TRUE(samePixels(*drawnWhole, *redrawnWhole));
    EXPECT_EQ(std::filesystem::file_size(file), written);

    // The setting outlives the test while the folder is deleted with it, and the fixture does not
    // clear it.
    rt::fs::setStorageFolder({});
}

TEST_F(LauncherTest, TheConfigurationReachesTheCoreWithTheDeviceIdentity) {
    // The UTF-8 byte order mark in front must not keep the file from being parsed.
    app.write("flashvars.xml", "\xEF\xBB\xBF" + std::string(kFlashVars));
    auto root = launch<DorvelCat>();
    ASSERT_EQ(root->state(), LauncherRoot::State::CoreLoading);
    launcher::CoreLoader& loader = *root->coreLoader();
    EXPECT_EQ(loader.versionNumber(), DORVEL_PROJECT_VERSION);
    // The id is compared with the one in the built-in descriptor; the next line keeps two empty
    // ids from passing as equal.
    EXPECT_EQ(loader.applicationIdentifier(), launcher::assets::readDescriptor(launcher::assets::applicationDescriptorText()).id);
    EXPECT_FALSE(loader.applicationIdentifier().empty());
    EXPECT_TRUE(loader.isDevice());
    EXPECT_EQ(loader.core()->getFlashVar("languageCode"), "US_EN");
    EXPECT_EQ(loader.core()->parentLoader(), root.get());
    // The splash stays at index 0, so the loading screen lies directly over it.
    EXPECT_EQ(root->getChildAt(1), loader.loadingScreen());
}

// The friends the installed social network lists for "me/friends", or
// none when no stand-in answers.
std::optional<std::vector<std::string>> standInFriends(VirtualLoop& loop) {
    auto network = rt::platform::socialNetwork();
    if (!network->supported()) return std::nullopt;
    std::optional<std::vector<std::string>> ids;
    auto listener = rt::Callback::fromFunction([&ids](rt::Event& e) {
        const auto& records = static_cast<rt::platform::ExtensionEvent&>(e).data()["records"];
        // Makes the list before the loop, so an answer without records becomes an empty list and
        // stays distinct from no answer at all.
        ids.emplace();
        for (const auto& r : records) ids->push_back(r["id"].get<std::string>());
    });
    // Listening starts before the request, so the answer that arrives while the loop settles is
    // not missed. The listener refers to the local ids, so it has to come off again before the
    // function returns.
    network->addEventListener(rt::platform::SocialNetwork::GRAPH_ANSWER, listener);
    network->requestGraph("me/friends");
    loop.loop.settle();
    network->removeEventListener(rt::platform::SocialNetwork::GRAPH_ANSWER, listener);
    return ids;
}

TEST_F(LauncherTest, TheDeviceBuildSignsInTheConfiguredStandInPlayerOnly) {
    using Ids = std::vector<std::string>;
    struct Case {
        const char* settings;
        std::optional<Ids> friends;  // none: no stand-in installed
    } cases[] = {
        {"<socialStandInId>1001</socialStandInId><socialStandInFriends> 1002,x7,1003 ,1001,</socialStandInFriends>",
         Ids{"1002", "1003"}},
        {"<socialStandInId>1001</socialStandInId>", Ids{}},
        {"<socialStandInId>10x1</socialStandInId><socialStandInFriends>1002</socialStandInFriends>", std::nullopt},
        {"<socialStandInId></socialStandInId>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        app.write("flashvars.xml", std::string("<flashvars><dtaSandbox>./</dtaSandbox>") + c.settings + "</flashvars>");
        {
            // The inner block ends the root's life before the check behind it: removeChild drops
            // the stage's hold, the closing brace the local one.
            auto root = launch<DorvelCat>();
            EXPECT_EQ(standInFriends(loop), c.friends) << c.settings;
            stage->removeChild(root.get());
        }
        EXPECT_FALSE(rt::platform::socialNetwork()->supported()) << "the launcher takes its stand-in away: " << c.settings;
    }
    // The web build, and a device build where a social network is installed, keep what there is.
    app.write("flashvars.xml", "<flashvars><socialStandInId>1001</socialStandInId></flashvars>");
    {
        // A valid id is configured, so the missing answer shows that the web build does not act on
        // it.
        auto root = launch<DorvelCatWeb>();
        EXPECT_EQ(standInFriends(loop), std::nullopt);
        stage->removeChild(root.get());
    }
    auto installed = std::make_shared<rt::platform::FakeSocialNetwork>();
    // Installed before the launch. The configuration still names 1001, yet this same object must
    // be found during the launch and after the root is gone.
    rt::platform::setSocialNetwork(installed);
    {
        auto root = launch<DorvelCat>();
        EXPECT_EQ(rt::platform::socialNetwork(), installed);
        stage->removeChild(root.get());
    }
    EXPECT_EQ(rt::platform::socialNetwork(), installed);
    rt::platform::setSocialNetwork(nullptr);
}

TEST_F(LauncherTest, AMissingOrMalformedConfigurationStopsWithAPlainError) {
    struct Case {
        const char* file;  // nullptr: no file
        const char* message;
        const char* traced;
    };
    // The second file closes isLive with the wrong tag. An empty file exists and can be read, so
    // it counts as damaged and not as missing.
    for (Case c : {Case{nullptr, launcher::failure::CONFIGURATION_MISSING, "cannot be read"},
                   Case{"<flashvars><isLive>1</flashvars>", launcher::failure::CONFIGURATION_DAMAGED, "is not well-formed"},
                   Case{"", launcher::failure::CONFIGURATION_DAMAGED, "is not well-formed"}}) {
        // A fresh folder for each case lets the nullptr case start without a file; its destructor
        // puts the fixture's folder back.
        TempAppFolder folder;
        if (c.file) folder.write("flashvars.xml", c.file);
        // Has to exist before the launch, which is when the failure is traced.
        base::DebugCapture capture;
        auto root = launch<DorvelCat>();
        EXPECT_EQ(root->state(), LauncherRoot::State::Stopped);
        EXPECT_EQ(root->coreLoader(), nullptr) << "no core without a configuration";
        ASSERT_NE(root->errorNotice(), nullptr);
        EXPECT_EQ(root->errorNotice()->message(), c.message);
        // The last child is the topmost, so nothing on the root covers the notice.
        EXPECT_EQ(root->getChildAt(root->numChildren() - 1), root->errorNotice());
        // One single line must begin with the tag and hold both the path and the reason; pieces
        // spread over several lines do not count.
        bool traced = false;
        for (const auto& line : capture.lines())
            traced |= line.rfind("[DorvelCat] ", 0) == 0 && line.find("./flashvars.xml") != std::string::npos &&
                      line.find(c.traced) != std::string::npos;
        EXPECT_TRUE(traced) << c.traced;
        root->removeChildren();
        // The stage serves all the cases, so the finished root has to leave it before the next
        // launch.
        stage->removeChildren();
    }
}

TEST_F(LauncherTest, TheResizeStepRunsOnceAndTheStageIsNotScaled) {
    app.write("flashvars.xml", kFlashVars);
    // The "create" call marks the resize step: if the step ran again on a later size change, a
    // second "create" would be listed.
    auto prompt = std::make_shared<rt::platform::FakeRatingPrompt>();
    rt::platform::setRatingPrompt(prompt);
    auto root = launch<DorvelCat>();
    EXPECT_EQ(stage->align(), "TL");
    EXPECT_EQ(stage->scaleMode(), "noScale");
    launcher::CoreLoader* loader = root->coreLoader();
    const double laidOutFor = loader->loadingScreen()->screenWidth();
    stage->setStageSize(1280, 768);  // the device turned
    stage->setStageSize(700, 700);
    loop.loop.settle();
    EXPECT_EQ(prompt->callNames(), std::vector<std::string>{"create"});
    EXPECT_EQ(root->coreLoader(), loader);
    EXPECT_EQ(root->coreLoader()->loadingScreen()->screenWidth(), laidOutFor) << "nothing is laid out again";
}

TEST_F(LauncherTest, InADesktopWindowTheStageKeepsItsScaleMode) {
    app.write("flashvars.xml", kFlashVars);
    launcher::LaunchSettings s = quietCore();
    // The launcher still aligns the stage to the top left here but leaves the scale mode as it
    // finds it, where the device launch above sets "noScale".
    s.windowScalesStage = true;
    auto root = launch<DorvelCat>(s);
    EXPECT_EQ(stage->align(), "TL");
    EXPECT_EQ(stage->scaleMode(), "showAll");
}

TEST_F(LauncherTest, TheRatingPromptGetsItsArgumentsAndHearsOfLaunchesUntilRated) {
    app.write("flashvars.xml", kFlashVars);
    struct Case {
        bool supported, rated;
        std::vector<std::string> calls;
    };
    // Each case reads supported, rated, expected calls. An unsupported prompt is not even created,
    // and a rated one is created but hears of no launches. The unrated one hears "launched" once
    // for each of the two ACTIVATE events below.
    for (Case c : {Case{true, false, {"create", "launched", "launched"}}, Case{true, true, {"create"}},
                   Case{false, false, {}}}) {
        auto prompt = std::make_shared<rt::platform::FakeRatingPrompt>();
        prompt->supportedValue = c.supported;
        prompt->rated = c.rated;
        rt::platform::setRatingPrompt(prompt);
        auto root = launch<DorvelCat>();
        for (int i = 0; i < 2; ++i) {
            rt::Event activate(rt::Event::ACTIVATE);
            stage->dispatchEvent(activate);
        }
        EXPECT_EQ(prompt->callNames(), c.calls) << c.supported << c.rated;
        if (c.supported) {
            // The setup is dereferenced next, so a missing one has to end the test here.
            ASSERT_TRUE(prompt->setup());
            const rt::platform::RatingPromptSetup& s = *prompt->setup();
            EXPECT_EQ(s.appStoreId, DorvelCat::APP_STORE_ID);
            EXPECT_EQ(s.title, "Rate This App");
            EXPECT_EQ(s.message, "If you like this app, please rate it!");
            EXPECT_EQ(s.rateLabel, "Rate Now");
            EXPECT_EQ(s.laterLabel, "Ask Me Later");
            EXPECT_EQ(s.neverLabel, "Don't ask again");
            EXPECT_EQ(s.settings, (std::array<int, 4>{5, 0, 5, 1}));
        }
        stage->removeChildren();
    }
}

TEST_F(LauncherTest, TheWebBuildAsksForPolicyFilesFirstAndHasAFixedScreen) {
    app.write("flashvars.xml", kFlashVars);
    auto prompt = std::make_shared<rt::platform::FakeRatingPrompt>();
    rt::platform::setRatingPrompt(prompt);
    auto policies = std::make_shared<launcher::RecordingPolicyFiles>();
    // Installed before the root is made, so that no request can go out unrecorded.
    launcher::setPolicyFiles(policies);
    ScopedProfile web("web");
    auto root = launch<DorvelCatWeb>();
    const std::string host = DorvelCatWeb::PROFILE_PICTURE_HOST;
    // Comparing the whole list fixes order and number: http first, then https, each once.
    EXPECT_EQ(policies->requested,
              (std::vector<std::string>{"http://" + host + "/crossdomain.xml", "https://" + host + "/crossdomain.xml"}));
    // The stage is 768 x 1280, yet the screen stays 650 x 650, and the splash is 1.5 x 650 = 975
    // wide.
    EXPECT_EQ(root->getScreenResolution(), (rt::Point{650, 650}));
    EXPECT_EQ(root->splash()->bitmapData()->width(), 975);
    ASSERT_EQ(root->state(), LauncherRoot::State::CoreLoading);
    EXPECT_EQ(root->coreLoader()->versionNumber(), "TO-DO");
    EXPECT_EQ(root->coreLoader()->applicationIdentifier(), "TO-DO");
    EXPECT_FALSE(root->coreLoader()->isDevice()) << "inside a web page";
    EXPECT_EQ(root->coreLoader()->loadingScreen()->screenWidth(), 650);
    // The same event makes the device build report a launch to an unrated prompt, so the silence
    // here is the web build's doing.
    rt::Event activate(rt::Event::ACTIVATE);
    stage->dispatchEvent(activate);
    EXPECT_TRUE(prompt->callNames().empty()) << "no rating prompt on the web";
}

TEST_F(LauncherTest, TheWebBuildOutsideABrowserIsADeviceWithTheSameScreen) {
    app.write("flashvars.xml", kFlashVars);
    launcher::setPolicyFiles(std::make_shared<launcher::RecordingPolicyFiles>());
    // The class is the same as in the test above and the profile differs: isDevice() follows the
    // profile, while the 650 x 650 screen belongs to the class.
    ScopedProfile desktop("desktop");
    auto root = launch<DorvelCatWeb>();
    ASSERT_EQ(root->state(), LauncherRoot::State::CoreLoading);
    EXPECT_TRUE(root->coreLoader()->isDevice());
    EXPECT_EQ(root->getScreenResolution(), (rt::Point{650, 650}));
}

TEST_F(LauncherTest, ALandscapeStageHasThePortraitScreenInItsMiddleOnTheBackdropColour) {
    app.write("flashvars.xml", kFlashVars);
    ScopedProfile desktop("desktop");
    // The screen is three quarters as wide as it is high, 760 x 3 / 4 = 570, and stands in the
    // middle: (1280 - 570) / 2 = 355. It uses the full height, so y stays 0.
    stage->setStageSize(1280, 760);
    auto root = launch<DorvelCat>();
    EXPECT_EQ(root->getScreenResolution(), (rt::Point{570, 760}));
    EXPECT_EQ(root->x(), 355);
    EXPECT_EQ(root->y(), 0);
    // What the splash leaves bare of the stage is the backdrop's colour.
    EXPECT_EQ(stage->color(), 0x3A1C71u);

    // A stage no wider than the screen keeps the root at its corner.
    ScopedProfile phone("android-phone");
    // Stage and screen are both 720 wide, so there is no spare width to share out.
    auto narrow = std::make_shared<rt::Stage>(720, 1280);
    auto other = std::make_shared<DorvelCat>(quietCore());
    narrow->addChild(other);
    loop.loop.settle();
    EXPECT_EQ(other->x(), 0);
}

TEST(PortraitReference, IsAPortraitPhoneScreenOnTheDesktop) {
    const auto p = launcher::portraitReferenceProfile();
    EXPECT_EQ(p.stageWidth, 768);
    EXPECT_EQ(p.stageHeight, 1280);
    EXPECT_FALSE(p.insideWebBrowser);
    ScopedProfile reference(p);
    // The screen is as high as the stage, unlike on "android-phone", where the visible bounds end
    // at 1184.
    EXPECT_EQ(DorvelCat(quietCore()).getScreenResolution(), (rt::Point{768, 1280}));
    // Pixels divided by dots per inch give the width in inches.
    EXPECT_LT(768 / p.dpi, 5) << "a phone, not a tablet";
}

TEST(ApplicationDescriptor, ReadsVersionAndIdInTheDescriptorsNamespace) {
    struct Case {
        const char* xml;
        const char* version;
        const char* id;
    };
    // Elements are matched by namespace and local name, so the x: prefix makes no difference. An
    // absent element leaves its field empty, and a document that does not parse leaves both empty,
    // even where an id had begun.
    for (Case c : {
             Case{"<application xmlns='urn:a'><id>app.one</id><versionNumber>1.4.2</versionNumber></application>",
                  "1.4.2", "app.one"},
             Case{"<x:application xmlns:x='urn:a'><x:id>app.two</x:id><x:versionNumber>2.0</x:versionNumber>"
                  "</x:application>",
                  "2.0", "app.two"},
             // Elements of another namespace are not the descriptor's.
             Case{"<application xmlns='urn:a'><id xmlns='urn:b'>other</id><versionNumber>3</versionNumber></application>",
                  "3", ""},
             Case{"<application><id>plain</id></application>", "", "plain"},
             Case{"<application><id>broken", "", ""},
         }) {
        const auto d = launcher::assets::readDescriptor(c.xml);
        EXPECT_EQ(d.versionNumber, c.version) << c.xml;
        EXPECT_EQ(d.id, c.id) << c.xml;
    }
    const auto shipped = launcher::assets::readDescriptor(launcher::assets::applicationDescriptorText());
    // Ties the descriptor to the version of the build: raising one without the other fails here.
    EXPECT_EQ(shipped.versionNumber, DORVEL_PROJECT_VERSION);
}

} // namespace

namespace {

TEST(ShippedConfiguration, HoldsNoLoginDataAndKeepsTheDataRootInsideTheApplication) {
    // The environment has to name the source tree, because the file is read from its deploy
    // folder.
    const char* source = std::getenv("DORVEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    std::ifstream file(std::filesystem::path(source) / "deploy" / "flashvars.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto doc = rt::xml::parse(text);
    ASSERT_TRUE(doc) << doc.error().describe();
    std::map<std::string, std::string> values;
    // Keeps one text for each element name; of a repeated name the last one counts.
    for (pugi::xml_node n : doc->document_element().children()) values[n.name()] = rt::xml::text(n);
    // count() looks without inserting, whereas operator[] would add the very name that must be
    // absent.
    for (const char* secret : {"password", "token", "key", "userName"})
        EXPECT_EQ(values.count(secret), 0u) << secret << " must not be shipped";
    EXPECT_EQ(values["languageCode"], "US_EN");
    // The data root and the folders under it stay inside the application folder.
    const std::string root = values["dtaSandbox"];
    ASSERT_FALSE(root.empty()) << "an empty data root means ./../, outside the application folder";
    launchertest::TempAppFolder app;
    // The folder is appended as plain text with no separator added: "./" gives ./XML/L10N/. A root
    // that climbs out of the application folder fails here.
    for (const char* folder : {"XML/L10N/", "XML/HELP/", "SWF/ITEMS/"})
        EXPECT_TRUE(rt::fs::resolveInside(app.folder(), root + folder)) << root + folder;
}

} // namespace
