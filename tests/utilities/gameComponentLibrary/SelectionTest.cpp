// The area and level selection screens on the shipped selection pictures:
// the card strip and its scrolling for one to seven areas, star texts,
// locks and the unlock button, area taps, and the level screen's icons,
// markers, taps and closing. Snapshots go to
// build/tests/snapshots/gameComponentLibrary/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "utilities/gameComponentLibrary/FacebookProfileImageLoader.hpp"
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileAreaSelection.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileLevelSelection.hpp"
#include "utilities/gameComponentLibrary/events/AreaSelectionEvent.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"

namespace {

using ::testing::ElementsAre;
namespace gcl = utilities::gameComponentLibrary;
namespace as = utilities::gameComponentLibrary::areaSelection;
using gcl::events::AreaSelectionEvent;

// Sets up the modules with the selection pictures of seven areas; open then builds a screen with
// as many areas as a test wants.
class SelectionTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "gameComponentLibrary";
        // TearDown resets both modules, so SetUp makes new ones instead of relying on the member
        // initialisers. That keeps it usable more than once on the same fixture, as the strip
        // test's restarts may need.
        games = std::make_shared<gcl::GameComponentLibrary>();
        layout = std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
        LibraryTest::SetUp();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        setDevice(true, 768, 1280);
        startReadyLibrary();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, games, "GameComponentLibrary", 1011, std::make_shared<int>(0), true));
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab/ui",
                              app / "subApplications/Quarklab/ui", std::filesystem::copy_options::recursive);
        std::string skin;
        // Adds one asset entry to the manifest text, with a comma before each entry but the first,
        // since JSON allows no trailing comma.
        auto entry = [&skin](const std::string& name, const std::string& file) {
            skin += std::string(skin.empty() ? "" : ",") + R"({"AssetName": ")" + name +
                    R"(", "Source": "Quarklab/ui/)" + file + "\"}";
        };
        // Four pictures per area, 28 in all, named by kind and number, such as areaImage_1 from
        // areaImage_1.png.
        for (int n = 1; n <= 7; ++n)
            for (const char* kind : {"areaImage_", "areaCircle_", "areaBg_", "areaIcon_"})
                entry(kind + std::to_string(n), kind + std::to_string(n) + ".png");
        for (const char* name : {"areaLock", "unlockNowButton", "backButton", "scrollArrow", "AreaSelectLogo",
                                 "starsCounter", "flask", "flask_locked", "stars_1", "stars_2", "stars_3"})
            entry(name, std::string(name) + ".png");
        entry("LSIcon", "LSIcon.skin");
        writeFile("subApplications/selection.json", R"({"screenResX": 768, "screenResY": 1280, "AssetMap": {"Skin": [)" + skin + "]}}");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/selection.json");
        settle();
        ASSERT_TRUE(group->getAsset("flask"));
        gcl::FacebookProfileImageLoader::resetForTesting();
        gcl::FacebookProfileImageLoader::setPictureHost("http://127.0.0.1:9");
    }
    void TearDown() override {
        gcl::FacebookProfileImageLoader::setPictureHost(gcl::FacebookProfileImageLoader::DEFAULT_PICTURE_HOST);
        gcl::FacebookProfileImageLoader::resetForTesting();
        // The screen goes before the asset group and the modules it was built from.
        screen.reset();
        group.reset();
        games.reset();
        layout.reset();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        LibraryTest::TearDown();
    }
    // A screen on a screen-sized background with n areas, the first two
    // unlocked.
    void open(int n, double pad = 2) {
        screen = std::dynamic_pointer_cast<as::MobileAreaSelection>(games->areaSelection());
        for (const char* t : {AreaSelectionEvent::READY, AreaSelectionEvent::AREA_SELECTED,
                              AreaSelectionEvent::LEVEL_SELECTED, AreaSelectionEvent::LEVELSELECT_CLOSE})
            screen->addEventListener(t, log);
        screen->setPadding(pad);
        screen->setAsset(group);
        bg = std::make_shared<rt::Sprite>();
        bg->graphics().beginFill(0x0B1A4A);
        bg->graphics().drawRect(0, 0, 768, 1280);
        bg->graphics().endFill();
        core.launcher->addChild(bg);
        screen->loadScreen(bg);
        // The last argument is true for the final area and lets the screen lay out its strip, so
        // it has to come with the last call. Area 1 has 5 of 36 stars, and area 3 is locked with 0
        // stars missing; the other areas get 12.
        for (int i = 1; i <= n; ++i)
            screen->loadAreasToSelector(i, i > 2, i == 1 ? 5 : 0, 36, i == 3 ? 0 : 12, 6, -18, "Lab " + std::to_string(i),
                                        false, [this](rt::Event&) { ++unlockTaps; }, i == n);
    }
    // Counts the areas that already have a card. Cards are made as they are needed for the view,
    // so this can be lower than the number of areas.
    int builtCards() const {
        int built = 0;
        for (const auto& a : screen->areas()) built += a.areaClip() != nullptr;
        return built;
    }
    // Advances frames until the scroll step is over. The limit of 200 keeps a step that never ends
    // from hanging the test.
    void runStep() {
        for (int i = 0; i < 200 && screen->scrolling(); ++i) stage->advanceFrame();
    }
    // Takes an index from 0, while area ids start at 1: tapCard(2) taps area 3. The card must
    // already be built.
    void tapCard(int index) { clickAt(centreOf(*screen->areas()[static_cast<std::size_t>(index)].areaClip())); }
    // Empties the identifiers only. The area and level ids stay, so their last entry can be read
    // after a take.
    std::vector<std::string> take() {
        auto out = std::move(ids);
        ids.clear();
        return out;
    }

    std::shared_ptr<gcl::GameComponentLibrary> games = std::make_shared<gcl::GameComponentLibrary>();
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout =
        std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<as::MobileAreaSelection> screen;
    std::shared_ptr<rt::Sprite> bg;
    std::vector<std::string> ids;
    std::vector<double> areaIds, levelIds;
    int unlockTaps = 0;
    rt::Callback log = rt::Callback::fromFunction([this](rt::Event& e) {
        auto& event = dynamic_cast<AreaSelectionEvent&>(e);
        ids.push_back(event.eventIdentifier());
        areaIds.push_back(event.getAreaIDSelected());
        levelIds.push_back(event.getLevelIDSelected());
    });
};

