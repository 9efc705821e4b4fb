// The result dialog on the shipped win and lose art with the real component
// library and asset loader: the texts of a won level, the rank suffixes and
// thousands separators, the top-score rows, keep playing and try again, and
// the extension purchase of a lost level carried through the screen
// controller into the running engine (the headless game stands in for the
// game screen; the store and the inventory are fakes that record what is
// asked of them). Snapshots in build/tests/snapshots/quarklabApp/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/WinLoseScreen.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"
#include "utilities/gameComponentLibrary/MobileBoosterPurchase.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;
using ::testing::ElementsAre;
namespace gcl = utilities::gameComponentLibrary;

// Reads a shipped data file whole. A file that cannot be opened raises no error here and gives an
// empty string, so the failure shows up in the caller.
std::string shipped(const std::string& name) {
    std::ifstream in(std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the pure parts

TEST(ResultTexts, ThousandsSeparators) {
    struct Case {
        long long value;
        const char* text;
    };
    // The values sit on both sides of the borders: 999 gets no separator, 1000 gets the first,
    // 1234567 gets two. The minus sign does not count as a digit, so -1500 groups just as 1500
    // does.
    for (const Case& c : {Case{0, "0"}, Case{250, "250"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1500, "1,500"},
                          Case{7500, "7,500"}, Case{100000, "100,000"}, Case{1234567, "1,234,567"},
                          Case{-1500, "-1,500"}})
        EXPECT_EQ(result::thousands(c.value), c.text) << c.value;
}

TEST(ResultTexts, RankSuffixesReadElevenToThirteenWithTh) {
    struct Case {
        int rank;
        const char* text;
    };
    // The last digit picks the suffix unless the last two digits are 11 to 13: 101 ends in 01 and
    // reads 101st, while 111 ends in 11 and reads 111th. Zero and negative ranks stand for no rank
    // and read as dashes.
    for (const Case& c : {Case{0, "--"}, Case{-3, "--"}, Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"},
                          Case{9, "9th"}, Case{10, "10th"}, Case{11, "11th"}, Case{12, "12th"}, Case{13, "13th"},
                          Case{21, "21st"}, Case{22, "22nd"}, Case{23, "23rd"}, Case{101, "101st"}, Case{111, "111th"},
                          Case{112, "112th"}})
        EXPECT_EQ(result::rankText(c.rank), c.text) << c.rank;
}

// Builds a list already sorted from the best down: the entry at position i scores 1000 * (10 - i),
// so the first has 9000 and the sixth 4000. Scores stay above zero up to nine entries, the longest
// list used here. The -1 is the pet id.
std::vector<RankingRow> ranking(int n) {
    std::vector<RankingRow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({"Friend" + std::to_string(i), -1, 1000 * (10 - i), "fb" + std::to_string(i)});
    return rows;
}

// Reduces the rows to their ranks, so that a whole selection can be compared in one go.
std::vector<int> positions(const std::vector<std::shared_ptr<TopScoreData>>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(r->rank());
    return out;
}

TEST(ResultTexts, TopScoreRowsShowTheLeadersAndThePlayersNeighbourhood) {
    struct Case {
        int listSize, rank, topCount, nonLeader;
        std::vector<int> rows;
    };
    // A player within the first topCount, or without a rank, gets just those leaders. Further
    // down, the first nonLeader places are followed by the player's own place and the ones beside
    // it: rank 7 of 9 gives 1, 2, 3 and then 6, 7, 8. Places past the end of the list drop out, so
    // rank 9 of 9 ends with 8, 9.
    for (const Case& c : {Case{9, 7, 5, 3, {1, 2, 3, 6, 7, 8}}, Case{9, 9, 5, 3, {1, 2, 3, 8, 9}},
                          Case{3, 2, 5, 3, {1, 2, 3}}, Case{9, 5, 5, 3, {1, 2, 3, 4, 5}},
                          Case{9, 6, 5, 3, {1, 2, 3, 5, 6, 7}}, Case{1, 1, 5, 3, {1}},
                          // Equal settings: the neighbours follow every rank, each position once.
                          Case{5, 2, 3, 3, {1, 2, 3}}, Case{6, 4, 3, 3, {1, 2, 3, 4, 5}},
                          Case{9, 0, 5, 3, {1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(testing::Message() << c.rank << " of " << c.listSize);
        const auto list = ranking(c.listSize);
        EXPECT_EQ(positions(result::topScoreRows(&list, c.rank, c.topCount, c.nonLeader)), c.rows);
    }
    EXPECT_TRUE(result::topScoreRows(nullptr, 0, 5, 3).empty());
    // Each row carries its entry's name, score and picture id.
    const auto list = ranking(9);
    const auto rows = result::topScoreRows(&list, 7, 5, 3);
    // The fourth row holds position 6, not 4, because the rows jump from the leaders to the
    // player's neighbours. Its score is 1000 * (10 - 6) = 4000.
    EXPECT_EQ(rows[3]->name(), "Friend6");
    EXPECT_EQ(rows[3]->score(), 4000);
    EXPECT_EQ(rows[3]->imageId(), "fb6");
    EXPECT_EQ(rows[3]->petID(), -1);
}

TEST(ResultTexts, TheExtensionIsAnItemTheStoreSells) {
    const auto config = Json::parse(shipped("configInfo.json"));
    // Makes a level with just the two limits. A limit of 0 means the level does not have it.
    auto level = [](int moves, int time) {
        LevelInfo l(Json{{"id", 1}, {"moves", moves}, {"time", time}});
        return l;
    };
    struct Case {
        int moves, time, movesLeft, timeLeft;
        const char* item;
    };
    // With a single limit the level's kind decides and what is left does not matter. With both,
    // the one that stands at 0 decides, and moves win when both have run out.
    for (const Case& c : {Case{30, 0, 0, 0, "Add Moves"}, Case{0, 90, 0, 0, "15 Seconds"},
                          // Both limits: the extension of the limit that ran out.
                          Case{20, 60, 0, 12, "Add Moves"}, Case{20, 60, 4, 0, "15 Seconds"},
                          Case{20, 60, 0, 0, "Add Moves"}}) {
        const std::string item = result::extensionItem(level(c.moves, c.time), c.movesLeft, c.timeLeft);
        EXPECT_EQ(item, c.item) << c.moves << "/" << c.time;
        // The returned name is used as a key into the shipped purchase table, so a renamed item in
        // either place is caught here.
        EXPECT_TRUE(config["BoostDataPurchase"].contains(item)) << item;
    }
}

// ---- the screen on the shipped art

class ResultScreenTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "quarklabApp";
        LibraryTest::SetUp();
        // The accessors are static and may still point at the previous test's services, so they
        // are cleared before the modules start and once more in TearDown.
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        setDevice(true, 720, 1280);
        startReadyLibrary();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        ASSERT_TRUE(svctest::startModule(core, games, "GameComponentLibrary", 1011, std::make_shared<int>(0), true));
        std::filesystem::create_directories(app / "subApplications/Quarklab");
        std::filesystem::copy(std::filesystem::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab/ui",
                              app / "subApplications/Quarklab/ui", std::filesystem::copy_options::recursive);
        // Only the win and the lose skin are mapped, since the result screen takes its art from
        // these two.
        writeFile("subApplications/resultTest.json", R"({"AssetMap": {"Skin": [
            {"AssetName": "success", "Source": "Quarklab/ui/success.skin"},
            {"AssetName": "failure", "Source": "Quarklab/ui/failure.skin"}]}})");
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/resultTest.json");
        settle();

        ASSERT_TRUE(HeadlessGame::loadDefinitions(shipped("configInfo.json"), shipped("gameInfo.json")).ok());
        // Kept as the concrete class so that the tests can read and set its purchase state; the
        // screen receives the same object through the interface.
        hub = std::dynamic_pointer_cast<gcl::MobileBoosterPurchase>(games->mobileBoosterPurchase());
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        startController();
    }
    // The controller with this test's result screen (its clean-up forgets
    // the makers).
    void startController() {
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        // The maker calls context() at the moment the controller wants a screen, so the screen
        // gets the device and stage size of that moment. The snapshots at several sizes depend on
        // this.
        ScreenHandler::makers.resultScreen = [this] { return std::make_shared<WinLoseScreen>(context()); };
        ScreenHandler::init(game.get(), "");
    }
    void TearDown() override {
        // The controller goes first, while the sprite, the managers and the component library its
        // screens use are still there. The library and the layout module are dropped before the
        // accessors are cleared and the base fixture ends.
        ScreenHandler::cleanup();
        ScreenHandler::makers = {};
        GameManager::reset();
        DataModel::reset();
        game.reset();
        group.reset();
        hub.reset();
        games.reset();
        layout.reset();
        gcl::ServiceUtilityAccessor::clear();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        LibraryTest::TearDown();
    }

    ResultContext context() {
        ResultContext c;
        // A device lays its screens out on its usable screen, which can be
        // shorter than the stage.
        c.screenWidth = deviceData->device ? deviceData->screen.x : stage->stageWidth();
        c.screenHeight = deviceData->device ? deviceData->screen.y : stage->stageHeight();
        c.component = games->mobileWinLoseScreen();
        c.assets = group;
        c.purchaseHub = [this]() -> std::shared_ptr<gcl::interfaces::IMobileBoosterPurchase> { return hub; };
        // The store stands in: the answers are given by the test.
        c.buyConsumable = [this](const std::string& item, ResultContext::Callback ok, ResultContext::Callback fail) {
            bought.push_back(item);
            purchaseOk = std::move(ok);
            purchaseFailed = std::move(fail);
        };
        c.consume = [this](ResultContext::Callback afterUse, const std::string& item) {
            used.push_back(item);
            // Noted before afterUse runs, because that callback takes the result off the display.
            // It lets a test check that the item is used while the result is still up.
            shownWhenUsed = ScreenHandler::resultScreen()->display()->parent() != nullptr;
            afterUse(Json{{"type", 0}});
        };
        c.closePopups = [this] { ++popupsClosed; };
        // Counts the request and then carries it out through the real controller, so the tests see
        // both that leaving was asked for once and that the screen really went.
        c.levelList = [this] {
            ++levelLists;
            ScreenHandler::gotoLevelSelectScreen();
        };
        c.leave = [] { ScreenHandler::removeWinLoseScreen(); };
        return c;
    }

    // Area 1 level `level` in play on the headless game screen.
    void play(int level) {
        // The manager is reset first, so a test sets its score or its remaining moves after
        // play(), not before. Clearing the recorded calls at the end leaves just what happens
        // after the start. A failed assertion here leaves only this helper, and the test body goes
        // on.
        GameManager::reset();
        ASSERT_TRUE(HeadlessGame::selectLevel(1, level).ok());
        headless.startLevel();
        headless.calls.clear();
    }
    // The end of the level as the engine reports it, through the save and the
    // delay to the result, its comment clicked.
    void endLevel(bool won, int stars) {
        std::vector<WinLoseConditionData> conditions{WinLoseConditionData(won, "Score 7,430 points.", "7430")};
        // A lost level gets a fulfilled condition in front of the failed one, so the list shows
        // both marks: condition0 met, condition1 not. A won level has the score condition alone.
        if (!won) conditions.insert(conditions.begin(), WinLoseConditionData(true, "Clear the smoke."));
        ScreenHandler::createWinLoseScreen(conditions, stars);
        // The result comes up only after this delay on the loop's clock; the test moves that clock
        // and does not really wait.
        loop.advance(ScreenHandler::RESULT_DELAY_MS);
        ScreenHandler::displayShareScreen();
    }
    std::shared_ptr<WinLoseScreen> screen() const {
        return std::dynamic_pointer_cast<WinLoseScreen>(ScreenHandler::resultScreen());
    }
    // The screen object lives on after it leaves the display, so its existence alone says nothing;
    // what counts is whether it hangs on `game`.
    bool shown() const { return screen() && screen()->display()->parent() == game.get(); }
    // Finds a part of the art by its dotted path, as in "condition0.check_mc". The art is the
    // holder's first child; when the holder has been emptied, or the path leads nowhere, the
    // result is null. A result screen must exist.
    rt::DisplayObject* part(const std::string& path) const {
        auto* holder = screen()->holder().get();
        auto* art = holder->numChildren() ? holder->getChildAt(0)->asContainer() : nullptr;
        return art ? art->findByPath(path) : nullptr;
    }
    std::string text(const std::string& path) const {
        auto* f = dynamic_cast<rt::TextField*>(part(path));
        // A missing field gives a readable marker instead of a crash, so the failed comparison
        // names the path that was not found.
        return f ? f->text() : "(no field " + path + ")";
    }
    std::string starsLabel() const { return dynamic_cast<rt::MovieClip*>(part("stars_mc"))->currentLabel(); }
    void press(const std::string& button) {
        ASSERT_NE(part(button), nullptr) << button;
        clickAt(centreOf(*part(button)));
    }
    // The screen at phone, tablet and web sizes; the phone's usable screen
    // ends above the stage's bottom (the system bars' strip).
    void snapshots(const std::string& name, const std::function<void()>& show) {
        struct Size {
            const char* suffix;
            bool device;
            int w, h, stageH;
        };
        bool backdrop = false;
        for (const Size& s : {Size{"phone", true, 720, 1184, 1280}, Size{"tablet", true, 1536, 2048, 2048},
                              Size{"web", false, 650, 650, 650}}) {
            setDevice(s.device, s.w, s.h);
            // Follows setDevice because the stage can be taller than the device's usable screen:
            // the phone has 1184 usable out of 1280. The popup is checked against the usable
            // height, the dim against the stage.
            stage->setStageSize(s.w, s.stageH);
            // The old screen was laid out for the previous size. Dropping it and starting the
            // controller anew makes the maker build another one with the current measures.
            ScreenHandler::cleanup();
            startController();
            show();
            if (backdrop) core.launcher->removeChildAt(0);  // the previous size's
            addBackdrop();
            backdrop = true;
            snapshot(name + "_" + s.suffix);
            // The popup lies inside the screen, whole.
            const rt::Rect art = screen()->holder()->getChildAt(0)->getBounds(stage.get());
            EXPECT_GE(art.x, 0) << s.suffix;
            EXPECT_GE(art.y, 0) << s.suffix;
            // Half a pixel of slack for the scaled art's fractional edges.
            EXPECT_LE(art.x + art.width, s.w + 0.5) << s.suffix;
            EXPECT_LE(art.y + art.height, s.h + 0.5) << s.suffix;
            // The dim covers the whole stage, strip included.
            const auto* dim = screen()->display()->asContainer()->getChildByName("resultDim");
            ASSERT_TRUE(dim) << s.suffix;
            const rt::Rect d = dim->getBounds(stage.get());
            EXPECT_LE(d.x, 0) << s.suffix;
            EXPECT_LE(d.y, 0) << s.suffix;
            EXPECT_GE(d.x + d.width, s.w) << s.suffix;
            EXPECT_GE(d.y + d.height, s.stageH) << s.suffix;
        }
    }

    std::shared_ptr<gcl::GameComponentLibrary> games = std::make_shared<gcl::GameComponentLibrary>();
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout =
        std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<gcl::MobileBoosterPurchase> hub;
    std::shared_ptr<rt::Sprite> game;
    HeadlessGame headless;
    std::vector<std::string> bought, used;
    // The two answers of the latest purchase, held until the test plays the store and calls one of
    // them.
    ResultContext::Callback purchaseOk, purchaseFailed;
    bool shownWhenUsed = false;
    int popupsClosed = 0, levelLists = 0;
};

