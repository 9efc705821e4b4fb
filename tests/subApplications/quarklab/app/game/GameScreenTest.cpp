// The game screen on the shipped art and levels with the real asset loader:
// the board's layers, mask and placement on devices and the web, the
// friends' bonus and pre-game boosters, the in-game boosters (use, buy,
// modes), pause, quit and mute, the view's placement formulas, clean-up and
// hibernation, and snapshots in build/tests/snapshots/quarklabGame/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/SceneDump.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/text/TextField.hpp"
#include "services/hostService/events/HostEvent.hpp"
#include "services/hostService/events/SequenceEvent.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/Quarklab.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/comments/CommentsPanel.hpp"
#include "subApplications/quarklab/app/game/Boosts.hpp"
#include "subApplications/quarklab/app/game/GameScreen.hpp"
#include "subApplications/quarklab/app/game/GameView.hpp"
#include "subApplications/quarklab/app/host/FakeHost.hpp"
#include "subApplications/quarklab/app/host/HostLink.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"
#include "utilities/nimboComponentLibrary/LibraryTestRig.hpp"

namespace quarklab {
namespace {

using Json = rt::json::Value;
namespace fs = std::filesystem;
using GM = GameManager;

// Streams the whole file into one string. A file that cannot be opened gives an empty string
// rather than an error, so a wrong path shows up only later, when the caller parses or checks the
// text.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Root of the shipped data in the source tree. SetUp copies the game's folder from here into the
// test's own application folder, while the two definition files are read straight from it.
const fs::path kDeploy = fs::path(DORVEL_SOURCE_DIR) / "deploy";

class Areas : public IAreaSelectionScreen {
public:
    std::shared_ptr<rt::DisplayObject> display() override { return sprite; }
    void executeAreaSection(std::function<void()>) override {}
    void cleanup() override {}
    void clearLevels() override { ++levelListsRebuilt; }
    void getUserAreaLevelsSuccess(int) override {}
    void executeLivesWindow() override {}
    void changeStar(int) override {}
    void changeStarLS(int) override {}
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
    int levelListsRebuilt = 0;
};

class Result : public IResultScreen {
public:
    std::shared_ptr<rt::DisplayObject> display() override { return sprite; }
    void displayWin(int, int, const std::string&, int, const std::vector<RankingRow>*) override { ++shown; }
    void displayLose(const std::vector<WinLoseConditionData>&, int) override { ++shown; }
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
    int shown = 0;
};

// Fixture for the real game screen with recorded services around it. A test calls deploy, then
// level or timeLevel, then start, in that order: the context takes its art and screen size from
// deploy, and the screen builds whichever level is current.
class GameScreenTest : public ncltest::LibraryTest {
protected:
    void SetUp() override {
        snapshotFolder = "quarklabGame";
        LibraryTest::SetUp();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        startReadyLibrary();
        // Scales the pictures from the map's design size to the screen.
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        // The recursive copy below creates its target folder but not a missing parent, so the
        // parent has to exist first.
        fs::create_directories(app / "subApplications");
        fs::copy(kDeploy / "subApplications/Quarklab", app / "subApplications/Quarklab",
                 fs::copy_options::recursive);
        // Parent of every screen the tests show. It hangs under the launcher, so what is added to
        // it is on the stage and can be measured, dumped and pressed.
        game = std::make_shared<rt::Sprite>();
        core.launcher->addChild(game);
        // These registries are static and outlive a test, so they are emptied here as well as in
        // TearDown. Each test then starts without another test's makers, boosters or effect
        // sheets.
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        Boosts::reset();
        BlittingManager::reset();
    }
    // Runs even when a fatal assertion ended the test early, so nothing here may assume that a
    // screen was built. The screen is cleaned up first, while the managers it works with still
    // have their state; the static managers and then the fixture's own objects follow.
    void TearDown() override {
        if (screen) screen->cleanup(true);
        screen.reset();
        ScreenHandler::cleanup();
        ScreenHandler::makers = {};
        ScreenHandler::server = {};
        ScreenHandler::_areaSelectScreen.reset();
        Boosts::reset();
        BlittingManager::reset();
        GM::consumeBooster = nullptr;
        AppReferences::hostService.reset();
        GM::reset();
        SoundManager::reset();
        CommentsData::destroy();
        // The image source set in deploy holds its own reference to the asset group. Clearing it
        // drops that reference before the fixture lets go of the group just below.
        CommentsData::setImageSource(nullptr);
        group.reset();
        game.reset();
        layout.reset();
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        LibraryTest::TearDown();
    }

    // The shipped definitions, the map of `prefix` on a screen of w x h.
    void deploy(bool device, double w, double h, const std::string& prefix, const std::string& gameInfo = "") {
        // The device kind and size are set before anything is loaded, because the pictures taken
        // from the group below are scaled for the screen.
        setDevice(device, w, h);
        // The parameter hides the field of the same name, so the field needs `this`. It is kept,
        // with the size, for context() to read when start() builds the screen.
        this->device = device;
        screenW = w;
        screenH = h;
        group = assets->createAssetLoaderObject(4265);
        group->loadAssets("./subApplications/Quarklab/" + prefix + "assetMap.json");
        settle();
        // Shows that the load has finished and the map was found. A fatal failure in this helper
        // leaves only the helper, not the test that called it, so later failures in the same test
        // may just follow from this one.
        ASSERT_TRUE(group->getAsset("BlankTile"));
        const std::string config = readText(kDeploy / "subApplications/Quarklab/data/configInfo.json");
        // An empty argument means the shipped levels. The small-board test passes its own edited
        // text instead.
        const std::string info =
            gameInfo.empty() ? readText(kDeploy / "subApplications/Quarklab/data/gameInfo.json") : gameInfo;
        ASSERT_TRUE(HeadlessGame::loadDefinitions(config, info).ok());
        // The cell size is measured from the scaled picture rather than written down, so it
        // follows the art set and the screen. The tests read the same values back through Config
        // when they work out where the board should be.
        auto tile = group->getScaledAsset("BlankTile", std::nullopt, true, true).as<rt::Bitmap>();
        ASSERT_TRUE(tile);
        References::configInfo["TileWidth"] = tile->width();
        References::configInfo["TileHeight"] = tile->height();
        References::configInfo["ApplicationViewId"] = 4265;
        ASSERT_TRUE(CommentsData::load(group->getAsset("commentsData")).ok());
        auto g = group;
        // A name that yields no bitmap gives null instead of failing here.
        CommentsData::setImageSource([g](const std::string& name, bool keepAspect) -> rt::BitmapDataPtr {
            auto b = g->getScaledAsset(name, std::nullopt, keepAspect, true).as<rt::Bitmap>();
            return b ? b->bitmapData() : nullptr;
        });
    }
    // Selects the level through the headless game's own operation, so the screen and the simulator
    // agree on what the current level is. The level is only made current; start() builds it.
    void level(int area, int id) { ASSERT_TRUE(HeadlessGame::selectLevel(area, id).ok()); }
    // Makes the first level limited by time current.
    void timeLevel() {
        // Areas and levels are searched in their order in the data, and the return leaves both
        // loops and skips the failure below. Which level is found depends on the shipped data, so
        // callers read its seconds from the level and do not assume a number.
        for (const auto& a : References::gameInfo.areas)
            for (const auto& l : a->levels)
                if (l->time > 0) return level(a->id, l->id);
        FAIL() << "no level limited by time";
    }

