// The lives clock on the virtual clock, the item operations, lenient reading
// of odd counts and the store ids: the inventory in memory (no database, no
// server), so each step is exact.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "ProgressTestSupport.hpp"
#include "SDK2/PurchaseFixture.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/player/PlayerInventory.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

namespace {

using namespace progresstest;
using quarklab::PlayerInventory;
using quarklab::PlayerLocalData;

// The inventory's dates are in milliseconds. kEpoch is added to the loop's time, so a date in
// these tests cannot be mistaken for the bare loop time, which is far smaller.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kEpoch = 1'700'000'000'000;

// One call of the lives window callback: the seconds left to the next life, the lives and the
// maximum. The tests read the last entry for what a player would see and the number of entries for
// whether the clock still ticks.
struct Shown {
    double seconds;
    int lives, max;
};

class LivesClockTest : public ::testing::Test {
protected:
    // The loop is installed before any player object is made. LivesMax of 5 is the cap that the
    // expected counts below rest on, and ApplicationViewId reappears as the 4265 in the statistics
    // paths.
    void SetUp() override {
        rt::EventLoop::install(&loop);
        quarklab::References::configInfo =
            Json{{"LivesMax", 5},
                 {"ApplicationViewId", 4265},
                 {"BoostDataPurchase", {{"Lives", 5}, {"Head Start", 3}, {"15 Seconds", 2}}},
                 {"BoostDataLabelMap", {{"Lives", "5 Lives"}, {"Head Start", "3 Head Starts"}, {"Unlock Area", "a new area"}}}};
        make(true);
    }
    // The inventory was built on a reference to the player data, so it goes first. What is still
    // queued is drained while the loop is installed.
    void TearDown() override {
        inventory.reset();
        data.reset();
        loop.drain();
        rt::EventLoop::install(nullptr);
    }
    // A device player without a database: the load runs at once and every
    // save goes nowhere.
    // `clock`: the date the inventory reads; by default the test's own
    // epoch on the loop's time, none: the inventory's own choice.
    void make(bool device, bool network = true, std::optional<std::function<std::int64_t()>> clock = std::nullopt) {
        // make() may run again inside a test. The old inventory has to go before the assignment
        // below destroys the data it refers to.
        inventory.reset();
        data = std::make_unique<PlayerLocalData>(device ? "android" : "facebook",
                                                 PlayerLocalData::Services{nullptr, nullptr, dialogs, device});
        PlayerInventory::Services s;
        s.player = {nullptr, nullptr, dialogs, device};
        s.networkAvailable = [network] { return network; };
        s.applicationIdentifier = "com.dorvel.game";
        s.buyURL = "https://shop.example/buy";
        // Two different kinds of nothing: no argument means the test's clock, while an optional
        // holding an empty function leaves `now` empty and the inventory has to pick a clock
        // itself.
        if (clock)
            s.now = *clock;
        else
            s.now = [this] { return kEpoch + loop.now(); };
        s.track = [this](const std::string& path) { tracked.push_back(path); };
        inventory = std::make_unique<PlayerInventory>(*data, s);
        // The hooks are attached before the load is requested, so the load already finds an
        // inventory to work with.
        data->setInventory(inventory->hooks());
        inventory->setLivesWindow([this](double s, int l, int m) { shown.push_back({s, l, m}); });
        // The loop is not run here, so the assertion holds only if the callback comes within the
        // call. It writes to a local by reference and must not come later.
        bool loaded = false;
        data->notifyWhenAvailable([&](const Json&) { loaded = true; });
        ASSERT_TRUE(loaded);
    }
    std::int64_t now() const { return kEpoch + loop.now(); }
    // Puts the inventory at a count with an interval begun in the past: state(3, 95) stores 3
    // lives and a start 5,700,000 ms before now. It does not start the clock; a later lives() or
    // consume() does.
    void state(int lives, std::int64_t startedMinutesAgo) {
        inventory->setConsumable("Lives", lives, false);
        inventory->setConsumable("livesgivenon", now() - startedMinutesAgo * kMinute, false);
    }

