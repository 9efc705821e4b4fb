#pragma once
// An in-game booster button: its on and off skins and a round badge with
// the player's live count. A press flips the button's on state when the
// count is above 0 and then hands the button and the state to its click
// callback.

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"

namespace rt {
class Bitmap;
class Event;
class TextField;
} // namespace rt

namespace quarklab {

struct GameContext;

class Boost : public rt::Sprite {
public:
    static constexpr const char* BOOSTER_TYPE_SWAP = "Switch";
    static constexpr const char* BOOSTER_TYPE_BREAK = "Atom Smasher";
    static constexpr const char* BOOSTER_TYPE_5MOVES = "Add Moves";
    static constexpr const char* BOOSTER_TYPE_TIME = "15 Seconds";
    static constexpr std::uint32_t BADGE_COLOUR = 0x050F76;

    // The skins come from the context's scaled pictures; the count from its
    // getConsumable on every read.
    Boost(std::string type, const GameContext& context);
    ~Boost() override;

    const std::string& type() const { return type_; }
    const std::string& classId() const { return type_; }
    int quantity() const;

    std::function<void(Boost&, bool on)> clickCallback;

    // Badge = the live count; enabled above 0, disabled otherwise.
    void updateQuantityText();
    void enable();
    // Board back to the normal mode, the off skin, turned off. Presses
    // still reach it (an empty booster offers a purchase).
    void disable();
    void turnOn(bool on = true);
    void addEL();
    void removeEL();
    // A press on the skin, as the pointer gives it.
    void press();

    bool isOn() const { return on_; }
    bool enabled() const { return enabled_; }
    bool listening() const { return listening_; }
    const std::shared_ptr<rt::TextField>& badgeText() const { return badgeText_; }
    const std::shared_ptr<rt::Sprite>& buttonSkin() const { return buttonSkin_; }

private:
    void onPress(rt::Event&);

    std::string type_;
    std::function<int(const std::string&)> count_;
    std::shared_ptr<rt::Sprite> buttonSkin_;
    std::shared_ptr<rt::Bitmap> enabledSkin_, disabledSkin_;
    std::shared_ptr<rt::Sprite> badge_;
    std::shared_ptr<rt::TextField> badgeText_;
    bool on_ = false;
    bool enabled_ = false;
    bool listening_ = false;
    rt::Callback listener_;
};

} // namespace quarklab