    // Builds the services the screen gets in place of the running game's. Pictures, text scaling
    // and styling are real; inventory, purchases, questions and timers are recorded in the
    // fixture. Several callbacks capture the fixture by plain pointer, so the screen must not
    // outlive it, which TearDown sees to.
    GameContext context() {
        GameContext c;
        c.screenWidth = screenW;
        c.screenHeight = screenH;
        c.device = device;
        auto g = group;
        auto pixels = [](const services::assetLoaderService::interfaces::LoadedAsset& a) -> rt::BitmapDataPtr {
            auto b = a.as<rt::Bitmap>();
            return b ? b->bitmapData() : nullptr;
        };
        // Asks the group for the picture scaled to the screen, while `picture` below returns it at
        // its stored size. Both give null for an asset that is not a bitmap.
        c.scaledPicture = [g, pixels, this](const std::string& name, bool keep) -> rt::BitmapDataPtr {
            if (missing.count(name)) return nullptr;
            return pixels(g->getScaledAsset(name, std::nullopt, keep, true));
        };
        c.picture = [g, pixels](const std::string& name) { return pixels(g->getAsset(name)); };
        // Reading an unknown item creates it with the value 0, so a test needs to list only the
        // items it owns. The mute setting goes through the same store under the key "mute".
        c.getConsumable = [this](const std::string& item) { return inventory[item]; };
        // The value is stored in either case, but only a call that asks for saving raises the
        // count. The mute test relies on this to show one save per press.
        c.setConsumable = [this](const std::string& item, int value, bool save) {
            inventory[item] = value;
            if (save) ++saves;
        };
        // Every request is logged, even with nothing left to take, and the count stops at zero.
        // The completion runs inside the call, so its effect can be checked right after the press.
        c.consume = [this](const std::string& item, std::function<void()> done) {
            consumed.push_back(item);
            if (inventory[item] > 0) --inventory[item];
            if (done) done();
        };
        // Nothing is bought here: both outcomes are kept until the test calls one. That leaves
        // time to check the paused game in between. A second purchase replaces the callbacks of
        // the first.
        c.buyConsumable = [this](const std::string& item, std::function<void()> ok, std::function<void()> fail) {
            purchases.push_back(item);
            purchaseOk = std::move(ok);
            purchaseFail = std::move(fail);
        };
        // Takes one from the bonus count without going below zero and records a save.
        // FriendsBonusAndPreGameBoostersApplyOnceAtTheStart uses the count to see how many starts
        // granted the bonus.
        c.useLevelBonus = [this] {
            if (levelBonus > 0) --levelBonus;
            ++saves;
        };
        c.stopLivesTimer = [this] { ++livesStopped; };
        // Only the "yes" action is passed in, so a test answers "No" by simply not calling it. The
        // log joins title and text, for example "Quit Game: Are you sure you want to quit your
        // game?".
        c.question = [this](const std::string& message, const std::string& title, std::function<void()> yes) {
            questions.push_back(title + ": " + message);
            answerYes = std::move(yes);
        };
        c.closePopups = [this] { ++popupsClosed; };
        // The answer is posted to the event loop, so it arrives after the call has returned, as a
        // real load's would. It is an error every time, which means these tests run the board
        // without effect pictures.
        c.loadEffectAssets = [](const std::string&, int, EffectAssetsLoaded done) {
            rt::EventLoop::current().post([done] { done(rt::Error{"no effects in this test"}); });
        };
        // Without a styler the callback stays empty, and the comments' copy of it below is then
        // empty too.
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
        auto l = layout;
        c.scaleText = [l](rt::TextField& field, rt::Point design, int size) { l->scaleText(field, design, size); };
        // The comments get copies of the two text callbacks, so these lines must come after both
        // have been set. Copies taken earlier would be empty functions.
        c.comments.scaleText = c.scaleText;
        c.comments.style = c.styleText;
        c.comments.screenWidth = screenW;
        c.comments.screenHeight = screenH;
        c.comments.isDevice = device;
        return c;
    }
    // A screen for the current level, built, started and shown.
    void start() {
        // The level has to be current before this runs. The board is built by startGame, then the
        // display is put on the stage, and settling runs the work that was posted meanwhile,
        // including the answer about the effect sheets. Only then is the screen expected to count
        // as started.
        screen = std::make_shared<GameScreen>(context());
        screen->startGame();
        game->addChild(screen->display());
        settle();
        ASSERT_TRUE(screen->started());
    }
    // Level 1 on a phone, started under the screen controller with a
    // recording result screen.
    std::shared_ptr<Result> startUnderTheController() {
        deploy(true, 768, 1280, "2@");
        level(1, 1);
        auto result = std::make_shared<Result>();
        // The maker returns the same object on each call, so the test can watch the very screen
        // that the controller shows.
        ScreenHandler::makers.resultScreen = [result] { return result; };
        ScreenHandler::init(game.get(), "2@");
        start();
        // The controller's static pointer becomes a second owner of the screen. The tests that use
        // this helper drop it again at their end.
        ScreenHandler::_gameScreen = screen;
        return result;
    }
    // Finds the screen's button by the booster's name and gives null when there is none, so
    // callers assert on the result before using it.
    std::shared_ptr<Boost> booster(const std::string& name) {
        for (const auto& b : screen->boosters())
            if (b->type() == name) return b;
        return nullptr;
    }
    // Measures in stage coordinates, so the scale and offset of the board and of its parents are
    // included. The results can be compared directly with the screen size or with each other.
    static rt::Rect bounds(const rt::DisplayObject& o) { return o.getBounds(o.stage()); }
    // Counts the cells that exist and are not blank. The same number is expected for the cells
    // that take the pointer in the scene dump.
    int nonBlankCells() const {
        int n = 0;
        for (const auto& column : GM::_tiles)
            for (const auto& t : column)
                if (t && t->type() != TileKind::Blank) ++n;
        return n;
    }

    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout =
        std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> group;
    std::shared_ptr<rt::Sprite> game;
    std::shared_ptr<GameScreen> screen;
    bool device = true;
    double screenW = 768, screenH = 1280;
    // The player's items by name, shared by the getter, the setter and the consume callback. Tests
    // assign it before start() and raise it by hand to imitate a purchase.
    std::map<std::string, int> inventory;
    std::set<std::string> missing;
    // Logs in the order of the calls, so tests can compare both which items were used and in what
    // sequence.
    std::vector<std::string> consumed, purchases, questions;
    // The outcomes left pending by the last purchase and the last question. They are empty until
    // one has been asked for, and calling an empty function throws, so tests first assert that the
    // request was made.
    std::function<void()> purchaseOk, purchaseFail, answerYes;
    int saves = 0, levelBonus = 0, livesStopped = 0, popupsClosed = 0;
};

// ---- building a level

TEST_F(GameScreenTest, TheLevelIsBuiltIntoItsLayersAndPlacedOnADevice) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    start();
    EXPECT_EQ(livesStopped, 1);
    auto* root = dynamic_cast<rt::DisplayObjectContainer*>(screen->display().get());
    // View, board, comment layer; in the board cells, pieces, mask, blockers, effects.
    EXPECT_EQ(root->getChildIndex(screen->background().get()), 0);
    EXPECT_EQ(root->getChildIndex(screen->board().get()), 1);
    EXPECT_EQ(root->getChildIndex(screen->commentsPanel().get()), 2);
    auto& board = *screen->board();
    EXPECT_EQ(board.getChildIndex(screen->tilesHolder().get()), 0);
    EXPECT_EQ(board.getChildIndex(screen->atomsHolder()), 1);
    EXPECT_EQ(board.getChildIndex(screen->atomsMask().get()), 2);
    EXPECT_EQ(board.getChildIndex(screen->blockersHolder().get()), 3);
    // The effect layer exists even though the effect sheets answered with an error, so the order
    // of the layers does not depend on that load.
    ASSERT_TRUE(screen->effectCanvas());
    EXPECT_EQ(board.getChildIndex(screen->effectCanvas().get()), 4);
    // Only the cells take presses.
    EXPECT_TRUE(screen->tilesHolder()->mouseChildren());
    for (rt::DisplayObjectContainer* l : {static_cast<rt::DisplayObjectContainer*>(screen->atomsHolder()),
                                          static_cast<rt::DisplayObjectContainer*>(screen->atomsMask().get()),
                                          static_cast<rt::DisplayObjectContainer*>(screen->blockersHolder().get()),
                                          static_cast<rt::DisplayObjectContainer*>(screen->effectCanvas().get())}) {
        EXPECT_FALSE(l->mouseEnabled());
        EXPECT_FALSE(l->mouseChildren());
    }
    EXPECT_EQ(screen->atomsHolder()->mask().get(), screen->atomsMask().get());
    // Blank cells are children too: the holder has one child for each column and row, whatever
    // kind of cell it is.
    EXPECT_EQ(screen->tilesHolder()->numChildren(), GM::_totalCols * GM::_totalRows);
    EXPECT_EQ(GM::_gameScreen, screen.get());

