// The game component library on its shipped pictures, through a test asset
// group: the lives window's texts and time table, the sound toggle, the
// mobile loading bar over the general library's bar, the purchase hub, and
// the profile-picture cache against a loopback server. Snapshots go to
// build/tests/snapshots/gameComponentLibrary/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/text/TextField.hpp"
#include "support/HttpTestServer.hpp"
#include "utilities/gameComponentLibrary/FacebookProfileImageLoader.hpp"
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"
#include "utilities/gameComponentLibrary/LevelPreview.hpp"
#include "utilities/gameComponentLibrary/LoadingBarMobile.hpp"
#include "utilities/gameComponentLibrary/events/LevelPreviewEvent.hpp"
#include "utilities/gameComponentLibrary/MobileBoosterPurchase.hpp"
#include "utilities/gameComponentLibrary/MobileLives.hpp"
#include "utilities/gameComponentLibrary/MobileWinLoseScreen.hpp"
#include "utilities/gameComponentLibrary/events/MobileWinLoseScreenEvent.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/SoundButton.hpp"
#include "utilities/gameComponentLibrary/events/LivesWindowEvent.hpp"
#include "utilities/gameComponentLibrary/events/LoadingBarMobileEvent.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"
#include "utilities/gameComponentLibrary/events/SoundButtonEvent.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"
#include "utilities/nimboComponentLibrary/NimboLoadingbar.hpp"

namespace {

using ::testing::ElementsAre;
namespace gcl = utilities::gameComponentLibrary;
using gcl::FacebookProfileImageLoader;
using gcl::GameComponentLibrary;

// Records what a component dispatches, so a test can compare the sequence of identifiers with what
// it expects. The callback captures this, so a Heard has to stay at its address and outlive the
// components it listens to. Events handed to it must derive from FrameworkEventBase, because the
// cast result is used directly.
struct Heard {
    std::vector<std::string> ids;
    std::vector<rt::Object*> targets;
    rt::Callback callback = rt::Callback::fromFunction([this](rt::Event& e) {
        auto* event = dynamic_cast<base::FrameworkEventBase*>(&e);
        ids.push_back(event->eventIdentifier());
        targets.push_back(event->vessaTarget());
    });
    // Hands over the identifiers gathered since the last call and starts afresh, so consecutive
    // checks do not see each other's events. The clear is needed because a moved-from vector has
    // no guaranteed content. The targets are left alone, which lets a test still read
    // targets.back() after taking the identifiers.
    std::vector<std::string> take() {
        auto out = std::move(ids);
        ids.clear();
        return out;
    }
};

// Starts the layout and component modules on a 768 x 1280 mobile device and loads the asset group
// from a manifest written for the test. The result, preview and picture fixtures below derive from
// it, run its SetUp first and its TearDown last.
class GameComponentsTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "gameComponentLibrary";
        LibraryTest::SetUp();
        // Both accessors are reached through static calls, so what they hold would otherwise carry
        // over from one test to the next. They are cleared before the modules start and again
        // after the modules are released.
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        // The centring and scaling expectations in the derived tests are worked out from this
        // size, so changing it here means changing their numbers as well.
        setDevice(true, 768, 1280);
        startReadyLibrary();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, games, "GameComponentLibrary", 1011, std::make_shared<int>(0), true));
        // The game's asset group, here over the component pictures only.
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        // The pictures are copied under the test's own app folder, next to the manifest written
        // below, whose Source entries are paths starting from subApplications.
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab/ui",
                              app / "subApplications/Quarklab/ui", std::filesystem::copy_options::recursive);
        // The asset names on the left are the keys the tests pass to getAsset. A png entry is used
        // as a plain picture, while the skin entries hold named parts that tests look up by path.
        writeFile("subApplications/uiTest.json", R"({"AssetMap": {"Skin": [
            {"AssetName": "livesCounter", "Source": "Quarklab/ui/livesCounter.png"},
            {"AssetName": "soundOnButton", "Source": "Quarklab/ui/soundOnButton.png"},
            {"AssetName": "soundOffButton", "Source": "Quarklab/ui/soundOffButton.png"},
            {"AssetName": "loading", "Source": "Quarklab/ui/loading.png"},
            {"AssetName": "success", "Source": "Quarklab/ui/success.skin"},
            {"AssetName": "failure", "Source": "Quarklab/ui/failure.skin"},
            {"AssetName": "levelPreviewArt", "Source": "Quarklab/ui/levelPreview.skin"},
            {"AssetName": "booster", "Source": "Quarklab/ui/booster.skin"}]}})");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/uiTest.json");
        // Loading finishes in the background, so nothing may be fetched from the group before this
        // returns. The check after it stops the test here if the group did not load, instead of
        // letting each later lookup fail on an empty asset.
        settle();
        ASSERT_TRUE(group->getAsset("loading"));
        // The picture cache is static as well. Without the reset, a picture fetched by an earlier
        // test could be shown without a request and upset the request counts.
        FacebookProfileImageLoader::resetForTesting();
    }
    // Releases the group and the modules while the base fixture is still up, then clears the
    // static accessors, and leaves the base TearDown to the end.
    void TearDown() override {
        FacebookProfileImageLoader::resetForTesting();
        group.reset();
        games.reset();
        layout.reset();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        LibraryTest::TearDown();
    }
    // Builds a new Bitmap on the asset's bitmap data, so a test can place, show and hide it
    // without touching the group's own display object. Gives null when the name does not yield a
    // Bitmap.
    std::shared_ptr<rt::Bitmap> picture(const std::string& name) {
        auto bitmap = group->getAsset(name).as<rt::Bitmap>();
        return bitmap ? std::make_shared<rt::Bitmap>(bitmap->bitmapData()) : nullptr;
    }
    std::shared_ptr<GameComponentLibrary> games = std::make_shared<GameComponentLibrary>();
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout =
        std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    Heard heard;
};

