// Frame rendering and pointer hit testing on a game-sized scene.
//
// The scene is a 768 x 1280 stage: a gradient background, a 9 x 9 board of
// 80-pixel vector pieces (each cached as a bitmap), a few pieces moving by
// fractions of a pixel every frame, and a score text with a drop shadow.
// The baseline paints the same pre-rendered surfaces at the same places
// with plain cairo calls, in the same run, so the ratio shows what the
// display tree and renderer add on top of compositing.
//
// Prints:
//   render-frame ms=M baseline_ms=B ratio=R
//   hit-test us=U

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "runtime/display/Renderer.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Effects.hpp"
#include "runtime/render/Gradient.hpp"
#include "runtime/text/TextField.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 768, kHeight = 1280;
constexpr int kCells = 9;
constexpr double kCell = 80;
constexpr double kBoardX = 24, kBoardY = 300;
constexpr int kMoving = 4;

const std::uint32_t kColors[] = {0x3D8BFF, 0x34D27B, 0xA35CFF, 0xFF5FA8, 0xFFC933, 0xFF8A2B};

std::uint32_t mix(std::uint32_t rgb, std::uint32_t to, double t) {
    auto ch = [&](int shift) {
        const double a = (rgb >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return std::uint32_t(std::lround(a + (b - a) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// A glossy piece of the given kind, centred in an 80 x 80 cell: a shaded
// body of a kind-specific outline, a rim and a highlight.
std::shared_ptr<rt::Sprite> makePiece(int kind) {
    const std::uint32_t color = kColors[kind % 6];
    auto piece = std::make_shared<rt::Sprite>();
    auto& g = piece->graphics();
    const double c = kCell / 2, r = 32;
    g.lineStyle(3, mix(color, 0, 0.6), 1);
    g.beginGradientFill(rt::GradientType::Radial, {mix(color, 0xFFFFFF, 0.5), color, mix(color, 0, 0.45)}, {1, 1, 1},
                        {0, 120, 255}, rt::createGradientBox(2.8 * r, 2.8 * r, 0, c - 1.8 * r, c - 1.8 * r));
    const int sides = 3 + kind % 6;
    if (kind % 6 == 0) {
        g.drawCircle(c, c, r);
    } else {
        std::vector<rt::Point> pts;
        for (int i = 0; i < sides; ++i) {
            const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / sides;
            pts.push_back({c + r * std::cos(a), c + r * std::sin(a)});
        }
        g.drawPolygon(pts);
    }
    g.endFill();
    g.lineStyle();
    g.beginGradientFill(rt::GradientType::Radial, {0xFFFFFF, 0xFFFFFF}, {0.85, 0}, {0, 255},
                        rt::createGradientBox(28, 18, 0, c - 22, c - 26));
    g.drawEllipse(c - 22, c - 26, 28, 18);
    g.endFill();
    piece->setCacheAsBitmap(true);
    return piece;
}

struct Scene {
    rt::Stage stage{kWidth, kHeight};
    std::vector<std::shared_ptr<rt::DisplayObject>> placed;  // every drawn object, in paint order
    std::vector<std::shared_ptr<rt::Sprite>> moving;

    Scene() {
        stage.setColor(0x0B1A4A);
        auto bg = std::make_shared<rt::Shape>();
        bg->graphics().beginGradientFill(rt::GradientType::Linear, {0x0B1A4A, 0x3A1C71}, {1, 1}, {0, 255},
                                         rt::createGradientBox(kWidth, kHeight, std::numbers::pi / 2, 0, 0));
        bg->graphics().drawRect(0, 0, kWidth, kHeight);
        bg->setCacheAsBitmap(true);
        add(stage, bg);

        auto board = std::make_shared<rt::Sprite>();
        board->setX(kBoardX);
        board->setY(kBoardY);
        stage.addChild(board);
        for (int row = 0; row < kCells; ++row)
            for (int col = 0; col < kCells; ++col) {
                auto p = makePiece(row * 7 + col * 3);
                p->setX(col * kCell);
                p->setY(row * kCell);
                add(*board, p);
            }
        for (int i = 0; i < kMoving; ++i) {
            auto p = makePiece(i);
            moving.push_back(p);
            add(stage, p);
        }

        auto score = std::make_shared<rt::TextField>();
        rt::TextFormat f;
        f.font = "Impact";
        f.size = 64;
        f.color = 0xFFE066;
        score->setDefaultTextFormat(f);
        score->setAutoSize(rt::AutoSize::Left);
        score->setText("SCORE 128450");
        score->setX(180);
        score->setY(120);
        rt::DropShadowFilter shadow;
        shadow.distance = 4;
        shadow.alpha = 0.7;
        score->setFilters({shadow});
        add(stage, score);
        moveTo(0);
    }

    void add(rt::DisplayObjectContainer& parent, std::shared_ptr<rt::DisplayObject> o) {
        parent.addChild(o);
        placed.push_back(std::move(o));
    }

    // Frame n of the moving pieces: they drift across the board in small,
    // fractional steps.
    void moveTo(int n) {
        for (int i = 0; i < kMoving; ++i) {
            moving[i]->setX(60 + i * 150 + std::fmod(n * 0.7 + i * 13.3, 120.0));
            moving[i]->setY(kBoardY - 90 + std::fmod(n * 1.3 + i * 29.1, 700.0));
        }
    }
};

// What a hand-written cairo program does with the same pre-rendered art:
// one surface per object, painted at the object's device position.
struct Baseline {
    struct Sprite {
        rt::SurfacePtr surface;
        int dx = 0, dy = 0;  // surface origin relative to the object's position
    };
    std::vector<Sprite> sprites;  // in Scene::placed order

    explicit Baseline(Scene& scene) {
        rt::Renderer prerender;
        for (const auto& o : scene.placed) {
            // Just large enough for the object and its filters.
            const rt::Rect grown = rt::filterBounds(o->getBounds(o.get()), o->filters());
            Sprite s;
            s.dx = int(std::floor(grown.x));
            s.dy = int(std::floor(grown.y));
            s.surface = rt::makeImageSurface(int(std::ceil(grown.right())) - s.dx, int(std::ceil(grown.bottom())) - s.dy);
            // The object alone, at the surface's origin.
            rt::Matrix undo = o->matrix().inverted().then(rt::Matrix::translation(-s.dx, -s.dy));
            prerender.render(*o, s.surface.get(), undo);
            sprites.push_back(std::move(s));
        }
    }

    void draw(Scene& scene, cairo_surface_t* target) {
        rt::ContextPtr cr(cairo_create(target));
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const rt::Point at = scene.placed[i]->localToGlobal({0, 0});
            cairo_set_source_surface(cr.get(), sprites[i].surface.get(), std::lround(at.x) + sprites[i].dx,
                                     std::lround(at.y) + sprites[i].dy);
            cairo_paint(cr.get());
        }
        cairo_surface_flush(target);
    }
};

double millisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

} // namespace

int main() {
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    Scene scene;
    Baseline baseline(scene);
    rt::Renderer renderer;
    rt::SurfacePtr frame = rt::makeImageSurface(kWidth, kHeight);
    rt::SurfacePtr baseFrame = rt::makeImageSurface(kWidth, kHeight);

    // Warm up: the caches fill, fonts load.
    for (int i = 0; i < 20; ++i) {
        scene.moveTo(i);
        renderer.renderStage(scene.stage, frame.get());
        baseline.draw(scene, baseFrame.get());
    }

    // Interleaved rounds, so that both sides see the same machine load; the
    // median round is reported.
    constexpr int kRounds = 15, kFrames = 40;
    std::vector<double> ours, theirs;
    int n = 20;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            scene.moveTo(n++);
            renderer.renderStage(scene.stage, frame.get());
        }
        ours.push_back(millisSince(t0) / kFrames);
        t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            scene.moveTo(n++);
            baseline.draw(scene, baseFrame.get());
        }
        theirs.push_back(millisSince(t0) / kFrames);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ms = median(ours), base = median(theirs);
    std::printf("render-frame ms=%.3f baseline_ms=%.3f ratio=%.2f\n", ms, base, ms / base);

    // Pointer moves over the board, from cell to cell and within cells, so
    // that over/out and roll events travel as they do in play.
    std::vector<rt::Point> path;
    for (int i = 0; i < 2000; ++i)
        path.push_back({kBoardX + std::fmod(i * 37.0, kCells * kCell), kBoardY + std::fmod(i * 53.0, kCells * kCell)});
    for (const auto& p : path) scene.stage.pointerMove(p.x, p.y);
    std::vector<double> perMove;
    for (int round = 0; round < 9; ++round) {
        const auto t0 = Clock::now();
        for (const auto& p : path) scene.stage.pointerMove(p.x, p.y);
        perMove.push_back(millisSince(t0) * 1000.0 / path.size());
    }
    std::printf("hit-test us=%.2f\n", median(perMove));
    return 0;
}
