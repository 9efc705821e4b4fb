// The friend-help dialog and the feature preview on the shipped art with
// the real asset loader and component library, on a phone, a tablet and
// the web page; snapshots in build/tests/snapshots/quarklabApp/.

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/FeaturePreviewScreen.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;

// One screen to lay out on. The fields from folder on have defaults, so an entry of four values
// means a screen that takes its art straight from ui/; only TABLET_SET fills in all seven.
struct Screen {
    const char* name;
    bool device;
    double width, height;
    // The art set the asset map names: its folder under ui/ and its design
    // size ("" is the 768 x 1280 set of the device map).
    const char* folder = "";
    // These two go only into a device's asset map. The web map in load carries fixed numbers, so
    // changing them on the web entry has no effect.
    double designWidth = 768, designHeight = 1280;
};
const Screen SCREENS[] = {{"android-phone", true, 720, 1280}, {"ios-tablet", true, 1536, 2048}, {"web", false, 650, 650}};
// The tablet as it loads its art: the 4@ set, drawn for its own screen.
const Screen TABLET_SET{"ios-tablet-4", true, 1536, 2048, "4/", 1536, 2048};

// Each test calls load for a screen, builds a context from helpContext or previewContext, and puts
// the dialog's display into game. The contexts' callbacks read group through this, so a dialog
// belongs to the load it was made after.
class SocialScreensTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "quarklabApp";
        LibraryTest::SetUp();
        startReadyLibrary();
        // The parent folder is made first because the recursive copy creates only its last folder.
        // The shipped pictures end up below the rig's app folder, where the sources in load's
        // asset map lead.
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab/ui",
                              app / "subApplications/Quarklab/ui", std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        // The makers are static, and the last test installs one that refers to a variable of its
        // own body. Clearing them here keeps it from being called by a later test.
        ScreenHandler::makers = {};
        game.reset();
        group.reset();
        LibraryTest::TearDown();
    }
    // The game's asset group on that screen.
    void load(const Screen& s) {
        // Runs once per screen within a test, so the sprites and asset group of the previous
        // screen are dropped before the device is changed and a new group is built.
        core.launcher->removeChildren();
        game.reset();
        group.reset();
        setDevice(s.device, s.width, s.height);
        // The web map's design size is the web variant's, the devices' the 768 x 1280 one.
        std::string map = s.device
                              ? R"({"screenResX": ")" + std::to_string(int(s.designWidth)) + R"(", "screenResY": ")" +
                                    std::to_string(int(s.designHeight)) + R"(", "AssetMap": {"Skin": [)"
                              : R"({"screenResX": "1137", "screenResY": "1137", "AssetMap": {"Skin": [)";
        // With TABLET_SET the background's source becomes Quarklab/ui/4/helpFriendsBG.png; with an
        // empty folder it is Quarklab/ui/helpFriendsBG.png.
        const std::string folder = std::string("Quarklab/ui/") + s.folder;
        bool first = true;
        for (const char* name : {"helpFriendsBG", "helpFriendsTitle", "helpFriendsCloseBtn", "helpFriendSendBtn",
                                 "helpFriendSendAllBtn", "helpFriendsItem", "helpFriendsCheckBox",
                                 "helpFriendsCheckMark", "petFrame", "petMask", "BoosterExtraMove_On",
                                 "BoosterExtraMove_Off", "BoosterHeadstart_On", "BoosterHeadstart_Off", "featureSmoke",
                                 "flask"}) {
            // The comma goes in front of each entry but the first, which keeps the hand-written
            // JSON valid.
            map += std::string(first ? "" : ",") + R"({"AssetName": ")" + name + R"(", "Source": ")" + folder + name +
                   R"(.png"})";
            first = false;
        }
        // The skins follow at least one picture, so their entries can start with a comma
        // unconditionally.
        for (const char* skin : {"DiscoveryPopup", "button"})
            map += std::string(R"(,{"AssetName": ")") + skin + R"(", "Source": ")" + folder + skin + R"(.skin"})";
        // The closing characters end the Skin array, the AssetMap object and the map itself. The
        // same file is overwritten for each screen.
        writeFile("subApplications/socialTest.json", map + "]}}");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/socialTest.json");
        settle();
        // Checks that the art arrived before anything is built on it; without this a missing
        // picture would show up later as an odd layout.
        ASSERT_TRUE(group->getAsset("helpFriendsBG"));
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        addBackdrop();
    }
    // Wraps the group's bitmap data in a new Bitmap on each call, so one picture can be placed
    // several times with its own position and size. The result is null when the asset is no bitmap
    // or has no data.
    std::shared_ptr<rt::Bitmap> scaled(const std::string& name) {
        auto bitmap = group->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        return bitmap && bitmap->bitmapData() ? std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true) : nullptr;
    }
    FriendHelpContext helpContext(const Screen& s) {
        FriendHelpContext c;
        c.screenWidth = s.width;
        c.screenHeight = s.height;
        c.picture = [this](const std::string& name) { return scaled(name); };
        // Profile pictures come from the social network; a flask stands in.
        c.profilePicture = [this](const std::string&, rt::Point size) -> std::shared_ptr<rt::DisplayObject> {
            // Width and height are set separately, so the flask takes exactly the asked size even
            // if that changes its proportions. Without the asset the callback returns null.
            auto p = scaled("flask");
            if (p) {
                p->setWidth(size.x);
                p->setHeight(size.y);
            }
            return p;
        };
        // The screen is captured by value because the callback lives on in the context after this
        // function returns. A size of 20 becomes 40 on the 1536 wide tablet and about 16.9 on the
        // 650 wide page.
        c.scaleText = [s](rt::TextField& field, int size) {
            rt::TextFormat f = field.defaultTextFormat();
            f.size = size * s.width / 768;  // the layout utility's width factor
            field.setDefaultTextFormat(f);
        };
        c.serverLoggedIn = [] { return true; };
        // Takes the request and never calls back, so a send in these tests would get no reply.
        c.replyRequest = [](std::function<void(const Json&)>, const std::vector<std::string>&, const std::string&) {};
        // Only level 4 is reported as not being a move level. Among the requests below that is the
        // second one, so the rows show both kinds of icon.
        c.moveLevel = [](int, int level) -> std::optional<bool> { return level != 4; };
        c.nameLength = 8;
        const char* names[] = {"Ada", "Bartholomew", "Chen", "Dolores", "Émile", "Farid"};
        // Six requests, one more than the dialog shows. For i = 1 this gives user 201, area 1 + 1
        // % 2 = 2 and level 3 + 1 = 4, the row whose text the dialog test compares.
        for (int i = 0; i < 6; ++i)
            c.requests[std::to_string(i + 1)] = {{"user_id", std::to_string(200 + i)}, {"userName", names[i]},
                                                 {"area_id", 1 + i % 2}, {"level", 3 + i}, {"user_pet_class_id", -1},
                                                 {"imageId", std::to_string(200 + i)}};
        return c;
    }
    FeaturePreviewContext previewContext(const Screen& s) {
        FeaturePreviewContext c;
        c.screenWidth = s.width;
        c.feature = {{"name", "Smoke"}, {"description", "Make matches next to smoke to clear it."}, {"img", "featureSmoke"}};
        // The callback gets its own shared pointer, so the group stays alive for as long as the
        // context or a copy of it does.
        auto g = group;
        // The cast makes the result null when the skin class is missing or is not a Sprite.
        c.skinClass = [g](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::Sprite> {
            return std::dynamic_pointer_cast<rt::Sprite>(g->getScaledAsset(asset, cls, true, false).as<rt::DisplayObject>());
        };
        c.picture = [this](const std::string& name) { return scaled(name); };
        c.nimboButton = [this] { return library->nimboButton(); };
        c.closeLabel = "Got it!";
        c.enableTiles = [this](bool on) { tiles.push_back(on); };
        return c;
    }

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<rt::Sprite> game;
    // Each call of enableTiles in order, false for board input off and true for on. Tests compare
    // the whole list, so a repeated or missing call is noticed as well.
    std::vector<bool> tiles;
};

