// The effect player: preparing its group, frame stepping and the cut limit
// on the virtual clock, placement, the engine's requests, stop, restart and
// clean-up, and groups or sheets that fail.

#include <fstream>

#include "subApplications/quarklab/managers/BlittingManagerTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/SceneDump.hpp"
#include "subApplications/quarklab/constants/BlitType.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"

namespace quarklab::test {
namespace {

using BM = BlittingManager;
using GM = GameManager;

// A board of plain cells. The colours below shift by one from row to row, so no two neighbours are
// equal and the board starts without a run that could set off a cascade during a test.
const std::vector<std::string> PLAIN4 = {"3,3,3,3", "3,3,3,3", "3,3,3,3", "3,3,3,3"};
const std::vector<std::string> COLOURS4 = {"0123", "1230", "2301", "3012"};

// Looks for a part of a line, so a test can name just the words it cares about, whatever else was
// logged before, after or around them.
bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The sets are compared by position because their order decides two things: which effect is drawn
// over which, and which sheets are cut first when several are due in one tick.
TEST_F(EffectTest, PreparationLoadsTheGroupOnceAndBuildsTheSetsInDrawingOrder) {
    board(PLAIN4, COLOURS4);
    EXPECT_FALSE(BM::isPrepared());
    prepare();
    EXPECT_TRUE(BM::isPrepared());
    EXPECT_TRUE(BM::ready());
    EXPECT_TRUE(contains(artGame.calls, "loadEffectAssets subApplications/Quarklab/sharedAssets/blitting@assetMap.json " +
                                            std::to_string(HeadlessGame::APPLICATION_VIEW_ID)));
    const char* order[] = {BlitType::DESTROY_FORCE_CAGE_1,
                           BlitType::DESTROY_FORCE_CAGE_2,
                           BlitType::DESTROY_SMOKE,
                           BlitType::TRIGGER_BLAST_HORIZONTAL,
                           BlitType::TRIGGER_BLAST_VERTICAL,
                           BlitType::TRIGGER_SINGULARITY,
                           BlitType::TRIGGER_UNSTABLE,
                           BlitType::TRIGGER_COMBO_BLAST_UNSTABLE,
                           BlitType::TRIGGER_COMBO_SINGULARITY_SINGULARITY,
                           BlitType::TRIGGER_COMBO_UNSTABLE_UNSTABLE};
    // Stops the test on a wrong count, since the loop below indexes ten sets.
    ASSERT_EQ(BM::sets().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(BM::sets()[i]->type(), order[i]);
        EXPECT_EQ(BM::sets()[i]->initState, 0) << "no sheet is cut before its first use";
    }
    EXPECT_EQ(BM::timer()->delay(), 10);
    EXPECT_FALSE(BM::timer()->running());
    // The overlays come from the main asset group.
    EXPECT_EQ(BM::getStaticGraphic(PowerUpKind::BlastHorizontal), artGame.art("PUStaticEffectBlastH"));
    EXPECT_EQ(BM::getStaticGraphic(PowerUpKind::BlastVertical), artGame.art("PUStaticEffectBlastV"));
    for (PowerUpKind kind : {PowerUpKind::Unstable, PowerUpKind::ConvertUnstableUnstable, PowerUpKind::ConvertUnstableSingularity})
        EXPECT_EQ(BM::getStaticGraphic(kind), artGame.art("PUStaticEffectBlastUnstable"));
    for (PowerUpKind kind : {PowerUpKind::Singularity, PowerUpKind::ComboBlast, PowerUpKind::None}) EXPECT_EQ(BM::getStaticGraphic(kind), nullptr);
    // A later level start takes the same canvas at once; one that prepares
    // again all the same goes on with the group in use.
    EXPECT_EQ(BM::init(), canvas);
    // The address of the first set shows whether a second preparation rebuilt the list: the same
    // pointer afterwards means that the sets in use were kept.
    auto* first = BM::sets()[0].get();
    prepare();
    EXPECT_EQ(BM::sets()[0].get(), first);
}

// Drives one effect from its first tick to its end and notes the bitmap on the canvas after each
// tick. With 10 frames that makes 4 * 9 + 1 = 37 pictures: frames 0 to 8 four times each and frame
// 9 once.
TEST_F(EffectTest, AnEffectShowsEachFrameFourTicksAndItsLastOneTick) {
    board(PLAIN4, COLOURS4);
    prepare();
    BM::addTriggeredAnimation(BlitType::TRIGGER_UNSTABLE, 1, 1);
    EXPECT_TRUE(BM::timer()->running()) << "an addition starts the timer";
    BlitData* set = BM::set(BlitType::TRIGGER_UNSTABLE);
    int ticksShown = 0;
    std::vector<const rt::BitmapData*> shown;
    // The limit of 1000 ends the loop if the set does not let its item go.
    while (set->itemCount() > 0 && ticksShown < 1000) {
        tick();
        // The 38th tick drops the item and draws nothing, so it must not be counted or read as a
        // picture.
        if (canvas->numChildren() == 0) break;
        ASSERT_EQ(canvas->numChildren(), 1);
        shown.push_back(static_cast<rt::Bitmap*>(canvas->getChildAt(0))->bitmapData().get());
        ++ticksShown;
    }
    const int n = set->framesTotal();
    ASSERT_EQ(n, 10);
    EXPECT_EQ(ticksShown, 4 * (n - 1) + 1);
    // Tick index i shows frame i / 4: indices 0 to 3 give frame 0, 35 gives frame 8 and 36 gives
    // frame 9. The bitmaps are compared by pointer, so a view has to use the set's own frame and
    // not a copy of it.
    for (int i = 0; i < ticksShown; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], set->frames()[static_cast<std::size_t>(std::min(i / 4, n - 1))].get())
            << "tick " << i;
    // The set let the item go; the next tick stops the timer and empties the
    // canvas.
    EXPECT_EQ(set->itemCount(), 0);
    // The timer outlives the last item by one tick: it stops on the tick that finds nothing left
    // to play.
    EXPECT_TRUE(BM::timer()->running());
    tick();
    EXPECT_FALSE(BM::timer()->running());
    EXPECT_EQ(canvas->numChildren(), 0);
}

// Five effects are asked for at once, listed in drawing order, so the cut limit falls between the
// third and the fourth. The late two are put off by one tick, not dropped.
TEST_F(EffectTest, AtMostThreeSheetsAreCutInOneTick) {
    board(PLAIN4, COLOURS4);
    prepare();
    const char* kinds[] = {BlitType::TRIGGER_BLAST_HORIZONTAL, BlitType::TRIGGER_BLAST_VERTICAL,
                           BlitType::TRIGGER_SINGULARITY, BlitType::TRIGGER_UNSTABLE,
                           BlitType::TRIGGER_COMBO_UNSTABLE_UNSTABLE};
    for (const char* k : kinds) BM::addTriggeredAnimation(k, 2, 2);
    tick();
    EXPECT_EQ(canvas->numChildren(), 3) << "only the sets up to the third cut draw";
    // The state is 0 while a sheet is uncut and 1 once its frames are ready. The last two kinds
    // must still be at 0 after the first tick.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BM::set(kinds[i])->initState, i < 3 ? 1 : 0) << kinds[i];
    EXPECT_EQ(BM::set(BlitType::TRIGGER_UNSTABLE)->placedViews().size(), 0u);
    tick();
    EXPECT_EQ(canvas->numChildren(), 5);
    for (const char* k : kinds) EXPECT_EQ(BM::set(k)->initState, 1) << k;
    // The two late sets started one tick later: they end one tick later.
    for (int t = 3; t <= 37; ++t) tick();
    // After 37 ticks the first set has shown its last frame but still holds the item; the 38th
    // lets it go. The fourth set began on tick 2, so at that moment it has played 37 ticks and
    // holds on for one more.
    EXPECT_EQ(BM::set(kinds[0])->itemCount(), 1);
    tick();
    EXPECT_EQ(BM::set(kinds[0])->itemCount(), 0);
    EXPECT_EQ(BM::set(kinds[3])->itemCount(), 1);
}

// Blasts are placed from the screen's edges, the other effects from their cell. The canvas sits
// inside the board container, so a view at the screen's left edge needs an x that takes the
// container's own offset back out.
TEST_F(EffectTest, BlastFramesSpanTheScreenAlongTheirRowOrColumn) {
    board(PLAIN4, COLOURS4);
    prepare();
    // Two different offsets, neither of them 0, so that mixing up x and y or leaving the offset
    // out changes the result.
    boardContainer->setX(24);
    boardContainer->setY(130);
    boardContainer->addChild(canvas);
    const double pitch = CELL + 2;
    struct Case {
        const char* name;
        bool device;
        double scale;  // NaN: not known
        double dx, dy;  // what the device adds to the left or top edge
    };
    // While the board's scale is unknown the device adds nothing. A NaN that slipped into the sum
    // would make the position NaN, which compares equal to nothing, and the checks below would
    // fail.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{"web", false, nan, 0, 0},
                          {"device before the board is scaled", true, nan, 0, 0},
                          {"device with board scale 0.5", true, 0.5, CELL * 0.5 * 0.5, CELL * 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        artGame.device = c.device;
        DataModel::deviceScaleRatio = c.scale;
        BM::addTriggeredAnimation(BlitType::TRIGGER_BLAST_HORIZONTAL, 1, 3);
        BM::addTriggeredAnimation(BlitType::TRIGGER_BLAST_VERTICAL, 2, 0);
        tick();
        const auto& h = BM::set(BlitType::TRIGGER_BLAST_HORIZONTAL)->placedViews();
        const auto& v = BM::set(BlitType::TRIGGER_BLAST_VERTICAL)->placedViews();
        ASSERT_EQ(h.size(), 1u);
        ASSERT_EQ(v.size(), 1u);
        const double hw = h[0]->bitmapData()->width(), hh = h[0]->bitmapData()->height();
        EXPECT_EQ(hw, artGame.screenW) << "as wide as the screen";
        EXPECT_EQ(hh, 96) << "its own height";
        // The container stands at 24, so -24 on the canvas is 0 on the screen. On the device with
        // scale 0.5 a quarter of a cell is added here, and half a cell to the top edge of the
        // vertical blast.
        EXPECT_DOUBLE_EQ(h[0]->x(), -24 + c.dx);
        // Cell (0, 0) has its centre at the origin, so row 3 is centred at 3 * pitch. The frame is
        // 96 high and therefore starts 48 above that.
        EXPECT_DOUBLE_EQ(h[0]->y(), 3 * pitch - hh / 2) << "centred on the row";
        const double vw = v[0]->bitmapData()->width(), vh = v[0]->bitmapData()->height();
        EXPECT_EQ(vh, artGame.screenH) << "as tall as the screen";
        EXPECT_EQ(vw, 96);
        EXPECT_DOUBLE_EQ(v[0]->x(), 2 * pitch - vw / 2) << "centred on the column";
        EXPECT_DOUBLE_EQ(v[0]->y(), -130 + c.dy);
        // Clear the sets for the next case.
        BM::stopAndClear(true);
        // Stopping keeps the items and detaches the draw loop; this call empties the sets and
        // attaches it again. Without it the next case would find the old blasts beside its own.
        BM::init();
    }
    // The other one-shot effects are centred on their cell, cell effects over
    // the cell's picture.
    BM::addTriggeredAnimation(BlitType::TRIGGER_SINGULARITY, 3, 1);
    auto cell = GM::_tiles[1][2];
    // The cell is plain on this board. It needs a blocker because addItem takes the cell alone and
    // picks the set from the blocker's type.
    cell->setBlocker(std::make_shared<Blocker>());
    cell->blocker()->setType(BlockerKind::Smoke1);
    BM::addItem(*cell);
    tick();
    const auto& s = BM::set(BlitType::TRIGGER_SINGULARITY)->placedViews();
    ASSERT_EQ(s.size(), 1u);
    // The view's x is its left edge, so half its width is added to compare centres. The last case
    // above left the device mode and its scale switched on, so this also shows that centred
    // effects get no edge offset.
    EXPECT_DOUBLE_EQ(s[0]->x() + s[0]->width() / 2, 3 * pitch);
    EXPECT_DOUBLE_EQ(s[0]->y() + s[0]->height() / 2, 1 * pitch);
    const auto& smoke = BM::set(BlitType::DESTROY_SMOKE)->placedViews();
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_DOUBLE_EQ(smoke[0]->x() + smoke[0]->width() / 2, cell->x());
    EXPECT_DOUBLE_EQ(smoke[0]->y() + smoke[0]->height() / 2, cell->y());
}

TEST_F(EffectTest, BlockerHitsChooseTheirSetByTheBlockerBeforeTheHit) {
    // A cage of each strength, smoke of each density and slime, hit through
    // the engine's own hook.
    board({"17,16,20,21,18", "3,3,3,3,3"}, {"01..4", "12340"});
    prepare();
    // The hits run along row 0: code 17 is the double cage, 16 the single one, 20 and 21 the two
    // kinds of smoke and 18 the slime. Five hits leave four items, as both kinds of smoke share a
    // set and slime has none.
    for (int c = 0; c < 5; ++c) GM::queueTileEffect(*GM::_tiles[c][0]);
    EXPECT_TRUE(BM::set(BlitType::DESTROY_FORCE_CAGE_2)->holds(GM::_tiles[0][0].get()));
    EXPECT_TRUE(BM::set(BlitType::DESTROY_FORCE_CAGE_1)->holds(GM::_tiles[1][0].get()));
    EXPECT_EQ(BM::set(BlitType::DESTROY_SMOKE)->itemCount(), 2);
    EXPECT_EQ(BM::set(BlitType::DESTROY_FORCE_CAGE_1)->itemCount() + BM::set(BlitType::DESTROY_FORCE_CAGE_2)->itemCount() +
                  BM::set(BlitType::DESTROY_SMOKE)->itemCount(),
              4)
        << "slime has no effect";
    // A double cage hit again while its first effect plays starts over at
    // frame 0 and joins the single-cage set as well.
    Tile& cage = *GM::_tiles[0][0];
    for (int i = 0; i < 9; ++i) tick();
    // Nine ticks end on tick index 8, and 8 / 4 is frame 2.
    EXPECT_EQ(cage.blitCurrentFrame(), 2);
    // The test weakens the cage by hand, because the set is chosen from the type the blocker has
    // at the moment of the call.
    cage.blocker()->setType(BlockerKind::ForceCage1);
    GM::queueTileEffect(cage);
    // The frame position belongs to the cell, not to the set. Setting it back to 0 therefore
    // restarts the effect in both sets that now hold the cage.
    EXPECT_EQ(cage.blitCurrentFrame(), 0);
    EXPECT_TRUE(BM::set(BlitType::DESTROY_FORCE_CAGE_1)->holds(&cage));
    EXPECT_TRUE(BM::set(BlitType::DESTROY_FORCE_CAGE_2)->holds(&cage));
    for (int i = 0; i < 200 && BM::timer()->running(); ++i) tick();
    EXPECT_FALSE(BM::timer()->running()) << "every effect ended";
}

// The piece is placed as a horizontal blast in each case and then given another combo type, which
// shows that the effect follows the combo type and not the kind it was placed as.
TEST_F(EffectTest, FiringPowerUpsAsksForTheirEffects) {
    board(PLAIN4, COLOURS4);
    prepare();
    struct Case {
        PowerUpKind kind;
        std::vector<const char*> sets;
    };
    const Case cases[] = {
        {PowerUpKind::BlastHorizontal, {BlitType::TRIGGER_BLAST_HORIZONTAL}},
        {PowerUpKind::BlastVertical, {BlitType::TRIGGER_BLAST_VERTICAL}},
        {PowerUpKind::Unstable, {BlitType::TRIGGER_UNSTABLE}},
        {PowerUpKind::Singularity, {BlitType::TRIGGER_SINGULARITY}},
        {PowerUpKind::ComboBlast, {BlitType::TRIGGER_BLAST_HORIZONTAL, BlitType::TRIGGER_BLAST_VERTICAL}},
        {PowerUpKind::ComboUnstableUnstable, {BlitType::TRIGGER_COMBO_UNSTABLE_UNSTABLE}},
        {PowerUpKind::ConvertUnstableUnstable, {BlitType::TRIGGER_UNSTABLE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case counts items, so those of the case before have to be gone: stopping alone
        // would keep them, and init empties the sets.
        BM::stopAndClear(true);
        BM::init();
        GM::enableTiles(false);
        auto piece = GM::placePowerUp(GM::_atoms[2][1], PowerUpKind::BlastHorizontal);
        ASSERT_TRUE(piece);
        piece->setComboType(c.kind);
        AtomMover::animatePowerUp(*piece);
        int total = 0;
        // Adding up the items of all sets also catches an effect that was not asked for; checking
        // only the expected sets would miss it.
        for (const auto& s : BM::sets()) total += s->itemCount();
        EXPECT_EQ(total, static_cast<int>(c.sets.size()));
        for (const char* k : c.sets) EXPECT_EQ(BM::set(k)->itemCount(), 1) << k;
        // Ends the animation just started, so that it does not run on into the next case.
        AtomMover::stopAnimating();
    }
}

// Plays a whole move through the engine. The blast stands at column 0 of row 1 and the double cage
// at column 3 of the same row, so one sweep has to produce two effects: the blast's own and the
// cage's.
TEST_F(EffectTest, AMoveThatFiresABlastShowsItsEffectsAndSettles) {
    board({"3,3,3,3", "3,3,3,17", "3,3,3,3", "3,3,3,3"}, COLOURS4);
    prepare();
    int blastsSeen = 0, cagesSeen = 0;
    GM::startGameTimer();
    GM::enableTiles(false);
    auto blast = GM::placePowerUp(GM::_atoms[0][1], PowerUpKind::BlastHorizontal);
    GM::startBatch(MoveKind::Destroy, {blast});
    const std::int64_t limit = loop.now() + 60000;
    // The board has settled only when input is on, no move is running and no cascade is left. The
    // limit, one minute on the virtual clock, keeps a board that does not settle from hanging the
    // test.
    while (!(GM::boardInputOn() && !GM::moveInProgress() && AtomMover::isCascadingDone()) && loop.now() < limit) {
        // Fails at once if the loop has nothing left to run, since waiting longer could not settle
        // the board.
        ASSERT_TRUE(loop.runOnce(0));
        // The effects may come and go while the board is still busy, so the highest count seen is
        // kept. Reading the sets after the loop could find them empty again.
        blastsSeen = std::max(blastsSeen, BM::set(BlitType::TRIGGER_BLAST_HORIZONTAL)->itemCount());
        cagesSeen = std::max(cagesSeen, BM::set(BlitType::DESTROY_FORCE_CAGE_2)->itemCount());
    }
    EXPECT_TRUE(GM::boardInputOn());
    EXPECT_EQ(blastsSeen, 1) << "the blast's own effect";
    EXPECT_EQ(cagesSeen, 1) << "the double cage its sweep hit";
    // One hit takes one strength off: the double cage is now a single one and still on its cell.
    EXPECT_EQ(GM::_tiles[3][1]->blocker()->type(), BlockerKind::ForceCage1);
    // Effects have a clock of their own and may outlast the move, so they get up to 100 more ticks
    // to end.
    for (int i = 0; i < 100 && BM::timer()->running(); ++i) tick();
    EXPECT_FALSE(BM::timer()->running());
    EXPECT_EQ(canvas->numChildren(), 0);
}

TEST_F(EffectTest, BlastAndUnstablePiecesCarryTheirOverlay) {
    board(PLAIN4, COLOURS4);
    prepare();
    for (PowerUpKind kind : {PowerUpKind::BlastHorizontal, PowerUpKind::BlastVertical, PowerUpKind::Unstable}) {
        // The same cell is used three times, so from the second round on a power-up replaces a
        // power-up. Its colour has to survive: column 1 of row 1 is colour 2, the purple skin
        // checked below.
        GM::placePowerUp(GM::_atoms[1][1], kind);
        auto* p = dynamic_cast<PowerUp*>(GM::_atoms[1][1].get());
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->staticGraphic()) << kind;
        EXPECT_EQ(p->staticGraphic()->bitmapData(), BM::getStaticGraphic(kind));
        EXPECT_EQ(p->staticGraphic()->parent(), p);
        EXPECT_TRUE(p->staticGraphic()->visible());
        // The piece's origin is its centre, so an overlay of width w starts at -w / 2.
        EXPECT_DOUBLE_EQ(p->staticGraphic()->x(), -p->staticGraphic()->width() / 2) << "centred on the piece";
        // Exactly one overlay over the colour skin.
        ASSERT_EQ(p->numChildren(), 2) << rt::dumpScene(*p);
        EXPECT_EQ(static_cast<rt::Bitmap*>(p->getChildAt(0))->bitmapData(), artGame.art("PurpleAtom"));
        EXPECT_EQ(p->parent(), artGame.atomsHolder()) << "the power-up takes the piece's place in the layer";
    }
    GM::placePowerUp(GM::_atoms[2][2], PowerUpKind::Singularity);
    // A singularity has its own picture and getStaticGraphic returns null for it, so no overlay is
    // made.
    EXPECT_FALSE(dynamic_cast<PowerUp*>(GM::_atoms[2][2].get())->staticGraphic());
}

// Follows the player through a level's life: stop keeps the items, reStart goes on with them, init
// drops them and cleanUp gives up the sets themselves.
TEST_F(EffectTest, StopRestartAndCleanUp) {
    board(PLAIN4, COLOURS4);
    prepare();
    BM::addTriggeredAnimation(BlitType::TRIGGER_SINGULARITY, 1, 1);
    for (int i = 0; i < 10; ++i) tick();
    // A plain pointer into the player's list. It stays good across stop, reStart and init, but
    // cleanUp empties the list, so it must not be used after that.
    auto* item = BM::set(BlitType::TRIGGER_SINGULARITY);
    ASSERT_EQ(item->itemCount(), 1);
    ASSERT_EQ(canvas->numChildren(), 1);
    const auto frameShown = item->placedViews()[0]->bitmapData();

    // The level ends: timer stopped, draw loop detached, canvas empty, items
    // kept.
    BM::stopAndClear(true);
    EXPECT_FALSE(BM::timer()->running());
    EXPECT_FALSE(BM::drawLoopAttached());
    EXPECT_EQ(canvas->numChildren(), 0);
    EXPECT_EQ(item->itemCount(), 1);
    // Time passing while the player is stopped must neither draw nor move the effect on; the frame
    // compared after the restart depends on it.
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(canvas->numChildren(), 0);

    // Extending the level goes on from the frame it had.
    BM::reStart();
    EXPECT_TRUE(BM::drawLoopAttached());
    // reStart starts the timer here because an item was kept. With empty sets, as further down, it
    // only attaches the draw loop.
    EXPECT_TRUE(BM::timer()->running());
    tick();
    ASSERT_EQ(canvas->numChildren(), 1);
    EXPECT_EQ(item->placedViews()[0]->bitmapData(), frameShown) << "the 11th tick still shows frame 2";

    // The next level's init empties the sets.
    BM::stopAndClear(true);
    BM::init();
    EXPECT_TRUE(BM::drawLoopAttached());
    EXPECT_EQ(item->itemCount(), 0);
    // reStart without items attaches and leaves the timer stopped.
    BM::stopAndClear(true);
    BM::reStart();
    EXPECT_TRUE(BM::drawLoopAttached());
    EXPECT_FALSE(BM::timer()->running());

    // Clean-up releases the frames and returns to not prepared; the next
    // start prepares again with a new canvas.
    const auto frames = item->frames();
    // The list was copied, which keeps the bitmaps themselves alive past cleanUp. That is what
    // allows asking for the width of a released frame, which then reads 0.
    ASSERT_FALSE(frames.empty());
    BM::cleanUp();
    EXPECT_FALSE(BM::isPrepared());
    EXPECT_FALSE(BM::ready());
    EXPECT_TRUE(BM::sets().empty());
    EXPECT_EQ(frames[0]->width(), 0) << "cut frames are released";
    EXPECT_FALSE(BM::canvas());
    BM::cleanUp();  // twice is harmless
    // Holding the old canvas keeps its address taken, so the new one cannot match it by chance.
    const auto old = canvas;
    prepare();
    EXPECT_NE(canvas, old);
    EXPECT_TRUE(BM::ready());
}

TEST_F(EffectTest, QuittingWhileTheSheetsLoadDropsTheirAnswer) {
    board(PLAIN4, COLOURS4);
    bool continuedLate = false;
    // The request is only started here; its answer comes through the event loop, which does not
    // run until everything below has been called. The calls in between therefore meet a player
    // that is still loading.
    BM::prepareBitmaps([&] { continuedLate = true; });
    // Before the group has loaded nothing touches a timer.
    BM::stopAndClear(true);
    BM::init();
    BM::reStart();
    BM::addTriggeredAnimation(BlitType::TRIGGER_UNSTABLE, 0, 0);
    BM::cleanUp();
    // Gives a late answer a minute of virtual time to arrive. It must neither call the
    // continuation nor make the player ready, because cleanUp has ended that preparation.
    loop.runUntil(loop.now() + 60000);
    EXPECT_FALSE(continuedLate);
    EXPECT_FALSE(BM::ready());
    EXPECT_FALSE(BM::isPrepared());
}

// A copy of the shipped effect folder that a case may break.
class BrokenEffectTest : public EffectTest {
protected:
    // Works on a copy in a temporary folder, so that a case can delete or rewrite files without
    // touching the shipped ones. The game is pointed at the copy last, once it is complete.
    void SetUp() override {
        EffectTest::SetUp();
        // A writable array, because mkdtemp replaces the six X with the name it has chosen.
        char pattern[] = "/tmp/effects-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::create_directories(dir / "Quarklab");
        std::filesystem::copy(shippedSubApplications() + "/Quarklab/sharedAssets", dir / "Quarklab/sharedAssets",
                              std::filesystem::copy_options::recursive);
        HeadlessGame::subApplicationsDir = dir.string();
    }
    void TearDown() override {
        // The fixture is taken down before the folder is deleted, so the files outlast the game
        // that was pointed at them.
        EffectTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Replaces the whole file. The stream is a temporary and closes at the end of the statement,
    // so the text is on disk before a following prepare() reads it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(dir / "Quarklab/sharedAssets" / relative, std::ios::binary) << text;
    }
    std::filesystem::path dir;
};

// Without the map there is no group at all. The failure must cost only the effects: the
// continuation still runs, requests are ignored, and a blast can be fired and settle as usual.
TEST_F(BrokenEffectTest, AGroupThatDoesNotLoadIsReportedAndTheLevelGoesOnWithoutEffects) {
    board(PLAIN4, COLOURS4);
    std::filesystem::remove(dir / "Quarklab/sharedAssets/blitting@assetMap.json");
    base::DebugCapture capture;
    prepare();  // the continuation runs all the same
    EXPECT_TRUE(contains(capture.lines(), "[BlittingManager] The effect sheets did not load"));
    EXPECT_FALSE(BM::ready());
    EXPECT_FALSE(BM::isPrepared()) << "the next level start tries again";
    BM::addTriggeredAnimation(BlitType::TRIGGER_UNSTABLE, 0, 0);
    GM::queueTileEffect(*GM::_tiles[0][0]);
    EXPECT_EQ(canvas->numChildren(), 0);
    // No overlay is handed out either, although the pictures belong to the main group, so the
    // blast placed below has to manage without one.
    EXPECT_FALSE(BM::getStaticGraphic(PowerUpKind::BlastHorizontal));
    // A blast fires and the board settles, without effects.
    GM::startGameTimer();
    GM::enableTiles(false);
    auto blast = GM::placePowerUp(GM::_atoms[0][0], PowerUpKind::BlastHorizontal);
    GM::startBatch(MoveKind::Destroy, {blast});
    const std::int64_t limit = loop.now() + 60000;
    while (!(GM::boardInputOn() && !GM::moveInProgress() && AtomMover::isCascadingDone()) && loop.now() < limit)
        ASSERT_TRUE(loop.runOnce(0));
    EXPECT_TRUE(GM::boardInputOn());
    EXPECT_EQ(canvas->numChildren(), 0);
    // The map is back: the next start prepares.
    std::filesystem::copy_file(shippedSubApplications() + "/Quarklab/sharedAssets/blitting@assetMap.json",
                               dir / "Quarklab/sharedAssets/blitting@assetMap.json");
    // This works because the failed attempt left the player unprepared; had it counted as
    // prepared, the restored map would not be read.
    prepare();
    EXPECT_TRUE(BM::ready());
}

TEST_F(BrokenEffectTest, AGroupThatNeverAnswersEndsAfterTheWait) {
    board(PLAIN4, COLOURS4);
    artGame.silentEffectGroup = true;
    base::DebugCapture capture;
    // Taken after the board is built, so the difference is the wait alone. The clock is virtual,
    // which is why it can be compared exactly and costs no real time.
    const std::int64_t start = loop.now();
    prepare();
    EXPECT_EQ(loop.now() - start, BM::DEFAULT_LOAD_TIMEOUT_MS);
    EXPECT_TRUE(contains(capture.lines(), "no answer in time"));
    EXPECT_FALSE(BM::ready());
}

// Breaks three effects in three ways: a missing picture, a description that is not XML and one
// without frames. The group as a whole still loads, and each fault shows up only when that sheet
// is due to be cut.
TEST_F(BrokenEffectTest, AMissingSheetIsReportedAndOnlyItsEffectIsLeftOut) {
    board(PLAIN4, COLOURS4);
    std::filesystem::remove(dir / "Quarklab/sharedAssets/animations/trigger_unstable.png");
    write("animations/trigger_singularity.xml", "<frames><SubTexture x=\"0\" y=\"0\"");  // not XML
    write("animations/destroy_smoke.xml", "<frames/>");                                // no frames
    base::DebugCapture capture;
    prepare();
    ASSERT_TRUE(BM::ready());
    for (const char* k : {BlitType::TRIGGER_UNSTABLE, BlitType::TRIGGER_SINGULARITY, BlitType::TRIGGER_BLAST_VERTICAL})
        BM::addTriggeredAnimation(k, 1, 1);
    auto smoke = GM::_tiles[2][2];
    smoke->setBlocker(std::make_shared<Blocker>());
    smoke->blocker()->setType(BlockerKind::Smoke2);
    BM::addItem(*smoke);
    // A sheet that fails uses up one of the three cuts too. Smoke, vertical blast and singularity
    // fill the first tick, so the missing unstable sheet is reported on the second.
    tick();  // three sheets: smoke, the vertical blast, the singularity
    tick();
    EXPECT_TRUE(contains(capture.lines(), "\"triggerUnstable\" is not shown: sheet \"triggerUnstableSheet\" is missing"));
    EXPECT_TRUE(contains(capture.lines(), "\"triggerSingularity\" is not shown: description \"triggerSingularityDesc\" is not XML"));
    EXPECT_TRUE(contains(capture.lines(), "\"destroySmoke\" is not shown: description \"destroySmokeDesc\" has no frames"));
    for (const char* k : {BlitType::TRIGGER_UNSTABLE, BlitType::TRIGGER_SINGULARITY, BlitType::DESTROY_SMOKE}) {
        // State 2 marks a set that failed. Its items are dropped, since with no frames they could
        // not reach an end and the timer would keep running for them.
        EXPECT_EQ(BM::set(k)->initState, 2) << k;
        EXPECT_EQ(BM::set(k)->itemCount(), 0) << k;
    }
    ASSERT_EQ(canvas->numChildren(), 1) << "the vertical blast plays";
    // A broken set is not tried again, and stays silent.
    capture.clear();
    BM::addTriggeredAnimation(BlitType::TRIGGER_UNSTABLE, 1, 1);
    // The set is already at 2, so this tick drops the new item without reading the sheet or
    // reporting it again.
    tick();
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(BM::set(BlitType::TRIGGER_UNSTABLE)->itemCount(), 0);
}

// One position on the cell serves two sets of different length. Position 5, for example, is a
// frame of the double-cage set but lies past the three of the single-cage set, which must not draw
// from it.
TEST_F(BrokenEffectTest, AFrameIndexNeverRunsPastItsSet) {
    // The single-cage set has three frames, the double-cage set ten: a cage
    // in both counts its one position on in both.
    write("animations/destroy_forceCage1.xml",
          R"(<frames><SubTexture x="0" y="0" width="96" height="96"/><SubTexture x="96" y="0" width="96" height="96"/>
             <SubTexture x="192" y="0" width="96" height="96"/></frames>)");
    board({"17,3", "3,3"}, {"01", "12"});
    prepare();
    Tile& cage = *GM::_tiles[0][0];
    GM::queueTileEffect(cage);  // double cage: set 2
    tick();
    // Lowers the strength by hand, so that the second hit puts the cage into the other set while
    // the first effect is still playing.
    cage.blocker()->setType(BlockerKind::ForceCage1);
    GM::queueTileEffect(cage);  // and set 1
    auto* one = BM::set(BlitType::DESTROY_FORCE_CAGE_1);
    auto* two = BM::set(BlitType::DESTROY_FORCE_CAGE_2);
    ASSERT_TRUE(one->holds(&cage) && two->holds(&cage));
    for (int i = 0; i < 400 && BM::timer()->running(); ++i) {
        tick();
        for (auto* s : {one, two})
            for (const auto& v : s->placedViews()) {
                const auto& frames = s->frames();
                // Each view is looked up by pointer among the frames of its own set. An index past
                // the end would give a bitmap that is not in the list.
                EXPECT_NE(std::find(frames.begin(), frames.end(), v->bitmapData()), frames.end())
                    << "a view of a frame the set has";
            }
    }
    EXPECT_FALSE(BM::timer()->running());
    EXPECT_EQ(one->framesTotal(), 3);
    // The longer set has ten frames, so 9 is the last position the cell may reach, even with both
    // sets counting it on.
    EXPECT_LE(cage.blitCurrentFrame(), 9);
}

} // namespace
} // namespace quarklab::test
