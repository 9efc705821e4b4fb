#pragma once
// The framework's end screen (the component library has none). It is a
// display container that is itself the screen: loadScreen(score, currency)
// draws the night-blue backdrop, a card with "GAME OVER", the score and the
// coins earned, and two buttons, "PLAY AGAIN" (GameEndScreenEvent REPLAY)
// and "ARCADE" (ARCADE), then raises READY before it returns. The caller
// empties its children before a second call; each call builds them anew.

#include <memory>
#include <string>

#include "gameBase/components/PlainDispatch.hpp"
#include "gameBase/components/PlateButton.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace gameBase {

class GameEndScreen final : public utilityBase::UtilityObjectBase,
                            public utilities::nimboComponentLibrary::interfaces::IGameEndScreen {
public:
    static constexpr const char* TITLE = "GAME OVER";
    static constexpr const char* SCORE_LABEL = "SCORE";
    static constexpr const char* CURRENCY_LABEL = "COINS EARNED";
    static constexpr const char* REPLAY_LABEL = "PLAY AGAIN";
    static constexpr const char* ARCADE_LABEL = "ARCADE";

    explicit GameEndScreen(core::ICore* core = nullptr);
    ~GameEndScreen() override;

    void loadScreen(const std::string& scoreText, const std::string& currencyText) override;
    void destroy() override;
    void setScreenWidth(double value) override { width_ = value; }
    void setScreenHeight(double value) override { height_ = value; }
    bool syncOccurred() const override { return syncOccurred_; }
    void setSyncOccurred(bool value) override { syncOccurred_ = value; }

    const std::shared_ptr<PlateButton>& replayButton() const { return replay_; }
    const std::shared_ptr<PlateButton>& arcadeButton() const { return arcade_; }

    DORVEL_PLAIN_LISTENERS

private:
    void replayClicked(rt::Event&);
    void arcadeClicked(rt::Event&);
    void unwire();

    std::shared_ptr<PlateButton> replay_;
    std::shared_ptr<PlateButton> arcade_;
    rt::Callback replayListener_;
    rt::Callback arcadeListener_;
    double width_ = 800;
    double height_ = 600;
    bool syncOccurred_ = false;
};

} // namespace gameBase
