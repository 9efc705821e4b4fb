// Board scenes drawn headless by the real renderer with the shipped art and
// effect sheets, written as PNG to the build folder (snapshots/quarklab/)
// for looking at, and checked by their pixels: pieces at their cells, the
// power-up overlays, and effect frames mid-way along their row or column.

#include <cstdlib>
#include <filesystem>

#include "subApplications/quarklab/managers/BlittingManagerTestSupport.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/SceneDump.hpp"
#include "subApplications/quarklab/constants/BlitType.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"

namespace quarklab::test {
namespace {

using BM = BlittingManager;
using GM = GameManager;

constexpr int SCREEN_W = 600, SCREEN_H = 640;
constexpr double PITCH = 82;                       // 80-pixel cells and TileBuffer 2
constexpr double BOARD_X = 54 + 40, BOARD_Y = 120 + 40;  // the centre of cell (0, 0)
constexpr std::uint32_t BACKGROUND = 0xFF0B1A4A;

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
    for (int s : {0, 8, 16, 24})
        if (std::abs(channel(a, s) - channel(b, s)) > tolerance) return false;
    return true;
}

class SnapshotTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        artGame.screenW = SCREEN_W;
        artGame.screenH = SCREEN_H;
        // Six columns, five rows: cages of both strengths, smoke, slime,
        // both radiation cells and a hole.
        board({"3,3,3,3,3,3", "3,16,3,17,3,3", "3,3,3,3,3,0", "1,3,20,3,18,3", "3,3,3,2,3,3"},
              {"012345", "123450", "23450.", "34.012", "450123"});
        prepare();
        // Placed once the effect player has its overlays, as in a level.
        GM::placePowerUp(GM::_atoms[1][2], PowerUpKind::BlastHorizontal);
        GM::placePowerUp(GM::_atoms[4][1], PowerUpKind::BlastVertical);
        GM::placePowerUp(GM::_atoms[0][4], PowerUpKind::Unstable);
        GM::placePowerUp(GM::_atoms[5][4], PowerUpKind::Singularity);

        // The game screen's board container: cells, pieces, blockers, then
        // the effect canvas on top.
        screen = std::make_shared<rt::Sprite>();
        boardContainer->setX(BOARD_X);
        boardContainer->setY(BOARD_Y);
        screen->addChild(boardContainer);
        auto cells = boardContainer->addChild(std::make_shared<rt::Sprite>());
        for (auto& column : GM::_tiles)
            for (auto& t : column)
                if (t) cells->addChild(t);
        boardContainer->addChild(
            std::static_pointer_cast<rt::Sprite>(artGame.atomsHolder()->shared_from_this()));
        auto blockers = boardContainer->addChild(std::make_shared<rt::Sprite>());
        for (auto& column : GM::_tiles)
            for (auto& t : column)
                if (t && t->blocker()) blockers->addChild(t->blocker());
        canvas->setMouseEnabled(false);
        boardContainer->addChild(canvas);
    }
    void TearDown() override {
        if (canvas && canvas->parent()) canvas->parent()->removeChild(canvas.get());
        screen.reset();
        EffectTest::TearDown();
    }

    // The scene on the background, also written as NAME.png.
    std::shared_ptr<rt::BitmapData> snapshot(const std::string& name) {
        auto image = rt::BitmapData::create(SCREEN_W, SCREEN_H, true, BACKGROUND);
        rt::Renderer().renderToBitmap(*screen, *image, {}, nullptr, true);
        const char* build = std::getenv("DORVEL_BINARY_DIR");
        const std::filesystem::path dir = std::filesystem::path(build ? build : "/tmp") / "snapshots" / "quarklab";
        std::filesystem::create_directories(dir);
        auto saved = rt::savePng(*image, (dir / (name + ".png")).string());
        EXPECT_TRUE(saved) << name;
        return image;
    }

    // A part of a shot, three times as large, written as NAME.png.
    static void zoom(const rt::BitmapData& shot, int x, int y, int w, int h, const std::string& name) {
        auto out = rt::BitmapData::create(w * 3, h * 3, true, 0);
        out->draw(shot, rt::Matrix{3, 0, 0, 3, -3.0 * x, -3.0 * y});
        const char* build = std::getenv("DORVEL_BINARY_DIR");
        const std::filesystem::path dir = std::filesystem::path(build ? build : "/tmp") / "snapshots" / "quarklab";
        EXPECT_TRUE(rt::savePng(*out, (dir / (name + ".png")).string()));
    }

    static int cx(int col) { return static_cast<int>(BOARD_X + col * PITCH); }
    static int cy(int row) { return static_cast<int>(BOARD_Y + row * PITCH); }

    // Share of the pixels of the rectangle that differ between two shots.
    static double changed(const rt::BitmapData& a, const rt::BitmapData& b, int x0, int y0, int x1, int y1) {
        int n = 0, d = 0;
        for (int y = std::max(0, y0); y < std::min(SCREEN_H, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(SCREEN_W, x1); ++x, ++n)
                if (!near(a.getPixel32(x, y), b.getPixel32(x, y), 10)) ++d;
        return n ? static_cast<double>(d) / n : 0;
    }

    // Share of the opaque pixels of the piece's own picture that the shot
    // shows otherwise at the cell.
    double offPiece(const rt::BitmapData& shot, int col, int row, const std::string& skin) {
        auto art = artGame.art(skin);
        int n = 0, d = 0;
        for (int y = 0; y < art->height(); ++y)
            for (int x = 0; x < art->width(); ++x) {
                const std::uint32_t p = art->getPixel32(x, y);
                if (channel(p, 24) != 0xFF) continue;
                ++n;
                if (!near(shot.getPixel32(cx(col) - art->width() / 2 + x, cy(row) - art->height() / 2 + y), p, 10)) ++d;
            }
        return n ? static_cast<double>(d) / n : 1;
    }

    std::shared_ptr<rt::Sprite> screen;
};

