// The share and invite prompt on the shipped prompt art: its layout from the
// configuration's share values, its buttons and what they set off through
// the screen controller, the shrink on narrow devices and the shared
// picture pool; snapshots in build/tests/snapshots/quarklabApp/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/NoticeScreens.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;

// Share values for the laid-out prompt, with figures chosen so that a mix-up shows: web and mobile
// font sizes differ (18 and 28 for the description, 24 and 36 for the title), and so do the two
// colours. SetUp parses them into `share` for directly built prompts and into
// References::configInfo for the controller.
const char* SHARE_DATA = R"({"InviteFriendTitle": "Invite your friends",
    "InviteFriendDesc": ["Science is better with friends. Invite them to the lab!"],
    "innerBGVerticalMultiplier": 1.2, "descriptionWidthMultiplier": 0.8, "descriptionFontSize": 18,
    "descriptionFontSizeMobile": 28, "descriptionColor": "0x333333", "titleFontSize": 24,
    "titleFontSizeMobile": 36, "titleColor": "0x1A4D8F", "iconHorizontalMultiplier": 0.1, "buffer": 10})";

// Runs the prompts against a throwaway app folder filled from the deploy tree. The controller's
// makers, its server hooks, the configuration and the picture pool are static and outlive a test,
// so SetUp and TearDown both put them back; a new test that sets another static must do the same.
class NoticeTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "quarklabApp";
        LibraryTest::SetUp();
        setDevice(false, 768, 1280);
        startReadyLibrary();
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        const auto deploy = std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab";
        std::filesystem::copy(deploy / "ui", app / "subApplications/Quarklab/ui",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(app / "subApplications/Quarklab/art/2");
        std::filesystem::copy(deploy / "art/2/InGame01.png", app / "subApplications/Quarklab/art/2/InGame01.png");
        // The asset map is put together as text and its Skin array stays open while entries are
        // added; the closing brackets come only with the writeFile call. An entry added later must
        // go in before that and bring its own comma.
        std::string map = R"({"screenResX": "768", "screenResY": "1280", "AssetMap": {"Skin": [)";
        // One build's instructions skin: both name their cells alike.
        const char* skin = deviceBuild() ? "instructions_Mobile" : "instructions_Web";
        map += std::string(R"({"AssetName": ")") + skin + R"(", "Source": "Quarklab/ui/)" + skin + R"(.skin"})";
        // These five pictures are the ones prompts fetch through scaledPixels, and the pool test
        // counts exactly five. The mascot picture is added on its own below, because it reaches
        // the prompt through another callback.
        for (const char* name : {"AchievementShareBG", "AchievementShareInnerBG", "AchievementShareTape",
                                 "AchievementShareCancelBtn", "AchievementShareFBShareBtn"})
            map += std::string(map.back() == '[' ? "" : ",") + R"({"AssetName": ")" + name +
                   R"(", "Source": "Quarklab/ui/)" + name + R"(.png"})";
        map += R"(,{"AssetName": "InGame01", "Source": "Quarklab/art/2/InGame01.png"})";
        writeFile("subApplications/noticeTest.json", map + "]}}");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/noticeTest.json");
        // The load has to finish here, since the callbacks in context() fetch their pictures on
        // the spot and have no way to wait. A fatal failure in the assertion below makes gtest
        // skip the test body but still run TearDown, so TearDown has to cope with `game` being
        // null.
        settle();
        ASSERT_TRUE(group->getAsset("AchievementShareBG"));
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        share = Json::parse(SHARE_DATA);
        References::configInfo["ShareData"] = share;
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        // The pool may hold pictures from an earlier test. Left filled, it would spare the first
        // prompt its loads, and the counts of one load per picture would come out wrong.
        NotificationScreen::destroy();
    }
    // The controller lets go of its screens first, while the sprite they hang on still exists. The
    // test's own references to the sprite and the asset group go before the base fixture takes its
    // services down.
    void TearDown() override {
        ScreenHandler::cleanup();
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        ScreenHandler::inviteFriend.reset();
        NotificationScreen::destroy();
        References::configInfo.erase("ShareData");
        game.reset();
        group.reset();
        LibraryTest::TearDown();
    }

    // Copies the screen size, the device flag and the share values as they stand now, so a test
    // changes those members before it builds a prompt. The callbacks capture the fixture and must
    // not outlive it; the asset group is captured by shared pointer and stays loaded as long as a
    // context refers to it.
    NoticeContext context() {
        NoticeContext c;
        c.screenWidth = screenWidth;
        c.screenHeight = screenHeight;
        c.device = device;
        auto g = group;
        c.scaledPixels = [this, g](const std::string& name) -> rt::BitmapDataPtr {
            // Counted before the lookup, so a request for a missing picture counts too. A picture
            // served from the pool never gets here, which is what makes the counter a test of the
            // pool.
            ++loads[name];
            auto bitmap = g->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
            return bitmap ? bitmap->bitmapData() : nullptr;
        };
        // One of the shipped in-game mascot pictures.
        c.mascot = [g]() -> rt::BitmapDataPtr {
            auto bitmap = g->getScaledAsset("InGame01", std::nullopt, true, true).as<rt::Bitmap>();
            return bitmap ? bitmap->bitmapData() : nullptr;
        };
        c.shareData = share;
        // The mobile layout utility's font scaling against the 768 wide design.
        c.scaleText = [this](rt::TextField& field, int size) {
            // The size is noted as it was asked for, before scaling, so a test can tell which
            // configured size was picked. On a 400 wide screen 36 becomes 36 * 400 / 768 = 18.75.
            // The width is read from the fixture at the time of the call, not from the context's
            // copy.
            scaledSizes.push_back(size);
            rt::TextFormat f;
            f.size = size * screenWidth / 768;
            field.setDefaultTextFormat(f);
            field.setTextFormat(f);
        };
        return c;
    }
    // Decides which instructions skin SetUp deploys, and is separate from `device`, which only
    // tells the screens what they run on. SetUp can rely on the override because gtest calls it
    // after the whole test object is constructed.
    virtual bool deviceBuild() const { return false; }
    InstructionContext instructionContext() {
        InstructionContext c;
        c.screenWidth = screenWidth;
        // The height is fixed at the design's 1280 and does not follow screenHeight, unlike the
        // prompt's context.
        c.screenHeight = 1280;
        c.device = device;
        c.library = library;
        auto g = group;
        // Gives a new sprite on each call, made by the class the skin exports under that name. An
        // unknown class, or one that does not make a sprite, gives null.
        c.skinClass = [g](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::Sprite> {
            auto make = g->getAssetClass(asset, cls);
            return make ? std::dynamic_pointer_cast<rt::Sprite>(make()) : nullptr;
        };
        // Stands in for the localised texts. The cells read them in the order Top1, Bottom1, Top2,
        // Bottom2, which is the order the tests check; a key that is not in the table gives an
        // empty string.
        c.text = [](const std::string& key) -> std::string {
            static const std::map<std::string, std::string> texts = {
                {"INSTRUCTIONS_AboveTop", "HOW TO PLAY"},
                {"INSTRUCTIONS_Top1", "Swap two neighbouring atoms to line up three of one colour."},
                {"INSTRUCTIONS_Bottom1", "Four or five in a line make special atoms.\nThey clear whole rows."},
                {"INSTRUCTIONS_Top2", "Clear the atoms under a flask until it reaches the bottom."},
                {"INSTRUCTIONS_Bottom2", "Meet the goal before the moves run out."}};
            auto it = texts.find(key);
            return it == texts.end() ? std::string() : it->second;
        };
        // Closing goes through the controller, so that it takes the screen off the display and
        // also drops its own reference. The web test checks both.
        c.closed = [] { ScreenHandler::removeInstructionScreen(); };
        return c;
    }
    // Builds a prompt without showing it; the test adds display() to `game` itself, so it can
    // measure the parts before and after. Mind the order of the constructor's arguments: the kind
    // stands between the two actions there, but comes last here.
    std::shared_ptr<NotificationScreen> prompt(std::function<void()> ok = {}, std::function<void()> cancel = {},
                                               std::optional<std::string> kind = std::nullopt) {
        return std::make_shared<NotificationScreen>(context(), "New high score!", "You scored 12,400 points!",
                                                    "AchievementShareFBShareBtn", std::move(ok), std::move(kind),
                                                    std::move(cancel));
    }
    // Measures in the stage's coordinates, with scaling and parent offsets included. The object
    // has to be on the stage by then, so the tests add the prompt to `game` before they call this.
    static rt::Rect bounds(const rt::DisplayObject& o) { return o.getBounds(o.stage()); }

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<rt::Sprite> game;
    Json share;
    bool device = false;
    double screenWidth = 768, screenHeight = 1280;
    // Requests for each picture that reached the asset group, by name.
    std::map<std::string, int> loads;
    // Font sizes handed to scaleText, in the order of the calls. It stays empty as long as the
    // prompt takes its web sizes.
    std::vector<int> scaledSizes;
};