TEST_F(ResultScreenTest, AWonLevelWithoutFriendsShowsItsScoresAndNoRank) {
    play(1);
    GameManager::_gameInfo->setScore(7500);
    // Purchasing is switched off beforehand so that the check below proves that showing the result
    // switches it on again.
    hub->disablePurchasing();
    endLevel(true, 2);
    ASSERT_TRUE(shown());
    EXPECT_FALSE(hub->purchasingDisabled());
    EXPECT_EQ(text("title_txt"), "Level Complete!");
    EXPECT_EQ(text("status_txt"), "Well done!");
    EXPECT_EQ(text("report_txt"), "Your score");
    EXPECT_EQ(text("t_score_txt"), "Score");
    EXPECT_EQ(text("t_best_txt"), "Best");
    EXPECT_EQ(text("t_rank_txt"), "Rank");
    EXPECT_EQ(text("score_txt"), "7,500");
    // Without player data the saved reply's best is this play's score.
    EXPECT_EQ(text("best_txt"), "7,500");
    EXPECT_EQ(text("rank_txt"), "--");
    for (const char* empty : {"won_txt", "reward_txt", "cost_txt"}) EXPECT_EQ(text(empty), "") << empty;
    // The screen keeps the reward although the field for it on the art stays empty.
    EXPECT_EQ(screen()->reward(), "60");
    EXPECT_EQ(starsLabel(), "stars2");
    EXPECT_TRUE(screen()->rows().empty());
    EXPECT_FALSE(part("hsBG_mc")->visible());

    // The position is taken before the press, since the button is gone from the holder afterwards
    // and could not be measured for the second click.
    const rt::Point keepPlaying = centreOf(*part("ButtonKeepPlaying"));
    press("ButtonKeepPlaying");
    EXPECT_EQ(levelLists, 1);
    EXPECT_TRUE(hub->inGame());
    EXPECT_FALSE(shown());
    EXPECT_EQ(screen()->holder()->numChildren(), 0);
    // Heard once: the place where the button was does nothing now.
    clickAt(keepPlaying);
    EXPECT_EQ(levelLists, 1);
}

