// The area selection screen with its level selection and level preview on
// the shipped art, the real game component library, the real asset loader
// and the real player data (no local database, no game server: the social
// network and the store answer through the test). Covers the cards from
// progress, friends' markers and gifts, the bounded wait for friends'
// progress, the preview's fields and boosters, Play with and without lives,
// the unlock purchase, the sound toggle and the layout at phone, tablet and
// web sizes. Snapshots go to build/tests/snapshots/quarklabApp/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/PlayerProgressAdapter.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/AreaSelectionScreen.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/player/ProgressRecord.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"
#include "utilities/gameComponentLibrary/LevelPreview.hpp"
#include "utilities/gameComponentLibrary/MobileLives.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileAreaSelection.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileLevelSelection.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;
namespace gcl = utilities::gameComponentLibrary;
namespace as = utilities::gameComponentLibrary::areaSelection;

// A file that cannot be opened gives an empty text instead of an error, so a wrong path shows up
// only where the text is used.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The real progress record and inventory, with the store and the saves
// recorded: the store has no game server here, so a purchase is answered
// by the test.
class RecordedProgress : public IPlayerProgress {
public:
    // Wraps a real record and passes each call on to it. The exception is buyConsumable, which
    // stops here and waits for the test to answer.
    explicit RecordedProgress(std::shared_ptr<IPlayerProgress> real) : real_(std::move(real)) {}
    int getTotalStars() override { return real_->getTotalStars(); }
    int levelScore(int a, int l) override { return real_->levelScore(a, l); }
    void updateUserLevel(Reply r, int a, int l, int t, int s, int st, int m, int rank) override {
        real_->updateUserLevel(std::move(r), a, l, t, s, st, m, rank);
    }
    std::optional<double> friendRequestDate() override { return real_->friendRequestDate(); }
    void setFriendRequestDate(double ms) override { real_->setFriendRequestDate(ms); }
    int friendItemsCredited() override { return real_->friendItemsCredited(); }
    void setFriendItemsCredited(int n) override { real_->setFriendItemsCredited(n); }
    // Counts the calls that come through this wrapper. A save the real record might start by
    // itself is not counted, so tests compare against a value taken just before the step they
    // check.
    void savePlayerData() override {
        ++saves;
        real_->savePlayerData();
    }
    void processRecoveredItemSku(const std::vector<std::string>& ids) override { real_->processRecoveredItemSku(ids); }
    void startLivesTimer() override { real_->startLivesTimer(); }
    void stopLivesTimer() override { real_->stopLivesTimer(); }
    void notifyWhenAvailable(Reply c) override { real_->notifyWhenAvailable(std::move(c)); }
    std::vector<std::shared_ptr<PlayerAreaObject>> areas() override { return real_->areas(); }
    std::vector<std::shared_ptr<PlayerAreaLevelObject>> getAreaLevelData(int a) override {
        return real_->getAreaLevelData(a);
    }
    int timeToNextLife() override { return real_->timeToNextLife(); }
    void evalShowUnlockArea() override { real_->evalShowUnlockArea(); }
    int forceUnlockArea() override { return real_->forceUnlockArea(); }
    int getCurrentLevelBonus() override { return real_->getCurrentLevelBonus(); }
    int lives() override { return real_->lives(); }
    void showLivesWin() override { real_->showLivesWin(); }
    void setLivesWindow(const std::shared_ptr<gcl::ILives>& w) override { real_->setLivesWindow(w); }
    int getConsumable(const std::string& t) override { return real_->getConsumable(t); }
    void setConsumable(const std::string& t, int v, bool u) override { real_->setConsumable(t, v, u); }
    // The item is noted exactly as the caller spelled it, before the real record handles it. Play
    // asks for "Lives", while the stored count is read under "lives".
    void consume(Reply c, const std::string& t) override {
        consumed.push_back(t);
        real_->consume(std::move(c), t);
    }
    // Nothing is bought and no count changes. The two replies are kept until the test calls one of
    // them, and a further purchase replaces them. An empty purchaseFail means the caller gave no
    // failure action.
    void buyConsumable(const std::string& t, Reply ok, Reply fail) override {
        bought.push_back(t);
        purchaseOk = std::move(ok);
        purchaseFail = std::move(fail);
    }

    std::vector<std::string> bought, consumed;
    Reply purchaseOk, purchaseFail;
    int saves = 0;

private:
    std::shared_ptr<IPlayerProgress> real_;
};

struct Screen {
    const char* name;
    bool device;
    double width, height;
    const char* prefix;
};
const Screen PHONE{"phone", true, 720, 1280, "2@"};
const Screen TABLET{"tablet", true, 1536, 2048, "4@"};
const Screen WEB{"web", false, 650, 650, ""};

