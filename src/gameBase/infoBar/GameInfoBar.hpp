#pragma once
// The info bar of an arcade game: a strip along the top of the game that is
// itself a display container. It holds the label and value panels that the
// game adds, the player's currency, a sound switch and a close button.
// loadPanel() lays the strip out and raises GameInfoBarEvent READY before it
// returns; the sound switch raises MUTE_SOUND or UNMUTE_SOUND on each click
// (it starts unmuted), the close button CLOSE_BUTTON_CLICKED. The events
// are plain ones (GameInfoBarEvent) sent to the listeners on the bar.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameBase/infoBar/InfoPanel.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace gameBase {

class GameInfoBar final : public utilityBase::UtilityObjectBase,
                          public utilities::nimboComponentLibrary::interfaces::IGameInfoBar {
public:
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;
    using IInfoPanel = utilities::nimboComponentLibrary::interfaces::IInfoPanel;

    static constexpr double HEIGHT = 60;
    // The label of the currency panel.
    static constexpr const char* CURRENCY_LABEL = "COINS";

    explicit GameInfoBar(core::ICore* core = nullptr);
    ~GameInfoBar() override;

    void loadPanel() override;
    std::shared_ptr<IInfoPanel> addInfoPanel(const std::string& label, const std::string& value,
                                             const std::shared_ptr<ILocalizationObject>& localizationObject,
                                             std::int32_t valueWidth = 0) override;
    void setHasQuibCashPanel(bool value) override { hasQuibCashPanel_ = value; }
    void setHasSoundControl(bool value) override { hasSoundControl_ = value; }
    void setQuibCash(const std::string& value) override;
    void setQuibCashValueWidth(std::int32_t value) override { quibCashValueWidth_ = value; }
    void setHorizontalPadding(std::int32_t value) override { horizontalPadding_ = value; }
    void setVerticalPadding(std::int32_t value) override { verticalPadding_ = value; }
    void destroy() override;

    // Like the framework's own objects, the bar sends plain events straight
    // to the listeners registered on it, not through the event bus.
    void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) override {
        (void)useWeakReference;
        rt::EventDispatcher::addEventListener(type, std::move(listener), useCapture, priority);
    }
    void removeEventListener(const std::string& type, const rt::Callback& listener,
                             bool useCapture = false) override {
        rt::EventDispatcher::removeEventListener(type, listener, useCapture);
    }

    // The strip's width (the game's width; 800 unless set before loadPanel).
    void setBarWidth(double width) { barWidth_ = width; }
    const std::vector<std::shared_ptr<InfoPanel>>& panels() const { return panels_; }
    const std::shared_ptr<InfoPanel>& quibCashPanel() const { return quibCashPanel_; }
    const std::shared_ptr<rt::Sprite>& soundButton() const { return soundButton_; }
    const std::shared_ptr<rt::Sprite>& closeButton() const { return closeButton_; }
    bool muted() const { return muted_; }
    bool loaded() const { return loaded_; }

private:
    void layout();
    static void drawButtonPlate(rt::Graphics& g, std::uint32_t fill, double highlightAlpha, std::uint32_t outline);
    void drawSoundButton();
    void drawCloseButton();
    void soundClicked(rt::Event&);
    void closeClicked(rt::Event&);

    std::vector<std::shared_ptr<InfoPanel>> panels_;
    std::shared_ptr<InfoPanel> quibCashPanel_;
    std::shared_ptr<rt::Sprite> soundButton_;
    std::shared_ptr<rt::Sprite> closeButton_;
    rt::Callback soundListener_;
    rt::Callback closeListener_;
    bool hasQuibCashPanel_ = true;
    bool hasSoundControl_ = true;
    std::int32_t quibCashValueWidth_ = 50;
    std::int32_t horizontalPadding_ = 10;
    std::int32_t verticalPadding_ = 8;
    double barWidth_ = 800;
    bool muted_ = false;
    bool loaded_ = false;
};

} // namespace gameBase