TEST_F(NoticeTest, WebPromptIsLaidOutFromTheShareValuesAndCentredOnTheStage) {
    addBackdrop();
    auto p = prompt({}, {}, "newHighScore");
    EXPECT_EQ(p->kind(), "newHighScore");
    const auto& bg = *p->background();
    const auto& inner = *p->innerBackground();
    ASSERT_GT(bg.width(), 100);
    ASSERT_GT(inner.width(), 100);
    // Up to the point where the prompt is added to `game`, positions are read in the prompt's own
    // coordinates, with the ribbon's top left corner as the origin.
    EXPECT_EQ(bg.x(), 0);
    EXPECT_EQ(bg.y(), 0);
    EXPECT_NEAR(inner.x() + inner.width() / 2, bg.width() / 2, 0.01);
    EXPECT_NEAR(inner.y(), bg.height() * 1.2, 0.01);
    EXPECT_NEAR(p->tape()->x() + p->tape()->width() / 2, inner.x() + inner.width() / 2, 0.01);
    // The tape straddles the panel's upper edge, half of it above and half below.
    EXPECT_NEAR(p->tape()->y() + p->tape()->height() / 2, inner.y(), 0.01);

    auto& d = *p->descriptionField();
    EXPECT_EQ(d.text(), "You scored 12,400 points!");
    EXPECT_NEAR(d.width(), inner.width() * 0.8, 0.01);
    EXPECT_TRUE(d.wordWrap());
    EXPECT_FALSE(d.selectable());
    EXPECT_FALSE(d.mouseEnabled());
    EXPECT_EQ(d.defaultTextFormat().color, 0x333333u);
    EXPECT_EQ(d.defaultTextFormat().size, 18);
    EXPECT_NEAR(d.x() + d.width() / 2, inner.x() + inner.width() / 2, 0.01);
    // The 0.23 is a fixed part of the panel's height that no share value sets, unlike the width
    // factor 0.8 above, which is descriptionWidthMultiplier.
    EXPECT_NEAR(d.y(), inner.y() + inner.height() * 0.23, 0.01);

    const auto& icon = *p->icon();
    ASSERT_GT(icon.width(), 0);
    // iconHorizontalMultiplier is 0.1, so a tenth of the mascot hangs out to the left of the
    // ribbon. Its feet stand level with the top of the description.
    EXPECT_NEAR(icon.x(), -icon.width() * 0.1, 0.01);
    EXPECT_NEAR(icon.y() + icon.height(), d.y(), 0.01);

    const double top = inner.y() + inner.height() + 20;
    // The buttons meet around the ribbon's middle: cancel ends exactly on it and ok starts 10 to
    // the right, so the pair is not centred as a whole.
    EXPECT_NEAR(p->cancelButton()->x() + p->cancelButton()->width(), bg.width() / 2, 0.01);
    EXPECT_NEAR(p->okButton()->x(), bg.width() / 2 + 10, 0.01);
    EXPECT_NEAR(p->cancelButton()->y(), top, 0.01);
    EXPECT_NEAR(p->okButton()->y(), top, 0.01);
    EXPECT_FALSE(p->okButton()->mouseChildren());
    EXPECT_FALSE(p->cancelButton()->mouseChildren());

    auto& t = *p->titleField();
    EXPECT_EQ(t.text(), "New high score!");
    EXPECT_EQ(t.defaultTextFormat().color, 0x1A4D8Fu);
    EXPECT_EQ(t.defaultTextFormat().size, 24);
    EXPECT_FALSE(t.selectable());
    EXPECT_NEAR(t.y(), 5, 0.01);
    // The title is centred on the part of the ribbon the mascot leaves free. The mascot reaches to
    // 0.9 of its width, so with a ribbon of 500 and a mascot of 100 the free part runs from 90 to
    // 500 and its middle is (500 + 90) / 2 = 295.
    EXPECT_NEAR(t.x() + t.width() / 2, (bg.width() + icon.width() * 0.9) / 2, 0.01);
    EXPECT_TRUE(scaledSizes.empty());  // web sizes are the configured ones

    game->addChild(p->display());
    const auto all = bounds(*p->prompt());
    EXPECT_NEAR(p->prompt()->x(), (768 - p->prompt()->width()) / 2, 0.01);
    // A loose check on purpose of its tolerance: half the prompt's height means only that the
    // stage's middle, 640, falls somewhere within the prompt.
    EXPECT_NEAR(all.y + all.height / 2, 640, all.height / 2);
    snapshot("notice_web");
}