// Runs the real screen against the real progress record and holds everything that the screen asks
// of the outside as recorded requests. A test first calls makePlayer, then openScreen, because the
// screen takes its player when it is built. After that it taps by stage position, answers stored
// replies such as `replies.back()` or `itemsReply`, and reads the result from the display tree. A
// test that opens several screens calls ScreenHandler::cleanup and resets `screen` between them.
class AreaScreenTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "quarklabApp";
        LibraryTest::SetUp();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        startReadyLibrary();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, games, "GameComponentLibrary", 1011, std::make_shared<int>(0), true));
        const auto deployed = std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab";
        // The shipped folders are copied below the test's own app folder, since the loaders are
        // given relative paths such as "subApplications/Quarklab/ui/areaLock.png".
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        for (const char* folder : {"ui", "art", "data", "sharedAssets"})
            std::filesystem::copy(deployed / folder, app / "subApplications/Quarklab" / folder,
                                  std::filesystem::copy_options::recursive);
        auto config = rt::json::parse(readText(deployed / "data/configInfo.json"));
        ASSERT_TRUE(config.ok());
        References::configInfo = config.value();
        // The view id that the expected statistics paths begin with, as in
        // "/4265/levelStarted/area_1/level_1". The asset group in loadArt is created with the same
        // number.
        References::configInfo["ApplicationViewId"] = 4265;
        ASSERT_TRUE(readGameDefinitions(readText(deployed / "data/gameInfo.json")).ok());
        DataModel::init();
        // ScreenHandler keeps its state outside the fixture, so what an earlier test left there is
        // cleared before this one starts.
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        ScreenHandler::_gameLoading = false;
    }
    void TearDown() override {
        // The controller was given `game` as a raw pointer, so it has to let go of its screens
        // before `game` is released below.
        ScreenHandler::cleanup();
        // The maker set in openScreen captures the fixture itself and must not outlive it.
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        AppReferences::clear();
        screen.reset();
        game.reset();
        group.reset();
        player.reset();
        DataModel::reset();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        games.reset();
        layout.reset();
        References::configInfo = Json::object();
        LibraryTest::TearDown();
    }

    // The shipped asset map of that size without its sounds.
    void loadArt(const Screen& size) {
        // The device and stage size are set before the art is loaded, and context() later reads
        // the screen's size from that same stage.
        setDevice(size.device, size.width, size.height);
        const auto deployed = std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab";
        auto map = rt::json::parse(readText(deployed / (std::string(size.prefix) + "assetMap.json"))).value();
        map["AssetMap"]["Sound"] = Json::array();
        // The shortened map is written under a name of its own in the test's app folder, so the
        // shipped map stays as it is.
        writeFile("subApplications/areaTest.json", map.dump());
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/areaTest.json");
        settle();
        // Two samples, a picture and a preview symbol, show that the map was really loaded. A
        // failed ASSERT in a helper like this leaves the helper alone; the calling test goes on
        // with its next line.
        ASSERT_TRUE(group->getAsset("areaBg_1"));
        ASSERT_TRUE(group->getAsset("levelPreview"));
    }
    // A loaded player: area 1 open up to `openLevels` levels, each with
    // `stars` stars, and `lives` lives.
    void makePlayer(int openLevels, int stars, int lives) {
        PlayerProgressServices s;
        s.isDevice = true;
        s.networkAvailable = [] { return true; };
        auto real = makePlayerProgress("android", s);
        bool loaded = false;
        // The level objects are touched only after the record reports itself ready, and the flag
        // turns a missing report into a clear failure here.
        real->notifyWhenAvailable([&loaded](const Json&) { loaded = true; });
        settle();
        ASSERT_TRUE(loaded);
        player = std::make_shared<RecordedProgress>(real);
        // The level objects are shared with the record, so these writes change the player's
        // progress directly without a save. Levels above `openLevels` keep the state they were
        // loaded with.
        for (const auto& level : real->getAreaLevelData(1))
            if (level->level <= openLevels) {
                level->status = 1;
                // The highest open level gets no stars, as the level the player has yet to finish.
                // makePlayer(12, 2, 5) therefore gives 11 * 2 + 0 = 22 stars.
                level->star = level->level < openLevels ? stars : 0;
            }
        real->setConsumable("lives", lives, false);
        // The wrapper, not the real record, is published here, so calls made through AppReferences
        // are recorded as well.
        AppReferences::playerLocalData = player;
    }
    // Builds the screen's view of the outside. The size, the asset group and the player are taken
    // over at this moment, whereas the callbacks look at the fixture's members each time they are
    // called.
    AreaScreenContext context() {
        AreaScreenContext c;
        c.screenWidth = stage->stageWidth();
        c.screenHeight = stage->stageHeight();
        c.device = deviceData->device;
        c.library = games;
        c.assets = group;
        c.player = player;
        // These three read the members at call time, so a test may set the login state, the
        // friends or the account at any point before the screen asks.
        c.isAuthenticated = [this] { return authenticated; };
        c.friendIds = [this] { return friends; };
        c.ownAccount = [this] { return ownAccount; };
        // Records the request and keeps its reply without answering, so a test decides when and
        // with what the answer comes. The recorded text looks like "UserLevel top=100 metric=1".
        c.listGameData = [this](const std::string& key, AreaScreenContext::Reply reply, bool, int, int top, bool,
                                double metric) {
            listings.push_back(key + " top=" + std::to_string(top) + " metric=" + rt::numberToString(metric));
            replies.push_back(std::move(reply));
        };
        // Stays empty until the screen asks for gifts, which is how a test can tell that it never
        // asked.
        c.checkForRequestItems = [this](AreaScreenContext::Reply reply) { itemsReply = std::move(reply); };
        c.playSound = [this](const std::string& id) { sounds.push_back(id); };
        c.stopAllSounds = [this] { ++soundsStopped; };
        c.sendStatistics = [this](const std::string& path) { paths.push_back(path); };
        // The style and layout objects are captured through local copies, so these two callbacks
        // do not reach through the fixture.
        auto styler = style;
        c.styleText = [styler](rt::TextField& f) {
            // There may be no text styler, and then the field keeps the format it has.
            if (auto s = styler->textStyler()) s->formatTextField(&f);
        };
        auto l = layout;
        c.scaleText = [l](rt::TextField& f, int size) { l->scaleText(f, {768, 1280}, size); };
        c.show = [] { ScreenHandler::addAreaSelectionScreen(); };
        c.backToTitle = [this] { ++backToTitle; };
        // Counts the start and then hands over to the controller as the game would. The Play test
        // relies on this to see the area screen taken off the stage.
        c.startGame = [this] {
            ++gamesStarted;
            ScreenHandler::createGameScreen();
        };
        // The limit of the wait for friends' progress. The timeout test steps to 4999 ms and then
        // 2 ms further, one step on either side of it.
        c.friendsReplyTimeoutMs = 5000;
        return c;
    }
    // The area screen on the controller, listed from the player's data.
    void openScreen(const Screen& size = PHONE) {
        // Art comes first, because the maker below calls context(), which passes on the loaded
        // group. The player must already exist for the same reason.
        loadArt(size);
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        // The controller calls this when it needs the area screen, and the fixture keeps a
        // reference of its own for the checks. The assertion on `screen` further down thus also
        // proves that the maker was used.
        ScreenHandler::makers.areaSelection = [this] {
            screen = std::make_shared<AreaSelectionScreen>(context());
            return screen;
        };
        // The controller needs its container and the art prefix before it is asked to create a
        // screen.
        ScreenHandler::init(game.get(), size.prefix);
        ScreenHandler::createAreaSelectionScreen();
        settle();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->display()->parent());
    }
    // The cast is to a reference, so a selection of another type throws and fails the test instead
    // of giving a null pointer.
    as::MobileAreaSelection& selection() { return dynamic_cast<as::MobileAreaSelection&>(*screen->areaSelection()); }
    // Looks the card up by area id, not by position. An unknown id throws, which gtest reports as
    // a failure of the running test.
    as::AreaSelectionItem& card(int areaId) {
        for (const auto& a : selection().areas())
            if (a.ID() == areaId) return *a.areaClip();
        throw std::runtime_error("no card");
    }
    // May be null, so tests check it before they use it.
    as::MobileLevelSelection* levels() { return selection().levelSelection(); }
    // The level icons in display order, which tapLevel takes as level order: index 0 is level 1.
    // With no level list the search below finds no holder and the result is empty. Other children
    // of the holder are skipped.
    std::vector<std::shared_ptr<as::LevelSelectionItem>> icons() {
        std::vector<std::shared_ptr<as::LevelSelectionItem>> out;
        if (auto* holder = named(levels(), "levelItemHolder"))
            for (const auto& c : holder->asContainer()->children())
                if (auto icon = std::dynamic_pointer_cast<as::LevelSelectionItem>(c)) out.push_back(icon);
        return out;
    }
    gcl::LevelPreview& preview() { return dynamic_cast<gcl::LevelPreview&>(*screen->levelPreview()); }
    // Null if the preview has no such child or if it is not a text field.
    rt::TextField* previewText(const char* name) {
        return dynamic_cast<rt::TextField*>(screen->previewHolder()->getChildByName(name));
    }
    // Searches depth first, the root itself included, and returns the first match, so a name used
    // twice gives the one nearer the start of the tree. Visibility is not looked at: a hidden
    // object is still found, and a null result means that it is not in the tree.
    static rt::DisplayObject* named(rt::DisplayObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        if (auto* c = root->asContainer())
            for (const auto& child : c->children())
                if (auto* found = named(child.get(), name)) return found;
        return nullptr;
    }
    rt::DisplayObject* find(const std::string& name) { return named(stage.get(), name); }
    // Clicks at the object's centre on the stage instead of calling its handler, then lets the
    // work that follows finish. A missing name fails here with that name in the message.
    void tap(const std::string& name) {
        auto* o = find(name);
        ASSERT_TRUE(o) << name;
        clickAt(centreOf(*o));
        settle();
    }
    void tapCard(int areaId) {
        clickAt(centreOf(card(areaId)));
        settle();
    }
    // Level ids start at 1 and list positions at 0, so level 5 is entry 4. The size check keeps
    // the index inside the list.
    void tapLevel(int levelId) {
        auto list = icons();
        ASSERT_GE(list.size(), static_cast<std::size_t>(levelId));
        clickAt(centreOf(*list[static_cast<std::size_t>(levelId - 1)]));
        settle();
    }
    // The preview's booster icons as item name and quantity text.
    std::vector<std::string> boosters() {
        // Gives lines such as "Head Start 1" for an owned booster and "Head Start bonus 2" for a
        // friends' gift. The two kinds keep their number in differently named fields, and "?"
        // marks an icon without such a field.
        std::vector<std::string> out;
        for (const auto& icon : preview().icons()) {
            auto* text = dynamic_cast<rt::TextField*>(named(icon.get(), icon->isBonus() ? "qty_txt" : "num_txt"));
            out.push_back(icon->getItemID() + (icon->isBonus() ? " bonus " : " ") + (text ? text->text() : "?"));
        }
        return out;
    }
    // Measured in stage coordinates, so that objects from different parents can be compared. The
    // object has to be on the stage.
    static rt::Rect bounds(const rt::DisplayObject& o) { return o.getBounds(o.stage()); }
    // The comparisons are strict, so rectangles that merely touch do not overlap. One from x 0 to
    // 10 and another starting at x 10 fail 10 < 10 and count as apart.
    static bool overlap(const rt::Rect& a, const rt::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // Half a unit of slack on each side absorbs rounding from scaled art: with an outer edge at 0,
    // an inner edge at -0.5 passes and one at -0.6 fails.
    static bool inside(const rt::Rect& inner, const rt::Rect& outer) {
        return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && inner.x + inner.width <= outer.x + outer.width + 0.5 &&
               inner.y + inner.height <= outer.y + outer.height + 0.5;
    }
    rt::Rect screenRect() const { return {0, 0, static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight())}; }

    // Both libraries exist before SetUp runs, which starts them as modules, and context() then
    // hands the same objects to the screen.
    std::shared_ptr<gcl::GameComponentLibrary> games = std::make_shared<gcl::GameComponentLibrary>();
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout =
        std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<RecordedProgress> player;
    std::shared_ptr<rt::Sprite> game;
    std::shared_ptr<AreaSelectionScreen> screen;
    // The default is a player who is not logged in. Tests that expect a listing request set this
    // to true.
    bool authenticated = false;
    std::vector<std::string> friends;
    std::string ownAccount;
    std::vector<std::string> listings, sounds, paths;
    // One entry for each listing, in the same order as `listings`, so `back()` answers the latest
    // request. The helpers do not empty it; tests that reuse a screen clear it themselves.
    std::vector<AreaScreenContext::Reply> replies;
    AreaScreenContext::Reply itemsReply;
    int soundsStopped = 0, backToTitle = 0, gamesStarted = 0;
};