// The getters act as factories: two reads give two objects with different identifiers, so a caller
// has to keep the pointer it got. Reading the getter again would give a fresh component without
// screen or listeners.
TEST_F(GameComponentsTest, EveryGetterReadMakesAnIndependentComponent) {
    auto a = games->soundButton(), b = games->soundButton();
    EXPECT_NE(a, b);
    EXPECT_NE(a->uniqueIdentifier(), b->uniqueIdentifier());
    EXPECT_EQ(a->utilityName(), "GameComponentLibrary");
    EXPECT_EQ(games->utilityVersion(), "1.0.0 Moved out of Nimbo component library. Now it is used only in Fizwick Labs.");
}

// Needs no fixture because timeText is static and works on the number alone.
TEST(LivesTime, TextTable) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded: 61.9 becomes 61 seconds, which is one minute and 1, shown as
    // "1:01". Below a minute the minutes part is dropped and two digits remain, so 9 gives "09".
    // Minutes are not padded and do not roll into hours, so 6000 gives "100:00". Negative values
    // and NaN end as "00".
    for (const Case& c : {Case{1800, "30:00"}, Case{1799.4, "29:59"}, Case{75, "1:15"}, Case{61.9, "1:01"},
                          Case{59.9, "59"}, Case{9, "09"}, Case{5, "05"}, Case{0, "00"}, Case{0.5, "00"},
                          Case{6000, "100:00"}, Case{-5, "00"}, Case{-65, "00"}, Case{std::nan(""), "00"}})
        EXPECT_EQ(gcl::MobileLives::timeText(c.seconds), c.text) << c.seconds;
}

TEST_F(GameComponentsTest, LivesWindowTextsOverTheCounterPicture) {
    auto lives = std::dynamic_pointer_cast<gcl::MobileLives>(games->livesWindow());
    lives->addEventListener(gcl::events::LivesWindowEvent::READY, heard.callback);
    auto holder = std::make_shared<rt::Sprite>();
    // The counter picture is the holder's first child; loadScreen adds the two text fields to it,
    // which explains the three children counted after destroy.
    holder->addChild(group->getAsset("livesCounter").as<rt::DisplayObject>());
    // The time comes in as text, followed by the maximum and then the current lives. countdown
    // further down takes them the other way round, lives before maximum, so 5, 3 here and 3, 5
    // there describe the same state.
    lives->loadScreen(holder, "1799.4", 5, 3);
    // READY is sent from within loadScreen, without a frame or settle in between, so a listener
    // has to be added before the call.
    EXPECT_THAT(heard.take(), ElementsAre("WorldSelectionEvent_READY"));
    EXPECT_EQ(lives->livesWindow(), holder);
    auto* count = lives->lifeCountText();
    auto* next = lives->nextLifeText();
    ASSERT_TRUE(count && next);
    EXPECT_EQ(count->text(), "3");
    EXPECT_EQ(next->text(), "29:59");
    EXPECT_TRUE(next->visible());
    // The count's box runs from x 120 to 240 and the time's box from 0 to 240, so they share a
    // right edge. The time line starts at 0.68 * 120 = 81.6, a product of floating point numbers
    // and therefore compared with a tolerance.
    EXPECT_EQ(count->x(), 120);
    EXPECT_EQ(count->y(), 12);
    EXPECT_EQ(count->width(), 120);
    EXPECT_EQ(next->x(), 0);
    EXPECT_NEAR(next->y(), 0.68 * 120, 1e-9);
    EXPECT_EQ(next->width(), 240);
    EXPECT_FALSE(count->selectable());
    EXPECT_EQ(count->getTextFormat().align, rt::TextAlign::Center);

    addBackdrop();
    core.launcher->addChild(holder);
    // The offset of 40 returns in the pixel checks below: adding it turns a position in the window
    // into one in the snapshot, and subtracting it goes back.
    holder->setX(40);
    holder->setY(40);
    const auto picture = snapshot("lives_window");
    // Each text's line sits in the middle of its cream plate: down the
    // column just right of the text, the cream run through the line's
    // middle has the line's middle at its own, and the text's box ends
    // within the plate.
    for (rt::TextField* text : {count, next}) {
        SCOPED_TRACE(text->name());
        // The text is centred, so its right edge is the box's middle plus half the text's width; 6
        // pixels more puts the column clear of the glyphs. For the count the box's middle lies at
        // 40 + 120 + 60 = 220.
        const int x = static_cast<int>(40 + text->x() + text->width() / 2 + text->textWidth() / 2 + 6);
        const double lineMiddle = 40 + text->y() + 2 + text->textHeight() / 2;
        // Tests red and green of a pixel packed as ARGB; blue and alpha do not matter. Bright red
        // together with bright green is enough to tell the plate from what surrounds it.
        auto cream = [&](int y) {
            const std::uint32_t c = picture->getPixel(x, y);
            return ((c >> 16) & 0xFF) > 230 && ((c >> 8) & 0xFF) > 200;
        };
        // The search starts at the line's middle, which has to be cream itself, and grows up and
        // down until the colour ends. The limits 40 and 160 are the window's top and bottom in the
        // snapshot, so a plate that ran to the edge could not lead the search out of the window.
        int top = static_cast<int>(lineMiddle), bottom = top;
        ASSERT_TRUE(cream(top));
        while (top > 40 && cream(top - 1)) --top;
        while (bottom < 160 && cream(bottom + 1)) ++bottom;
        // A cream run from 60 to 80, for example, has its middle at 70, so the line's middle would
        // have to lie between 66 and 74.
        EXPECT_NEAR((top + bottom) / 2.0, lineMiddle, 4) << top << ".." << bottom;
        // bottom is the last cream row in snapshot coordinates. Taking off 40 brings it into the
        // window's coordinates, and the 1 covers that row's own height, giving the plate's lower
        // edge.
        EXPECT_LE(text->y() + text->height(), (bottom - 40) + 1.0);
    }
    // The timer strip's clock, at its left end, stays clear of the widest time.
    EXPECT_GT(next->x() + next->width() / 2 - next->textWidth() / 2, 48);

    // From here each call gives the seconds, the current lives and the maximum. With 3 of 5 lives
    // the line stays visible and shows the time by the rules of the table above.
    lives->countdown(59, 3, 5);
    EXPECT_EQ(next->text(), "59");
    lives->countdown(-3, 3, 5);
    EXPECT_EQ(next->text(), "00");
    lives->countdown(0, 7, 5);  // above the maximum: the countdown stays as it was
    EXPECT_TRUE(next->visible());
    // Reaching the maximum exactly hides the time line; the call with 7 of 5 before it did not.
    lives->countdown(100, 5, 5);
    EXPECT_FALSE(next->visible());
    lives->countdown(100, 4, 5);  // never shown again
    EXPECT_FALSE(next->visible());
    // Hiding the time line does not stop the count, which still follows the calls.
    EXPECT_EQ(count->text(), "4");

    lives->destroy();
    EXPECT_EQ(holder->parent(), nullptr);
    // destroy takes the holder off the stage but leaves its content in place: the picture and the
    // two texts.
    EXPECT_EQ(holder->numChildren(), 3);

    // Full lives: the count only; a bad time text shows "00".
    auto full = std::dynamic_pointer_cast<gcl::MobileLives>(games->livesWindow());
    auto fullHolder = std::make_shared<rt::Sprite>();
    fullHolder->addChild(group->getAsset("livesCounter").as<rt::DisplayObject>());
    // The text "soon" does not read as a number and gives "00" instead of an error. With 5 of 5
    // lives the line is hidden from the start, although its text is still set.
    full->loadScreen(fullHolder, "soon", 5, 5);
    EXPECT_FALSE(full->nextLifeText()->visible());
    EXPECT_EQ(full->nextLifeText()->text(), "00");
    core.launcher->addChild(fullHolder);
    fullHolder->setX(40);
    fullHolder->setY(40);
    snapshot("lives_window_full");
    // These two calls go to fresh components that never received a screen and so have no text
    // fields to work on. Nothing is compared; the check is that both calls return.
    std::dynamic_pointer_cast<gcl::MobileLives>(games->livesWindow())->countdown(10, 1, 5);  // before loadScreen
    games->livesWindow()->destroy();
}

