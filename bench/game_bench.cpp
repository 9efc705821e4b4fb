// The game screen of level 1 of area 1 (a full 9 x 9 board, the score
// meter and the number panel) on the shipped 2@ art, 768 x 1280, run from
// the application folder.
//
//   game_bench          one frame of the game screen drawn by the renderer,
//                       against plain cairo painting the same pictures (and
//                       the texts, rasterised once) at the same places:
//                         game-frame ms=M baseline_ms=B ratio=R
//   game_bench --idle   the running game screen between moves in a window
//                       (an X display must be given; scripts/bench starts a
//                       virtual one), CPU time over 10 s after a 3 s start:
//                         game idle_cpu_pct=P

#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/text/TextField.hpp"
#include "subApplications/quarklab/app/game/Boosts.hpp"
#include "subApplications/quarklab/app/game/GameScreen.hpp"
#include "subApplications/quarklab/app/game/GameView.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 768, kHeight = 1280;

// The 2@ pictures of the application folder, read once each.
rt::BitmapDataPtr picture(const std::string& name) {
    static std::map<std::string, rt::BitmapDataPtr> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    rt::BitmapDataPtr out;
    for (const char* folder : {"subApplications/Quarklab/art/2/", "subApplications/Quarklab/ui/"})
        if (auto image = rt::loadImageFile(std::string(folder) + name + ".png")) {
            out = image.value();
            break;
        }
    cache[name] = out;
    return out;
}

std::map<std::string, int> inventory = {{"Switch", 2}, {"Atom Smasher", 1}, {"Add Moves", 3}};

// Level 1 of area 1 on a game screen; null (and why, on stderr) when the
// application folder lacks it.
std::shared_ptr<quarklab::GameScreen> buildGame() {
    if (auto fault = quarklab::HeadlessGame::loadDeployment("."); !fault) {
        std::fprintf(stderr, "game_bench: %s (run from the application folder)\n", fault.error().describe().c_str());
        return nullptr;
    }
    if (auto fault = quarklab::HeadlessGame::selectLevel(1, 1); !fault) {
        std::fprintf(stderr, "game_bench: %s\n", fault.error().describe().c_str());
        return nullptr;
    }
    auto tile = picture("BlankTile");
    if (!tile) {
        std::fprintf(stderr, "game_bench: no BlankTile picture under subApplications/Quarklab/art/2\n");
        return nullptr;
    }
    quarklab::References::configInfo["TileWidth"] = tile->width();
    quarklab::References::configInfo["TileHeight"] = tile->height();
    quarklab::GameContext c;
    c.screenWidth = kWidth;
    c.screenHeight = kHeight;
    c.device = true;
    c.scaledPicture = [](const std::string& name, bool) { return picture(name); };
    c.picture = picture;
    c.getConsumable = [](const std::string& item) { return inventory[item]; };
    c.loadEffectAssets = [](const std::string&, int, quarklab::EffectAssetsLoaded done) {
        done(rt::Error{"no effects in the benchmark"});
    };
    c.comments.screenWidth = kWidth;
    c.comments.screenHeight = kHeight;
    auto game = std::make_shared<quarklab::GameScreen>(c);
    game->startGame();
    quarklab::GameManager::_gameInfo->setScore(1200);
    game->setScoreText("1200");
    return game;
}

// What the renderer draws, as plain cairo paints: every shown bitmap and
// text field (rasterised once, outside the timing) with its stage matrix
// and alpha.
struct Paint {
    cairo_surface_t* surface;
    cairo_matrix_t matrix;
    double alpha;
};