TEST_F(NoticeTest, OnADeviceAWidePromptShrinksToEightyPercentAndANarrowOneKeepsItsSize) {
    device = true;
    struct Case {
        double screen;
        bool shrinks;
    } cases[] = {{400, true}, {768, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        setDevice(true, c.screen, 1280);
        screenWidth = c.screen;
        scaledSizes.clear();
        auto p = prompt();
        // The description is scaled before the title, and both start from their mobile sizes.
        EXPECT_EQ(scaledSizes, (std::vector<int>{28, 36}));
        EXPECT_NEAR(p->titleField()->y(), 10, 0.01);
        // The natural width has to be read before the prompt is added to the stage, because the
        // shrink happens on adding. A natural width of 500 on a 400 wide screen gives the scale
        // 400 / 500 * 0.8 = 0.64 and a shown width of 320.
        const double natural = p->prompt()->width();
        game->addChild(p->display());
        if (c.shrinks) {
            EXPECT_NEAR(p->prompt()->scaleX(), c.screen / natural * 0.8, 1e-9);
            EXPECT_NEAR(p->prompt()->scaleY(), p->prompt()->scaleX(), 1e-12);
            EXPECT_NEAR(p->prompt()->width(), c.screen * 0.8, 0.5);
        } else {
            EXPECT_EQ(p->prompt()->scaleX(), 1);
        }
        EXPECT_NEAR(p->prompt()->x() + p->prompt()->width() / 2, c.screen / 2, 0.01);
        // Both widths are in the prompt's own coordinates, so the shrink of the whole prompt
        // leaves their ratio at 0.8.
        EXPECT_NEAR(p->descriptionField()->width(), p->innerBackground()->width() * 0.8, 0.01);
        EXPECT_EQ(p->titleField()->defaultTextFormat().size, 36 * c.screen / 768);
        if (c.shrinks) snapshot("notice_device_narrow");
        game->removeChild(p->display().get());
    }
}

// The shipped share values with the shipped pictures, on a phone whose
// usable screen ends above the stage, a full-size screen and a narrow one
// (where the prompt shrinks):
// the prompt stands over a dim of the whole stage, its mascot on the screen
// and clear of the panel, and its title on the screen's middle.
TEST_F(NoticeTest, TheShippedPromptStandsOverAWholeStageDimWithItsTitleOnTheMiddle) {
    std::ifstream in(std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/configInfo.json");
    std::stringstream text;
    text << in.rdbuf();
    auto config = rt::json::parse(text.str());
    ASSERT_TRUE(config.ok());
    // Replaces the test's share values for the prompts built below. The controller's copy in
    // References keeps the old ones, which does not matter here because no prompt goes through the
    // controller.
    share = config.value()["ShareData"];
    struct Case {
        const char* name;
        bool device;
        double w, h, stageH;
    } cases[] = {{"phone", true, 720, 1184, 1280}, {"full", true, 768, 1280, 1280}, {"narrow", true, 400, 660, 711}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device = c.device;
        setDevice(c.device, c.w, c.h);
        // The stage is made taller than the usable screen: on the phone 1280 against 1184, on the
        // narrow device 711 against 660. The dim is measured against the stage, the prompt against
        // the usable screen.
        stage->setStageSize(static_cast<int>(c.w), static_cast<int>(c.stageH));
        screenWidth = c.w;
        screenHeight = c.h;
        auto p = prompt();
        game->addChild(p->display());
        addBackdrop();
        snapshot(std::string("notice_shipped_") + c.name);

        const rt::Rect dim = bounds(*p->display()->asContainer()->getChildByName("notificationDim"));
        EXPECT_LE(dim.x, 0);
        EXPECT_LE(dim.y, 0);
        EXPECT_GE(dim.x + dim.width, c.w);
        EXPECT_GE(dim.y + dim.height, c.stageH);
        // The dim lies under the prompt.
        EXPECT_LT(p->display()->asContainer()->getChildIndex(
                      p->display()->asContainer()->getChildByName("notificationDim")),
                  p->display()->asContainer()->getChildIndex(p->prompt().get()));

        const rt::Rect icon = bounds(*p->icon()), inner = bounds(*p->innerBackground());
        const rt::Rect all = bounds(*p->prompt()), title = bounds(*p->titleField());
        ASSERT_GT(icon.width, 0);
        // The mascot has to end left of the panel, not merely overlap it a little; touching edges
        // still pass.
        EXPECT_LE(icon.x + icon.width, inner.x) << "the mascot covers the panel's corner";
        EXPECT_GE(all.x, 0);
        EXPECT_LE(all.x + all.width, c.w);
        EXPECT_GE(all.y, 0);
        EXPECT_LE(all.y + all.height, c.h);
        // The tolerance grows with the screen: 2 percent is 8 on the narrow device and 14.4 on the
        // phone.
        EXPECT_NEAR(title.x + title.width / 2, c.w / 2, c.w * 0.02);
        // The title stands on the ribbon, whole.
        const rt::Rect ribbon = bounds(*p->background());
        EXPECT_GE(title.y, ribbon.y);
        EXPECT_LE(title.y + title.height, ribbon.y + ribbon.height);
        // The backdrop was put in at the bottom of the launcher, so index 0 is the backdrop and
        // not `game`. Without this the next case would stack a second one.
        core.launcher->removeChildAt(0);
        game->removeChild(p->display().get());
    }
}

TEST_F(NoticeTest, EitherButtonRunsItsActionAndTakesThePromptOffAndApart) {
    int oks = 0, cancels = 0;
    auto p = prompt([&] { ++oks; }, [&] { ++cancels; }, "areaUnlocked");
    game->addChild(p->display());
    clickAt(centreOf(*p->okButton()));
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(p->display()->parent(), nullptr);
    // The test still holds the prompt, so these getters can be asked after the click. An answered
    // prompt has let go of its parts and its kind and cannot be shown again.
    EXPECT_FALSE(p->okButton());
    EXPECT_FALSE(p->titleField());
    EXPECT_FALSE(p->background());
    EXPECT_FALSE(p->kind());

    auto q = prompt([&] { ++oks; }, [&] { ++cancels; });
    game->addChild(q->display());
    clickAt(centreOf(*q->cancelButton()));
    EXPECT_EQ(cancels, 1);
    // The counters run on across the prompts, so 1 here means that cancelling the second prompt
    // did not run its ok action as well.
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(q->display()->parent(), nullptr);

    // Without a cancel action cancel still closes the prompt.
    auto r = prompt([&] { ++oks; });
    // The cancel action is an empty std::function here, and calling one throws, so the prompt has
    // to check for it before it closes.
    game->addChild(r->display());
    clickAt(centreOf(*r->cancelButton()));
    EXPECT_EQ(r->display()->parent(), nullptr);
    EXPECT_EQ(oks, 1);
}

TEST_F(NoticeTest, LaterPromptsTakeTheirPicturesFromTheSharedPoolUntilItIsReleased) {
    auto first = prompt();
    EXPECT_EQ(NotificationScreen::pooledPictures(), 5u);
    for (const auto& [name, n] : loads) EXPECT_EQ(n, 1) << name;
    auto second = prompt();
    for (const auto& [name, n] : loads) EXPECT_EQ(n, 1) << name;
    // The same pointer, not merely equal pixels: prompts share the pool's bitmap data, so changing
    // it through one prompt would change the others.
    EXPECT_EQ(first->background()->bitmapData(), second->background()->bitmapData());

    // Kept so that the disposal can be seen from outside the pool. destroy() empties the pixels
    // even though two prompts still refer to them, so it belongs where no prompt is on show any
    // more.
    auto pixels = first->background()->bitmapData();
    NotificationScreen::destroy();
    EXPECT_EQ(NotificationScreen::pooledPictures(), 0u);
    EXPECT_EQ(pixels->width(), 0);  // disposed
    auto third = prompt();
    EXPECT_EQ(loads["AchievementShareBG"], 2);
    EXPECT_GT(third->background()->width(), 0);
}

TEST_F(NoticeTest, TheControllerShowsTheInvitePromptOnTheWebAndForgetsItOnEitherAnswer) {
    installNoticeScreens(ScreenHandler::makers, [this] { return context(); });
    ASSERT_TRUE(ScreenHandler::makers.invitePrompt);
    ScreenHandler::init(game.get(), "2@");
    settle();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // The area screen is forgotten by hand, so that both turns of the loop start without one
        // and the controller goes through the invite again.
        ScreenHandler::_areaSelectScreen.reset();
        ScreenHandler::createAreaSelectionScreen();
        auto shown = std::dynamic_pointer_cast<NotificationScreen>(ScreenHandler::inviteFriend);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->display()->parent(), game.get());
        EXPECT_EQ(shown->titleField()->text(), "Invite your friends");
        EXPECT_EQ(shown->descriptionField()->text(), "Science is better with friends. Invite them to the lab!");
        // Tells whether the controller or one of the button callbacks still holds the prompt. A
        // callback that captured it by shared pointer would form a cycle, and the last check of
        // this turn would fail.
        const std::weak_ptr<NotificationScreen> watch = shown;
        clickAt(centreOf(ok ? *shown->okButton() : *shown->cancelButton()));
        EXPECT_FALSE(ScreenHandler::inviteFriend);
        EXPECT_EQ(shown->display()->parent(), nullptr);
        shown.reset();
        EXPECT_TRUE(watch.expired());
    }
    // Devices get no invite prompt.
    ScreenHandler::server.isDevice = [] { return true; };
    ScreenHandler::createAreaSelectionScreen();
    EXPECT_FALSE(ScreenHandler::inviteFriend);
}