TEST_F(ResultScreenTest, AWonLevelAmongFriendsListsTheLeadersAndTheNeighbours) {
    play(1);
    GameManager::_gameInfo->setScore(1234567);
    const auto list = ranking(9);
    ScreenHandler::createWinLoseScreen({WinLoseConditionData(true, "Score")}, 3);
    loop.advance(ScreenHandler::RESULT_DELAY_MS);
    // Fills in the win by hand with a best score, a rank and a friends' list, which endLevel() has
    // no means to pass. The list goes in by pointer, so it has to stay alive while it is used.
    screen()->displayWin(1500, 7, "60", 3, &list);
    ScreenHandler::displayWinLoseScreen();
    EXPECT_EQ(text("score_txt"), "1,234,567");
    // The best score is shown as it was handed in, even though 1,500 is below this play's score,
    // which comes from the game info.
    EXPECT_EQ(text("best_txt"), "1,500");
    EXPECT_EQ(text("rank_txt"), "7th");
    EXPECT_EQ(positions(screen()->rows()), (std::vector<int>{1, 2, 3, 6, 7, 8}));
    EXPECT_TRUE(part("hsBG_mc")->visible());
    // Entries count from 0, so entry 3 is the fourth row and carries rank 6. The six rows fill
    // entries 0 to 5, and entry 6 has to be hidden.
    EXPECT_EQ(text("TopScoreEntry3.name_txt"), "Friend6");
    EXPECT_EQ(text("TopScoreEntry3.rank_txt"), "6");
    EXPECT_FALSE(part("TopScoreEntry6")->visible());
    snapshots("result_win_friends", [&] {
        play(1);
        GameManager::_gameInfo->setScore(12480);
        ScreenHandler::createWinLoseScreen({WinLoseConditionData(true, "Score")}, 3);
        loop.advance(ScreenHandler::RESULT_DELAY_MS);
        screen()->displayWin(15200, 7, "60", 3, &list);
        ScreenHandler::displayWinLoseScreen();
    });
    snapshots("result_win", [&] {
        play(1);
        GameManager::_gameInfo->setScore(9120);
        endLevel(true, 2);
    });
}

