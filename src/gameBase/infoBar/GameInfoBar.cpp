/*
 * Builds the strip from its panels and buttons, and turns button clicks into events dispatched on
 * the bar itself. Panels and the currency amount may be given before loadPanel(), but nothing is
 * placed until that call sets loaded_; from then on addInfoPanel() and setQuibCash() run layout()
 * again at once. The width, padding and visibility setters only store their value, which takes
 * effect at the next layout.
 */
#include "gameBase/infoBar/GameInfoBar.hpp"

#include "gameBase/infoBar/GameInfoBarEvent.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/render/Graphics.hpp"

namespace gameBase {

namespace {
constexpr double kGap = 8;
constexpr double kButton = 40;
} // namespace

GameInfoBar::GameInfoBar(core::ICore* core) : UtilityObjectBase(core, "GameInfoBar") {
    soundButton_ = std::make_shared<rt::Sprite>();
    closeButton_ = std::make_shared<rt::Sprite>();
    soundButton_->setButtonMode(true);
    closeButton_->setButtonMode(true);
    // The callbacks are bound to this bar and kept as members, so the destructor can take the same
    // ones off the sprites, which are shared and may outlive it.
    soundListener_ = rt::Callback(this, &GameInfoBar::soundClicked);
    closeListener_ = rt::Callback(this, &GameInfoBar::closeClicked);
    soundButton_->addEventListener(rt::MouseEvent::CLICK, soundListener_);
    closeButton_->addEventListener(rt::MouseEvent::CLICK, closeListener_);
}

GameInfoBar::~GameInfoBar() {
    soundButton_->removeEventListener(rt::MouseEvent::CLICK, soundListener_);
    closeButton_->removeEventListener(rt::MouseEvent::CLICK, closeListener_);
}

std::shared_ptr<GameInfoBar::IInfoPanel> GameInfoBar::addInfoPanel(
    const std::string& label, const std::string& value, const std::shared_ptr<ILocalizationObject>& localizationObject,
    std::int32_t valueWidth) {
    auto panel = std::make_shared<InfoPanel>(coreRef());
    panel->setLocalizationObject(localizationObject);
    panel->setValueTextWidth(valueWidth);
    panel->setLabel(label);
    panel->setValue(value);
    panels_.push_back(panel);
    if (loaded_) layout();
    return panel;
}

// The width is applied again on each call, so a value width set after the panel was made shows
// with the next amount.
void GameInfoBar::setQuibCash(const std::string& value) {
    if (!quibCashPanel_) {
        quibCashPanel_ = std::make_shared<InfoPanel>(coreRef());
        quibCashPanel_->setLabel(CURRENCY_LABEL);
    }
    quibCashPanel_->setValueTextWidth(quibCashValueWidth_);
    quibCashPanel_->setValue(value);
    if (loaded_) layout();
}

void GameInfoBar::loadPanel() {
    // An amount set earlier is kept; otherwise the currency panel is made here and shows 0.
    if (!quibCashPanel_) setQuibCash("0");
    // Set before READY goes out, so a listener that adds a panel in response gets it laid out
    // straight away.
    loaded_ = true;
    layout();
    GameInfoBarEvent ready(GameInfoBarEvent::READY);
    dispatchEvent(ready);
}

void GameInfoBar::layout() {
    // Everything is taken off first and only the wanted children are put back, so switching off
    // the sound control or the currency panel needs no removal of its own.
    removeChildren();
    auto& g = graphics();
    g.clear();
    // The strip: a translucent night-blue band with a light rim below.
    g.beginGradientFill(rt::GradientType::Linear, {0x24307A, 0x0B1A4A}, {0.95, 0.95}, {0, 255},
                        rt::createGradientBox(barWidth_, HEIGHT, 1.5707963267948966));
    g.drawRect(0, 0, barWidth_, HEIGHT);
    g.endFill();
    g.beginFill(0x6A8CFF, 0.8);
    g.drawRect(0, HEIGHT - 2, barWidth_, 2);
    g.endFill();

    const double panelY = (HEIGHT - InfoPanel::HEIGHT) / 2;
    double x = horizontalPadding_;
    // Panels run from the left in the order they were added: with a padding of 10, a first panel
    // 80 wide puts the second at 98.
    for (const auto& panel : panels_) {
        panel->setX(x);
        panel->setY(panelY);
        addChild(panel);
        x += panel->panelWidth() + kGap;
    }
    // The right side is filled inwards from the edge. With the default width and padding it starts
    // at 790, the close button lands at 750, the sound button at 702, and a currency panel 70 wide
    // at 624.
    double right = barWidth_ - horizontalPadding_;
    const double buttonY = (HEIGHT - kButton) / 2;
    right -= kButton;
    drawCloseButton();
    closeButton_->setX(right);
    closeButton_->setY(buttonY);
    addChild(closeButton_);
    if (hasSoundControl_) {
        right -= kButton + kGap;
        drawSoundButton();
        soundButton_->setX(right);
        soundButton_->setY(buttonY);
        addChild(soundButton_);
    }
    if (hasQuibCashPanel_ && quibCashPanel_) {
        right -= quibCashPanel_->panelWidth() + kGap;
        quibCashPanel_->setX(right);
        quibCashPanel_->setY(panelY);
        addChild(quibCashPanel_);
    }
}

// A square button's rounded plate: its fill, a highlight over its top half
// and an outline; the line style is reset after it.
void GameInfoBar::drawButtonPlate(rt::Graphics& g, std::uint32_t fill, double highlightAlpha, std::uint32_t outline) {
    g.beginFill(fill);
    g.drawRoundRect(0, 0, kButton, kButton, 16, 16);
    g.endFill();
    g.beginFill(0xFFFFFF, highlightAlpha);
    // On the 40 wide plate this is 34 by 17 starting at 3, so the highlight ends at 20, the
    // middle.
    g.drawRoundRect(3, 3, kButton - 6, kButton / 2 - 3, 12, 12);
    g.endFill();
    g.lineStyle(1.5, outline);
    g.drawRoundRect(0, 0, kButton, kButton, 16, 16);
    g.lineStyle();
}

// Redraws from nothing, so layout() and each click can both call it; muted_ picks the plate colour
// and the cross or the waves.
void GameInfoBar::drawSoundButton() {
    auto& g = soundButton_->graphics();
    g.clear();
    const std::uint32_t fill = muted_ ? 0x5A5A78 : 0x7B4FD6;
    drawButtonPlate(g, fill, 0.18, 0x1A0E3A);
    // The speaker: a box and a cone.
    g.beginFill(0xFFFFFF);
    g.drawRect(9, 16, 6, 8);
    g.moveTo(15, 16);
    g.lineTo(22, 10);
    g.lineTo(22, 30);
    g.lineTo(15, 24);
    g.lineTo(15, 16);
    g.endFill();
    if (muted_) {
        // Crossed out.
        g.lineStyle(3, 0xFF5A5A);
        g.moveTo(25, 14);
        g.lineTo(33, 26);
        g.moveTo(33, 14);
        g.lineTo(25, 26);
    } else {
        // Two sound waves.
        g.lineStyle(2.5, 0xFFFFFF);
        g.moveTo(25, 15);
        g.curveTo(29, 20, 25, 25);
        g.moveTo(28, 11);
        g.curveTo(35, 20, 28, 29);
    }
    g.lineStyle();
}

void GameInfoBar::drawCloseButton() {
    auto& g = closeButton_->graphics();
    g.clear();
    drawButtonPlate(g, 0xE0413A, 0.2, 0x5A1010);
    g.lineStyle(4, 0xFFFFFF);
    g.moveTo(13, 13);
    g.lineTo(27, 27);
    g.moveTo(27, 13);
    g.lineTo(13, 27);
    g.lineStyle();
}

// The flag flips first, so the picture and the event both tell the new state: the first click
// sends MUTE_SOUND.
void GameInfoBar::soundClicked(rt::Event&) {
    muted_ = !muted_;
    drawSoundButton();
    GameInfoBarEvent event(muted_ ? GameInfoBarEvent::MUTE_SOUND : GameInfoBarEvent::UNMUTE_SOUND);
    dispatchEvent(event);
}

void GameInfoBar::closeClicked(rt::Event&) {
    GameInfoBarEvent event(GameInfoBarEvent::CLOSE_BUTTON_CLICKED);
    dispatchEvent(event);
}

// Clearing loaded_ keeps later setters from laying out. Leaving the parent comes last, so no
// member is touched after the parent lets go of the bar.
void GameInfoBar::destroy() {
    for (const auto& panel : panels_) panel->destroy();
    panels_.clear();
    if (quibCashPanel_) quibCashPanel_->destroy();
    quibCashPanel_.reset();
    removeChildren();
    loaded_ = false;
    if (auto p = parent()) p->removeChild(this);
}

} // namespace gameBase