TEST_F(GameComponentsTest, SoundButtonTogglesOnEachClick) {
    auto button = std::dynamic_pointer_cast<gcl::SoundButton>(games->soundButton());
    button->addEventListener(gcl::events::SoundButtonEvent::TOGGLE, heard.callback);
    auto holder = std::make_shared<rt::Sprite>();
    // The off picture comes first, here and in loadScreen. Swapping the two would invert what the
    // player sees.
    auto off = picture("soundOffButton"), on = picture("soundOnButton");
    core.launcher->addChild(holder);
    holder->setX(100);
    holder->setY(100);
    // Without a fourth argument the button starts with the on picture showing. Loading sets the
    // pictures but sends no TOGGLE.
    button->loadScreen(holder, off, on);
    EXPECT_TRUE(on->visible());
    EXPECT_FALSE(off->visible());
    EXPECT_TRUE(heard.take().empty());
    // The click goes to the holder's centre, so the same line hits whichever of the two pictures
    // is visible at the time.
    clickAt(centreOf(*holder));
    EXPECT_THAT(heard.take(), ElementsAre("SoundButtonEvent_Toggle"));
    // The event names the button component as its target, not the picture that was clicked.
    EXPECT_EQ(heard.targets.back(), button.get());
    EXPECT_TRUE(off->visible());
    EXPECT_FALSE(on->visible());
    clickAt(centreOf(*holder));
    EXPECT_THAT(heard.take(), ElementsAre("SoundButtonEvent_Toggle"));
    EXPECT_TRUE(on->visible());
    // refresh sets the state from outside: false keeps the on picture, true shows the off picture.
    // It sends no event, so a caller can bring the button in line with a stored setting without
    // hearing its own change.
    button->refresh(false);
    EXPECT_TRUE(heard.take().empty());
    button->refresh(true);
    EXPECT_TRUE(off->visible());

    button->destroy();
    // After destroy a click at the same place must raise nothing. The button has also emptied the
    // holder and let go of it, and the second destroy below has to cope with that.
    clickAt(centreOf(*holder));
    EXPECT_TRUE(heard.take().empty());
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_EQ(button->buttonHolder(), nullptr);
    button->destroy();

    auto started = games->soundButton();
    auto h2 = std::make_shared<rt::Sprite>();
    auto off2 = picture("soundOffButton"), on2 = picture("soundOnButton");
    // The fourth argument means the same as the one of refresh: true starts with the off picture.
    started->loadScreen(h2, off2, on2, true);
    EXPECT_TRUE(off2->visible());
    EXPECT_FALSE(on2->visible());
}