TEST_F(ResultScreenTest, ALostMoveLevelSellsMovesAndPlayGoesOn) {
    play(1);
    GameManager::_gameInfo->setMovesLeft(0);
    endLevel(false, 0);
    ASSERT_TRUE(shown());
    EXPECT_EQ(text("condition0.condition_txt"), "Clear the smoke.");
    // Frame 1 of the mark stands for a met condition and frame 2 for a failed one, matching the
    // order endLevel() puts them in.
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("condition0.check_mc"))->currentFrame(), 1);
    EXPECT_EQ(text("condition1.condition_txt"), "Score 7,430 points.");
    EXPECT_EQ(dynamic_cast<rt::MovieClip*>(part("condition1.check_mc"))->currentFrame(), 2);
    EXPECT_EQ(starsLabel(), "stars0");

    // Between the buy and its answer the button is not heard.
    press("ButtonBuy");
    press("ButtonBuy");
    EXPECT_THAT(bought, ElementsAre("Add Moves"));
    purchaseOk(Json{{"error", nullptr}, {"getItemID", "com.dorvel.quarklab.add_moves"}});
    EXPECT_EQ(popupsClosed, 1);
    EXPECT_THAT(used, ElementsAre("Add Moves"));
    EXPECT_TRUE(shownWhenUsed);
    EXPECT_FALSE(shown());
    // The level had run out at 0, so the 5 are exactly what the extension added.
    EXPECT_EQ(GameManager::_gameInfo->movesLeft(), 5);
    EXPECT_TRUE(GameManager::_gameInfo->hasExtended);
    EXPECT_TRUE(GameManager::boardInputOn());
    EXPECT_EQ(headless.movesOrTimeText, "5");
    // These calls show that the engine gave the controls back to the player; without them the
    // moves would be there but the game screen would stay locked.
    for (const char* call : {"showBoosts", "enableCloseGameButton", "enableBoosts"})
        EXPECT_NE(std::find(headless.calls.begin(), headless.calls.end(), call), headless.calls.end()) << call;
    EXPECT_EQ(levelLists, 0);

    // The next result reuses the container; the lose art is replaced.
    const auto container = screen();
    endLevel(true, 1);
    EXPECT_EQ(screen(), container);
    ASSERT_TRUE(shown());
    EXPECT_NE(part("ButtonKeepPlaying"), nullptr);
    EXPECT_EQ(part("ButtonBuy"), nullptr);
    // part() looks only into the first child, so the other children are searched as well. Lose art
    // left behind next to the new win art would be found here.
    for (int i = 0; i < container->holder()->numChildren(); ++i)
        if (auto* shownPart = container->holder()->getChildAt(i)->asContainer())
            EXPECT_EQ(shownPart->findByPath("ButtonTry"), nullptr);
}