    DefinitionsScope defs;
    // Time moves only when a test calls advance(), so ticks fall at exact moments and a half hour
    // costs no waiting.
    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<purchasetest::RecordingDialogs> dialogs = std::make_shared<purchasetest::RecordingDialogs>();
    std::unique_ptr<PlayerLocalData> data;
    std::unique_ptr<PlayerInventory> inventory;
    std::vector<Shown> shown;
    std::vector<std::string> tracked;
};

// 95 minutes hold three whole intervals of 30, which would make 3 + 3 = 6 lives; the cap leaves 5.
// The award comes with the first tick, one second after the clock starts.
TEST_F(LivesClockTest, ATickAfterLongAbsenceFillsUpToTheMaximumAndStopsTheClock) {
    state(3, 95);
    EXPECT_EQ(inventory->lives(), 3);  // reading below the maximum starts the clock
    EXPECT_TRUE(inventory->livesClockRunning());
    loop.advance(1000);
    EXPECT_EQ(inventory->getConsumable("lives"), 5);
    EXPECT_FALSE(inventory->livesClockRunning());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().seconds, 0);
    EXPECT_EQ(shown.back().lives, 5);
    const auto count = shown.size();
    loop.advance(5000);
    EXPECT_EQ(shown.size(), count);  // stopped: no more ticks
}