TEST_F(GameComponentsTest, MobileLoadingBarOverTheLogo) {
    auto bar = std::dynamic_pointer_cast<gcl::LoadingBarMobile>(games->loadingBarMobile());
    bar->addEventListener(gcl::events::LoadingBarMobileEvent::READY, heard.callback);
    // The asset group is set before executeLoadingBar, which builds the logo and the bar and sends
    // READY before it returns.
    bar->setAsset(group);
    bar->executeLoadingBar();
    EXPECT_THAT(heard.take(), ElementsAre("LoadingBarMobileEvent_READY"));
    ASSERT_EQ(bar->numChildren(), 2);
    EXPECT_EQ(bar->getChildAt(0), bar->logo().get());
    // The mobile component does not draw the progress itself; it holds a general loading bar as
    // its second child, above the logo. The cast reaches that bar's frame clip, where the progress
    // can be read as a frame number.
    auto* general = dynamic_cast<utilities::nimboComponentLibrary::NimboLoadingbar*>(bar->bar().get());
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(bar->getChildAt(1), general);
    EXPECT_EQ(general->frameClip()->currentFrame(), 1);
    bar->setXY(60, 190);
    bar->updatePercentage(50.7);
    EXPECT_EQ(general->frameClip()->currentFrame(), 23);
    addBackdrop();
    core.launcher->addChild(bar);
    bar->setX(174);
    bar->setY(500);
    snapshot("loading_bar_mobile");
    // Neither 100 nor a negative value moves the clip from frame 23, and both children stay.
    bar->updatePercentage(100);
    bar->updatePercentage(-4);
    EXPECT_EQ(general->frameClip()->currentFrame(), 23);
    EXPECT_EQ(bar->numChildren(), 2);
    // A value above 100 removes the logo and the bar, while the emptied component stays on the
    // launcher. A caller that stops at 100 keeps the loading picture on screen.
    bar->updatePercentage(101);
    EXPECT_EQ(bar->numChildren(), 0);
    EXPECT_EQ(bar->parent(), core.launcher.get());

    auto logoOnly = games->loadingBarMobile();
    logoOnly->setAsset(group);
    // Called before executeLoadingBar, the toggle leaves the general bar out, so the logo is the
    // one child. READY is sent in the same way.
    logoOnly->toggleLoadingBar();
    logoOnly->addEventListener(gcl::events::LoadingBarMobileEvent::READY, heard.callback);
    logoOnly->executeLoadingBar();
    EXPECT_THAT(heard.take(), ElementsAre("LoadingBarMobileEvent_READY"));
    EXPECT_EQ(std::dynamic_pointer_cast<rt::DisplayObjectContainer>(logoOnly)->numChildren(), 1);
}

TEST_F(GameComponentsTest, PurchaseHubReadyFlagsAndSuccess) {
    auto hub = std::dynamic_pointer_cast<gcl::MobileBoosterPurchase>(games->mobileBoosterPurchase());
    // A second hub with its own listener shows that the event of one hub does not reach listeners
    // on another.
    auto other = games->mobileBoosterPurchase();
    Heard otherHeard;
    other->addEventListener(gcl::events::MobileBoosterPurchaseEvent::READY, otherHeard.callback);
    // Despite its name this list receives three values per event: area id, item id and quantity,
    // in that order.
    std::vector<double> areaIds;
    hub->addEventListener(gcl::events::MobileBoosterPurchaseEvent::READY, heard.callback);
    hub->addEventListener(gcl::events::MobileBoosterPurchaseEvent::PURCHASESUCCESS,
                          rt::Callback::fromFunction([&](rt::Event& e) {
                              auto& event = dynamic_cast<gcl::events::MobileBoosterPurchaseEvent&>(e);
                              areaIds.push_back(event.getAreaID());
                              areaIds.push_back(event.getItemID());
                              areaIds.push_back(event.getQty());
                          }));
    auto screen = std::make_shared<rt::Sprite>();
    core.launcher->addChild(screen);
    // The hub's READY carries the identifier string "LevelPreviewEvent_READY", the same one the
    // level preview sends. Code that compares identifiers alone cannot tell the two apart and has
    // to go by the object it listens to.
    hub->loadBoosterPurchase(screen);
    EXPECT_THAT(heard.take(), ElementsAre("LevelPreviewEvent_READY"));
    EXPECT_TRUE(otherHeard.take().empty());
    // The flag flips on each call, so two calls bring it back to false.
    hub->toggleInGame();
    hub->toggleInGame();
    EXPECT_FALSE(hub->inGame());
    hub->disablePurchasing();
    hub->enablePurchasing();
    EXPECT_FALSE(hub->purchasingDisabled());
    // After these two calls the booster name reads "Use", not "BoosterSwap" as passed to
    // invokeBuy, and no further READY has been sent.
    hub->invokeBuy("BoosterSwap", "Buy", "Buy a swap?", 3, nullptr);
    hub->makeAMFUseBooster({"1", "2"});
    EXPECT_EQ(hub->boosterName(), "Use");
    EXPECT_TRUE(heard.take().empty());
    hub->purchaseSuccess();
    ASSERT_EQ(areaIds.size(), 3u);
    // purchaseSuccess is called without details, so the three numbers arrive as NaN. NaN is not
    // equal to itself, hence isnan in place of EXPECT_EQ.
    for (double v : areaIds) EXPECT_TRUE(std::isnan(v));
    hub->destroy();
    EXPECT_EQ(screen->parent(), nullptr);
    other->destroy();  // never set up
}

// A top score row with fixed values. An empty image id means the row gets no picture loader.
struct Row : gcl::ITopScoreData {
    Row(std::string n, double s, int r, std::string id) : n_(std::move(n)), s_(s), r_(r), id_(std::move(id)) {}
    std::string name() const override { return n_; }
    double score() const override { return s_; }
    int rank() const override { return r_; }
    std::string imageId() const override { return id_; }
    std::string n_;
    double s_;
    int r_;
    std::string id_;
};