TEST_F(ResultScreenTest, ALostTimeLevelSellsSecondsAndRestartsTheClock) {
    play(4);
    // Makes sure the shipped level 4 has no move limit. If its data changed, the offer would be
    // moves and the rest of the test would check the wrong thing.
    ASSERT_EQ(DataModel::currentLevelInfo()->moves, 0);
    GameManager::_gameInfo->setTimeLeft(0);
    endLevel(false, 0);
    press("ButtonBuy");
    EXPECT_THAT(bought, ElementsAre("15 Seconds"));
    purchaseOk(Json{{"error", nullptr}, {"getItemID", "x.15_seconds"}});
    EXPECT_THAT(used, ElementsAre("15 Seconds"));
    EXPECT_EQ(GameManager::_gameInfo->timeLeft(), 15);
    EXPECT_TRUE(GameManager::_gameInfo->hasExtended);
    // One second on the loop's clock takes the time from 15 to 14, which proves that the countdown
    // runs again and was not merely given a new value.
    loop.advance(1000);
    EXPECT_EQ(GameManager::_gameInfo->timeLeft(), 14);
    EXPECT_FALSE(shown());
}

TEST_F(ResultScreenTest, AFailedPurchaseLeavesTheOfferAndTryAgainUp) {
    play(1);
    GameManager::_gameInfo->setMovesLeft(0);
    endLevel(false, 0);
    press("ButtonBuy");
    // The purchase's own answer with an error, then the store's failure.
    purchaseOk(Json{{"error", "refused"}});
    EXPECT_TRUE(shown());
    EXPECT_TRUE(used.empty());
    // The last thing the engine did was to switch the boosts off at the end of the level, so
    // nothing has been resumed.
    EXPECT_EQ(headless.calls.back(), "disableBoosts");
    press("ButtonBuy");
    purchaseFailed(Json{{"getResponseObj", {{"error", true}}}});
    EXPECT_TRUE(shown());
    EXPECT_FALSE(GameManager::boardInputOn());
    EXPECT_EQ(GameManager::_gameInfo->movesLeft(), 0);
    press("ButtonBuy");
    // Three entries mean that the buy button was heard again after each of the two failures. The
    // third purchase is left pending on purpose and is answered further down.
    EXPECT_THAT(bought, ElementsAre("Add Moves", "Add Moves", "Add Moves"));

    press("ButtonTry");
    EXPECT_EQ(levelLists, 1);
    EXPECT_TRUE(hub->inGame());
    EXPECT_FALSE(shown());
    // The purchase pending when the player left answers late: the item
    // stays bought, nothing is used and the level left behind stays over.
    headless.calls.clear();
    // Answers the third purchase after the player has left. The callback must notice that its
    // result is no longer up, or it would add moves to a level that is over.
    purchaseOk(Json{{"error", nullptr}, {"getItemID", "x.add_moves"}});
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(GameManager::_gameInfo->movesLeft(), 0);
    EXPECT_FALSE(GameManager::_gameInfo->hasExtended);
    EXPECT_TRUE(headless.calls.empty());
    EXPECT_EQ(popupsClosed, 0);

    snapshots("result_lose", [&] {
        play(1);
        GameManager::_gameInfo->setMovesLeft(0);
        endLevel(false, 0);
    });
}

} // namespace
} // namespace quarklab