    // One rectangle (cell + 2 wide) per non-blank cell.
    const auto tile = GM::_tiles[0][0];
    const double w = tile->width(), h = tile->height();
    const rt::Rect mask = screen->atomsMask()->getBounds(screen->board().get());
    EXPECT_GT(nonBlankCells(), 0);
    // Starts with impossible extremes so that the first cell found replaces all four. The loop
    // then gathers the rectangle around every non-blank cell.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& column : GM::_tiles)
        for (const auto& t : column)
            if (t && t->type() != TileKind::Blank) {
                // A cell's position is its centre, so half its size leads to its left edge. With a
                // width of 80 and x at 40, the mask piece runs from 0 to 82, two beyond the cell's
                // own right edge.
                left = std::min(left, t->x() - w / 2);
                top = std::min(top, t->y() - h / 2);
                right = std::max(right, t->x() - w / 2 + w + 2);
                bottom = std::max(bottom, t->y() - h / 2 + h + 2);
            }
    EXPECT_NEAR(mask.x, left, 0.5);
    EXPECT_NEAR(mask.y, top, 0.5);
    EXPECT_NEAR(mask.width, right - left, 0.5);
    EXPECT_NEAR(mask.height, bottom - top, 0.5);

    // Nine cells each way decide the scale, whatever the level's size.
    const double buffer = Config::number("TileBuffer");
    const double panelY = screen->background()->numbersPanel()->y();
    // The smaller of two fits wins: 87 percent of the height left after three panel offsets, or
    // the full width, each divided by nine cells. With a panel at 100 and a cell plus buffer of
    // 100, that is min(852.6 / 900, 768 / 900), about 0.853, so the width decides.
    const double expected =
        std::min((1280 - panelY * 3) * 0.87 / ((h + buffer) * 9), 768 / ((w + buffer) * 9));
    EXPECT_NEAR(board.scaleX(), expected, 1e-9);
    EXPECT_NEAR(DataModel::deviceScaleRatio, expected, 1e-9);
    // The board's origin lies at the centre of its first cell, hence the extra half cell after
    // centring. The configured tile size is unscaled and has to be multiplied by the board's scale
    // here.
    EXPECT_NEAR(board.x(), (768 - board.width()) * 0.5 + Config::number("TileWidth") * expected / 2, 1e-6);
    EXPECT_NEAR(board.y(), 1280 * 0.22 + Config::number("TileHeight") * expected / 2, 1e-6);
    // The whole board is on the screen, below the number panel.
    const rt::Rect cells = bounds(*screen->tilesHolder());
    EXPECT_GE(cells.x, -0.5);
    EXPECT_LE(cells.x + cells.width, 768.5);
    const rt::Rect panel = bounds(*screen->background()->numbersPanel()->background());
    EXPECT_GT(cells.y, panel.y + panel.height);

