#pragma once
// The colouring half of the style service: tints skins, four-state buttons
// and single display objects with colour schemes, and keeps the interface's
// foreground and background schemes. Every change of either scheme (a
// preview included) is sent as a StyleServiceEvent under the style
// service's name, so listeners register on the style service.
//
// Tinting paints an object solidly in one colour through its colour
// transform; its own transparency stays.

#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/styleService/interfaces/IColorScheme.hpp"
#include "services/styleService/interfaces/IColorSchemes.hpp"

namespace rt {
class DisplayObject;
}

namespace services::styleService::interfaces {

class IColorStyler : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IColorStyler);

    // Accepted and ignored by the colouring calls.
    using DisplayObjects = std::vector<std::shared_ptr<rt::DisplayObject>>;

    // Colours a four-state button through its skin container (the button's
    // `instance`): the parts "fill", "bevelLight", "bevelDark", "outline" of
    // "skinOff", "skinOver", "skinDown" and "skinDisabled" after the
    // button colour matrix, and its label "labelText". "skinDisabled" takes
    // the disabled scheme when one is given. Whatever the skin lacks (or a
    // null skin, a button not yet loaded) is skipped silently.
    virtual void colorizeButton(rt::DisplayObject* buttonInstance, const ColorSchemePtr& scheme,
                                const ColorSchemePtr& disabledScheme = nullptr,
                                const DisplayObjects& displayObjects = {}) = 0;
    // Tints the object's parts "fill", "bevelLight", "bevelDark" and
    // "outline" with the scheme's colours; a missing part gives a trace.
    virtual void colorizeSkin(rt::DisplayObject* object, const ColorSchemePtr& scheme,
                              const DisplayObjects& displayObjects = {}) = 0;
    virtual void colorizeObject(rt::DisplayObject* object, std::uint32_t color,
                                const DisplayObjects& displayObjects = {}) = 0;

    // Stores the scheme (none allowed) and sends "colorForegroundChange".
    virtual void setForegroundScheme(const ColorSchemePtr& scheme) = 0;
    // The stored scheme, or DELUXE_CLASSIC_ORANGE when none is stored.
    virtual ColorSchemePtr foregroundScheme() const = 0;
    // Stores the scheme (none allowed) and sends "colorBackgroundChange".
    virtual void setBackgroundScheme(const ColorSchemePtr& scheme) = 0;
    // The stored scheme, or DELUXE_CLASSIC_PURPLE when none is stored.
    virtual ColorSchemePtr backgroundScheme() const = 0;
    // The same accessor object every time.
    virtual std::shared_ptr<IColorSchemes> colorSchemes() const = 0;
    // A pending preview, sent as a change; the stored scheme stays.
    virtual void setBackGroundScreenPreview(const ColorSchemePtr& scheme) = 0;
    virtual void setForeGroundScreenPreview(const ColorSchemePtr& scheme) = 0;
    // true: pending previews become the stored schemes, silently; false:
    // the stored foreground and then background are sent again. Both
    // previews are dropped either way.
    virtual void setConfirmColorChange(bool confirm) = 0;
    // Background, then foreground, from the sixteen schemes by id (an
    // unknown id stores none).
    virtual void setDockColorsOnLoad(std::int32_t backgroundId = 0, std::int32_t foregroundId = 1) = 0;
};

} // namespace services::styleService::interfaces