TEST_F(NoticeTest, WebInstructionsShowTheHeadingTwoBlackCellsAPageAndCloseThroughTheController) {
    installNoticeScreens(ScreenHandler::makers, [this] { return context(); }, [this] { return instructionContext(); });
    ScreenHandler::init(game.get(), "2@");
    settle();
    ScreenHandler::createInstructionScreen();
    settle();
    auto shown = std::dynamic_pointer_cast<InstructionScreen>(ScreenHandler::_instructionScreen);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->holder());
    EXPECT_EQ(shown->display()->parent(), game.get());
    EXPECT_EQ(shown->holder()->parent(), shown->display().get());
    auto* top = dynamic_cast<rt::TextField*>(shown->holder()->getChildByName("instructionsTopText"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(), "HOW TO PLAY");
    EXPECT_FALSE(shown->holder()->getChildByName("instructionsBottomText"));
    ASSERT_EQ(shown->cells().size(), 4u);
    const char* starts[] = {"Swap", "Four", "Clear", "Meet"};
    for (int i = 0; i < 4; ++i) {
        auto* text = dynamic_cast<rt::TextField*>(shown->cells()[i]->getChildByName("cellText"));
        ASSERT_TRUE(text) << i;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(text->text().rfind(starts[i], 0), 0u) << text->text();
        EXPECT_EQ(text->defaultTextFormat().color, 0u);
        // The colour is checked on the field's default and on the text itself, since a format set
        // on only one of them would leave the other in the skin's colour.
        EXPECT_EQ(text->getTextFormat().color, 0u);
    }
    ASSERT_TRUE(shown->component()->backToMenuButton());
    EXPECT_EQ(shown->component()->cellContainer()->x(), 90);
    EXPECT_EQ(shown->component()->cellContainer()->y(), 190);
    // Two cells on the first page.
    EXPECT_TRUE(shown->cells()[0]->stage());
    EXPECT_TRUE(shown->cells()[1]->stage());
    // The third cell belongs to the next page, and may be either off the stage or on it but
    // hidden.
    EXPECT_FALSE(shown->cells()[2]->stage() && shown->cells()[2]->visible());
    // Every button lies whole on the screen, the close button in the top
    // right corner.
    for (int i = 0; i < shown->holder()->numChildren(); ++i) {
        auto* child = shown->holder()->getChildAt(i);
        const auto box = child->getBounds(shown->holder().get());
        // The backdrop is the one part that may reach past the screen's edges.
        if (child->name() == "backdrop") continue;
        EXPECT_GE(box.x, 0) << i << " " << child->name();
        EXPECT_LE(box.x + box.width, 768) << i << " " << child->name();
        EXPECT_GE(box.y, 0) << i << " " << child->name();
        EXPECT_LE(box.y + box.height, 1280) << i << " " << child->name();
    }
    snapshot("instructions_web");

    const std::weak_ptr<InstructionScreen> watch = shown;
    clickAt(centreOf(*shown->component()->backToMenuButton()));
    EXPECT_FALSE(ScreenHandler::_instructionScreen);
    EXPECT_EQ(shown->display()->parent(), nullptr);
    shown.reset();
    EXPECT_TRUE(watch.expired());
    // A new one each time.
    ScreenHandler::createInstructionScreen();
    settle();
    EXPECT_TRUE(ScreenHandler::_instructionScreen);
}