    // An outside player reads the board from a scene dump.
    const std::string dump = rt::dumpScene(*stage);
    EXPECT_NE(dump.find("\n"), std::string::npos);
    // The spaces around each needle make it match a whole entry of a dump line and not the start
    // of a longer name.
    for (const char* needle : {" name=tilesHolder ", " name=closeButton ", " name=muteButton ", "Tile ", " col=0 row=0 ",
                               " name=boosterAtomSmasherSkin ", " name=boosterAddMovesSkin ", " piece=Atom "})
        EXPECT_NE(dump.find(needle), std::string::npos) << needle;
    // The deal is not seeded in this test, so either of two colours is accepted.
    EXPECT_TRUE(dump.find("BlueAtom ") != std::string::npos || dump.find("GreenAtom ") != std::string::npos);
    std::istringstream lines(dump);
    // Counts the cell lines that are marked as taking the pointer. The count must equal the
    // non-blank cells, which shows that blank ones are not offered to a player.
    int pressableCells = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" name=closeButton ") != std::string::npos || line.find(" name=muteButton ") != std::string::npos ||
            line.find(" name=boosterAtomSmasherSkin ") != std::string::npos ||
            line.find(" name=boosterAddMovesSkin ") != std::string::npos) {
            EXPECT_NE(line.find(" pointer=1"), std::string::npos) << line;
        }
        if (line.find("Tile ") != std::string::npos && line.find(" pointer=1") != std::string::npos) ++pressableCells;
    }
    EXPECT_EQ(pressableCells, nonBlankCells());

    // A drag from a piece to its neighbour, as a player's pointer gives it, is a swap.
    Tile* from = nullptr;
    Tile* to = nullptr;
    // Both loop conditions stop at the first usable pair, and the column limit keeps the
    // right-hand neighbour on the board. Both cells need a piece and no blocker, otherwise the
    // drag might not count as a swap.
    for (int c = 0; c + 1 < GM::_totalCols && !from; ++c)
        for (int r = 0; r < GM::_totalRows && !from; ++r) {
            Tile *a = GM::tileAt(c, r), *b = GM::tileAt(c + 1, r);
            if (a && b && !a->blocker() && !b->blocker() && GM::atomAt(c, r) && GM::atomAt(c + 1, r)) {
                from = a;
                to = b;
            }
        }
    ASSERT_TRUE(from && to);
    // Whether the swap makes a match depends on the deal, so accepted and refused swaps are added
    // together. Exactly one of them must rise by one.
    const int swaps = GM::acceptedSwaps + GM::refusedSwaps;
    const rt::Point p1 = centreOf(*from), p2 = centreOf(*to);
    stage->pointerMove(p1.x, p1.y);
    stage->pointerDown(p1.x, p1.y);
    // The pointer passes just beyond the midpoint before it reaches the neighbour, so the drag
    // arrives in steps and not as one jump.
    stage->pointerMove((p1.x + p2.x) / 2 + 1, p1.y);
    stage->pointerMove(p2.x, p2.y);
    stage->pointerUp(p2.x, p2.y);
    EXPECT_TRUE(GM::moveInProgress());
    // Lets the swap and whatever follows from it play out before the counters are read.
    loop.runUntil(loop.now() + 5000);
    EXPECT_EQ(GM::acceptedSwaps + GM::refusedSwaps, swaps + 1);
}

// The game screen and the headless game (the simulator's and the
// benchmarks') start a level through the same engine operation: from one
// seed they deal the same pieces and give the same moves or seconds.
TEST_F(GameScreenTest, TheScreenAndTheHeadlessGameStartALevelAlike) {
    deploy(true, 768, 1280, "2@");
    struct Start {
        std::vector<int> kinds;
        int moves = 0, time = 0;
    };
    // Takes down the pieces column by column with -1 for an empty place, so that two boards are
    // equal only if each place matches.
    auto dealt = [] {
        Start s;
        for (const auto& column : GM::_atoms)
            for (const auto& a : column) s.kinds.push_back(a ? a->type() : -1);
        s.moves = GM::_gameInfo->movesLeft();
        s.time = GM::_gameInfo->timeLeft();
        return s;
    };
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "a level limited by time" : "a level limited by moves");
        if (timed)
            timeLevel();
        else
            level(1, 1);
        screen = std::make_shared<GameScreen>(context());
        // Seeded after the screen is constructed and directly before the start, so only the start
        // itself draws from the sequence. start() is not used here because it would also run the
        // event loop before the deal is read.
        rt::Random::seed(20261228);
        screen->startGame();
        // Read before the clean-up, because the engine's board is shared static state and the
        // headless start below fills it anew.
        const Start onScreen = dealt();
        screen->cleanup(false);
        screen.reset();

        HeadlessGame headless;
        rt::Random::seed(20261228);
        headless.startLevel();
        const Start offScreen = dealt();
        // Cleared while `headless` still exists, as it goes out of scope at the end of this pass
        // and the next pass builds its own screen.
        References::gameScreen = nullptr;

        // Two empty boards would also compare equal, so this makes sure that something was dealt.
        EXPECT_FALSE(onScreen.kinds.empty());
        EXPECT_EQ(onScreen.kinds, offScreen.kinds);
        EXPECT_EQ(onScreen.moves, offScreen.moves);
        EXPECT_EQ(onScreen.time, offScreen.time);
        EXPECT_GT(timed ? onScreen.time : onScreen.moves, 0);
    }
}

// Shows that the device scale does not grow to fill the screen when a level has fewer cells, and
// that the web layout applies no scale at all.
TEST_F(GameScreenTest, ASmallBoardIsScaledAsNineByNineOnADeviceAndLeftUnscaledOnTheWeb) {
    // Level 1 of area 1 cut down to 7 x 7 cells.
    auto info = rt::json::parse(readText(kDeploy / "subApplications/Quarklab/data/gameInfo.json")).value();
    // A reference into the parsed data, so assigning the shortened rows to it below changes `info`
    // itself.
    auto& rows = info["areas"][0]["levels"][0]["board"];
    Json cut = Json::array();
    for (std::size_t r = 0; r < 7 && r < rows.size(); ++r) {
        std::string row = rows[r].get<std::string>(), out;
        int cells = 0;
        std::stringstream parts(row);
        // Cells are separated by commas, and a comma is put before each one but the first. A row
        // of nine cells comes out with its first seven; the eighth is read, fails the count test
        // and is dropped.
        for (std::string cell; std::getline(parts, cell, ',') && cells < 7; ++cells) out += (cells ? "," : "") + cell;
        cut.push_back(out);
    }
    rows = cut;
    deploy(true, 768, 1280, "2@", info.dump());
    level(1, 1);
    start();
    ASSERT_EQ(GM::_totalCols, 7);
    // The cell's width also takes the place of its height in the expected scale, so this check
    // relies on square cells.
    const double w = GM::_tiles[0][0]->width(), buffer = Config::number("TileBuffer");
    const double scale = screen->board()->scaleX();
    EXPECT_NEAR(scale, std::min((1280 - screen->background()->numbersPanel()->y() * 3) * 0.87 / ((w + buffer) * 9),
                                768 / ((w + buffer) * 9)),
                1e-9);
    // Shown smaller than the screen and centred on it.
    const rt::Rect cells = bounds(*screen->tilesHolder());
    // Seven of nine columns cover roughly 768 * 7 / 9, about 597, well under the limit of about
    // 653. A board scaled to fill the width would exceed it.
    EXPECT_LT(cells.width, 768 * 0.85);
    EXPECT_NEAR(cells.x + cells.width / 2, 384, 1);
    // The first screen is let go before the second deploy replaces the asset group and the screen
    // size it was built with.
    screen->cleanup(true);
    screen.reset();

    deploy(false, 650, 650, "", info.dump());
    level(1, 1);
    start();
    EXPECT_EQ(screen->board()->scaleX(), 1);
    // The half cell needs no factor because the scale is 1. The top offset is a quarter of the
    // height here, 162.5 of 650, where a device uses 22 percent.
    EXPECT_NEAR(screen->board()->x(), (650 - screen->board()->width()) * 0.5 + Config::number("TileWidth") / 2, 1e-6);
    EXPECT_NEAR(screen->board()->y(), 650 * 0.25 + Config::number("TileHeight") / 2, 1e-6);
}