TEST_F(SocialScreensTest, TheFriendHelpDialogFitsEveryScreen) {
    for (const auto& s : SCREENS) {
        SCOPED_TRACE(s.name);
        load(s);
        // A device's stage reaches past its usable screen by the system
        // bars' strip; the dim covers that too.
        const double stageH = s.device ? s.height + 96 : s.height;
        // The phone's stage is 1376 high while the context still says 1280. The dim therefore has
        // to reach beyond the height the dialog was given, whereas the dialog box itself must stay
        // within it.
        stage->setStageSize(static_cast<int>(s.width), static_cast<int>(stageH));
        auto dialog = std::make_shared<FriendRequestScreen>(helpContext(s));
        game->addChild(dialog->display());
        ASSERT_EQ(dialog->allNodes().size(), 5u);
        const auto* dim = dialog->display()->asContainer()->getChildByName("dimHolder");
        ASSERT_TRUE(dim);
        // All bounds in this test are taken in stage coordinates, so scaling anywhere between a
        // sprite and the stage is included.
        const auto d = dim->getBounds(stage.get());
        EXPECT_LE(d.y, 0);
        EXPECT_GE(d.x + d.width, s.width);
        EXPECT_GE(d.y + d.height, stageH);
        const auto box = dialog->mainSprite()->getBounds(stage.get());
        // Half a pixel of slack allows for fractional positions left by scaling and centring.
        EXPECT_GE(box.x, -0.5);
        EXPECT_GE(box.y, -0.5);
        EXPECT_LE(box.x + box.width, s.width + 0.5);
        EXPECT_LE(box.y + box.height, s.height + 0.5);
        // Rows inside the panel, their texts inside the rows.
        for (const auto& row : dialog->allNodes()) {
            const auto r = row->getBounds(stage.get());
            // Holds the lower edge of every row above the send button's top, with one pixel of
            // tolerance. This catches a list that grows into the foot of the dialog.
            EXPECT_LE(r.y + r.height, dialog->sendButton()->getBounds(stage.get()).y + 1);
            const auto t = row->infoField()->getBounds(stage.get());
            EXPECT_LE(t.x + t.width, r.x + r.width);
        }
        // The second request's name has 11 characters and nameLength is 8, so it is cut to
        // Bartholo and gets three dots.
        EXPECT_EQ(dialog->allNodes()[1]->infoField()->text(), "Bartholo... is stuck on Area 2, Level 4!");
        // The clicks go to a position rather than to the row object, so a sprite lying over the
        // rows, such as the dim, would make the count below fail.
        clickAt(centreOf(*dialog->allNodes()[0]));
        clickAt(centreOf(*dialog->allNodes()[2]));
        EXPECT_EQ(dialog->requestNodes().size(), 2u) << "taps reach the rows";
        snapshot(std::string("friend_help_") + s.name);
        clickAt(centreOf(*dialog->closeButton()));
        EXPECT_TRUE(dialog->closed());
    }
}