// The card texts follow from the star total. makePlayer(12, 2, 5) gives 22 stars, and the last
// level adds 0 or 1. Area 3 lacks 23 and then 22 stars, which is the same goal of 45 in both
// cases. Area 2 needs no more stars in either case, yet its unlock button appears only when the
// last level of area 1 has a star.
TEST_F(AreaScreenTest, CardsFollowTheProgress) {
    // Area 1 fully played with 2 stars a level (22 stars; level 12 open
    // without a star yet), then with its last level starred (24).
    struct Case {
        int lastLevelStars;
        std::string area1, area2, area3;
        bool unlockButton;
    };
    for (const Case& c : {Case{0, "22/36", "Need 0 more", "Need 23 more", false},
                          Case{1, "23/36", "Need 0 more", "Need 22 more", true}}) {
        SCOPED_TRACE(c.area1);
        makePlayer(12, 2, 5);
        // Replaces the 0 stars that makePlayer gave the last level. This must happen before
        // openScreen, which draws the cards from the record.
        player->getAreaLevelData(1).back()->star = c.lastLevelStars;
        openScreen();
        EXPECT_EQ(card(1).starsField()->text(), c.area1);
        EXPECT_FALSE(card(1).locked());
        EXPECT_TRUE(card(2).locked());
        EXPECT_EQ(card(2).starsField()->text(), c.area2);
        EXPECT_EQ(card(3).starsField()->text(), c.area3);
        EXPECT_EQ(screen->totalStarsField()->text(), std::to_string(22 + c.lastLevelStars));
        const auto* unlock = selection().unlockButton();
        // An assertion rather than an expectation, so the checks on the button below run only when
        // it matches the case.
        ASSERT_EQ(unlock != nullptr, c.unlockButton);
        if (unlock) {
            EXPECT_EQ(unlock->parent(), &card(2));
            // The button leaves the "Need N more" line readable.
            EXPECT_FALSE(overlap(bounds(*unlock), bounds(*card(2).starsField())));
            EXPECT_EQ(unlock->name(), "unlockNowButton");
            snapshot("area_cards_unlock");
        }
        // The lives window shows the count on the area screen.
        ASSERT_TRUE(screen->livesHolder());
        // The lives window hangs on the background holder, so it does not belong to the card list.
        EXPECT_EQ(screen->livesHolder()->parent(), screen->backgroundHolder().get());
        auto* count = dynamic_cast<rt::TextField*>(named(screen->livesHolder().get(), "lifeCount"));
        ASSERT_TRUE(count);
        EXPECT_EQ(count->text(), "5");
        // Each case starts with a fresh controller, screen and player, so nothing shown for the
        // first case can satisfy the second.
        ScreenHandler::cleanup();
        screen.reset();
        AppReferences::playerLocalData.reset();
    }
}

// Follows the purchase from the button to the opened card. The tap ends in the recorded
// buyConsumable, and the test then plays the store by calling the success reply itself.
TEST_F(AreaScreenTest, BuyingTheNextAreaOpensItsCard) {
    makePlayer(12, 2, 5);
    // Three stars on the last level give 11 * 2 + 3 = 25 in total and finish area 1, which brings
    // up the button.
    player->getAreaLevelData(1).back()->star = 3;
    openScreen();
    ASSERT_TRUE(selection().unlockButton());
    tap("unlockNowButton");
    ASSERT_EQ(player->bought, std::vector<std::string>{"unlock area"});
    EXPECT_FALSE(player->purchaseFail);  // a success action only
    // Taken after the request, so the difference below counts just the save that the reply causes.
    const int saves = player->saves;
    // A null error marks a successful purchase. The reply names the item "unlock_area", while the
    // request was spelled "unlock area".
    player->purchaseOk(Json{{"error", nullptr}, {"getItemID", "unlock_area"}});
    EXPECT_FALSE(card(2).locked());
    EXPECT_FALSE(selection().unlockButton());
    // Areas are stored from index 0, so entry 1 is area 2. The record itself must have changed,
    // not just the picture of the card.
    EXPECT_EQ(player->areas()[1]->status, 1);
    EXPECT_EQ(player->saves, saves + 1);
    // The opened card answers a tap.
    tapCard(2);
    EXPECT_EQ(DataModel::currentAreaId(), 2);
    ASSERT_TRUE(levels());
}