// ---- friends' bonus and pre-game boosters

TEST_F(GameScreenTest, FriendsBonusAndPreGameBoostersApplyOnceAtTheStart) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    const int moves = DataModel::currentLevelInfo()->moves;
    ASSERT_GT(moves, 0);
    // Each start that grants the friends' bonus takes one from this count: 3 becomes 2 after the
    // first start and 1 after the timed one, and the last start leaves it at 1.
    levelBonus = 3;
    inventory = {{"Head Start", 2}, {"Bonus Time", 1}, {"Blast Off", 1}, {"Singular Singularity", 1}};
    auto& info = DataModel::getPlayerInfo();
    info.preGameBonuses = std::vector<std::string>{"a gift"};
    // The order matters to the check below, which expects the boosters to be consumed in the order
    // they were chosen. "Keypass" is the unknown name that must be skipped.
    info.preGameBoosts = std::vector<std::string>{"Head Start", "Bonus Time", "Blast Off", "Singular Singularity",
                                                   "Keypass"};
    start();
    const int bonusMove = static_cast<int>(Config::number("BoostData", "BonusMove", 0));
    const int addMove = static_cast<int>(Config::number("BoostData", "AddMove", 0));
    // The bonus once, the level's bonus count one lower, the choice cleared;
    // "Bonus Time" on a move level consumed without effect; unknown names ignored.
    EXPECT_EQ(GM::_gameInfo->movesLeft(), moves + bonusMove + addMove);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), 0);
    EXPECT_EQ(levelBonus, 2);
    EXPECT_FALSE(info.preGameBonuses);
    EXPECT_EQ(consumed, (std::vector<std::string>{"Head Start", "Bonus Time", "Blast Off", "Singular Singularity"}));
    EXPECT_EQ(screen->background()->numbersPanel()->movesTxt()->text(), std::to_string(moves + bonusMove + addMove));
    // A blast piece may be horizontal or vertical, so both kinds go into one count.
    int blasts = 0, singularities = 0;
    for (const auto& column : GM::_atoms)
        for (const auto& a : column) {
            if (!a) continue;
            if (a->powerType() == PowerUpKind::Singularity) ++singularities;
            if (a->powerType() == PowerUpKind::BlastHorizontal || a->powerType() == PowerUpKind::BlastVertical)
                ++blasts;
        }
    EXPECT_EQ(blasts, static_cast<int>(Config::number("BoostData", "BlastCount", 0)));
    EXPECT_EQ(singularities, static_cast<int>(Config::number("BoostData", "SingularityCount", 0)));

    // On a time level the bonus and "Bonus Time" add seconds, and "Head Start" is spent for nothing.
    screen->cleanup(false);
    timeLevel();
    const int time = DataModel::currentLevelInfo()->time;
    inventory = {{"Head Start", 1}, {"Bonus Time", 1}};
    consumed.clear();
    // The first start cleared the bonus, so it has to be given again for this one.
    info.preGameBonuses = std::vector<std::string>{"a gift"};
    info.preGameBoosts = std::vector<std::string>{"Bonus Time", "Head Start"};
    start();
    EXPECT_EQ(GM::_gameInfo->timeLeft(), time + static_cast<int>(Config::number("BoostData", "BonusTime", 0)) +
                                             static_cast<int>(Config::number("BoostData", "AddTime", 0)));
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 0);
    EXPECT_EQ(consumed, (std::vector<std::string>{"Bonus Time", "Head Start"}));
    screen->cleanup(false);
    level(1, 1);

    // An empty bonus list grants nothing.
    info.preGameBonuses = std::vector<std::string>{};
    // Without this the boosters from the previous part could be applied again and change the
    // moves.
    info.preGameBoosts.reset();
    consumed.clear();
    start();
    EXPECT_EQ(GM::_gameInfo->movesLeft(), moves);
    EXPECT_EQ(levelBonus, 1);
    EXPECT_TRUE(consumed.empty());
}

// ---- in-game boosters

TEST_F(GameScreenTest, InGameBoostersAreUsedBoughtAndArmed) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    // One item each for the two boosters that set a mode, and none of "Add Moves", so that its
    // press leads to the purchase path.
    inventory = {{"Switch", 1}, {"Atom Smasher", 1}, {"Add Moves", 0}};
    start();
    auto smasher = booster("Atom Smasher"), swap = booster("Switch"), moves = booster("Add Moves");
    ASSERT_TRUE(smasher && swap && moves);
    // The dock holds them in profile order, over the blank slots.
    auto dock = screen->background()->numbersPanel()->boosterDock();
    EXPECT_EQ(moves->parent(), dock->getBoosterClip(0).get());
    EXPECT_TRUE(smasher->enabled());
    EXPECT_FALSE(moves->enabled());
    EXPECT_TRUE(moves->listening());  // an empty one still offers a purchase

    // Switch on, then Atom Smasher: Switch goes off, the mode is "break".
    swap->press();
    EXPECT_EQ(GM::boosterMode, BoosterMode::Swap);
    EXPECT_TRUE(swap->isOn());
    smasher->press();
    EXPECT_EQ(GM::boosterMode, BoosterMode::Break);
    EXPECT_TRUE(smasher->isOn());
    EXPECT_FALSE(swap->isOn());
    EXPECT_DOUBLE_EQ(smasher->alpha(), 0.7);
    // A second press disarms the booster. Arming and disarming use nothing up: the list of
    // consumed items further down contains only "Add Moves".
    smasher->press();
    EXPECT_EQ(GM::boosterMode, BoosterMode::Normal);

    // None left: the game pauses (the view dims) and a purchase starts.
    const int left = GM::_gameInfo->movesLeft();
    moves->press();
    EXPECT_EQ(purchases, std::vector<std::string>{"Add Moves"});
    EXPECT_DOUBLE_EQ(screen->background()->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(screen->background()->colorTransform().redMultiplier, 0.2);
    EXPECT_FALSE(GM::boardInputOn());
    EXPECT_FALSE(smasher->listening());
    // Ends the test here if no purchase was requested, since calling the empty function would
    // throw.
    ASSERT_TRUE(purchaseFail);
    purchaseFail();  // failed: play resumes, nothing was added
    EXPECT_DOUBLE_EQ(screen->background()->alpha(), 1);
    EXPECT_DOUBLE_EQ(screen->background()->colorTransform().redMultiplier, 1);
    EXPECT_TRUE(GM::boardInputOn());
    EXPECT_EQ(GM::_gameInfo->movesLeft(), left);

    // Bought: the badge shows it, and a press adds the moves and uses one.
    moves->press();
    // The recorded purchase adds nothing by itself, so the bought item is put into the inventory
    // first. The success callback then has the new count to show on the badge.
    inventory["Add Moves"] = 1;
    purchaseOk();
    EXPECT_TRUE(moves->enabled());
    EXPECT_EQ(moves->badgeText()->text(), "1");
    EXPECT_DOUBLE_EQ(screen->background()->alpha(), 1);
    moves->press();
    EXPECT_EQ(GM::_gameInfo->movesLeft(), left + static_cast<int>(Config::number("BoostData", "InGameMove", 0)));
    EXPECT_EQ(consumed, std::vector<std::string>{"Add Moves"});
    EXPECT_EQ(inventory["Add Moves"], 0);
    EXPECT_FALSE(moves->enabled());
    EXPECT_EQ(moves->badgeText()->text(), "0");

    // The purchase hub's failure event resumes too.
    GM::pause(true);
    EXPECT_DOUBLE_EQ(screen->background()->alpha(), 0.6);
    GM::pause(false);
    // A booster without a button is not spent through the player's choices.
    DataModel::getPlayerInfo().decreaseBoost("Head Start");
    EXPECT_EQ(consumed.size(), 1u);
}