// The devices' deployment: its instructions skin.
class DeviceNoticeTest : public NoticeTest {
protected:
    bool deviceBuild() const override { return true; }
};

// Builds the screen directly, without the controller, on the skin the fixture deploys for devices.
// The four texts then take four pages, as each cell fills the whole 768 by 1280 screen.
TEST_F(DeviceNoticeTest, DeviceInstructionsShowOneFullScreenCellAPageWithoutBackToMenu) {
    device = true;
    setDevice(true, 768, 1280);
    auto screen = std::make_shared<InstructionScreen>(instructionContext());
    settle();
    ASSERT_TRUE(screen->component());
    EXPECT_FALSE(screen->component()->backToMenuButton());
    ASSERT_EQ(screen->cells().size(), 4u);
    for (const auto& cell : screen->cells()) {
        EXPECT_NEAR(cell->width(), 768, 0.01);
        EXPECT_NEAR(cell->height(), 1280, 0.01);
    }
    // The device cells carry their own words.
    auto* words = dynamic_cast<rt::TextField*>(screen->cells()[0]->getChildByName("cellText"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text().rfind("Swap two", 0), 0u);
    game->addChild(screen->display());
    EXPECT_EQ(screen->holder()->parent(), screen->display().get());
    snapshot("instructions_device");
}

} // namespace
} // namespace quarklab
