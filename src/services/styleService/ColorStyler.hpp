#pragma once
// The colour styler of the style service (see IColorStyler). Its events
// go out under the style service's name with no object identifier, so they
// reach the listeners registered on the service, not those on the styler.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/styleService/interfaces/IColorStyler.hpp"

namespace rt {
class DisplayObjectContainer;
}

namespace services::styleService {

namespace interfaces {
class IStyleService;
}

class ColorSchemes;

class ColorStyler : public serviceBase::ServiceObjectBase, public interfaces::IColorStyler {
public:
    using SchemePtr = interfaces::ColorSchemePtr;

    // Instance names that form the contract with the art; the four state
    // skins are named in the matrix below, in their order.
    static constexpr std::array<const char*, 4> kPanelParts = {"fill", "bevelLight", "bevelDark", "outline"};
    static constexpr std::string_view kDisabledState = "skinDisabled";
    static constexpr const char* kLabelName = "labelText";

    // The colour name that each part, and the label, takes in one state of
    // a button ("skinOff", "skinOver", "skinDown", "skinDisabled").
    struct StateColors {
        const char* state;
        std::array<const char*, 4> parts;  // in kPanelParts order
        const char* label;
    };
    static const std::array<StateColors, 4>& buttonColorMatrix();

    // Sets the default schemes at once, sending "colorBackgroundChange" and
    // then "colorForegroundChange". The service (whose text styler colours
    // button labels) is held weakly: it owns the styler.
    ColorStyler(core::ICore* core, std::string serviceName, std::weak_ptr<interfaces::IStyleService> styleService);
    ~ColorStyler() override;

    void colorizeButton(rt::DisplayObject* buttonInstance, const SchemePtr& scheme,
                        const SchemePtr& disabledScheme = nullptr, const DisplayObjects& displayObjects = {}) override;
    void colorizeSkin(rt::DisplayObject* object, const SchemePtr& scheme,
                      const DisplayObjects& displayObjects = {}) override;
    void colorizeObject(rt::DisplayObject* object, std::uint32_t color,
                        const DisplayObjects& displayObjects = {}) override;

    void setForegroundScheme(const SchemePtr& scheme) override;
    SchemePtr foregroundScheme() const override;
    void setBackgroundScheme(const SchemePtr& scheme) override;
    SchemePtr backgroundScheme() const override;
    std::shared_ptr<interfaces::IColorSchemes> colorSchemes() const override;
    void setBackGroundScreenPreview(const SchemePtr& scheme) override;
    void setForeGroundScreenPreview(const SchemePtr& scheme) override;
    void setConfirmColorChange(bool confirm) override;
    void setDockColorsOnLoad(std::int32_t backgroundId = 0, std::int32_t foregroundId = 1) override;

    // Paints the object solidly in the colour through its colour transform,
    // keeping its alpha multiplier and offset.
    static void setColor(rt::DisplayObject& object, std::uint32_t color);

private:
    void sendChange(const char* eventIdentifier, const SchemePtr& scheme);
    void colorizeLabel(rt::DisplayObjectContainer& skin, const SchemePtr& scheme, const SchemePtr& disabledScheme);

    std::weak_ptr<interfaces::IStyleService> styleService_;
    std::shared_ptr<ColorSchemes> colorSchemes_;
    SchemePtr foreground_, background_;
    SchemePtr previewForeground_, previewBackground_;
};

} // namespace services::styleService