// ---- quit and mute

TEST_F(GameScreenTest, TheQuitQuestionOnlyAnswersWhileTheBoardRestsAndNoLeavesTheClockRunning) {
    deploy(true, 768, 1280, "2@");
    // A level limited by time.
    timeLevel();
    auto areas = std::make_shared<Areas>();
    ScreenHandler::init(game.get(), "2@");
    // Put in place by hand so that quitting finds a level list to return to, and one whose
    // rebuilds can be counted.
    ScreenHandler::_areaSelectScreen = areas;
    start();
    // The countdown is started explicitly so that the seconds checked below have a known
    // beginning.
    GM::startGameTimer();
    const int time = GM::_gameInfo->timeLeft();
    EXPECT_EQ(screen->background()->numbersPanel()->movesTxt()->text(), GameInfo::timeText(time));
    EXPECT_TRUE(screen->background()->numbersPanel()->timeTitle()->visible());
    EXPECT_FALSE(screen->background()->numbersPanel()->movesTitle()->visible());

    // Pieces moving: the press does nothing.
    GM::enableTiles(false);
    screen->onCloseButtonClicked();
    EXPECT_TRUE(questions.empty());
    GM::enableTiles(true);
    screen->onCloseButtonClicked();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Quit Game: Are you sure you want to quit your game?");
    // "No": the question goes and the countdown goes on.
    loop.runUntil(loop.now() + 3000);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), time - 3);
    EXPECT_TRUE(screen->closeButtonListening());

    // "Yes": to the level list, the level let go.
    answerYes();
    EXPECT_EQ(popupsClosed, 1);
    EXPECT_EQ(areas->levelListsRebuilt, 1);
    EXPECT_EQ(areas->sprite->parent(), game.get());
    EXPECT_TRUE(screen->cleanedUp());
    EXPECT_TRUE(GM::_tiles.empty());
    // Three more seconds with the same reading show that the countdown stopped when the level was
    // let go.
    loop.runUntil(loop.now() + 3000);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), time - 3);
    // Cleaning up again (the controller does at the next start) is harmless.
    screen->cleanup(false);
    screen->cleanup(true);
    EXPECT_FALSE(BlittingManager::isPrepared());
}

TEST_F(GameScreenTest, AtTheEndTheQuitButtonGoesAndTheResultDoesNotWaitOnAMissingQuip) {
    // The controller is needed here because it is what shows the result after the level ends.
    auto result = startUnderTheController();
    // Out of moves: the level is lost.
    GM::_gameInfo->setMovesLeft(0);
    ASSERT_TRUE(GM::evaluateLevel(true));
    EXPECT_DOUBLE_EQ(screen->background()->closeButton()->alpha(), 0);
    // The handler is called directly, as if a press still arrived, to show that hiding the button
    // is not the only thing that prevents the question.
    screen->onCloseButtonClicked();
    EXPECT_TRUE(questions.empty());
    // No quips at all: after the result delay the result itself is shown.
    CommentsData::destroy();
    // Runs just past the delay, so a result that still waited for a quip would not have been shown
    // yet.
    loop.runUntil(loop.now() + ScreenHandler::RESULT_DELAY_MS + 10);
    EXPECT_EQ(result->shown, 1);
    EXPECT_EQ(result->sprite->parent(), game.get());
    ScreenHandler::_gameScreen.reset();
}

TEST_F(GameScreenTest, MuteTwiceStoresTheValueAndSwapsThePicture) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    start();
    auto& view = *screen->background();
    // Which picture is shown is read from the parents: the visible one is a child of the button
    // and the other has no parent.
    EXPECT_EQ(view.soundOnButton()->parent(), view.muteButton().get());
    screen->onMuteButtonClicked();
    EXPECT_EQ(inventory["mute"], 1);
    EXPECT_EQ(view.soundOffButton()->parent(), view.muteButton().get());
    EXPECT_EQ(view.soundOnButton()->parent(), nullptr);
    EXPECT_EQ(SoundManager::audioState(), 1);
    screen->onMuteButtonClicked();
    EXPECT_EQ(inventory["mute"], 0);
    EXPECT_EQ(view.soundOnButton()->parent(), view.muteButton().get());
    EXPECT_EQ(SoundManager::audioState(), 0);
    // Two presses, two saves: each change of the setting is stored at once.
    EXPECT_EQ(saves, 2);
    // Muting works while the quit button is off.
    GM::enableTiles(false);
    screen->onMuteButtonClicked();
    EXPECT_EQ(inventory["mute"], 1);
}

// ---- the view's formulas

