#pragma once
// The four-state skinned button. Its skin is a container with the state
// children "skinOff", "skinOver", "skinDown", "skinDisabled" and an
// optional label field "labelText"; it comes from a skin file (loaded once
// per path by the skin factory) or is given ready (setLoadedAsset). The
// button is itself a display object: place it, or its instance, on screen.
// It answers through NimboButtonEvent on the button.

#include <memory>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt
namespace services::localizationService::interfaces {
class ILocalizationObject;
}

namespace utilities::nimboComponentLibrary::interfaces {

class INimboButton : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(INimboButton);

    // Builds the button; READY comes inside the call when the skin is at
    // hand (a given skin or a skin file loaded before).
    virtual void addButton() = 0;
    // The skin itself; null before there is one.
    virtual std::shared_ptr<rt::Sprite> instance() const = 0;
    virtual void setEnableButton(bool enabled) = 0;
    virtual bool enableButton() const = 0;
    // The pointer reaction on or off; the enabled flag stays.
    virtual void setEnableEvents(bool enabled) = 0;
    // Literal text, or a key when a localization object is set.
    virtual void setLabel(const std::string& label) = 0;
    virtual std::string label() const = 0;
    virtual void setAssetPath(const std::string& path) = 0;
    // A ready skin in place of a skin file; it must be a sprite.
    virtual void setLoadedAsset(const std::shared_ptr<rt::DisplayObject>& asset) = 0;
    virtual void setButtonWidth(int width) = 0;
    virtual void setButtonHeight(int height) = 0;
    virtual void setFontSize(double size) = 0;
    virtual void setFontColor(int color) = 0;
    // "left", "center" or "right".
    virtual void setTextAlignment(const std::string& alignment) = 0;
    virtual void setHorizontalPadding(int padding) = 0;
    virtual void setVerticalPadding(int padding) = 0;
    // The skin's "labelText"; null without a skin or without that child.
    virtual rt::TextField* labelTextField() const = 0;
    virtual void setLocalizationObject(
        const std::shared_ptr<services::localizationService::interfaces::ILocalizationObject>& object) = 0;
    // The core's path prefix followed by the standard skin file paths.
    virtual std::string STANDARD_BUTTON() const = 0;
    virtual std::string CLOSE_BUTTON() const = 0;
    virtual std::string SOUND_BUTTON() const = 0;
    virtual std::string NEXT_PREVIOUS_BUTTON() const = 0;
    virtual std::string SCROLL_BUTTON() const = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