// 65 minutes and one second hold two whole intervals, so 2 lives become 4. The remaining five
// minutes are not credited: the interval start moves to now and the display shows the full 1800
// seconds.
TEST_F(LivesClockTest, WholeIntervalsAreAwardedAndTheRestOfTheTimeIsDropped) {
    state(2, 65);
    inventory->lives();
    loop.advance(1000);
    EXPECT_EQ(inventory->getConsumable("lives"), 4);
    EXPECT_EQ(inventory->livesGivenOn(), now());
    EXPECT_TRUE(inventory->livesClockRunning());
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown.back().seconds, 1800);
    // Counting down second by second, then a life at the end of the interval.
    loop.advance(10'000);
    EXPECT_DOUBLE_EQ(shown.back().seconds, 1790);
    // Ten seconds of the new interval have passed already, so this lands exactly on its end. The
    // fifth life reaches the maximum and stops the clock.
    loop.advance(PlayerInventory::LIFE_INTERVAL_MS - 10'000);
    EXPECT_EQ(inventory->getConsumable("lives"), 5);
    EXPECT_FALSE(inventory->livesClockRunning());
}

// The clock the game gives it is the runtime's: on the virtual clock a
// refill plays out in a headless run.
TEST_F(LivesClockTest, TheLivesClockRunsOnTheRuntimesClock) {
    // The empty function is passed on purpose, so that the inventory's own clock is tested and not
    // the one from the fixture.
    make(true, true, std::function<std::int64_t()>{});
    inventory->setConsumable("Lives", 5, false);
    inventory->consume({}, "Lives");
    const std::int64_t start = inventory->livesGivenOn();
    EXPECT_GT(start, kEpoch) << "a date, not the loop's time";
    // Only virtual time passes here. A reading of 1790 shows that the inventory's own date
    // advances with the loop; with a wall clock the display would hardly have moved from 1800.
    loop.advance(10'000);
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown.back().seconds, 1790);
    loop.advance(PlayerInventory::LIFE_INTERVAL_MS - 10'000);
    EXPECT_EQ(inventory->getConsumable("lives"), 5);
    EXPECT_FALSE(inventory->livesClockRunning());
}

// A clock that moves between two readings (the real one does) still shows
// the whole interval when a life is awarded and the interval restarts.
TEST_F(LivesClockTest, AnAwardRestartsTheIntervalAtThirtyMinutesWhole) {
    // Each reading is one millisecond later than the one before. Measuring the new interval with a
    // second reading would give 1799.999 seconds instead of 1800. The counter is shared because
    // the inventory keeps the function until TearDown, after this test's locals are gone.
    auto readings = std::make_shared<std::int64_t>(0);
    make(true, true, std::function<std::int64_t()>([this, readings] { return kEpoch + loop.now() + (*readings)++; }));
    inventory->setConsumable("Lives", 2, false);
    inventory->setConsumable("livesgivenon", kEpoch + loop.now() - 30 * kMinute, false);
    inventory->lives();
    loop.advance(1000);
    EXPECT_EQ(inventory->getConsumable("lives"), 3);
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown.back().seconds, 1800) << "shown as 30:00, not 29:59";
}

TEST_F(LivesClockTest, StartingALevelTakesALifeAndStartsTheIntervalOnlyWhenTheClockWasStopped) {
    inventory->setConsumable("Lives", 5, false);
    // Moves now off the loop's starting time, so the check of the interval start below cannot pass
    // on a value left from the setup.
    loop.advance(123);
    int reported = -1;
    inventory->consume([&](const Json& r) { reported = r["type"].get<int>(); }, "Lives");
    EXPECT_EQ(reported, 4);
    EXPECT_TRUE(inventory->livesClockRunning());
    EXPECT_EQ(inventory->livesGivenOn(), now());

    // With the clock running the interval start stays.
    state(3, 10);
    // Were the start moved with every level begun, a player who keeps playing would never reach
    // the end of an interval. The ten minutes already waited have to survive the consume.
    const auto start = inventory->livesGivenOn();
    inventory->consume({}, "Lives");
    EXPECT_EQ(inventory->getConsumable("lives"), 2);
    EXPECT_EQ(inventory->livesGivenOn(), start);
}

// The item name is written in lower case in both paths, and area and level come from DataModel.
// With none left, the callback is still called and reports 0, but no path is sent and the count
// does not go below zero.
TEST_F(LivesClockTest, ConsumingSendsBothStatisticsPathsAndNothingWhenNoneIsLeft) {
    quarklab::DataModel::setCurrentAreaId(2);
    quarklab::DataModel::setCurrentLevelId(7);
    inventory->setConsumable("Head Start", 1, false);
    inventory->consume({}, "Head Start");
    EXPECT_EQ(tracked, (std::vector<std::string>{"/4265/boostUsed/head start/area_2/level_7",
                                                 "/4265/area_2/level_7/boostUsed/head start"}));
    EXPECT_EQ(inventory->getConsumable("head start"), 0);
    tracked.clear();
    int reported = -1;
    inventory->consume([&](const Json& r) { reported = r["type"].get<int>(); }, "Head Start");
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(tracked.empty());
    EXPECT_EQ(inventory->getConsumable("head start"), 0);
}

// The key is an underscore plus the name in lower case, so three spellings end in the single entry
// "_mute".
TEST_F(LivesClockTest, ItemNamesInAnyCaseShareOneKeyAndOddCountsReadLeniently) {
    inventory->setConsumable("MUTE", 1, false);
    EXPECT_EQ(inventory->getConsumable("Mute"), 1);
    EXPECT_EQ(inventory->getConsumable("mute"), 1);
    EXPECT_EQ(inventory->getInventory().size(), 1u);
    EXPECT_TRUE(inventory->getInventory().contains("_mute"));

    // Text is read as its leading number after spaces, so " 7 boosts" gives 7 and "abc" gives 0.
    // Negative values and other kinds read as 0, fractions are cut off, and a number too large for
    // an int stops at 2147483647.
    struct Case {
        Json stored;
        int reads;
    } cases[] = {{Json("3"), 3}, {Json(" 7 boosts"), 7}, {Json("abc"), 0}, {Json(-2), 0}, {Json(2.9), 2},
                 {Json(nullptr), 0}, {Json::array({1}), 0}, {Json("-4"), 0}, {Json(1e300), 2147483647}};
    for (const auto& c : cases) {
        inventory->setConsumable("Add Moves", 0, false);
        // Written straight into the stored JSON, past the setter, so that the odd value is what
        // the reader really meets.
        const_cast<Json&>(inventory->getInventory())["_add moves"] = c.stored;
        EXPECT_EQ(inventory->getConsumable("Add Moves"), c.reads) << c.stored.dump();
    }
    // Consuming from a text count works from what it reads.
    const_cast<Json&>(inventory->getInventory())["_add moves"] = "2";
    inventory->consume({}, "Add Moves");
    EXPECT_EQ(inventory->getConsumable("Add Moves"), 1);
}

// setLives(9) stores 5, the maximum. In updateUserLevel the last three numbers are score, stars
// and moves: the first call has two stars and lifts 3 lives to 4, the second has none and leaves
// 4.
TEST_F(LivesClockTest, TheLivesWriterCapsAndAPassedLevelAddsOneUpToTheMaximum) {
    inventory->setLives(9);
    EXPECT_EQ(inventory->getConsumable("lives"), 5);
    inventory->setLives(3);
    data->updateUserLevel({}, 1, 1, 0, 300, 2, 4);
    EXPECT_EQ(inventory->getConsumable("lives"), 4);
    data->updateUserLevel({}, 1, 2, 0, 300, 0, 4);  // no stars: no life
    EXPECT_EQ(inventory->getConsumable("lives"), 4);
    // The progress record carries the count.
    EXPECT_EQ(Json::parse(data->getString())["lives"], 4);
}

TEST_F(LivesClockTest, AfterALevelTheTimeLeftIsShownAndTheClockRunsBelowTheMaximum) {
    inventory->setLives(3);
    data->savePlayerData();
    inventory->setConsumable("livesgivenon", now() - 10 * kMinute, false);
    inventory->startLivesTimer();
    ASSERT_FALSE(shown.empty());
    // Ten of the thirty minutes are gone, so 20 * 60 = 1200 seconds are left.
    EXPECT_DOUBLE_EQ(shown.back().seconds, 1200);
    inventory->stopLivesTimer();
    // The lives copy of the progress record decides; it was read as 5 at
    // the load (fresh progress), so the clock does not start.
    EXPECT_FALSE(inventory->livesClockRunning());
    // Reading the count through lives() finds 3, below the maximum, and that starts the clock.
    inventory->lives();
    EXPECT_TRUE(inventory->livesClockRunning());
    inventory->stopLivesTimer();
    EXPECT_FALSE(inventory->livesClockRunning());
}

// Only the first space becomes an underscore, as "one_more move" shows, and makeItemSku likewise
// turns back only the first underscore after the last dot. An id without a dot is taken as the
// name itself. On the web the id has no application prefix and carries the buy URL after a bar.
TEST_F(LivesClockTest, StoreIdsAndTitleCase) {
    struct Case {
        bool device;
        const char* name;
        const char* id;
    } cases[] = {{true, "lives", "com.dorvel.game.lives"},
                 {true, "head start", "com.dorvel.game.head_start"},
                 {true, "one more move", "com.dorvel.game.one_more move"},
                 {false, "head start", "head_start|https://shop.example/buy"}};
    for (const auto& c : cases) {
        // Device or web is fixed when the player is built, so each case needs a new one.
        make(c.device);
        EXPECT_EQ(inventory->makeItemId(c.name), c.id);
    }
    EXPECT_EQ(PlayerInventory::makeItemSku("com.dorvel.game.head_start"), "head start");
    EXPECT_EQ(PlayerInventory::makeItemSku("lives"), "lives");
    EXPECT_EQ(PlayerInventory::makeItemSku("com.x.one_more_move"), "one more_move");
    EXPECT_EQ(PlayerInventory::titleCase("15 seconds"), "15 Seconds");
    EXPECT_EQ(PlayerInventory::titleCase("head start"), "Head Start");
    EXPECT_EQ(PlayerInventory::titleCase("unlock area"), "Unlock Area");
}

// The refusal comes within the call: popup and failure callback are checked without running the
// loop. No purchase may stay in flight afterwards.
TEST_F(LivesClockTest, WithoutNetworkABuyShowsTheWiFiPopupAndFails) {
    make(true, /*network*/ false);
    Json failure;
    inventory->buyConsumable("Lives", {}, [&](const Json& f) { failure = f; });
    EXPECT_EQ(failure, (Json{{"error", "can't purchase"}}));
    ASSERT_EQ(dialogs->popups.size(), 1u);
    EXPECT_EQ(dialogs->popups[0].title, "Error");
    EXPECT_EQ(dialogs->popups[0].prompt, "A WiFi connection is required to purchases boosts.");
    EXPECT_FALSE(inventory->purchaseInFlight());
}

} // namespace