const char* SKINS[] = {"BlueAtom", "GreenAtom", "PurpleAtom", "PinkAtom", "YellowAtom", "OrangeAtom"};

TEST_F(SnapshotTest, PiecesBlockersAndOverlaysAtTheirCells) {
    const auto shot = snapshot("board");
    // Every plain piece not under a blocker shows its own picture at its cell.
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const Atom* a = GM::atomAt(c, r);
            if (!a || a->isPowerUp() || GM::_tiles[c][r]->blocker() || a->type() > 5) continue;
            EXPECT_LT(offPiece(*shot, c, r, SKINS[a->type()]), 0.02) << "piece at " << c << "," << r;
        }
    // A blast shows its colour under a bar: much of the piece looks other.
    const Atom& blast = *GM::atomAt(1, 2);
    EXPECT_GT(offPiece(*shot, 1, 2, SKINS[blast.type()]), 0.08) << "overlay of the horizontal blast";
    EXPECT_GT(offPiece(*shot, 4, 1, SKINS[GM::atomAt(4, 1)->type()]), 0.08) << "overlay of the vertical blast";
    EXPECT_GT(offPiece(*shot, 0, 4, SKINS[GM::atomAt(0, 4)->type()]), 0.04) << "overlay of the unstable piece";
    EXPECT_LT(offPiece(*shot, 5, 4, "Singularity"), 0.02) << "the singularity has its own picture";
    // The scene holds one overlay per blast or unstable piece.
    const std::string dump = rt::dumpScene(*boardContainer);
    int overlays = 0;
    for (auto [c, r] : {std::pair{1, 2}, {4, 1}, {0, 4}}) {
        auto* p = dynamic_cast<const PowerUp*>(GM::atomAt(c, r));
        ASSERT_TRUE(p && p->staticGraphic());
        overlays += p->staticGraphic()->parent() == p;
    }
    EXPECT_EQ(overlays, 3);
    EXPECT_NE(dump.find("BlastPowerUp"), std::string::npos);
    // The hole shows the background; a caged cell shows more than its piece.
    EXPECT_TRUE(near(shot->getPixel32(cx(5), cy(2)), BACKGROUND));
    EXPECT_GT(offPiece(*shot, 1, 1, SKINS[GM::atomAt(1, 1)->type()]), 0.05) << "cage over the piece";
}

TEST_F(SnapshotTest, HorizontalBlastMidWaySpansTheScreenAlongItsRow) {
    const auto before = snapshot("blast_h_before");
    BM::addTriggeredAnimation(BlitType::TRIGGER_BLAST_HORIZONTAL, 1, 2);
    for (int i = 0; i < 17; ++i) tick();  // frame 4 of 10
    ASSERT_EQ(canvas->numChildren(), 1);
    const auto mid = snapshot("blast_h_mid");
    const int y = cy(2);
    // The band lights up across the whole screen, the hole and the margins
    // beside the board included; rows away from it stay as they were.
    EXPECT_GT(changed(*before, *mid, 0, y - 12, SCREEN_W, y + 12), 0.6);
    EXPECT_GT(changed(*before, *mid, 0, y - 12, 40, y + 12), 0.3) << "left margin";
    EXPECT_GT(changed(*before, *mid, SCREEN_W - 40, y - 12, SCREEN_W, y + 12), 0.3) << "right margin";
    EXPECT_GT(changed(*before, *mid, cx(5) - 30, y - 12, cx(5) + 30, y + 12), 0.5) << "over the hole";
    EXPECT_LT(changed(*before, *mid, 0, 0, SCREEN_W, y - 60), 0.01);
    EXPECT_LT(changed(*before, *mid, 0, y + 60, SCREEN_W, SCREEN_H), 0.01);
    // Once the effect has ended the canvas is empty and the board as before.
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_FALSE(BM::timer()->running());
    const auto after = snapshot("blast_h_after");
    EXPECT_LT(changed(*before, *after, 0, 0, SCREEN_W, SCREEN_H), 0.001);
}

TEST_F(SnapshotTest, VerticalBlastAndCageBreakMidWay) {
    const auto before = snapshot("blast_v_before");
    BM::addTriggeredAnimation(BlitType::TRIGGER_BLAST_VERTICAL, 4, 1);
    GM::queueTileEffect(*GM::_tiles[3][1]);  // the double cage is hit
    for (int i = 0; i < 13; ++i) tick();     // frame 3
    ASSERT_EQ(canvas->numChildren(), 2);
    const auto mid = snapshot("blast_v_cage_mid");
    zoom(*before, cx(3) - 60, cy(1) - 60, 120, 120, "cage_before_zoom");
    zoom(*mid, cx(3) - 60, cy(1) - 60, 120, 120, "cage_mid_zoom");
    const int x = cx(4);
    EXPECT_GT(changed(*before, *mid, x - 12, 0, x + 12, SCREEN_H), 0.6) << "the column, top to bottom of the screen";
    EXPECT_GT(changed(*before, *mid, x - 12, 0, x + 12, 60), 0.3) << "above the board";
    EXPECT_GT(changed(*before, *mid, x - 12, SCREEN_H - 60, x + 12, SCREEN_H), 0.3) << "below the board";
    EXPECT_LT(changed(*before, *mid, 0, 0, cx(2) + 20, SCREEN_H), 0.01) << "columns away from it";
    EXPECT_GT(changed(*before, *mid, cx(3) - 30, cy(1) - 30, cx(3) + 10, cy(1) + 30), 0.1) << "the cage breaking";
}

} // namespace
} // namespace quarklab::test