// Gifts from friends become a bonus on one level, the highest open one. With levels 1 to 5 open,
// three rows give level 5 a bonus of 3.
TEST_F(AreaScreenTest, FriendsGiftsGoToTheLevelThePlayerIsStuckOn) {
    struct Case {
        int openLevels;
        int rows;
        int creditedArea, creditedLevel;
    };
    // Highest open level 5 of area 1; all of area 1 open (area 2 locked: its
    // first level is locked too, so area 1's last level gets them); no rows.
    for (const Case& c : {Case{5, 3, 1, 5}, Case{12, 2, 1, 12}, Case{5, 0, 0, 0}}) {
        SCOPED_TRACE(c.openLevels);
        makePlayer(c.openLevels, 1, 5);
        friends = {"101", "102"};
        openScreen();
        ASSERT_TRUE(itemsReply);
        Json rows = Json::array();
        // The number of rows is what the expectations rest on: the bonus must equal it, whatever a
        // row contains.
        for (int i = 0; i < c.rows; ++i) rows.push_back({{"item", "gift"}});
        const int saves = player->saves;
        // The reply is a list whose first entry carries the rows under "data". The friends'
        // listings have the same shape.
        itemsReply(Json::array({{{"data", rows}}}));
        int credited = 0;
        // Goes through all areas, not just the expected one, so a gift credited to a second level
        // or to the wrong area is noticed.
        for (const auto& area : player->areas())
            for (const auto& level : area->levels)
                if (level->bonus > 0) {
                    EXPECT_EQ(area->area_id, c.creditedArea);
                    EXPECT_EQ(level->level, c.creditedLevel);
                    EXPECT_EQ(level->bonus, c.rows);
                    ++credited;
                }
        EXPECT_EQ(credited, c.rows > 0 ? 1 : 0);
        // An answer without rows must not cause a save either.
        EXPECT_EQ(player->saves, saves + (c.rows > 0 ? 1 : 0));
        ScreenHandler::cleanup();
        screen.reset();
        // Emptied so that the next screen has to ask anew, or the assertion at the top of the loop
        // fails.
        itemsReply = {};
    }
    // A player without friends never asks.
    friends.clear();
    makePlayer(3, 1, 5);
    openScreen();
    EXPECT_FALSE(itemsReply);
}

// The server lists delivered items at every area listing: they are
// credited once, also after a new start, and only new ones later.
TEST_F(AreaScreenTest, FriendsGiftsAreCreditedOnceAcrossListingsAndStarts) {
    // One player is kept for all the listings while the screen is built anew each time, so the
    // memory of credited gifts has to be in the record, not in the screen.
    makePlayer(5, 1, 5);
    friends = {"101", "102"};
    // Opens a screen, answers with `rows` delivered items and closes it again. The result is the
    // bonus then held by level 5, the highest open level.
    auto listing = [&](int rows) {
        openScreen();
        // An expectation, because an ASSERT cannot be used in a lambda that returns a value. The
        // check before the call below then guards against an empty reply.
        EXPECT_TRUE(itemsReply);
        Json data = Json::array();
        for (int i = 0; i < rows; ++i) data.push_back({{"from", std::to_string(100 + i)}, {"sku", "gift"}});
        if (itemsReply) itemsReply(Json::array({{{"data", data}}}));
        ScreenHandler::cleanup();
        screen.reset();
        itemsReply = {};
        return player->areas()[0]->getLevelData(5)->bonus;
    };
    EXPECT_EQ(listing(2), 2);
    EXPECT_EQ(listing(2), 2) << "the same items again: nothing more";
    // Two of the three rows are already credited, so 3 - 2 = 1 is added and the bonus goes from 2
    // to 3. Adding every listing in full would give 2 + 2 + 3 = 7.
    EXPECT_EQ(listing(3), 3) << "one new item";
    EXPECT_EQ(player->friendItemsCredited(), 3);
    // The count travels with the saved progress record.
    Progress saved;
    saved.areas = player->areas();
    saved.friendItemsCredited = player->friendItemsCredited();
    // Writing and reading back shows that the credited count is part of the stored text. If it
    // were lost there, the next start would credit the old gifts again.
    const auto read = ProgressRecord::read(ProgressRecord::write(saved, 5), References::gameInfo.areas);
    ASSERT_TRUE(read.progress);
    EXPECT_EQ(read.progress->friendItemsCredited, 3);
}

// A friend is marked on the level after the one in the record: levelId 4 puts Ada on level 5,
// which is entry 4, and levelId 1 puts Finn on level 2, entry 1. The rules are first checked on
// the function alone and then on the screen with the same rows.
TEST_F(AreaScreenTest, FriendsMarkersComeFromRecordsInsideTheArea) {
    // The player's own twelve levels of area 1, the first six of them open, in the form the
    // function expects.
    const Json own = [] {
        Json list = Json::array();
        for (int l = 1; l <= 12; ++l)
            list.push_back({{"level", l}, {"star", 0}, {"status", l <= 6}, {"bonus", 0}, {"area_id", 1}, {"score", 0}});
        return list;
    }();
    // The "data" field is a text that itself contains JSON, which is why a row may hold something
    // that does not parse. Such a row must be passed over without losing the ones after it.
    auto row = [](const std::string& account, const std::string& data) { return Json{{"account", account}, {"data", data}}; };
    const Json rows = Json::array({
        row("200", R"({"name": "Me", "levelId": 2})"), // the player's own record: never a marker
        row("201", R"({"name": "Ada", "levelId": 4})"),
        row("202", R"({"name": "Ben", "levelId": 4})"),   // same level: the first row wins
        row("203", R"({"name": "Cleo", "levelId": 12})"), // after the last level: no such entry
        row("204", R"({"name": "Dan", "levelId": 0})"),   // names no level of the area
        row("205", R"({"name": "Eve", "levelId": 40})"),  // outside the area
        row("206", "not json"),
        row("207", R"({"name": "Finn", "levelId": 1})"),
    });
    // The third argument is the player's own account. Without that exclusion the row of "200"
    // would put a marker on level 3, since 2 + 1 = 3.
    const Json marked = areaScreen::levelFriendsReply(own, &rows, "200");
    ASSERT_EQ(marked.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const std::string name = marked[i]["friendUserName"].get<std::string>();
        EXPECT_EQ(name, i == 4 ? "Ada" : i == 1 ? "Finn" : "");
        if (name.empty()) {
            // A level without a friend carries the number 0 here, a marked one the friend's
            // account as text.
            EXPECT_EQ(marked[i]["friendPetClassId"], 0);
        }
    }
    EXPECT_EQ(marked[4]["friendPetClassId"], "201");

    // On screen: the markers on levels 2 and 5, the gift mark on level 3.
    makePlayer(6, 1, 5);
    // Index 2 is level 3, a level without a friend's marker, so the gift mark and the markers can
    // be told apart below.
    player->getAreaLevelData(1)[2]->bonus = 2;
    authenticated = true;
    ownAccount = "200";
    openScreen();
    tapCard(1);
    // Opening the area asks once for the whole list of friends, not once per level.
    ASSERT_EQ(listings, std::vector<std::string>{"UserLevel top=100 metric=1"});
    EXPECT_TRUE(screen->loadingLevel());
    replies.back()(Json::array({{{"data", rows}}}));
    settle();
    EXPECT_FALSE(screen->loadingLevel());
    auto list = icons();
    ASSERT_EQ(list.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->friendIndicator() != nullptr, i == 1 || i == 4);
        EXPECT_EQ(list[i]->giftHolder() != nullptr, i == 2);
        // Levels 1 to 6 are open, so the entries from index 6 on are locked.
        EXPECT_EQ(list[i]->isLocked(), i >= 6);
    }
    // The friend's name stays off the picture slot.
    auto* marker = dynamic_cast<rt::DisplayObjectContainer*>(list[4]->friendIndicator());
    ASSERT_TRUE(marker);
    auto* picture = marker->getChildByName("petHolder_mc");
    auto* name = marker->getChildByName("name_txt");
    ASSERT_TRUE(picture && name);
    // Both rectangles are in stage coordinates, so any scaling of the marker is already included.
    EXPECT_FALSE(overlap(bounds(*picture), bounds(*name)));
    snapshot("area_levels_friends");
}