void collect(const rt::DisplayObject& o, std::vector<Paint>& out, std::vector<rt::BitmapDataPtr>& keep) {
    if (!o.visible()) return;
    const double alpha = o.concatenatedColorTransform().alphaMultiplier;
    const rt::Matrix m = o.concatenatedMatrix();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    if (auto* bitmap = dynamic_cast<const rt::Bitmap*>(&o)) {
        if (bitmap->bitmapData() && bitmap->bitmapData()->surface())
            out.push_back({bitmap->bitmapData()->surface(), cm, alpha});
    } else if (auto* text = dynamic_cast<const rt::TextField*>(&o)) {
        const rt::Rect r = text->getBounds(text);
        auto raster = rt::BitmapData::create(std::max(1, int(r.width + 1)), std::max(1, int(r.height + 1)), true, 0);
        rt::Renderer().renderToBitmap(*text, *raster);
        keep.push_back(raster);
        out.push_back({raster->surface(), cm, alpha});
    }
    if (auto* c = o.asContainer())
        for (int i = 0; i < c->numChildren(); ++i) collect(*c->getChildAt(i), out, keep);
}

// The best of 8 batches (a shared machine slows some of them down).
double msPerFrame(const std::function<void()>& frame, int frames) {
    frame();  // caches are built outside the timing
    double best = 1e300;
    for (int batch = 0; batch < 8; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames);
    }
    return best;
}

int frameBench() {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    auto stage = std::make_shared<rt::Stage>(kWidth, kHeight);
    auto game = buildGame();
    if (!game) return 1;
    stage->addChild(game->display());
    loop.settle();

    rt::SurfacePtr target = rt::makeImageSurface(kWidth, kHeight);
    rt::Renderer renderer;
    // Each frame the score moves a little, as during play.
    int score = 1200;
    const double ms = msPerFrame(
        [&] {
            game->setPointsBarPosition(++score % 3000);
            renderer.renderStage(*stage, target.get());
            cairo_surface_flush(target.get());
        },
        40);

    std::vector<Paint> paints;
    std::vector<rt::BitmapDataPtr> keep;
    collect(*game->display(), paints, keep);
    rt::SurfacePtr plain = rt::makeImageSurface(kWidth, kHeight);
    const double baseline = msPerFrame(
        [&] {
            cairo_t* cr = cairo_create(plain.get());
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            for (const auto& p : paints) {
                cairo_save(cr);
                cairo_transform(cr, &p.matrix);
                cairo_set_source_surface(cr, p.surface, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint_with_alpha(cr, p.alpha);
                cairo_restore(cr);
            }
            cairo_destroy(cr);
            cairo_surface_flush(plain.get());
        },
        40);
    std::printf("game-frame ms=%.3f baseline_ms=%.3f ratio=%.2f\n", ms, baseline, baseline > 0 ? ms / baseline : 0);
    game->cleanup(true);
    quarklab::Boosts::reset();
    quarklab::BlittingManager::reset();
    quarklab::GameManager::reset();
    rt::EventLoop::install(nullptr);
    return 0;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int idleBench() {
    constexpr int kStartMs = 3000, kIdleMs = 10000;
    const std::string runFor = std::to_string(kStartMs + kIdleMs + 200);
    const char* argv[] = {"game_bench", "--device-profile", "desktop-portrait", "--run-for", runFor.c_str()};
    rt::frontend::AppSetup setup;
    setup.title = "Quarklab - game screen benchmark";
    setup.stageWidth = kWidth;
    setup.stageHeight = kHeight;
    std::shared_ptr<quarklab::GameScreen> game;
    double before = 0, pct = -1;
    const int code = rt::frontend::runMain(5, argv, setup, [&](rt::frontend::App& app) {
        game = buildGame();
        if (!game) return app.quit(1);
        app.stage().addChild(game->display());
        app.onShutdown([&] {
            game->cleanup(true);
            game.reset();
            quarklab::Boosts::reset();
            quarklab::BlittingManager::reset();
            quarklab::GameManager::reset();
        });
        // On the loop's clock, as --run-for is: building the game may take a
        // while on a loaded machine.
        app.loop().schedule(kStartMs, [&] { before = cpuSeconds(); });
        app.loop().schedule(kStartMs + kIdleMs, [&] { pct = 100.0 * (cpuSeconds() - before) / (kIdleMs / 1000.0); });
    });
    if (code != 0 || pct < 0) {
        std::fprintf(stderr, "game_bench: the game screen did not run in a window (exit %d)\n", code);
        return 1;
    }
    std::printf("game idle_cpu_pct=%.2f\n", pct);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--idle") == 0) return idleBench();
    return frameBench();
}
