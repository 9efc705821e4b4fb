#pragma once
// A simple button over a three-piece skin ("GenericButton"): the clips
// mcPanelLeft, mcPanelStretch and mcPanelRight, each holding a panel
// mcPanel of the parts fill, bevelLight, bevelDark and outline, and the
// label field tfLabel. The middle piece stretches to the label, and the
// skin takes a fixed yellow scheme when the button first reaches a stage.

#include <functional>
#include <memory>
#include <string>

#include "services/fontService/interfaces/IFontsList.hpp"
#include "services/systemDialogueService/stretchButton/SimpleButton.hpp"

namespace rt {
class DisplayObjectContainer;
class TextField;
} // namespace rt

namespace services::systemDialogueService::stretchButton {

class StretchButton : public SimpleButton {
public:
    // The default scheme.
    static constexpr std::uint32_t FILL = 0xFFCC00;
    static constexpr std::uint32_t BEVEL_LIGHT = 0xFFFF00;
    static constexpr std::uint32_t BEVEL_DARK = 0xFF7700;
    static constexpr std::uint32_t OUTLINE = 0x660000;
    static constexpr std::uint32_t LABEL_COLOR = 0x000099;

    // fontsList may be null: the label then keeps the skin's font.
    StretchButton(std::shared_ptr<rt::DisplayObject> clip, std::string labelText, std::function<void()> callback,
                  std::shared_ptr<fontService::interfaces::IFontsList> fontsList);

    // Sets the label and fits the skin to it: the stretching piece takes the
    // label's width + 2 and the right piece moves right behind it.
    void setTextFieldAndResize(const std::string& text);
    const std::string& labelText() const { return labelText_; }

protected:
    void onFirstArrival() override;
    // Each of the three pieces that has a frame of that label goes there.
    void moveToFrame(const std::string& label) override;

private:
    void colourDefaultScheme();
    rt::DisplayObjectContainer* skin() const;
    rt::TextField* label() const;

    std::string labelText_;
    std::shared_ptr<fontService::interfaces::IFontsList> fontsList_;
};

} // namespace services::systemDialogueService::stretchButton