TEST_F(SelectionTest, StripScrollsByColumnsForOneToSevenAreas) {
    struct Case {
        int areas;
        int steps;  // forward steps until the last column is in view
    };
    // The window shows two columns of two cards, so four areas need no scrolling. The fifth starts
    // a third column and takes one step. Six and seven areas both take two steps, which makes four
    // columns.
    for (const Case& c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{6, 2}, Case{7, 2}}) {
        SCOPED_TRACE(c.areas);
        if (c.areas != 1) restart();
        open(c.areas);
        EXPECT_EQ(take().front(), AreaSelectionEvent::READY);
        // At most five cards exist at first, even with seven areas; the rest appear while
        // scrolling.
        EXPECT_EQ(builtCards(), std::min(c.areas, 5));
        EXPECT_EQ(screen->rightArrow()->visible(), c.areas > 4);
        EXPECT_FALSE(screen->leftArrow()->visible());
        const double start = screen->strip()->x();
        const double cardWidth = screen->areas()[0].areaClip()->width();
        EXPECT_EQ(screen->window()->width(), 2 * cardWidth);
        int steps = 0;
        // The arrow disappears at the end of the strip and so ends the loop. The limit of 10 stops
        // it should the arrow stay.
        while (screen->rightArrow()->visible() && steps < 10) {
            clickAt(centreOf(*screen->rightArrow()));
            clickAt(centreOf(*screen->rightArrow()));  // ignored while the step runs
            runStep();
            ++steps;
            // One step moves the strip by a card's width plus the padding of 2 that open sets. A
            // second click that counted would show here as a double distance.
            EXPECT_EQ(screen->strip()->x(), start - steps * (cardWidth + 2));
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(builtCards(), c.areas);  // every card in view is built
        if (steps > 0) {
            EXPECT_TRUE(screen->leftArrow()->visible());
            for (int back = 0; back < steps; ++back) {
                clickAt(centreOf(*screen->leftArrow()));
                runStep();
            }
            EXPECT_EQ(screen->strip()->x(), start);
            EXPECT_FALSE(screen->leftArrow()->visible());
            EXPECT_TRUE(screen->rightArrow()->visible());
        }
    }
}

