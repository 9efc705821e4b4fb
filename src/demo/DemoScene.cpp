#include "demo/DemoScene.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/display/MovieClip.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/render/Gradient.hpp"
#include "runtime/text/TextField.hpp"

namespace demo {

namespace {

using rt::GradientType;
using rt::Shape;
using rt::Sprite;

// rgb moved towards `to` by t (0..1).
std::uint32_t mix(std::uint32_t rgb, std::uint32_t to, double t) {
    auto ch = [&](int shift) {
        const double a = (rgb >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return std::uint32_t(std::lround(a + (b - a) * t)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// A radial gradient box: centre (cx, cy), radii rx and ry.
rt::Matrix radialBox(double cx, double cy, double rx, double ry) {
    return rt::createGradientBox(2 * rx, 2 * ry, 0, cx - rx, cy - ry);
}

rt::DropShadowFilter softShadow(double distance, double blur, double alpha) {
    rt::DropShadowFilter f;
    f.distance = distance;
    f.angle = 90;
    f.color = 0x05041A;
    f.alpha = alpha;
    f.blurX = f.blurY = blur;
    f.quality = 2;
    return f;
}

// A glossy atom of radius r centred on its origin: a shaded sphere with a
// dark rim, a tilted orbit ring, a bright nucleus and a highlight at the
// top left, over a soft shadow. Drawn once into its bitmap cache.
// Half of an ellipse of radii rx, ry about the origin, from (-rx, 0) to
// (rx, 0) over the top (upper) or under the bottom.
void halfEllipse(rt::Graphics& g, double rx, double ry, bool upper) {
    constexpr double k = 0.5522847498;  // cubic approximation of a quarter circle
    const double sy = upper ? -ry : ry;
    g.moveTo(-rx, 0);
    g.cubicCurveTo(-rx, sy * k, -rx * k, sy, 0, sy);
    g.cubicCurveTo(rx * k, sy, rx, sy * k, rx, 0);
}

// The orbit ring's back or front half, tilted.
std::shared_ptr<Shape> orbitHalf(double r, bool back) {
    auto half = std::make_shared<Shape>();
    half->graphics().lineStyle(std::max(1.5, 0.055 * r), 0xFFFFFF, back ? 0.28 : 0.6);
    halfEllipse(half->graphics(), 1.32 * r, 0.4 * r, back);
    half->setRotation(-28);
    return half;
}

// A glossy atom of radius r centred on its origin: a shaded sphere with a
// dark rim inside a tilted orbit ring (its back half behind the sphere), a
// bright nucleus and a highlight at the top left, over a soft shadow. Drawn
// once into its bitmap cache.
std::shared_ptr<Sprite> makeAtom(std::uint32_t color, double r) {
    auto atom = std::make_shared<Sprite>();
    atom->addChild(orbitHalf(r, true));

    auto body = std::make_shared<Shape>();
    auto& g = body->graphics();
    g.beginGradientFill(GradientType::Radial, {mix(color, 0xFFFFFF, 0.45), color, mix(color, 0x000000, 0.5)},
                        {1, 1, 1}, {0, 110, 255}, radialBox(-0.35 * r, -0.4 * r, 1.45 * r, 1.45 * r));
    g.lineStyle(std::max(1.5, 0.05 * r), mix(color, 0x000000, 0.6), 0.9);
    g.drawCircle(0, 0, r);
    g.endFill();
    atom->addChild(body);
    atom->addChild(orbitHalf(r, false));

    auto nucleus = std::make_shared<Shape>();
    nucleus->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, mix(color, 0xFFFFFF, 0.3)}, {1, 0},
                                          {0, 255}, radialBox(0, 0, 0.24 * r, 0.24 * r));
    nucleus->graphics().drawCircle(0, 0, 0.24 * r);
    atom->addChild(nucleus);

    auto gloss = std::make_shared<Shape>();
    gloss->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xFFFFFF}, {0.85, 0}, {0, 255},
                                        radialBox(-0.3 * r, -0.52 * r, 0.42 * r, 0.27 * r));
    gloss->graphics().drawEllipse(-0.72 * r, -0.79 * r, 0.84 * r, 0.54 * r);
    atom->addChild(gloss);

    atom->setFilters({softShadow(0.14 * r, 0.3 * r, 0.55)});
    atom->setCacheAsBitmap(true);
    return atom;
}

std::shared_ptr<Shape> makeBackground() {
    auto bg = std::make_shared<Shape>();
    bg->setName("background");
    auto& g = bg->graphics();
    const double w = kStageWidth, h = kStageHeight;
    g.beginGradientFill(GradientType::Linear, {0x0B1A4A, 0x24195E, 0x3A1C71}, {1, 1, 1}, {0, 140, 255},
                        rt::createGradientBox(w, h, std::numbers::pi / 2, 0, 0));
    g.drawRect(0, 0, w, h);
    // A violet glow behind the title and a blue one low on the board.
    g.beginGradientFill(GradientType::Radial, {0x8A5CFF, 0x8A5CFF}, {0.32, 0}, {0, 255}, radialBox(384, 150, 360, 260));
    g.drawRect(0, 0, w, 420);
    g.beginGradientFill(GradientType::Radial, {0x2F6BFF, 0x2F6BFF}, {0.18, 0}, {0, 255}, radialBox(384, 760, 420, 420));
    g.drawRect(0, 340, w, 840);
    g.endFill();

    // The faint grid of lab paper.
    g.lineStyle(1, 0xFFFFFF, 0.045);
    for (double x = 48; x < w; x += 96) {
        g.moveTo(x, 1);
        g.lineTo(x, h - 1);
    }
    for (double y = 64; y < h; y += 96) {
        g.moveTo(1, y);
        g.lineTo(w - 1, y);
    }
    g.lineStyle();

    // Bubbles rising through the liquid: fixed, so every run looks the same.
    struct Bubble { double x, y, r, a; };
    const Bubble bubbles[] = {{92, 270, 22, 0.07}, {690, 330, 14, 0.08}, {604, 612, 30, 0.05}, {70, 1010, 36, 0.05},
                              {712, 1150, 18, 0.07}, {250, 1210, 12, 0.09}, {520, 250, 9, 0.1},  {40, 560, 10, 0.09},
                              {735, 880, 26, 0.05}, {300, 640, 7, 0.1}};
    for (const auto& b : bubbles) {
        g.lineStyle(2, 0xFFFFFF, b.a * 1.8);
        g.beginFill(0xFFFFFF, b.a);
        g.drawCircle(b.x, b.y, b.r);
        g.endFill();
        g.lineStyle();
        g.beginFill(0xFFFFFF, b.a * 2.5);
        g.drawCircle(b.x - b.r * 0.35, b.y - b.r * 0.4, b.r * 0.22);
        g.endFill();
    }
    bg->setCacheAsBitmap(true);
    return bg;
}

std::shared_ptr<rt::TextField> makeText(const std::string& name, const std::string& text, const char* font,
                                        double size, std::uint32_t color, double y) {
    auto tf = std::make_shared<rt::TextField>();
    tf->setName(name);
    rt::TextFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.align = rt::TextAlign::Center;
    tf->setDefaultTextFormat(f);
    tf->setWidth(kStageWidth);
    tf->setText(text);
    tf->setAutoSize(rt::AutoSize::Center);
    tf->setSelectable(false);
    tf->setMouseEnabled(false);
    tf->setY(y);
    return tf;
}

// One face of the switch: a rounded, bevelled panel with a lamp.
std::shared_ptr<Shape> switchFace(bool on) {
    auto face = std::make_shared<Shape>();
    auto& g = face->graphics();
    const std::uint32_t top = on ? 0xFFE45C : 0x6A4FC9, bottom = on ? 0xF2A516 : 0x3B2A86;
    g.lineStyle(4, on ? 0x8A4B00 : 0x1B1240, 1);
    g.beginGradientFill(GradientType::Linear, {top, bottom}, {1, 1}, {0, 255},
                        rt::createGradientBox(320, 120, std::numbers::pi / 2, -160, -60));
    g.drawRoundRect(-160, -60, 320, 120, 56);
    g.endFill();
    // Light bevel along the top.
    g.lineStyle(3, 0xFFFFFF, on ? 0.6 : 0.3);
    g.moveTo(-128, -52);
    g.lineTo(128, -52);
    g.lineStyle();
    // The lamp.
    const std::uint32_t lampLight = on ? 0xFFFFFFu : 0x5A4C99u, lamp = on ? 0xFFFFFFu : 0x2A2159u,
                        lampEdge = on ? 0xFFD23Au : 0x1A1340u;
    g.lineStyle(3, on ? 0xB86A00 : 0x150E33, 1);
    g.beginGradientFill(GradientType::Radial, {lampLight, lamp, lampEdge}, {1, 1, 1},
                        {0, 90, 255}, radialBox(-98, -8, 34, 34));
    g.drawCircle(-95, 0, 30);
    g.endFill();
    if (on) face->setFilters({softShadow(4, 10, 0.5)});
    return face;
}

std::shared_ptr<rt::MovieClip> makeSwitch() {
    auto clip = std::make_shared<rt::MovieClip>();
    clip->setName("switch");
    clip->setTotalFrames(2);
    clip->addFrameLabel("off", 1);
    clip->addFrameLabel("on", 2);
    clip->placeChild(switchFace(false), 1, 1);
    clip->placeChild(switchFace(true), 2, 2);
    clip->gotoAndStop("off");

    auto label = makeText("stateLabel", "OFF", "Impact", 54, 0xFFFFFF, -36);
    label->setX(28 - kStageWidth / 2.0 + label->x());
    label->setFilters({softShadow(3, 4, 0.7)});
    clip->addChild(label);

    clip->setButtonMode(true);
    clip->setMouseChildren(false);
    return clip;
}

struct Floater {
    std::shared_ptr<Sprite> atom;
    double baseY, phase;
};

} // namespace

void buildScene(rt::Stage& stage, std::function<void()> onQuit) {
    stage.setColor(0x0B1A4A);
    stage.addChild(makeBackground());

    auto title = makeText("title", "ATOM LAB", "Impact", 104, 0xFFFFFF, 70);
    rt::GlowFilter glow;
    glow.color = 0xA47CFF;
    glow.alpha = 0.7;
    glow.blurX = glow.blurY = 28;
    glow.strength = 1.4;
    glow.quality = 2;
    title->setFilters({glow, softShadow(5, 6, 0.6)});
    stage.addChild(title);
    stage.addChild(makeText("hint", "Drag the blue atom, tap the switch", "_sans", 28, 0xCBBEFF, 214));

    // Atoms that float up and down; they take no input.
    auto floaters = std::make_shared<Sprite>();
    floaters->setName("floaters");
    floaters->setMouseEnabled(false);
    floaters->setMouseChildren(false);
    struct Spec { std::uint32_t color; double r, x, y; };
    const Spec specs[] = {{0x34D27B, 50, 150, 390},  {0xA35CFF, 44, 622, 430}, {0xFF5FA8, 40, 128, 735},
                          {0xFFC933, 52, 640, 770},  {0xFF8A2B, 34, 330, 330}};
    auto floats = std::make_shared<std::vector<Floater>>();
    int index = 0;
    for (const auto& s : specs) {
        auto atom = makeAtom(s.color, s.r);
        atom->setName("atom" + std::to_string(index));
        atom->setX(s.x);
        atom->setY(s.y);
        floaters->addChild(atom);
        // Where each starts its bob comes from the random source, so --seed
        // shows in the picture.
        floats->push_back(Floater{atom, s.y, rt::Random::next() * 2 * std::numbers::pi});
        ++index;
    }
    stage.addChild(floaters);
    auto frame = std::make_shared<int>(0);
    floaters->addEventListener(rt::Event::ENTER_FRAME, rt::Callback::fromFunction([floats, frame](rt::Event&) {
        const double t = ++*frame * 2 * std::numbers::pi / 150;  // one bob every 2.5 s at 60 fps
        for (const auto& f : *floats) f.atom->setY(std::round(f.baseY + 12 * std::sin(t + f.phase)));
    }));

    // The atom to drag: press picks it up (a little larger), release drops it.
    auto dragAtom = makeAtom(0x3D8BFF, 70);
    dragAtom->setName("dragAtom");
    dragAtom->setX(384);
    dragAtom->setY(580);
    dragAtom->setButtonMode(true);
    stage.addChild(dragAtom);
    Sprite* dragged = dragAtom.get();
    dragAtom->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::Callback::fromFunction([dragged, &stage](rt::Event&) {
        stage.setChildIndex(dragged, stage.numChildren() - 1);
        dragged->setScaleX(1.1);
        dragged->setScaleY(1.1);
        dragged->startDrag(false, rt::Rect{70, 70, kStageWidth - 140.0, kStageHeight - 140.0});
    }));
    stage.addEventListener(rt::MouseEvent::MOUSE_UP, rt::Callback::fromFunction([dragged, &stage](rt::Event&) {
        if (stage.dragged() != dragged) return;
        dragged->stopDrag();
        dragged->setScaleX(1);
        dragged->setScaleY(1);
    }));

    auto counter = makeText("counter", "Clicks: 0", "Impact", 64, 0xFFE066, 890);
    counter->setFilters({softShadow(5, 6, 0.75)});
    stage.addChild(counter);

    auto toggle = makeSwitch();
    toggle->setX(384);
    toggle->setY(1090);
    stage.addChild(toggle);
    rt::MovieClip* clip = toggle.get();
    rt::TextField* counterText = counter.get();
    auto clicks = std::make_shared<int>(0);
    toggle->addEventListener(rt::MouseEvent::CLICK, rt::Callback::fromFunction([clip, counterText, clicks](rt::Event&) {
        counterText->setText("Clicks: " + std::to_string(++*clicks));
        const bool on = clip->currentFrameLabel() != "on";
        clip->gotoAndStop(on ? "on" : "off");
        if (auto* label = clip->findAs<rt::TextField>("stateLabel")) label->setText(on ? "ON" : "OFF");
    }));

    stage.addEventListener(rt::KeyboardEvent::KEY_DOWN, rt::Callback::fromFunction([onQuit](rt::Event& e) {
        if (static_cast<rt::KeyboardEvent&>(e).keyCode == 27 && onQuit) onQuit();
    }));
}

} // namespace demo