// Opens the result screen on an empty holder with its listeners in place; neither the win nor the
// lose art is shown until a test asks for it.
class ResultTest : public GameComponentsTest {
protected:
    void SetUp() override {
        GameComponentsTest::SetUp();
        FacebookProfileImageLoader::setPictureHost("http://127.0.0.1:9");  // nothing answers; pictures stay empty
        screen = std::dynamic_pointer_cast<gcl::MobileWinLoseScreen>(games->mobileWinLoseScreen());
        using E = gcl::events::MobileWinLoseScreenEvent;
        // The listeners go on before loadScreen because the window's ready event is sent during
        // that call.
        for (const char* t : {E::windowReady, E::winREADY, E::keepPlaying, E::buy, E::tryAgain, E::READY, E::loseREADY})
            screen->addEventListener(t, heard.callback);
        // A second listener on the same event keeps the item and transaction type, which the
        // identifier list does not hold. The identifier is still recorded once, by the callback
        // registered above.
        screen->addEventListener(E::buy, rt::Callback::fromFunction([this](rt::Event& e) {
            auto& event = dynamic_cast<E&>(e);
            boughtItem = event.getItemID();
            boughtType = event.getTransactionType();
        }));
        core.launcher->addChild(holder);
        screen->loadScreen(holder, group);
    }
    void TearDown() override {
        // The picture host is a static setting, so it has to be put back or later tests would ask
        // the dead address.
        FacebookProfileImageLoader::setPictureHost(FacebookProfileImageLoader::DEFAULT_PICTURE_HOST);
        screen.reset();
        GameComponentsTest::TearDown();
    }
    // Makes n rows with falling scores and ranks from 1. Rows with an even index get the image id
    // 5000 + i, the others an empty one. For n = 5 the first row is "Friend 1" with 1000 * 5 =
    // 5000 points and id "5000", and the second has 4000 points and no id.
    static gcl::IMobileWinLoseScreen::Rows rows(int n) {
        gcl::IMobileWinLoseScreen::Rows out;
        for (int i = 0; i < n; ++i)
            out.push_back(std::make_shared<Row>("Friend " + std::to_string(i + 1), 1000.0 * (n - i), i + 1,
                                                i % 2 ? "" : std::to_string(5000 + i)));
        return out;
    }
    // Looks a part up by its dotted path in the art now on screen. Win and lose art have different
    // parts, so the lookup is repeated each time instead of keeping pointers; the screen must have
    // been shown first.
    rt::DisplayObject* part(const std::string& path) const { return screen->screenSprite()->findByPath(path); }
    // The art has eight entry clips, numbered 0 to 7. Their indices are collected when visible, so
    // gaps or leftover rows show up in the comparison.
    std::vector<int> shownEntries() const {
        std::vector<int> shown;
        for (int i = 0; i < 8; ++i)
            if (part("TopScoreEntry" + std::to_string(i))->visible()) shown.push_back(i);
        return shown;
    }
    std::shared_ptr<gcl::MobileWinLoseScreen> screen;
    std::shared_ptr<rt::Sprite> holder = std::make_shared<rt::Sprite>();
    double boughtItem = 0;
    std::string boughtType;
};

TEST_F(ResultTest, WinArtWithTopScoreRowsAndKeepPlaying) {
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_WINDOW_READY"));
    // loadScreen only prepares the window; the art comes into being with showWinScreen.
    EXPECT_EQ(screen->screenSprite(), nullptr);
    screen->showWinScreen();
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_WIN_READY"));
    auto art = screen->screenSprite();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->parent(), holder.get());
    // 640 wide on a 768 x 1280 screen: not enlarged, centred.
    EXPECT_EQ(art->scaleX(), 1);
    // The position is cut to a whole pixel. An art width of exactly 640 would give (768 - 640) / 2
    // = 64.
    EXPECT_EQ(art->x(), std::trunc((768 - art->width()) / 2));
    EXPECT_EQ(art->y(), std::trunc((1280 - art->height()) / 2));
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("stars_mc"))->currentFrame(), 3);

    struct Case {
        int rows;
        std::vector<int> shown;
        bool panel, second;
    };
    // Up to four rows leave the second rank label hidden; the fifth row brings it up. Ten rows are
    // cut to the eight entries, and with none the whole panel goes. Going from 10 to 5 also checks
    // that entries left over from a longer page are hidden again.
    for (const Case& c : {Case{4, {0, 1, 2, 3}, true, false}, Case{10, {0, 1, 2, 3, 4, 5, 6, 7}, true, true},
                          Case{5, {0, 1, 2, 3, 4}, true, true}, Case{0, {}, false, false}}) {
        SCOPED_TRACE(c.rows);
        screen->addTSPage(rows(c.rows), -1, -1);
        EXPECT_EQ(shownEntries(), c.shown);
        EXPECT_EQ(part("hsBG_mc")->visible(), c.panel);
        EXPECT_EQ(part("hsBG_mc.rankLabel2")->visible(), c.second);
        EXPECT_EQ(screen->topScoreList()->parent(), holder.get());
    }
    // The loop ended on an empty page, so the rows have to be filled again before their texts can
    // be read.
    screen->addTSPage(rows(5), -1, -1);
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("TopScoreEntry0.name_txt"))->text(), "Friend 1");
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("TopScoreEntry0.score_txt"))->text(), "5000");
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("TopScoreEntry4.rank_txt"))->text(), "5");
    // A picture for rows with an image id (30 x 30 once loaded), none otherwise.
    auto* withPicture = part("TopScoreEntry0.petHolder_mc.holder_mc")->asContainer();
    ASSERT_EQ(withPicture->numChildren(), 1);
    // The loader is in its place at once, before any picture has arrived. The child count is
    // therefore 1 although the host does not answer.
    EXPECT_EQ(dynamic_cast<FacebookProfileImageLoader*>(withPicture->getChildAt(0))->facebookId(), "5000");
    EXPECT_EQ(part("TopScoreEntry1.petHolder_mc.holder_mc")->asContainer()->numChildren(), 0);
    screen->setStars(2);
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("stars_mc"))->currentFrame(), 2);
    addBackdrop();
    snapshot("result_win");

    clickAt(centreOf(*part("ButtonKeepPlaying")));
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_KEEP_PLAYING"));
    // The next win shows the same art, wired once.
    holder->removeChildAt(0);
    screen->showWinScreen();
    EXPECT_EQ(screen->screenSprite(), art);
    // Drops the WIN_READY of the second showing. Had that showing added the button's handler
    // again, the click below would give two KEEP_PLAYING entries and fail the comparison.
    heard.take();
    clickAt(centreOf(*part("ButtonKeepPlaying")));
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_KEEP_PLAYING"));
}