TEST_F(SocialScreensTest, TheFeaturePreviewHoldsTheBoardUntilItsButtonIsPressedOnce) {
    // TABLET_SET has the same 1536 x 2048 screen as the tablet before it but draws from the 4/
    // folder with a design size equal to the screen. The same checks thus run with two art scales.
    for (const auto& s : {SCREENS[0], SCREENS[1], SCREENS[2], TABLET_SET}) {
        SCOPED_TRACE(s.name);
        load(s);
        // The list belongs to the fixture and outlives one turn of the loop, so it has to be
        // emptied for the exact comparisons below.
        tiles.clear();
        auto preview = std::make_shared<FeaturePreviewScreen>(previewContext(s));
        game->addChild(preview->display());
        EXPECT_EQ(tiles, std::vector<bool>{false}) << "board input off while it is shown";
        auto* title = dynamic_cast<rt::TextField*>(preview->background()->getChildByName("titleTxt"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Smoke");
        EXPECT_FALSE(title->selectable());
        auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(preview->background()->getChildByName("imageHolder"));
        ASSERT_NE(holder, nullptr);
        // The picture is found under the name given as img in the feature data.
        ASSERT_NE(holder->getChildByName("featureSmoke"), nullptr);
        // The scale is rounded to two decimals, so the width can miss the screen slightly. A ratio
        // of 1.0286 becomes 1.03, for example, and 700 units then cover 721 pixels instead of 720.
        EXPECT_NEAR(preview->display()->width(), s.width, s.width * 0.01) << "fitted to the screen's width";
        // The picture beside the text, the button inside the bubble.
        const rt::Rect bubble = preview->background()->getChildByName("bubble")->getBounds(game.get());
        const rt::Rect picture = holder->getBounds(game.get());
        const rt::Rect text = preview->background()->getChildByName("descriptionTxt")->getBounds(game.get());
        const rt::Rect button = preview->closeButton()->getBounds(game.get());
        EXPECT_LE(picture.x + picture.width, text.x + 1) << "the picture covers the description";
        EXPECT_GE(button.x, bubble.x - 1);
        EXPECT_GE(button.y, bubble.y - 1);
        EXPECT_LE(button.x + button.width, bubble.x + bubble.width + 1) << "the button hangs out of the bubble";
        EXPECT_LE(button.y + button.height, bubble.y + bubble.height + 1) << "the button hangs out of the bubble";
        auto* label = dynamic_cast<rt::TextField*>(preview->closeButton()->getChildByName("labelText"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Got it!");
        snapshot(std::string("feature_preview_") + s.name);
        // The point is kept because the first click takes the preview off the display, and the
        // later click must hit the same place.
        const auto press = centreOf(*preview->closeButton());
        clickAt(press);
        // The whole list is compared: input comes back on exactly once, after having been turned
        // off once.
        EXPECT_EQ(tiles, (std::vector<bool>{false, true}));
        EXPECT_EQ(preview->display()->parent(), nullptr);
        // Putting the closed preview back makes its button reachable again. The unchanged count
        // then shows that the button no longer acts, not merely that it was out of reach.
        game->addChild(preview->display());
        clickAt(press);
        EXPECT_EQ(tiles.size(), 2u) << "a second press does nothing";
    }
}

TEST_F(SocialScreensTest, TheMakerGivesAPreviewOnlyForALevelThatNamesOne) {
    load(SCREENS[0]);
    ScreenHandler::makers = {};
    FeaturePreviewContext c = previewContext(SCREENS[0]);
    // The maker asks for the context on every call, and the lambda refers to c, so the change to
    // c.feature further down reaches the next call.
    installFeaturePreviewScreen(ScreenHandler::makers, [&] { return c; });
    ASSERT_TRUE(ScreenHandler::makers.featurePreview);
    EXPECT_TRUE(ScreenHandler::makers.featurePreview());
    c.feature = nullptr;
    EXPECT_FALSE(ScreenHandler::makers.featurePreview());
    // The single false comes from the first preview. The call without a feature must add nothing,
    // since no button would be there to turn the input on again.
    EXPECT_EQ(tiles, std::vector<bool>{false}) << "no preview, board input untouched";
}

TEST(FeaturePreviewFit, ScaleIsTakenToTwoDecimalsWithHalvesUp) {
    // 720 / 700 is 1.02857..., which rounds to 1.03. A design width of 0 gives 1 instead of a
    // division by zero.
    EXPECT_DOUBLE_EQ(FeaturePreviewScreen::fitScale(720, 700), 1.03);
    EXPECT_DOUBLE_EQ(FeaturePreviewScreen::fitScale(1, 8), 0.13);  // 0.125 goes up
    EXPECT_DOUBLE_EQ(FeaturePreviewScreen::fitScale(650, 0), 1);
}

} // namespace
} // namespace quarklab
