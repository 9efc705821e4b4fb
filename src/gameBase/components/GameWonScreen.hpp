#pragma once
// The framework's won screen (the component library has none): on the
// screen container that its proxy gives (the game's skin or the default
// plate) it adds a banner "YOU WON!" and a "CONTINUE" button, and raises
// GameWonScreenEvent READY before loadScreen returns; the button raises
// CONTINUE. The message below the banner is the proxy's.

#include <memory>

#include "gameBase/components/PlainDispatch.hpp"
#include "gameBase/components/PlateButton.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace gameBase {

class GameWonScreen final : public utilityBase::UtilityObjectBase,
                            public utilities::nimboComponentLibrary::interfaces::IGameWonScreen {
public:
    static constexpr const char* BANNER = "YOU WON!";
    static constexpr const char* CONTINUE_LABEL = "CONTINUE";

    explicit GameWonScreen(core::ICore* core = nullptr);
    ~GameWonScreen() override;

    // The two flags are kept for the screen's own use; this screen shows
    // the same banner and button whatever they say.
    void loadScreen(const std::shared_ptr<rt::Sprite>& container, bool a1 = true, bool a2 = true) override;
    std::shared_ptr<rt::DisplayObject> continueButton() const override { return button_; }
    std::shared_ptr<rt::TextField> congratulationsText() const override { return banner_; }
    // Takes its children off the container and stops listening.
    void destroy() override;

    DORVEL_PLAIN_LISTENERS

private:
    void continued(rt::Event&);

    std::shared_ptr<rt::Sprite> container_;
    std::shared_ptr<rt::TextField> banner_;
    std::shared_ptr<PlateButton> button_;
    rt::Callback clickListener_;
};

} // namespace gameBase