// The clock of `loop` is moved by hand, so the wait of 5000 ms is tested without real time
// passing.
TEST_F(AreaScreenTest, AnUnansweredFriendsRequestEndsAfterTheWait) {
    makePlayer(4, 1, 5);
    authenticated = true;
    openScreen();
    tapCard(1);
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_TRUE(screen->loadingLevel());
    // The list may already exist at this point, but it must not be showing while the request is
    // open.
    EXPECT_FALSE(levels() && levels()->visible());
    // Taps while waiting change nothing.
    tapCard(1);
    // A second tap during the wait must not send a second request.
    EXPECT_EQ(listings.size(), 1u);
    loop.advance(4999);
    EXPECT_TRUE(screen->loadingLevel());
    // 4999 + 2 = 5001 ms, just past the limit.
    loop.advance(2);
    settle();
    // The level list opens with the player's own levels, no markers.
    EXPECT_FALSE(screen->loadingLevel());
    ASSERT_TRUE(levels());
    auto list = icons();
    ASSERT_EQ(list.size(), 12u);
    for (const auto& icon : list) EXPECT_FALSE(icon->friendIndicator());
    // A late answer is ignored.
    replies.back()(Json::array({{{"data", Json::array({{{"account", "9"}, {"data", R"({"name":"Late","levelId":1})"}}})}}}));
    // Runs whatever the late answer might have set off, so a marker added with a delay would be
    // seen as well.
    settle();
    for (const auto& icon : icons()) EXPECT_FALSE(icon->friendIndicator());
    // Back on the area list the cards answer taps again.
    tap("levelSelectBackButton");
    // A new request proves that the ended wait has left no lock behind.
    tapCard(1);
    EXPECT_EQ(listings.size(), 2u);
}

// The boosters of the level come first with the owned number, and a friends' gift is added as one
// more icon at the end. Level 1 with a bonus of 2 therefore has four icons and level 2 without one
// has three. A null target means that the star goal is not checked for that case.
TEST_F(AreaScreenTest, PreviewShowsTheLevelAndItsBoosters) {
    struct Case {
        int level;
        int bonus;
        std::vector<std::string> boosters;
        const char* target1;
    };
    for (const Case& c :
         {Case{1, 2, {"Head Start 1", "Singular Singularity 0", "Blast Off 0", "Head Start bonus 2"}, "7430"},
          Case{4, 1, {"Bonus Time 0", "Singular Singularity 0", "Blast Off 0", "Bonus Time bonus 1"}, nullptr},
          Case{2, 0, {"Head Start 1", "Singular Singularity 0", "Blast Off 0"}, nullptr}}) {
        SCOPED_TRACE(c.level);
        makePlayer(5, 2, 5);
        // One booster is owned, so a correct list shows 1 for it and 0 for the others. Level 4
        // offers Bonus Time in place of Head Start and shows 0 throughout.
        player->setConsumable("Head Start", 1, false);
        player->getAreaLevelData(1)[static_cast<std::size_t>(c.level - 1)]->bonus = c.bonus;
        // The own best score, expected below as "9100" because no friend's result is asked for
        // without a login.
        player->getAreaLevelData(1)[static_cast<std::size_t>(c.level - 1)]->score = 9100;
        openScreen();
        tapCard(1);
        tapLevel(c.level);
        ASSERT_TRUE(screen->levelPreview());
        EXPECT_TRUE(screen->previewActive());
        EXPECT_EQ(DataModel::currentLevelId(), c.level);
        settle();
        EXPECT_EQ(boosters(), c.boosters);
        EXPECT_EQ(previewText("levelInfo_txt")->text(), "1-" + std::to_string(c.level));
        EXPECT_EQ(previewText("level_txt")->text(), "Level");
        EXPECT_EQ(previewText("goal_txt")->text(), "Goal");
        EXPECT_EQ(previewText("top_txt")->text(), "Top Score");
        EXPECT_EQ(previewText("booster_txt")->text(), "Boosters");
        // For the first case the text must be "7430"; the other two give no target.
        if (c.target1) EXPECT_EQ(previewText("stars1_txt")->text(), c.target1);
        EXPECT_EQ(previewText("hs_txt")->text(), "9100");  // not logged in: the own best
        EXPECT_EQ(previewText("name_txt")->text(), "");
        EXPECT_TRUE(screen->previewHolder()->getChildByName("stars_mc")->visible());
        // The level picture and every icon loaded from the shipped files.
        auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(screen->previewHolder()->getChildByName("previewHolder_mc"));
        ASSERT_TRUE(holder);
        EXPECT_GT(holder->numChildren(), 0);
        EXPECT_GT(holder->width(), 100);
        // The icon files have two frames, which the art test below checks, and an icon in use is
        // expected to stand on the second.
        for (const auto& icon : preview().icons()) EXPECT_EQ(icon->frame(), 2) << icon->getItemID();
        // The friends' bonus has its own picture, not the booster's it adds to.
        if (c.bonus > 0) {
            // In both cases with a gift the first and last icons are for the same item, Head Start
            // or Bonus Time, so these are the two pictures that could be mixed up.
            const auto& icons = preview().icons();
            auto face = [](const auto& icon) {
                auto* bitmap = dynamic_cast<rt::Bitmap*>(named(icon.get(), "face"));
                return bitmap ? bitmap->bitmapData() : nullptr;
            };
            const auto booster = face(icons.front()), bonus = face(icons.back());
            ASSERT_TRUE(booster && bonus);
            // The bonus mark at the top left.
            const int x = booster->width() / 4, y = booster->height() / 4;
            // One pixel a quarter of the way in from the top left is enough: the gift's mark
            // covers that spot, so the colours must differ there.
            EXPECT_NE(booster->getPixel32(x, y), bonus->getPixel32(x, y));
        }
        const auto box = bounds(*screen->previewHolder());
        // The phone stage is 720 wide, so the centre is at 360, with one unit allowed for
        // rounding.
        EXPECT_NEAR(box.x + box.width / 2, 360, 1);
        EXPECT_TRUE(inside(box, screenRect()));
        if (c.level == 1) snapshot("area_preview_phone");
        ScreenHandler::cleanup();
        screen.reset();
    }
}

// The preview shows the best friend's name and score if the reply has a row, and otherwise the
// player's own score without a name. All three replies are tried on one screen, so the second case
// also shows that "Ada" does not stay behind.
TEST_F(AreaScreenTest, BestScoreOfFriends) {
    makePlayer(3, 1, 5);
    // Index 1 is level 2, the level opened in every case below.
    player->getAreaLevelData(1)[1]->score = 500;
    authenticated = true;
    openScreen();
    tapCard(1);
    // An error reply ends the wait for friends' progress at once, so no time has to pass.
    replies.back()(Json{{"error", "offline"}});  // the level list opens with the own data
    settle();
    struct Case {
        Json reply;
        const char* name;
        const char* score;
    };
    for (const Case& c : {Case{Json::array({{{"data", Json::array({{{"metric", 8800}, {"data", R"({"name":"Ada"})"}}})}}}),
                               "Ada", "8800"},
                          Case{Json::array({{{"data", Json::array()}}}), "", "500"},
                          Case{Json{{"error", "offline"}}, "", "500"}}) {
        SCOPED_TRACE(c.score);
        // Emptied for each case, so the exact comparison below sees one request and `back()` is
        // the reply that belongs to it.
        replies.clear();
        listings.clear();
        tapLevel(2);
        // The key joins area and level, here area 1 and level 2, and just the top entry is asked
        // for.
        ASSERT_EQ(listings, std::vector<std::string>{"A1_L2 top=1 metric=-1"});
        replies.back()(c.reply);
        EXPECT_EQ(previewText("name_txt")->text(), c.name);
        EXPECT_EQ(previewText("hs_txt")->text(), c.score);
        // Closing the preview brings the level list back for the next case.
        tap("close_btn");
    }
}