TEST_F(ResultTest, LoseArtAnnouncesItselfWithWinReadyAndBuysTheExtension) {
    // The device changes after loadScreen has already run, so the fit checked below has to come
    // from the size in force when the art is shown.
    setDevice(true, 700, 800);
    heard.take();
    screen->showLoseScreen(42);
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_WIN_READY"));
    // Fitted: the 640 x 900 art on 700 x 800 is scaled by the smaller ratio,
    // the height's, and centred.
    const auto art = screen->screenSprite();
    // The width would allow 700 / 640 = 1.09 and the height 800 / 900 = 0.89. The smaller one is
    // used for both axes, so the art fits whole and keeps its proportions.
    EXPECT_NEAR(art->scaleX(), 800.0 / 900, 0.02);
    EXPECT_EQ(art->scaleY(), art->scaleX());
    EXPECT_EQ(art->x(), std::trunc((700 - art->width()) / 2));
    EXPECT_EQ(art->y(), std::trunc((800 - art->height()) / 2));
    // No star is lit after a loss, whatever the count asked for.
    screen->setStars(0);
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("stars_mc"))->currentLabel(), "stars0");
    EXPECT_FALSE(part("condition0")->visible());
    // Each call fills the next row, starting at condition0. There are two rows, so the third call
    // is dropped without an effect. The flag picks the mark: true puts check_mc on frame 1, false
    // on frame 2.
    screen->addFailCondition(true, "Reach 5000 points");
    screen->addFailCondition(false, "Clear all smoke");
    screen->addFailCondition(false, "A third condition has no row");
    EXPECT_TRUE(part("condition1")->visible());
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("condition0.check_mc"))->currentFrame(), 1);
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("condition1.check_mc"))->currentFrame(), 2);
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("condition1.condition_txt"))->text(), "Clear all smoke");
    addBackdrop();
    snapshot("result_lose");

    clickAt(centreOf(*part("ButtonBuy")));
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_BUY"));
    // The item id is the number handed to showLoseScreen, carried through to the buy event.
    EXPECT_EQ(boughtItem, 42);
    EXPECT_EQ(boughtType, "Extend");
    clickAt(centreOf(*part("ButtonTry")));
    EXPECT_THAT(heard.take(), ElementsAre("MobileWinLoseScreenEvent_TRY_AGAIN"));
    // The counter went back to 0: the next loss fills condition0 again.
    screen->showLoseScreen(7);
    screen->addFailCondition(false, "Again");
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("condition0.condition_txt"))->text(), "Again");
    // Showing the screen again also hides the rows filled for the previous loss; otherwise "Clear
    // all smoke" would stay under the new condition.
    EXPECT_FALSE(part("condition1")->visible());

    screen->destroy();
    EXPECT_EQ(holder->numChildren(), 0);
    heard.take();
    // Sends pointer input to the stage once the screen is gone. Nothing is compared; the move just
    // has to get through without the removed buttons.
    stage->pointerMove(0, 0);
}

// Booster counts a test can change while the preview is open. A name not listed in owned reads as
// 0, because the map's index operator inserts a zero for it.
struct Counts : gcl::IBoosterCounts {
    std::map<std::string, double> owned;
    double bonus = 0;
    double getConsumable(const std::string& item) override { return owned[item]; }
    double getCurrentLevelBonus() override { return bonus; }
};

// Prepares the popup's art, a purchase hub and the owned boosters. The preview itself is made by
// open, so a test can choose the lives and can open a second one on the same art.
class PreviewTest : public GameComponentsTest {
protected:
    void SetUp() override {
        GameComponentsTest::SetUp();
        hub = std::dynamic_pointer_cast<gcl::MobileBoosterPurchase>(games->mobileBoosterPurchase());
        art = group->getAsset("levelPreviewArt", "levelPreview").as<rt::Sprite>();
        ASSERT_NE(art, nullptr);
        counts->owned = {{"BoosterSwap", 2}, {"BoosterBreak", 0}, {"Booster5Moves", 1}};
    }
    // Builds a preview and fills four slots in the order of the loadBooster calls. Listeners,
    // asset group and hub are set before loadScreen, which sends READY. The settle lets the icons
    // finish loading, so the caller may tap them straight away.
    std::shared_ptr<gcl::LevelPreview> open(double lives) {
        auto preview = std::dynamic_pointer_cast<gcl::LevelPreview>(games->levelPreview());
        using E = gcl::events::LevelPreviewEvent;
        for (const char* t : {E::READY, E::BOOSTERPURCHASE, E::PLAY_BUTTON_CLICKED, E::CLOSE_BUTTON_CLICKED})
            preview->addEventListener(t, heard.callback);
        preview->addEventListener(E::BOOSTERPURCHASE, rt::Callback::fromFunction([this](rt::Event& e) {
            auto& event = dynamic_cast<E&>(e);
            purchase = event.getItemID() + "/" + event.getTransactionType();
        }));
        // Keeps the very pointer the event carries, so a test can check for the same list object
        // or for null.
        preview->addEventListener(E::PLAY_BUTTON_CLICKED, rt::Callback::fromFunction([this](rt::Event& e) {
            played = dynamic_cast<E&>(e).getArrayBooster();
        }));
        preview->setAsset(group);
        preview->mobilePBObject(hub, lives);
        core.launcher->addChild(art);
        preview->loadScreen(art, 2, 5);
        const std::string icons = "./subApplications/Quarklab/ui/boosters/";
        preview->loadBooster(icons + "BoosterSwapIcon.skin", "BoosterSwap", 2, counts);
        preview->loadBooster(icons + "BoosterBreakIcon.skin", "BoosterBreak", 0, counts);
        preview->loadBooster(icons + "Booster5MovesIcon.skin", "Booster5Moves", 1, counts);
        // The last argument marks the icon as a bonus. Its count comes from getCurrentLevelBonus,
        // and its selection is kept in a list of its own.
        preview->loadBooster(icons + "FriendBonusIcon.skin", "FriendBonus", 0, counts, true);
        settle();
        return preview;
    }
    rt::DisplayObject* part(const std::string& path) const { return art->findByPath(path); }
    void tap(const gcl::Booster& icon) { clickAt(centreOf(icon)); }
    std::shared_ptr<gcl::MobileBoosterPurchase> hub;
    std::shared_ptr<rt::Sprite> art;
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    std::string purchase;
    std::shared_ptr<std::vector<std::string>> played;
};

