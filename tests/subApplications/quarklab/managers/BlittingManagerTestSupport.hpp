#pragma once
// Helpers of the effect player's tests: the headless game with the shipped
// art of one resolution variant, the effect group loaded from the shipped
// (or a crafted) folder on the virtual clock, and one effect tick at a time.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "subApplications/quarklab/EngineTestSupport.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"

namespace quarklab::test {

inline std::string shippedSubApplications() { return std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications"; }

// The double with the pictures of deploy/.../Quarklab/art/<variant>/, so
// that cells, pieces, blockers and overlays draw as in the game.
class ArtGame : public HeadlessGame {
public:
    std::string variant = "2";  // 80-pixel cells, blockers at cell size

    std::shared_ptr<rt::BitmapData> art(const std::string& name) {
        if (auto it = pictures.find(name); it != pictures.end()) return it->second;
        auto image = rt::loadImageFile(shippedSubApplications() + "/Quarklab/art/" + variant + "/" + name + ".png");
        return pictures[name] = image ? image.value() : nullptr;
    }
    std::shared_ptr<rt::BitmapData> getScaledAsset(const std::string& name) override { return art(name); }
    std::shared_ptr<rt::BitmapData> getAsset(const std::string& name) override { return art(name); }

    // Set: the effect group is asked for and never answers.
    bool silentEffectGroup = false;
    void loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) override {
        if (!silentEffectGroup) HeadlessGame::loadEffectAssets(mapPath, viewId, std::move(done));
    }

    std::map<std::string, std::shared_ptr<rt::BitmapData>> pictures;
};

class EffectTest : public EngineTest {
protected:
    EffectTest() : loop(rt::ClockMode::Virtual) { rt::EventLoop::install(&loop); }
    ~EffectTest() override { rt::EventLoop::install(nullptr); }

    void SetUp() override {
        EngineTest::SetUp();
        savedDir = HeadlessGame::subApplicationsDir;
        HeadlessGame::subApplicationsDir = shippedSubApplications();
    }
    void TearDown() override {
        EngineTest::TearDown();
        HeadlessGame::subApplicationsDir = savedDir;
    }

    static constexpr int CELL = 80;

    // The board of codes with the kinds ('0'..'5' colours, '.' none), on the
    // art game, cells of the variant's size.
    void board(const std::vector<std::string>& codes, const std::vector<std::string>& kinds) {
        load(oneLevel(codes));
        References::configInfo["TileWidth"] = CELL;
        References::configInfo["TileHeight"] = CELL;
        artGame.buildLevel();
        for (int r = 0; r < static_cast<int>(kinds.size()); ++r)
            for (int c = 0; c < static_cast<int>(kinds[r].size()); ++c) {
                auto& slot = GameManager::_atoms[c][r];
                if (kinds[r][c] == '.') {
                    slot.reset();
                    continue;
                }
                ASSERT_TRUE(slot) << "no piece at " << c << "," << r;
                slot->setType(kinds[r][c] - '0');
            }
    }

    // What the game screen does at a level start: the effect player, and
    // the continuation once its group has been handled.
    void prepare() {
        continued = 0;
        canvas = BlittingManager::prepareBitmaps([this] { ++continued; });
        const std::int64_t limit = loop.now() + 60000;
        while (continued == 0 && loop.now() < limit) ASSERT_TRUE(loop.runOnce(0));
        ASSERT_EQ(continued, 1);
    }

    // One tick of the effect timer.
    void tick() { loop.runUntil(loop.now() + 10); }

    rt::EventLoop loop;
    ArtGame artGame;
    // The game screen's board container, for the canvas.
    std::shared_ptr<rt::Sprite> boardContainer = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> canvas;
    int continued = 0;
    std::string savedDir;
};

} // namespace quarklab::test