// The second preview must not inherit texts from the first. For level 3, which has no score, an
// error or no login leaves "-", an answer without rows gives "0", and a friend's row gives that
// friend's name and score.
TEST_F(AreaScreenTest, EachPreviewStartsFromTheSkinsOwnBestScoreTexts) {
    // Level 1 shows a best score; level 3 (never played) is opened next and
    // must show only what its own record and reply give.
    const Json friendRow = Json::array({{{"data", Json::array({{{"metric", 8800}, {"data", R"({"name":"Ada"})"}}})}}});
    const Json noRows = Json::array({{{"data", Json::array()}}});
    const Json failed = Json{{"error", "offline"}};
    struct Case {
        const char* what;
        bool loggedIn;
        Json firstReply, secondReply;
        const char* name;
        const char* score;
    };
    for (const Case& c :
         {Case{"offline", false, nullptr, nullptr, "", "-"},
          Case{"error after a friend's best", true, friendRow, failed, "", "-"},
          Case{"error after the own best", true, noRows, failed, "", "-"},
          Case{"no rows after a friend's best", true, friendRow, noRows, "", "0"},
          Case{"a friend after a friend", true, friendRow,
               Json::array({{{"data", Json::array({{{"metric", 120}, {"data", R"({"name":"Bo"})"}}})}}}), "Bo",
               "120"}}) {
        SCOPED_TRACE(c.what);
        makePlayer(3, 1, 5);
        // Level 1 shows 1740 when there is no friend's score and 8800 when the friend's row
        // arrives, so every case has a first text that could linger.
        player->getAreaLevelData(1)[0]->score = 1740;
        authenticated = c.loggedIn;
        openScreen();
        tapCard(1);
        // Logged in, tapping the card asks for friends' progress first, and that request has to be
        // answered before the levels can be tapped.
        if (c.loggedIn) replies.back()(failed); // the level list opens with the own data
        settle();
        replies.clear();
        tapLevel(1);
        if (c.loggedIn) replies.back()(c.firstReply);
        const std::string firstScore = previewText("hs_txt")->text();
        // Either value will do; the point is that the first preview did show a score before the
        // second one opens.
        EXPECT_TRUE(firstScore == "1740" || firstScore == "8800") << firstScore;
        tap("close_btn");
        tapLevel(3);
        if (c.loggedIn) replies.back()(c.secondReply);
        EXPECT_EQ(previewText("name_txt")->text(), c.name);
        EXPECT_EQ(previewText("hs_txt")->text(), c.score);
        // Level 3 is the highest open level, and makePlayer gives that one no stars.
        EXPECT_FALSE(screen->previewHolder()->getChildByName("stars_mc")->visible());
        ScreenHandler::cleanup();
        screen.reset();
    }
}

// Follows one press of Play through to the started game: a life is used, the path is sent, the
// chosen booster is stored for the game and the screens leave the stage.
TEST_F(AreaScreenTest, PlayUsesOneLifeAndStartsOneGame) {
    makePlayer(3, 1, 5);
    player->setConsumable("Head Start", 2, false);
    openScreen();
    tapCard(1);
    tapLevel(1);
    settle();
    // Select Head Start, then press Play twice.
    clickAt(centreOf(*preview().icons()[0]));
    auto* play = screen->previewHolder()->getChildByName("play_btn");
    ASSERT_TRUE(play);
    // The position is taken before the first press, since the button may be gone afterwards. The
    // second click follows without a settle between them, as in a quick double tap.
    const auto at = centreOf(*play);
    clickAt(at);
    clickAt(at);
    settle();
    EXPECT_EQ(gamesStarted, 1);
    EXPECT_EQ(player->consumed, std::vector<std::string>{"Lives"});
    // 5 - 1 = 4: the second press must not cost another life.
    EXPECT_EQ(player->getConsumable("lives"), 4);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/4265/levelStarted/area_1/level_1"), 1);
    const auto& info = DataModel::getPlayerInfo();
    // Set when boosters were chosen, and null otherwise, as the second level below shows. The
    // assertion comes before the pointer is followed.
    ASSERT_TRUE(info.preGameBoosts);
    EXPECT_EQ(*info.preGameBoosts, std::vector<std::string>{"Head Start"});
    ASSERT_TRUE(info.preGameBonuses);
    // Level 1 has no friends' gift here, so the list of bonuses exists but is empty.
    EXPECT_TRUE(info.preGameBonuses->empty());
    EXPECT_FALSE(screen->previewHolder()->parent());
    EXPECT_FALSE(screen->display()->parent());  // the controller took the screen off for the level
    EXPECT_FALSE(ScreenHandler::_gameLoading);

    // A second level without a selection: no pre-game boosters.
    ScreenHandler::gotoLevelSelectScreen();
    settle();
    // The same screen object is used again after the return, so a selection left over from level 1
    // would show up here.
    tapLevel(2);
    settle();
    tap("play_btn");
    EXPECT_EQ(gamesStarted, 2);
    EXPECT_FALSE(DataModel::getPlayerInfo().preGameBoosts);
    // The second game costs one life too: 4 - 1 = 3.
    EXPECT_EQ(player->getConsumable("lives"), 3);
}

// With no life left, Play turns into a purchase: nothing is consumed and no game or path is
// started until lives arrive.
TEST_F(AreaScreenTest, PlayWithoutLivesOffersLives) {
    makePlayer(3, 1, 0);
    openScreen();
    tapCard(1);
    tapLevel(1);
    settle();
    tap("play_btn");
    EXPECT_EQ(player->bought, std::vector<std::string>{"Lives"});
    EXPECT_EQ(gamesStarted, 0);
    EXPECT_TRUE(player->consumed.empty());
    EXPECT_EQ(player->getConsumable("lives"), 0);
    EXPECT_TRUE(std::none_of(paths.begin(), paths.end(), [](const auto& p) { return p.find("levelStarted") != std::string::npos; }));
    // The purchase succeeds: the two purchase paths, then Play starts the
    // level without the boosters chosen while no life was left.
    player->setConsumable("lives", 5, false);
    // The count was set by hand just before, because the recorded store adds nothing itself. The
    // reply then tells the screen that the purchase went through.
    player->purchaseOk(Json{{"error", nullptr}, {"getItemID", "lives"}});
    // Compared as a whole list, so the order counts and no further path may have been sent since
    // the screen was opened.
    EXPECT_EQ(paths, (std::vector<std::string>{"/4265/boostPurchased/lives/area_1/level_1",
                                               "/4265/area_1/level_1/boostPurchased/lives"}));
    tap("play_btn");
    EXPECT_EQ(gamesStarted, 1);
    EXPECT_FALSE(DataModel::getPlayerInfo().preGameBoosts);
}