TEST_F(GameScreenTest, TheMeterStarsAndFlaskCountersFollowTheirFormulas) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    // Set before the start, because the stars are placed while the view is built. The last target
    // is the full length of the meter, so the stars belong at 250 / 3000 = 1/12, 1500 / 3000 = 1/2
    // and 1.
    DataModel::currentLevelInfo()->targets = {250, 1500, 3000};
    start();
    auto& view = *screen->background();
    auto& mask = *view.pointsMeterMask();
    ASSERT_EQ(view.targetStars().size(), 3u);
    const double fractions[] = {1.0 / 12, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        const auto& star = *view.targetStars()[i];
        // The star's centre, not its left edge, marks the target on the meter.
        EXPECT_NEAR(star.x() + star.width() / 2, mask.x() + fractions[i] * mask.width(), 1e-6) << i;
        EXPECT_NEAR(star.y(), mask.y() + mask.height() * 0.25, 1e-6);
    }
    auto fill = [&] { return view.pointsMeterFill()->width(); };
    EXPECT_NEAR(fill(), 0, 1e-9);
    screen->setPointsBarPosition(1500);
    EXPECT_NEAR(fill(), mask.width() / 2, 1e-6);
    screen->setPointsBarPosition(4500);  // beyond the last target: full, the mask hides the rest
    EXPECT_GE(fill(), mask.width());
    EXPECT_EQ(view.pointsMeterFill()->mask().get(), view.pointsMeterMask().get());

    // The quit button, mute button and meter along the top.
    const auto& close = *view.closeButton();
    // The button's right edge stays a tenth of its width from the screen's edge: at a width of 100
    // it starts at 658 and ends at 758.
    EXPECT_NEAR(close.x(), 768 - close.width() * 1.1, 1e-6);
    EXPECT_NEAR(close.y(), close.width() * 0.1, 1e-6);
    EXPECT_NEAR(view.muteButton()->x(), close.x() - view.muteButton()->width() * 1.1, 1e-6);
    // The meter gets a quarter of the free space to the left of the mute button. With that button
    // at 540 and a meter 400 wide, it starts at 35.
    EXPECT_NEAR(view.pointsMeter()->x(), (view.muteButton()->x() - view.pointsMeter()->width()) / 4, 1);
    EXPECT_NEAR(view.numbersPanel()->y(), close.y() + close.height() * 1.1, 1e-6);

    // Flask counters side by side at the right edge, a tenth below the bottom.
    auto& panel = *view.numbersPanel();
    ASSERT_EQ(panel.flaskCounters().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& c = *panel.flaskCounters()[i];
        // The counters are children of the panel, so its offset is taken off the screen width.
        // They are placed back from the right edge in steps of 1.05 widths: the last begins one
        // step from the edge, the first three.
        EXPECT_NEAR(c.x(), 768 - panel.x() - (3 - i) * c.width() * 1.05, 1e-6);
        EXPECT_NEAR(c.y(), 1280 - panel.y() - c.height() * 0.9, 1e-6);
    }
    // Noted before one is hidden, to show that the remaining counters keep their places and do not
    // close the gap.
    const double x1 = panel.flaskCounters()[0]->x(), x3 = panel.flaskCounters()[2]->x();
    // Flasks are numbered from 1, so 2 is the counter at index 1. Number 4 has no counter, and the
    // call for it returns false.
    EXPECT_TRUE(screen->toggleFlaskVisibility(2, false));
    EXPECT_FALSE(panel.flaskCounters()[1]->visible());
    EXPECT_EQ(panel.flaskCounters()[0]->x(), x1);
    EXPECT_EQ(panel.flaskCounters()[2]->x(), x3);
    EXPECT_FALSE(screen->toggleFlaskVisibility(4, true));
    EXPECT_TRUE(screen->setFlaskQuantity(1, 3, 3));
    const auto& counter = *panel.flaskCounters()[0];
    ASSERT_TRUE(counter.count());
    EXPECT_NEAR(counter.count()->x() + counter.count()->width() / 2,
                counter.flaskImage()->x() + counter.flaskImage()->width() / 2, 1e-6);
    // A count without a picture shows no number and fails softly.
    EXPECT_FALSE(screen->setFlaskQuantity(1, 99, 99));
    EXPECT_FALSE(counter.count());
    // A valid count works again after the failed one, so the counter is not left broken.
    EXPECT_TRUE(screen->setFlaskQuantity(1, 2, 3));
}

// ---- the game's own context

TEST_F(GameScreenTest, TheRunningGamesContextLoadsTheEffectSheetsThroughTheAssetLoader) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    // The context built on the next line takes the asset loader from this accessor, so it must be
    // set first.
    ServiceUtilityAccessor::ASSET_LOADER_SERVICE = assets;
    auto c = makeGameContext(nullptr);
    // The effect player's own map, under the path prefix of the core.
    std::shared_ptr<IEffectAssets> sheets;
    // Filled in beforehand, so the failure message tells a callback that never ran from a load
    // that failed.
    std::string error = "no answer";
    c.loadEffectAssets(std::string("./") + BlittingManager::ASSET_MAP, 4246, [&](EffectAssetsAnswer a) {
        if (a) sheets = a.value();
        else error = a.error().describe();
    });
    settle();
    ASSERT_TRUE(sheets) << error;
    EXPECT_TRUE(sheets->picture("triggerBlastHSheet"));
    EXPECT_TRUE(sheets->text("triggerBlastHDesc"));
    // The receiver of the sheets has to release them; here that is the test.
    sheets->release();
    // A map that is not there answers once, with the reason.
    int answers = 0;
    c.loadEffectAssets("./subApplications/Quarklab/sharedAssets/none@assetMap.json", 4246,
                       [&](EffectAssetsAnswer a) {
                           // Counted before the check, because a failed assertion leaves only this
                           // callback, and the number of answers is checked outside it.
                           ++answers;
                           ASSERT_FALSE(a.ok());
                           EXPECT_FALSE(a.error().describe().empty());
                       });
    settle();
    EXPECT_EQ(answers, 1);
    // The accessor is static, so its reference to the loader is dropped here and does not last
    // beyond the test.
    ServiceUtilityAccessor::ASSET_LOADER_SERVICE.reset();
}

// ---- the animated host

TEST_F(GameScreenTest, WithoutAHostServiceNoHostIsAskedForAndMomentsPassQuietly) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    start();
    EXPECT_EQ(screen->host().host(), nullptr);
    // Called through the engine's own pointer, the way the engine reports a moment. Without a host
    // the request is dropped and the priority stays 0 even though 4 was asked for.
    GM::_gameScreen->doHostSequence("combo", 4);
    EXPECT_EQ(screen->host().priority(), 0);
}

