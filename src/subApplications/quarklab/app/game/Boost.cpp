/*
 * Draws a booster button from an on skin and an off skin, with a round badge showing how many are
 * left. The count is not stored but asked of the context's function whenever it is needed. Nothing
 * here watches it, so updateQuantityText() has to be called after a change to refresh the badge
 * and choose the skin. A press flips the on flag while some are left and reports to clickCallback;
 * the dimmed look changes only through turnOn().
 */
#include "subApplications/quarklab/app/game/Boost.hpp"

#include <algorithm>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"

namespace quarklab {

namespace {

// Booster type -> skin stem ("BoosterSwap" gives BoosterSwap_On / _Off).
std::string skinStem(const std::string& type) {
    if (type == Boost::BOOSTER_TYPE_SWAP) return "BoosterSwap";
    if (type == Boost::BOOSTER_TYPE_BREAK) return "BoosterBreak";
    if (type == Boost::BOOSTER_TYPE_5MOVES) return "Booster5Moves";
    if (type == Boost::BOOSTER_TYPE_TIME) return "Booster5Sec";
    return "";
}

std::string nameOf(const std::string& type) {
    std::string out = "booster";
    for (char c : type)
        if (c != ' ') out += c;
    return out;  // "boosterAtomSmasher"
}

} // namespace

Boost::Boost(std::string type, const GameContext& context)
    : type_(std::move(type)), count_(context.getConsumable), buttonSkin_(std::make_shared<rt::Sprite>()) {
    setName(nameOf(type_));
    const std::string stem = skinStem(type_);
    auto skin = [&](const char* state) -> std::shared_ptr<rt::Bitmap> {
        // An unknown type or a context without pictures gives a bitmap with null pixels, so both
        // skins exist and later code can use them unchecked.
        auto pixels = !stem.empty() && context.scaledPicture ? context.scaledPicture(stem + state, true) : nullptr;
        return std::make_shared<rt::Bitmap>(pixels, true);
    };
    enabledSkin_ = skin("_On");
    disabledSkin_ = skin("_Off");
    buttonSkin_->addChild(enabledSkin_);
    buttonSkin_->addChild(disabledSkin_);
    buttonSkin_->setMouseChildren(false);
    buttonSkin_->setButtonMode(true);
    buttonSkin_->setName(name() + "Skin");
    addChild(buttonSkin_);

    // A skin 100 wide gives radius 15 and centre 9.5, so the circle reaches 5.5 past the left and
    // top edges. The minimum width of 1 keeps the radius above 0. updateQuantityText() repeats
    // these sums and must stay in step with them.
    const double r = std::max(enabledSkin_->width(), 1.0) * 0.15;
    const double c = r / 2 + 2;
    badge_ = std::make_shared<rt::Sprite>();
    badge_->graphics().beginFill(BADGE_COLOUR);
    badge_->graphics().drawCircle(c, c, r);
    badge_->graphics().endFill();
    badge_->setMouseEnabled(false);
    badge_->setMouseChildren(false);
    badgeText_ = std::make_shared<rt::TextField>();
    if (context.styleText) context.styleText(*badgeText_);
    rt::TextFormat format = badgeText_->defaultTextFormat();
    format.size = 18;
    format.bold = true;
    format.color = 0xFFFFFF;
    format.align = rt::TextAlign::Center;
    badgeText_->setDefaultTextFormat(format);
    if (context.scaleText) context.scaleText(*badgeText_, rt::Point{768, 984}, 18);
    badgeText_->setTextColor(0xFFFFFF);
    badgeText_->setAutoSize(rt::AutoSize::Center);
    badgeText_->setSelectable(false);
    badgeText_->setMouseEnabled(false);
    badge_->addChild(badgeText_);
    addChild(badge_);

    // Has to exist before the quantity update, which may call enable() and so register it.
    listener_ = rt::Callback(this, &Boost::onPress);
    updateQuantityText();
    // Needed when the count is 0, as disable() adds no listener: a press on a disabled booster
    // still reaches clickCallback.
    addEL();
}

Boost::~Boost() { removeEL(); }

int Boost::quantity() const { return count_ ? count_(type_) : 0; }

void Boost::updateQuantityText() {
    const int n = quantity();
    badgeText_->setText(std::to_string(n));
    // Centred on the badge's circle.
    const double r = std::max(enabledSkin_->width(), 1.0) * 0.15;
    const double c = r / 2 + 2;
    badgeText_->setX(c - badgeText_->width() / 2);
    badgeText_->setY(c - badgeText_->height() / 2);
    if (n > 0)
        enable();
    else
        disable();
}

void Boost::enable() {
    enabled_ = true;
    enabledSkin_->setVisible(true);
    disabledSkin_->setVisible(false);
    addEL();
}

void Boost::disable() {
    enabled_ = false;
    // This mode is set through a static call, so a count update that finds none left also ends a
    // mode set elsewhere.
    GameManager::setBoosterMode(BoosterMode::Normal);
    enabledSkin_->setVisible(false);
    disabledSkin_->setVisible(true);
    turnOn(false);
}

void Boost::turnOn(bool on) {
    on_ = on;
    setAlpha(on ? 0.7 : 1);
}

void Boost::addEL() {
    // enable() comes here on each update with a count above 0; the flag keeps the listener from
    // being registered again.
    if (listening_) return;
    listening_ = true;
    buttonSkin_->addEventListener(rt::MouseEvent::CLICK, listener_);
}

void Boost::removeEL() {
    if (!listening_) return;
    listening_ = false;
    buttonSkin_->removeEventListener(rt::MouseEvent::CLICK, listener_);
}

void Boost::onPress(rt::Event&) { press(); }

void Boost::press() {
    if (quantity() > 0) on_ = !on_;
    if (auto callback = clickCallback) callback(*this, on_);
}

} // namespace quarklab