TEST_F(PreviewTest, IconsInTheirSlotsAndTheSelectionRules) {
    auto preview = open(3);
    EXPECT_THAT(heard.take(), ElementsAre("LevelPreviewEvent_READY"));
    EXPECT_EQ(dynamic_cast<rt::TextField*>(part("levelInfo_txt"))->text(), "2-5");
    EXPECT_EQ(part("vessaCoins"), nullptr);
    EXPECT_EQ(part("buyPointsButton"), nullptr);
    EXPECT_EQ(part("blocker_mc")->alpha(), 0);
    // The 640 x 960 art on the 768 x 1280 screen: scaled up by the smaller
    // ratio, the width's, and centred across.
    EXPECT_NEAR(art->scaleX(), 768.0 / 640, 0.02);
    EXPECT_EQ(art->scaleY(), art->scaleX());
    EXPECT_EQ(art->x(), std::trunc((768 - art->width()) / 2));
    ASSERT_EQ(preview->icons().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto* slot = part("boost" + std::to_string(i + 1))->asContainer();
        ASSERT_EQ(slot->numChildren(), 1) << i;
        EXPECT_EQ(slot->getChildAt(0), preview->icons()[i].get());
        EXPECT_EQ(preview->icons()[i]->scaleX(), 1.3);
        // Frame 2 is the idle look of an icon and frame 1 the selected one, as the taps below
        // show.
        EXPECT_EQ(preview->icons()[i]->frame(), 2);
    }
    auto& swap = *preview->icons()[0];
    auto& broken = *preview->icons()[1];
    auto& bonus = *preview->icons()[3];
    auto* swapCount = dynamic_cast<rt::TextField*>(swap.getChildAt(0)->asContainer()->getChildByName("boostImg_mc")->asContainer()->getChildByName("num_txt"));
    EXPECT_EQ(swapCount->text(), "2");
    EXPECT_FALSE(bonus.getChildAt(0)->asContainer()->getChildByName("boostImg_mc")->visible());

    // A tap selects an owned booster and a second tap takes it back. The count stays at 2
    // throughout: selecting does not use the booster up.
    tap(swap);
    EXPECT_EQ(swap.frame(), 1);
    EXPECT_THAT(*preview->getBoostersToBeUsed(), ElementsAre("BoosterSwap"));
    EXPECT_EQ(swapCount->text(), "2");
    tap(swap);
    EXPECT_EQ(swap.frame(), 2);
    EXPECT_TRUE(preview->getBoostersToBeUsed()->empty());

    tap(broken);  // none owned: a purchase request, still idle
    EXPECT_THAT(heard.take(), ElementsAre("LevelPreviewEvent_BOOSTERPURCHASE"));
    EXPECT_EQ(purchase, "BoosterBreak/Booster");
    EXPECT_EQ(broken.frame(), 2);
    tap(bonus);  // a bonus without count does nothing
    EXPECT_TRUE(heard.take().empty());
    EXPECT_EQ(bonus.frame(), 2);
    // The preview asks the counts object at the moment of the tap, so the change takes effect
    // without loading the icon again.
    counts->bonus = 1;
    tap(bonus);
    EXPECT_THAT(*preview->getBonusesToBeUsed(), ElementsAre("FriendBonus"));

    // With no stars the whole clip is hidden, unlike on the result screen, which has a frame
    // labelled "stars0" for it.
    preview->setStars(0);
    EXPECT_FALSE(part("stars_mc")->visible());
    preview->setStars(2);
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("stars_mc"))->currentFrame(), 2);

    preview->loadLevelPreview("./subApplications/Quarklab/ui/loading.png");
    settle();
    auto* holder = part("previewHolder_mc");
    EXPECT_EQ(holder->asContainer()->numChildren(), 1);
    // The loaded picture is scaled until it is 0.8 times as wide as its backdrop, with the same
    // factor for the height.
    EXPECT_NEAR(holder->width(), 0.8 * part("previewImageBackdrop_mc")->width(), 0.01);
    EXPECT_EQ(holder->scaleY(), holder->scaleX());
    // The swap was deselected earlier; it is chosen again so that Play has a booster to hand over.
    tap(swap);
    addBackdrop();
    // The art joined the launcher before the backdrop, so it is moved to the top to be visible in
    // the snapshot and open to the clicks that follow.
    core.launcher->setChildIndex(art.get(), core.launcher->numChildren() - 1);
    snapshot("level_preview");

    // Play with lives: the chosen list itself, and the hub is in game.
    clickAt(centreOf(*part("play_btn")));
    EXPECT_THAT(heard.take(), ElementsAre("LevelPreviewEvent_playButtonClicked"));
    // Compares pointers: the event hands out the preview's own list, not a copy. The chosen
    // FriendBonus is not part of it.
    EXPECT_EQ(played, preview->getBoostersToBeUsed());
    EXPECT_THAT(*played, ElementsAre("BoosterSwap"));
    EXPECT_TRUE(hub->inGame());

    // Close sends nothing and removes the popup; a second destroy is harmless.
    clickAt(centreOf(*part("close_btn")));
    // A listener for CLOSE_BUTTON_CLICKED is registered, so the empty list really means that
    // closing stays silent.
    EXPECT_TRUE(heard.take().empty());
    EXPECT_EQ(art->parent(), nullptr);
    EXPECT_EQ(holder->alpha(), 0);
    EXPECT_EQ(part("boost1")->asContainer()->numChildren(), 0);
    preview->destroy();
}