// The screen's host follows the link's priority rule: the engine's and the
// controller's moments reach the scripted host through the screen, a level
// start lowers the priority, and the clean-up stops listening.
TEST_F(GameScreenTest, WithAHostServiceTheScreensMomentsPlayByPriority) {
    using namespace services::hostService::events;
    auto service = std::make_shared<testhost::FakeHostService>();
    // Set before the screen is built, because the screen asks for its host while it starts.
    AppReferences::hostService = service;
    auto result = startUnderTheController();
    // The shipped settings; the game view has no host frame.
    EXPECT_EQ(service->asked, "Dorvel lab 20,700 us_en");
    auto& h = *service->hostObject;
    EXPECT_TRUE(h.listening(HostEvent::HOST_READY));

    // Cascade 3 and radiation removal both have priority 2: only the first
    // plays until the host completes it.
    GM::_gameScreen->doHostSequence("cascade3", 2);
    // An equal priority does not interrupt what is playing, so this request is dropped and not
    // queued. That is why it is made again after the completion.
    GM::_gameScreen->doHostSequence("radiationRemoval", 2);
    EXPECT_THAT(h.sequences, ::testing::ElementsAre("cascade3"));
    HostEvent ready(nullptr, "HostService", HostEvent::HOST_READY, "FakeHost1", nullptr);
    h.send(ready);
    // The completion names both the host and the sequence that ended. Only after it can another
    // moment of priority 2 play.
    SequenceEvent complete(nullptr, "HostService", SequenceEvent::SEQUENCE_COMPLETE, nullptr, "FakeHost1", "cascade3");
    h.send(complete);
    GM::_gameScreen->doHostSequence("radiationRemoval", 2);
    // Needs no completion first, since 3 is higher than the 2 that is still playing.
    GM::_gameScreen->doHostSequence("shuffle", 3);
    EXPECT_THAT(h.sequences, ::testing::ElementsAre("cascade3", "radiationRemoval", "shuffle"));
    EXPECT_EQ(screen->host().priority(), 3);

    // A new start of the level lowers the priority without a completion.
    screen->startGame(false);
    settle();
    EXPECT_EQ(screen->host().priority(), 0);

    // The lost level's sequence comes from the controller, with the result.
    GM::_gameInfo->setMovesLeft(0);
    ASSERT_TRUE(GM::evaluateLevel(true));
    loop.runUntil(loop.now() + ScreenHandler::RESULT_DELAY_MS + 10);
    ASSERT_EQ(result->shown, 1);
    EXPECT_EQ(h.sequences.back(), "lose");
    // The controller's "lose" comes with priority 4, so it would also play over the other moments
    // used in this test.
    EXPECT_EQ(screen->host().priority(), 4);

    screen->cleanup(false);
    EXPECT_TRUE(h.listeners.empty());
    ScreenHandler::_gameScreen.reset();
}

// ---- hibernation and snapshots

TEST_F(GameScreenTest, HibernationLetsGoOfTheViewsPicturesOnlyAndPlayGoesOn) {
    deploy(true, 768, 1280, "2@");
    level(1, 1);
    start();
    // Keeps its own reference to the pixels, so their size can still be read after the view has
    // let them go. A disposed bitmap reports a width of 0.
    auto background = screen->background()->background()->bitmapData();
    // Makes the later zero meaningful by showing that there was a picture to begin with.
    ASSERT_GT(background->width(), 0);
    screen->hibernate();
    EXPECT_EQ(background->width(), 0);
    EXPECT_EQ(GM::_gameScreen, screen.get());
    EXPECT_TRUE(GM::_hintTimer->running());
    EXPECT_FALSE(screen->cleanedUp());
    EXPECT_TRUE(screen->background());
    // Play goes on: the board still takes a swap.
    EXPECT_TRUE(GM::boardInputOn());
}

// Goes through three layouts in one test, saving three pictures of each: the board, the quip
// during play and the end comment. The bounds checks allow about one pixel for rounding.
TEST_F(GameScreenTest, SnapshotsAtPhoneTabletAndWebSizes) {
    struct Case {
        const char* name;
        bool device;
        double w, h;
        const char* prefix;
    } cases[] = {{"game_android_phone", true, 720, 1280, "2@"},
                 {"game_ios_tablet", true, 1536, 2048, "4@"},
                 {"game_web", false, 650, 650, ""}};
    for (const auto& c : cases) {
        deploy(c.device, c.w, c.h, c.prefix);
        // The first level with flasks to collect.
        int flaskLevel = 0;
        // The loop has no break; the test on `flaskLevel` keeps the first match and ignores the
        // later ones.
        for (const auto& l : References::gameInfo.areas[0]->levels)
            if (!flaskLevel && l->dropers && !l->dropers->empty()) flaskLevel = l->id;
        ASSERT_GT(flaskLevel, 0);
        level(1, flaskLevel);
        inventory = {{"Switch", 2}, {"Atom Smasher", 1}, {"Add Moves", 0}};
        start();
        // The score is set in the engine and its text on the view separately, so the picture has
        // both without any move being played.
        GM::_gameInfo->setScore(900);
        screen->setScoreText("900");
        screen->setFlaskQuantity(1, 2, 3);
        snapshot(c.name);
        // Nothing leaves the screen: the view's parts and the board.
        const auto& view = *screen->background();
        const std::vector<const rt::DisplayObject*> parts = {view.closeButton().get(), view.muteButton().get(),
                                                             view.pointsMeter().get(),
                                                             view.numbersPanel()->background().get(),
                                                             screen->tilesHolder().get()};
        for (const rt::DisplayObject* part : parts) {
            const rt::Rect r = bounds(*part);
            EXPECT_GE(r.x, -1) << c.name << " " << part->name();
            EXPECT_GE(r.y, -1) << c.name << " " << part->name();
            EXPECT_LE(r.x + r.width, c.w + 1) << c.name << " " << part->name();
            EXPECT_LE(r.y + r.height, c.h + 1) << c.name << " " << part->name();
        }
        const rt::Rect panel = bounds(*view.numbersPanel()->background());
        const rt::Rect board = bounds(*screen->tilesHolder());
        EXPECT_LE(panel.y + panel.height, board.y + 1) << c.name;
        // A level may use fewer flasks than there are counters, so hidden ones are left out of the
        // check.
        for (const auto& counter : view.numbersPanel()->flaskCounters())
            if (counter->visible()) {
                const rt::Rect r = bounds(*counter);
                EXPECT_GT(r.y, board.y + board.height) << c.name;  // under the board
                EXPECT_LE(r.x + r.width, c.w + 1) << c.name;
            }

        // The mascot's quip during play, then at the end of the level.
        rt::Random::script({0.0, 0.0, 0.0, 0.0});
        screen->showInGameComment(1, "combo");
        // Gives the quip time to come into view before the picture is taken.
        loop.runUntil(loop.now() + 700);
        snapshot(std::string(c.name) + "_quip");
        const auto& comments = *screen->commentsPanel();
        EXPECT_LE(bounds(*comments.topField()).x + bounds(*comments.topField()).width, c.w + 1) << c.name;
        // Both bands span the screen from edge to edge.
        for (const auto* band : {comments.topPanel().get(), comments.bottomPanel().get()})
            EXPECT_GE(bounds(*band).x + bounds(*band).width, c.w - 1) << c.name << " " << band->name();
        // Lets the quip during play run its course, so that it does not overlap the comment at the
        // end of the level.
        loop.runUntil(loop.now() + 4000);
        screen->showEndLevelComment(1, true);
        snapshot(std::string(c.name) + "_end");
        const rt::Rect end = bounds(*comments.endLevelPanel());
        EXPECT_GE(end.x, -1) << c.name;
        EXPECT_LE(end.x + end.width, c.w + 1) << c.name;
        EXPECT_LE(end.y + end.height, c.h + 1) << c.name;
        // The next pass loads other art for another screen size, so the screen, its display and
        // the static boosters all have to go before it begins.
        screen->cleanup(true);
        game->removeChildren();
        screen.reset();
        Boosts::reset();
    }
}

} // namespace
} // namespace quarklab