TEST_F(SelectionTest, StarTextsLocksUnlockButtonAndAreaTaps) {
    open(4);
    take();
    const auto& areas = screen->areas();
    EXPECT_EQ(areas[0].areaClip()->starsField()->text(), "5/36");
    EXPECT_EQ(areas[2].areaClip()->starsField()->text(), "Need 0 more");
    EXPECT_TRUE(areas[2].areaClip()->locked());
    EXPECT_FALSE(areas[0].areaClip()->locked());
    tapCard(2);  // locked
    EXPECT_TRUE(take().empty());

    // An update after the layout: the unlock button on area 3.
    screen->loadAreasToSelector(3, true, 0, 36, 4, 6, -18, "Lab 3", true, [this](rt::Event&) { ++unlockTaps; });
    ASSERT_NE(screen->unlockButton(), nullptr);
    EXPECT_EQ(areas[2].areaClip()->starsField()->text(), "Need 4 more");
    // The button just calls the callback. It neither unlocks the area nor selects it; unlocking is
    // left to doUnlock.
    clickAt(centreOf(*screen->unlockButton()));
    EXPECT_EQ(unlockTaps, 1);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(areas[2].areaClip()->locked());
    addBackdrop();
    core.launcher->setChildIndex(bg.get(), core.launcher->numChildren() - 1);
    snapshot("area_selection");

    // Takes the area id, so 3 means areas[2]. The button and the lock go, but the star text keeps
    // its last wording.
    screen->doUnlock(3);
    EXPECT_EQ(screen->unlockButton(), nullptr);
    EXPECT_FALSE(areas[2].areaClip()->locked());
    EXPECT_EQ(areas[2].areaClip()->starsField()->text(), "Need 4 more");
    tapCard(2);
    tapCard(0);  // the cards stop answering after the first tap
    EXPECT_THAT(take(), ElementsAre(AreaSelectionEvent::AREA_SELECTED));
    EXPECT_EQ(areaIds.back(), 3);
}