// Pressing a booster that the player has none of asks the store for it, and a successful reply
// updates the number on its icon.
TEST_F(AreaScreenTest, BoosterWithoutItemsStartsItsPurchase) {
    makePlayer(3, 1, 5);
    openScreen();
    tapCard(1);
    tapLevel(1);
    settle();
    clickAt(centreOf(*preview().icons()[1]));  // Singular Singularity, none owned
    EXPECT_EQ(player->bought, std::vector<std::string>{"Singular Singularity"});
    player->setConsumable("Singular Singularity", 2, false);
    // The reply spells the item in lower case, and the icon must still take the new quantity, from
    // 0 to 2.
    player->purchaseOk(Json{{"error", nullptr}, {"getItemID", "singular singularity"}});
    EXPECT_EQ(boosters()[1], "Singular Singularity 2");
    // A failed purchase only lets play resume.
    GameManager::pause(true);
    clickAt(centreOf(*preview().icons()[2]));
    // The failure reply must be accepted without a further purchase: the list holds the two items
    // pressed and nothing more.
    player->purchaseFail(Json{{"error", true}});
    EXPECT_EQ(player->bought.size(), 2u);
}

// The area list and the level list have separate sound buttons that share one stored value. The
// first tap sets mute to 1 and stops the sounds, and the tap on the other button sets it back to
// 0.
TEST_F(AreaScreenTest, SoundTogglesFlipTheStoredMute) {
    makePlayer(3, 1, 5);
    openScreen();
    auto* sound = find("soundButtonArea");
    ASSERT_TRUE(sound);
    tap("soundButtonArea");
    EXPECT_EQ(player->getConsumable("mute"), 1);
    EXPECT_EQ(soundsStopped, 1);
    tapCard(1);
    ASSERT_TRUE(find("soundButtonLevel"));
    tap("soundButtonLevel");
    EXPECT_EQ(player->getConsumable("mute"), 0);
    // Leaving the level list takes its toggle away and the cards update.
    tap("levelSelectBackButton");
    // The search also finds hidden objects, so a null result shows that the button has left the
    // tree.
    EXPECT_FALSE(find("soundButtonLevel"));
    EXPECT_FALSE(screen->areaSoundButton() == nullptr);
    tap("backToTitleButton");
    EXPECT_EQ(backToTitle, 1);
}

// Works on the player data alone, with hooks in place of the game screen, so no screen is opened.
TEST_F(AreaScreenTest, PlayerInfoSpendsOnlyBoostersWithButtons) {
    auto& info = DataModel::getPlayerInfo();
    std::vector<std::string> used;
    int refreshed = 0;
    // "Switch" alone has a button here, so spending any other item must have no effect.
    info.hooks.hasBoostButton = [](const std::string& item) { return item == "Switch"; };
    info.hooks.consume = [&used](std::function<void(const Json&)> done, const std::string& item) {
        used.push_back(item);
        // Answers at once, so the effects of a successful use can be checked right after the call.
        done(Json::object());
    };
    info.hooks.markBoostsActive = [&refreshed] { ++refreshed; };
    // A mode other than Normal, so that both outcomes can be seen: it stays for an item without a
    // button and is reset once "Switch" is used.
    GameManager::boosterMode = BoosterMode::Swap;
    info.decreaseBoost("Head Start");
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(GameManager::boosterMode, BoosterMode::Swap);
    info.decreaseBoost("Switch");
    EXPECT_EQ(used, std::vector<std::string>{"Switch"});
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(GameManager::boosterMode, BoosterMode::Normal);

    // The lives entry of an inventory list sets the remaining lives.
    int livesRefreshed = 0;
    DataModel::hooks.refreshLivesWindow = [&livesRefreshed] { ++livesRefreshed; };
    info.initInventory(Json::object());
    // A list without a lives entry must not refresh the window.
    EXPECT_EQ(livesRefreshed, 0);
    // Two entries with different quantities show which one is read: the lives become 3, from
    // "13532", not 7.
    info.initInventory(Json{{"13553", {{"quantity", 7}}}, {"13532", {{"quantity", 3}}}});
    EXPECT_EQ(DataModel::livesRemaining(), 3);
    EXPECT_EQ(livesRefreshed, 1);
}

// Every picture and symbol the screens ask for is in every shipped map, and
// every file the preview loads by path ships: a level picture for every
// level, an icon for every booster the preview can offer.
TEST_F(AreaScreenTest, TheScreensFindTheirArtInEveryMapAndTheirFiles) {
    const int areas = static_cast<int>(References::gameInfo.areas.size());
    // Covers the five prefixes "", "1@", "2@", "3@" and "4@"; PHONE and TABLET supply the second
    // and fourth of the numbered ones.
    for (const Screen& size : {Screen{"base", false, 650, 650, ""}, Screen{"1@", true, 320, 480, "1@"}, PHONE,
                               Screen{"3@", true, 1080, 1920, "3@"}, TABLET}) {
        SCOPED_TRACE(size.name);
        loadArt(size);
        std::vector<std::string> names{"areaLock", "unlockNowButton", "backButton", "scrollArrow", "AreaSelectLogo",
                                       "starsCounter", "flask", "flask_locked", "stars_1", "stars_2", "stars_3",
                                       "livesCounter", "soundOnButton", "soundOffButton"};
        // Adds four pictures per area, such as "areaBg_1" and "areaIcon_1", so a new area in the
        // definitions is checked without a change here.
        for (int n = 1; n <= areas; ++n)
            for (const char* kind : {"areaBg_", "areaImage_", "areaCircle_", "areaIcon_"})
                names.push_back(kind + std::to_string(n));
        for (const auto& name : names)
            EXPECT_TRUE(group->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>()) << name;
        for (const auto& [asset, cls] : std::vector<std::pair<std::string, std::string>>{
                 {"levelPreview", "levelPreview"}, {"booster", "boosterHolder_mc"}, {"LSIcon", "friendHolder"},
                 {"LSIcon", "friendRequestMarker"}})
            EXPECT_TRUE(group->getAssetClass(asset, cls)) << asset << "/" << cls;
        // The group is released before the next size is loaded, so a name missing there cannot be
        // answered by the previous map.
        group.reset();
    }
    // The lock overlay keeps to the card's rounded panel: its corner is clear.
    auto lock = assets->createFileLoaderObject("subApplications/Quarklab/ui/areaLock.png");
    lock->loadFile();
    settle();
    auto* lockPicture = lock->loadedFileLoader() && lock->loadedFileLoader()->numChildren() > 0
                            ? dynamic_cast<rt::Bitmap*>(lock->loadedFileLoader()->getChildAt(0))
                            : nullptr;
    ASSERT_TRUE(lockPicture && lockPicture->bitmapData());
    // The top byte of a pixel is its alpha: 0 in the corner means fully clear, while the point
    // inside the panel must have some shade.
    EXPECT_EQ(lockPicture->bitmapData()->getPixel32(8, 8) >> 24, 0u);
    EXPECT_GT(lockPicture->bitmapData()->getPixel32(40, 150) >> 24, 0u);
    // Sets, because levels share pictures and boosters, and each file needs to be loaded just
    // once.
    std::set<std::string> pictures, items;
    for (const auto& area : References::gameInfo.areas)
        for (const auto& level : area->levels) {
            pictures.insert(areaScreen::levelPicturePath(level->preview));
            for (const auto& item : DataModel::preGameProfile(level->preGameBoosts)) items.insert(item);
        }
    // Gifts from friends show their own items, which come from the configuration and not from a
    // level's booster list.
    items.insert(Config::text("FriendRequestDetails", "bonusMove", ""));
    items.insert(Config::text("FriendRequestDetails", "bonusTime", ""));
    // The exact totals guard the loops below: an empty or shortened set would otherwise pass them
    // without loading anything.
    EXPECT_EQ(pictures.size(), 12u);
    EXPECT_EQ(items, (std::set<std::string>{"Head Start", "Singular Singularity", "Blast Off", "Bonus Time"}));
    for (const auto& path : pictures) {
        auto loader = assets->createFileLoaderObject(path);
        loader->loadFile();
        settle();
        auto* picture = loader->loadedFileLoader() ? loader->loadedFileLoader().get() : nullptr;
        ASSERT_TRUE(picture) << path;
        // A width above 100 tells a picture that was really loaded from an empty loader.
        EXPECT_GT(picture->width(), 100) << path;
    }
    for (const auto& item : items) {
        auto loader = assets->createFileLoaderObject(areaScreen::boosterIconPath(item));
        loader->loadFile();
        settle();
        auto icon = loader->getAsset("icon").as<rt::MovieClip>();
        ASSERT_TRUE(icon) << item;
        // The preview test expects its icons on frame 2, so each file has to have that frame.
        EXPECT_EQ(icon->totalFrames(), 2) << item;
    }
}

