/*
 * Paints a backdrop and card into the screen's own graphics, lays text fields and two buttons over
 * them as children, and turns each button's click into an event of the screen itself. The size
 * setters only store values, so they must run before loadScreen, which reads them for the layout.
 * Two callbacks built in the constructor tie the buttons to the screen; unwire takes them off on
 * reload, on destroy and in the destructor.
 */
#include "gameBase/components/GameEndScreen.hpp"

#include <cmath>

#include "gameBase/components/GameScreenEvents.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/render/Graphics.hpp"

namespace gameBase {

GameEndScreen::GameEndScreen(core::ICore* core) : UtilityObjectBase(core, "GameEndScreen") {
    replayListener_ = rt::Callback(this, &GameEndScreen::replayClicked);
    arcadeListener_ = rt::Callback(this, &GameEndScreen::arcadeClicked);
}

// The buttons are shared and can outlive the screen, while their listeners are bound to this
// object.
GameEndScreen::~GameEndScreen() { unwire(); }

void GameEndScreen::unwire() {
    if (replay_) replay_->removeEventListener(rt::MouseEvent::CLICK, replayListener_);
    if (arcade_) arcade_->removeEventListener(rt::MouseEvent::CLICK, arcadeListener_);
}

void GameEndScreen::loadScreen(const std::string& scoreText, const std::string& currencyText) {
    // Must run while replay_ and arcade_ still point at the old buttons; once they are replaced
    // below, unwire can't reach those.
    unwire();
    auto& g = graphics();
    g.clear();
    // The backdrop: night blue to violet with a few faint bubbles.
    g.beginGradientFill(rt::GradientType::Linear, {0x0B1A4A, 0x3A1C71}, {1, 1}, {0, 255},
                        rt::createGradientBox(width_, height_, 1.5707963267948966));
    g.drawRect(0, 0, width_, height_);
    g.endFill();
    for (int i = 0; i < 14; ++i) {
        // The remainders scatter the bubbles the same way on each load. At 800 by 600, i = 9 gives
        // x = 904 mod 800 = 104 and y = 4984 mod 600 = 184.
        const double x = std::fmod(97.0 * i + 31, width_), y = std::fmod(61.0 * i * i + 43, height_);
        g.beginFill(0x9FB6FF, 0.06 + 0.01 * (i % 4));
        g.drawCircle(x, y, 10 + (i * 7) % 26);
        g.endFill();
    }
    // The card with its bevel.
    const double cw = 440, ch = 330, cx = (width_ - cw) / 2, cy = 90;
    g.beginFill(0x140A3A, 0.55);
    g.drawRoundRect(cx + 4, cy + 8, cw, ch, 36, 36);
    g.endFill();
    g.beginFill(0x4B2A9B);
    g.drawRoundRect(cx, cy, cw, ch, 36, 36);
    g.endFill();
    g.beginFill(0x6E4BD0, 0.9);
    g.drawRoundRect(cx + 6, cy + 6, cw - 12, ch - 12, 30, 30);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.12);
    g.drawRoundRect(cx + 12, cy + 10, cw - 24, 70, 24, 24);
    g.endFill();
    g.lineStyle(2, 0x1E0B45);
    g.drawRoundRect(cx, cy, cw, ch, 36, 36);
    g.lineStyle();

    const auto text = [&](const std::string& name, const std::string& value, double size, std::uint32_t color,
                          double y) {
        auto field = makeGameText(size, color, "center", true);
        field->setName(name);
        field->setText(value);
        field->setWidth(cw);
        field->setHeight(size * 1.5);
        field->setX(cx);
        field->setY(y);
        addChild(field);
    };
    text("endTitle", TITLE, 44, 0xFFE14D, cy + 16);
    text("scoreLabel", SCORE_LABEL, 20, 0xC9D6FF, cy + 100);
    text("scoreText", scoreText, 46, 0xFFFFFF, cy + 126);
    text("currencyLabel", CURRENCY_LABEL, 20, 0xC9D6FF, cy + 200);
    text("currencyText", currencyText, 36, 0xFFE14D, cy + 226);

    replay_ = std::make_shared<PlateButton>(REPLAY_LABEL, 210, 56);
    replay_->setName("replayButton");
    // The button row lines up with the card: at width 800 the card spans 180 to 620, the buttons
    // 180 to 390 and 410 to 620.
    replay_->setX(width_ / 2 - 220);
    replay_->setY(cy + ch + 40);
    arcade_ = std::make_shared<PlateButton>(ARCADE_LABEL, 210, 56, PlateButton::Look::Purple);
    arcade_->setName("arcadeButton");
    arcade_->setX(width_ / 2 + 10);
    arcade_->setY(cy + ch + 40);
    addChild(replay_);
    addChild(arcade_);
    replay_->addEventListener(rt::MouseEvent::CLICK, replayListener_);
    arcade_->addEventListener(rt::MouseEvent::CLICK, arcadeListener_);

    // Dispatched inside loadScreen once both buttons are wired, so a listener added afterwards
    // misses it.
    GameEndScreenEvent ready(GameEndScreenEvent::READY);
    dispatchEvent(ready);
}

void GameEndScreen::replayClicked(rt::Event&) {
    GameEndScreenEvent event(GameEndScreenEvent::REPLAY);
    dispatchEvent(event);
}

void GameEndScreen::arcadeClicked(rt::Event&) {
    GameEndScreenEvent event(GameEndScreenEvent::ARCADE);
    dispatchEvent(event);
}

void GameEndScreen::destroy() {
    unwire();
    removeChildren();
    graphics().clear();
    // Kept last: the parent may hold the final reference to this screen, so no member is touched
    // after it.
    if (parent()) parent()->removeChild(this);
}

} // namespace gameBase