TEST_F(SelectionTest, LevelScreenIconsMarkersTapsAndClose) {
    open(2);
    tapCard(1);
    take();
    // One entry per level, with level 1 at index 0. It is set before the levels are built, because
    // the icons take their markers from it.
    gcl::interfaces::LevelFriendsInfo info(12);
    info[0] = {100200, "Marie-Claire", 0};
    info[1] = {0, "Ghost", 2};
    info[2] = {300400, "Tomasz7", 0};
    screen->setLevelFriendsInfo(info);
    // Levels 1 to 3 are open and the rest locked. The final true, for the twelfth level, marks the
    // set as complete, and the level screen is examined after that.
    for (int i = 0; i < 12; ++i) screen->buildLevelObj(2, i >= 3, i == 0 ? 3 : i == 1 ? 1 : i == 2 ? 7 : 0, i == 11);
    auto* levels = screen->levelSelection();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->parent(), bg.get());
    ASSERT_EQ(levels->icons().size(), 12u);
    // Icons are placed by their size before the markers join them (icon 4 has none).
    const double w = levels->icons()[3]->width(), h = levels->icons()[3]->height();
    for (int i = 0; i < 12; ++i) {
        const auto& icon = *levels->icons()[static_cast<std::size_t>(i)];
        EXPECT_EQ(icon.levelNumber(), i + 1);
        // Four icons to a row, with rows 1.5 icon heights apart and the first one row down. Index
        // 5 is in column 1 of the second row, so x is w and y is 2 * 1.5 * h = 3h.
        EXPECT_EQ(icon.x(), (i % 4) * w) << i;
        EXPECT_EQ(icon.y(), (i / 4 + 1) * 1.5 * h) << i;
        EXPECT_EQ(icon.numberField()->alpha(), i >= 3 ? 0.4 : 1) << i;
    }
    EXPECT_NE(levels->icons()[0]->starsImage(), nullptr);
    EXPECT_NE(levels->icons()[2]->starsImage(), nullptr);  // 7 stars clamp to three
    EXPECT_EQ(levels->icons()[3]->starsImage(), nullptr);
    auto* marker = levels->icons()[0]->friendIndicator();
    ASSERT_NE(marker, nullptr);
    // A name of twelve characters is cut to its first seven plus three dots, while "Tomasz7" with
    // exactly seven stays whole.
    EXPECT_EQ(dynamic_cast<rt::TextField*>(marker->asContainer()->getChildByName("name_txt"))->text(), "Marie-C...");
    EXPECT_EQ(dynamic_cast<rt::TextField*>(levels->icons()[2]->friendIndicator()->asContainer()->getChildByName("name_txt"))->text(),
              "Tomasz7");
    EXPECT_EQ(levels->icons()[1]->friendIndicator(), nullptr);  // id 0
    // The gift holder depends on the entry's third value and not on the id: level 2 has id 0 and
    // still gets one, while level 1 has a marker and no gift holder.
    EXPECT_NE(levels->icons()[1]->giftHolder(), nullptr);
    EXPECT_EQ(levels->icons()[0]->giftHolder(), nullptr);

    // The star counter is empty until told; the lives window goes on the
    // level screen while it is open.
    EXPECT_EQ(levels->starsText()->text(), "");
    screen->changeStarsLD(17);
    EXPECT_EQ(levels->starsText()->text(), "17");
    auto lives = std::make_shared<rt::Sprite>();
    lives->addChild(group->getScaledAsset("starsCounter", std::nullopt, true, true).as<rt::DisplayObject>());
    screen->addLivesWindow(lives, false);
    EXPECT_EQ(lives->parent(), screen->getLevelSelectBG().get());
    EXPECT_EQ(levels->title()->text(), "Lab 2");
    addBackdrop();
    core.launcher->setChildIndex(bg.get(), core.launcher->numChildren() - 1);
    snapshot("level_selection");

    clickAt(centreOf(*levels->icons()[5]));  // locked
    EXPECT_TRUE(take().empty());
    clickAt(centreOf(*levels->icons()[0]->friendIndicator()));  // a marker selects its level
    EXPECT_THAT(take(), ElementsAre(AreaSelectionEvent::LEVEL_SELECTED));
    EXPECT_EQ(levelIds.back(), 1);
    EXPECT_EQ(areaIds.back(), 2);

    // Shown again after a level without a close: one set of icons.
    screen->clearLevelArrayById(2);
    for (int i = 0; i < 5; ++i) screen->buildLevelObj(2, false, 1, i == 4);  // fewer than twelve levels
    EXPECT_EQ(levels->icons().size(), 5u);
    // The group's children are counted as well as the list, so old icons left on the screen would
    // be noticed.
    EXPECT_EQ(levels->iconGroup()->numChildren(), 5);

    // Back: LEVELSELECT_CLOSE, the records emptied, the lives window back.
    clickAt(centreOf(*dynamic_cast<rt::DisplayObject*>(screen->getLevelSelectMenuButton().get())));
    EXPECT_THAT(take(), ElementsAre(AreaSelectionEvent::LEVELSELECT_CLOSE));
    EXPECT_TRUE(screen->areas()[1].arrLevelObj().empty());
    // Closing hides the level screen without deleting it, so the pointer may still be used here,
    // while getLevelSelectBG already returns null.
    EXPECT_FALSE(levels->visible());
    EXPECT_EQ(lives->parent(), bg.get());
    EXPECT_EQ(screen->getLevelSelectBG(), nullptr);

    screen->destroy();
    // Destroying the screen also takes the background passed to loadScreen off the launcher.
    EXPECT_EQ(bg->parent(), nullptr);
}

} // namespace