// The three views at phone, tablet and web sizes: everything inside the
// screen, the named controls apart, snapshots looked at.
TEST_F(AreaScreenTest, LayoutAtEverySize) {
    for (const Screen& size : {PHONE, TABLET, WEB}) {
        SCOPED_TRACE(size.name);
        makePlayer(5, 2, 3);
        // A gift on level 1 gives its preview a fourth booster, and the checks on "boost4" below
        // need it.
        player->getAreaLevelData(1)[0]->bonus = 1;
        openScreen(size);
        const auto all = screenRect();
        // A text picture of the tree at this moment. It does not follow later changes, so the
        // level list and the preview each take their own.
        const auto dump = rt::dumpScene(*stage);
        for (const char* name : {"backToTitleButton", "soundButtonArea", "livesWindow", "totalStars"}) {
            SCOPED_TRACE(name);
            auto* o = find(name);
            ASSERT_TRUE(o);
            EXPECT_TRUE(inside(bounds(*o), all));
        }
        // Every control a player presses shows named and taking the pointer.
        auto pressable = [](const std::string& scene, const std::string& name) {
            // The first line with that name decides, and a name that is not found counts as not
            // pressable. The space after the name keeps "level_1" from matching "level_10".
            std::istringstream lines(scene);
            for (std::string line; std::getline(lines, line);)
                if (line.find("name=" + name + " ") != std::string::npos) return line.find("pointer=1") != std::string::npos;
            return false;
        };
        for (const char* name : {"backToTitleButton", "soundButtonArea", "areaCard_1"})
            EXPECT_TRUE(pressable(dump, name)) << name;
        // The lives texts stay inside their plates.
        for (const char* name : {"lifeCount", "nextLife"}) {
            auto* text = dynamic_cast<rt::TextField*>(find(name));
            ASSERT_TRUE(text) << name;
            // Compares the text as laid out with the field that holds it, so a text too large for
            // its plate fails even if the field itself is inside.
            EXPECT_LE(text->textHeight(), text->height()) << name;
            EXPECT_LE(text->textWidth(), text->width()) << name;
            EXPECT_TRUE(inside(bounds(*text), bounds(*find("livesWindow")))) << name;
        }
        for (int area = 1; area <= 4; ++area) {
            SCOPED_TRACE(area);
            EXPECT_TRUE(inside(bounds(card(area)), all));
            EXPECT_EQ(card(area).name(), "areaCard_" + std::to_string(area));
        }
        EXPECT_FALSE(overlap(bounds(*find("livesWindow")), bounds(*find("totalStars"))));
        // The title clear of the top row and of the cards.
        auto* logo = find("areaSelectLogo");
        ASSERT_TRUE(logo);
        EXPECT_TRUE(inside(bounds(*logo), all));
        for (const char* name : {"livesWindow", "totalStars", "soundButtonArea", "backToTitleButton", "areaCard_1", "areaCard_2"})
            EXPECT_FALSE(overlap(bounds(*logo), bounds(*find(name)))) << name;
        EXPECT_FALSE(overlap(bounds(*find("soundButtonArea")), bounds(*find("backToTitleButton"))));
        snapshot(std::string("area_cards_") + size.name);
        // A locked card's number bubble (top right) is as bright as an open
        // one's: the lock's shade leaves it out.
        {
            rt::SurfacePtr surface = rt::makeImageSurface(stage->stageWidth(), stage->stageHeight());
            // Draws the stage to an image, because the shade over a locked card shows only in the
            // pixels, not in the positions of objects.
            rt::Renderer().renderStage(*stage, surface.get());
            const auto shown = rt::BitmapData::fromSurface(surface.get(), false);
            auto bubble = [&](int area) {
                const rt::Rect c = bounds(card(area));
                // The spot is given as a share of the card, so it moves with the card's size: on a
                // card 340 wide and 300 high it is the point 304, 16, and at half that size 152,
                // 8.
                return shown->getPixel32(static_cast<int>(c.x + c.width * 304 / 340),
                                         static_cast<int>(c.y + c.height * 16 / 300));
            };
            ASSERT_TRUE(card(2).locked());
            ASSERT_FALSE(card(1).locked());
            const std::uint32_t open = bubble(1), locked = bubble(2);
            // Compares the three colour bytes one at a time and leaves out alpha. A difference of
            // up to 12 per channel is allowed, so 240 against 230 passes and 240 against 200 does
            // not.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((locked >> shift) & 0xFF), static_cast<int>((open >> shift) & 0xFF), 12)
                    << std::hex << locked << " against " << open;
        }

        tapCard(1);
        ASSERT_TRUE(levels());
        for (const auto& icon : icons()) EXPECT_TRUE(inside(bounds(*icon), all));
        for (const char* name : {"levelSelectBackButton", "soundButtonLevel", "livesWindow"}) {
            SCOPED_TRACE(name);
            auto* o = find(name);
            ASSERT_TRUE(o);
            EXPECT_TRUE(inside(bounds(*o), all));
        }
        // Taken again, as the earlier dump predates the level list.
        const auto levelDump = rt::dumpScene(*stage);
        for (const char* name : {"levelSelectBackButton", "soundButtonLevel", "level_1"})
            EXPECT_TRUE(pressable(levelDump, name)) << name;
        snapshot(std::string("area_levels_") + size.name);

        tapLevel(1);
        settle();
        const auto box = bounds(*screen->previewHolder());
        EXPECT_TRUE(inside(box, all));
        for (const char* name : {"play_btn", "close_btn", "boost1", "boost4"}) {
            SCOPED_TRACE(name);
            auto* o = named(screen->previewHolder().get(), name);
            ASSERT_TRUE(o);
            // Measured against the preview's own box, which is stricter than the screen: a control
            // that sticks out of the panel fails here.
            EXPECT_TRUE(inside(bounds(*o), box));
        }
        // The booster holders (the variant's own art in the variant's
        // slots) stand apart, clear of the play button.
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(i);
            // Looked up below the preview holder rather than the stage, so an object of the same
            // name elsewhere cannot be picked.
            const auto slot = bounds(*named(screen->previewHolder().get(), "boost" + std::to_string(i)));
            EXPECT_FALSE(overlap(slot, bounds(*named(screen->previewHolder().get(), "play_btn"))));
            if (i < 4)
                EXPECT_FALSE(overlap(slot, bounds(*named(screen->previewHolder().get(), "boost" + std::to_string(i + 1)))));
        }
        const auto previewDump = rt::dumpScene(*stage);
        for (const char* name : {"play_btn", "close_btn", "boost1"}) EXPECT_TRUE(pressable(previewDump, name)) << name;
        snapshot(std::string("area_preview_") + size.name);
        // The next size needs a new stage size, art and player, so the controller and the screen
        // are dropped first.
        ScreenHandler::cleanup();
        screen.reset();
    }
}

} // namespace
} // namespace quarklab