TEST_F(PreviewTest, PlayWithoutLivesCarriesNoListAndLeavesTheHub) {
    auto preview = open(0);
    heard.take();
    clickAt(centreOf(*part("play_btn")));
    EXPECT_THAT(heard.take(), ElementsAre("LevelPreviewEvent_playButtonClicked"));
    // The event is still sent without lives, but with a null list. A listener has to test the
    // pointer before reading it.
    EXPECT_EQ(played, nullptr);
    EXPECT_FALSE(hub->inGame());
    preview->destroy();
    // A listener on the hub's ready does not hear the preview's READY, and
    // a new preview starts its slots from 1 again.
    auto next = open(2);
    // The art is the same sprite as before, so a single child shows that destroy emptied the slot
    // and that the new icon did not go on top of an old one.
    EXPECT_EQ(part("boost1")->asContainer()->numChildren(), 1);
    next->destroy();
}

// Serves one good picture and one 404 from a local server and points the loader at it, so the
// number of fetches can be counted.
class PictureTest : public GameComponentsTest {
protected:
    void SetUp() override {
        GameComponentsTest::SetUp();
        // The sides differ from each other and from 30, so a test can tell the natural size from a
        // resized picture. It is encoded as a real PNG because the loader has to decode what it
        // receives.
        auto pixels = rt::BitmapData::create(50, 40, true, 0xFF3A7BFF);
        const auto encoded = rt::encodePng(*pixels);
        ASSERT_TRUE(encoded);
        png.assign(encoded.value().begin(), encoded.value().end());
        ASSERT_TRUE(server.start());
        server.route("/100200/picture", testsupport::HttpResponse(200, png).withHeader("Content-Type", "image/png"));
        server.route("/404404/picture", testsupport::HttpResponse(404, "no"));
        FacebookProfileImageLoader::setPictureHost(server.url(""));
    }
    void TearDown() override {
        FacebookProfileImageLoader::setPictureHost(FacebookProfileImageLoader::DEFAULT_PICTURE_HOST);
        server.stop();
        GameComponentsTest::TearDown();
    }
    // The picture a loader shows, or null while it has none.
    static rt::Bitmap* shown(const rt::Sprite& s) {
        return s.numChildren() ? dynamic_cast<rt::Bitmap*>(s.getChildAt(0)) : nullptr;
    }
    testsupport::HttpTestServer server;
    std::string png;
};

TEST_F(PictureTest, OneFetchPerIdThenTheCache) {
    EXPECT_EQ(FacebookProfileImageLoader::pictureUrl("100200"), server.url("/100200/picture"));
    // Both loaders are made before the answer arrives. The constructor returns at once with no
    // child; the picture is added during settle.
    FacebookProfileImageLoader first("100200", rt::Point{30, 30});
    FacebookProfileImageLoader second("100200");  // waits for the first fetch
    EXPECT_EQ(first.numChildren(), 0);
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_NE(shown(first), nullptr);
    EXPECT_EQ(shown(first)->width(), 30);
    EXPECT_EQ(shown(first)->height(), 30);
    ASSERT_NE(shown(second), nullptr);
    EXPECT_EQ(shown(second)->width(), 50);
    // The size belongs to the loader and the pixels to the cache: one sprite shows 30 x 30 and the
    // other 50 x 40 from the same bitmap data.
    EXPECT_EQ(shown(first)->bitmapData(), shown(second)->bitmapData());

    FacebookProfileImageLoader cached("100200", rt::Point{30, 30});
    ASSERT_NE(shown(cached), nullptr);  // at once, no fetch
    EXPECT_EQ(shown(cached)->width(), 30);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(PictureTest, FailuresAreReportedAndRetriedAndBadIdsLoadNothing) {
    {
        FacebookProfileImageLoader failing("404404");
        settle();
        EXPECT_EQ(failing.numChildren(), 0);
    }
    // The failed fetch is reported exactly once.
    EXPECT_EQ(errors->count("SEV_4_ERROR"), 1);
    // A failure is not remembered like a picture is. A new loader for the same id asks the server
    // again, which makes two requests.
    FacebookProfileImageLoader again("404404");
    settle();
    EXPECT_EQ(server.requestCount(), 2u);

    // Each of these is empty or holds something other than digits. An id becomes part of the
    // request path, so "../1" or "1/picture?x=" would change the address; the unchanged request
    // count shows that none was sent.
    for (const char* id : {"", "12a", "../1", "1/picture?x=", "-5", " 12"}) {
        FacebookProfileImageLoader bad(id);
        settle();
        EXPECT_EQ(bad.numChildren(), 0) << id;
    }
    EXPECT_EQ(server.requestCount(), 2u);

    // A sprite destroyed while its fetch runs is simply left out.
    {
        // This loader dies at the end of the block, before its answer is handled. The answer must
        // then leave it alone and still serve the next loader, which waits for the same id.
        FacebookProfileImageLoader gone("100200");
    }
    FacebookProfileImageLoader stays("100200");
    settle();
    EXPECT_NE(shown(stays), nullptr);
}

} // namespace
