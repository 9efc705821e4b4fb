/*
 * Paints display objects from colour schemes and keeps the current foreground and background
 * scheme, each with an optional preview. The colorize methods find child parts by name and end in
 * setColor, while a button's label goes through the text styler of the style service. Every scheme
 * that is set or previewed is announced with a StyleServiceEvent. A preview stays apart from the
 * stored scheme until setConfirmColorChange either adopts it or announces the stored schemes
 * again.
 */
#include "services/styleService/ColorStyler.hpp"

#include <string>

#include "base/Report.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/ColorSchemes.hpp"
#include "services/styleService/data/StaticColorData.hpp"
#include "services/styleService/events/StyleServiceEvent.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace services::styleService {

using events::StyleServiceEvent;
using Data = data::StaticColorData;

// One row per button state: the child's name, the colour keys in the order of kPanelParts, and the
// key for the label. For example, "skinOver" fills with the bevel light colour. Row order matters,
// because colorizeLabel takes the first visible state and falls back to row 0. A misspelled key
// would paint 0 without any report.
const std::array<ColorStyler::StateColors, 4>& ColorStyler::buttonColorMatrix() {
    static const std::array<StateColors, 4> matrix = {{
        {"skinOff", {"FILL_COLOR", "BEVEL_LIGHT_COLOR", "BEVEL_DARK_COLOR", "OUTLINE_COLOR"}, "TEXT_COLOR"},
        {"skinOver", {"BEVEL_LIGHT_COLOR", "BEVEL_LIGHT_COLOR", "BEVEL_DARK_COLOR", "OUTLINE_COLOR"}, "TEXT_COLOR"},
        {"skinDown", {"FILL_COLOR", "BEVEL_LIGHT_COLOR", "BEVEL_DARK_COLOR", "OUTLINE_COLOR"}, "TEXT_COLOR"},
        {"skinDisabled", {"FILL_COLOR", "FILL_COLOR", "FILL_COLOR", "BEVEL_LIGHT_COLOR"}, "DISABLED_TEXT_COLOR"},
    }};
    return matrix;
}

// The name is moved into the base class first, so the palette object must take it from
// this->serviceName(); the parameter may be empty by then.
ColorStyler::ColorStyler(core::ICore* core, std::string serviceName,
                         std::weak_ptr<interfaces::IStyleService> styleService)
    : ServiceObjectBase(core, std::move(serviceName), -1),
      styleService_(std::move(styleService)),
      colorSchemes_(std::make_shared<ColorSchemes>(core, this->serviceName())) {
    // Gives both schemes a start value. The two change events go out during construction, so a
    // listener attached to the finished styler does not receive them.
    setDockColorsOnLoad(0, 1);
}

ColorStyler::~ColorStyler() = default;

// Replaces the colour part of the transform but carries over both alpha values, so an object at
// half opacity stays at half opacity. The tint is built afresh each time, so repeated colouring
// does not add up.
void ColorStyler::setColor(rt::DisplayObject& object, std::uint32_t color) {
    const rt::ColorTransform old = object.colorTransform();
    rt::ColorTransform tinted = rt::ColorTransform::tint(color);
    tinted.alphaMultiplier = old.alphaMultiplier;
    tinted.alphaOffset = old.alphaOffset;
    object.setColorTransform(tinted);
}

void ColorStyler::colorizeObject(rt::DisplayObject* object, std::uint32_t color, const DisplayObjects&) {
    if (object) setColor(*object, color);
}

// A missing part is only traced and the rest are still painted. An object that is no container
// therefore gives one trace line per part.
void ColorStyler::colorizeSkin(rt::DisplayObject* object, const SchemePtr& scheme, const DisplayObjects&) {
    if (!object || !scheme) return;
    // The order must match kPanelParts, since both are read with the same index.
    const std::array<std::uint32_t, 4> colors = {scheme->fillColor(), scheme->bevelLightColor(),
                                                 scheme->bevelDarkColor(), scheme->outlineColor()};
    const rt::DisplayObjectContainer* container = object->asContainer();
    for (std::size_t i = 0; i < kPanelParts.size(); ++i) {
        rt::DisplayObject* part = container ? container->getChildByName(kPanelParts[i]) : nullptr;
        if (part) {
            setColor(*part, colors[i]);
        } else {
            base::Report::TRACE_INFO(*this, rt::qualifiedClassName(*object), "does not have",
                                     std::string(kPanelParts[i]) + ".");
        }
    }
}

// The disabled scheme is optional: without it the disabled state takes its colours from the main
// scheme, through that row's own keys. Missing states or parts are skipped without a trace, unlike
// in colorizeSkin.
void ColorStyler::colorizeButton(rt::DisplayObject* buttonInstance, const SchemePtr& scheme,
                                 const SchemePtr& disabledScheme, const DisplayObjects&) {
    rt::DisplayObjectContainer* skin = buttonInstance ? buttonInstance->asContainer() : nullptr;
    if (!skin) return;
    for (const StateColors& row : buttonColorMatrix()) {
        const SchemePtr& stateScheme =
            (disabledScheme && row.state == kDisabledState) ? disabledScheme : scheme;
        const rt::DisplayObject* state = skin->getChildByName(row.state);
        const rt::DisplayObjectContainer* parts = state ? state->asContainer() : nullptr;
        // Tested per row, because with a null main scheme the disabled row can still be painted
        // from its own scheme.
        if (!parts || !stateScheme) continue;
        for (std::size_t i = 0; i < kPanelParts.size(); ++i) {
            if (rt::DisplayObject* part = parts->getChildByName(kPanelParts[i]))
                setColor(*part, stateScheme->getColorByName(row.parts[i]));
        }
    }
    // Done once after the loop, since the label belongs to the button and not to one state.
    colorizeLabel(*skin, scheme, disabledScheme);
}

// The label is one field shared by the four states, so it takes the colour
// of the state that the button shows now: the first visible state child in
// matrix order, or "skinOff" when none is shown. A button coloured while
// disabled thus reads in its disabled-text colour, an enabled one in its
// text colour (colouring once per state would leave every button with the
// disabled colour).
void ColorStyler::colorizeLabel(rt::DisplayObjectContainer& skin, const SchemePtr& scheme,
                                const SchemePtr& disabledScheme) {
    auto* label = dynamic_cast<rt::TextField*>(skin.getChildByName(kLabelName));
    // The service is held weakly, so it may be gone by now; the label then keeps its colour while
    // the parts above are already painted.
    const auto service = styleService_.lock();
    const auto textStyler = service ? service->textStyler() : nullptr;
    if (!label || !textStyler) return;

    // If only "skinDisabled" is visible, the loop stops at the fourth row and the label key
    // becomes DISABLED_TEXT_COLOR.
    const StateColors* shown = &buttonColorMatrix()[0];
    for (const StateColors& row : buttonColorMatrix()) {
        const rt::DisplayObject* state = skin.getChildByName(row.state);
        if (state && state->visible()) {
            shown = &row;
            break;
        }
    }
    const bool disabled = shown->state == kDisabledState;
    const SchemePtr& labelScheme = (disabled && disabledScheme) ? disabledScheme : scheme;
    if (!labelScheme) return;

    // Starting from the field's present format keeps its other settings; only the colour is
    // replaced.
    rt::TextFormat format = textStyler->getTextFormat(label);
    format.color = labelScheme->getColorByName(shown->label);
    textStyler->formatTextField(label, format);
}

void ColorStyler::sendChange(const char* eventIdentifier, const SchemePtr& scheme) {
    StyleServiceEvent event(coreRef(), serviceName(), eventIdentifier, this, std::nullopt, -1, scheme);
    dispatchEvent(event);
}

// Stored before it is announced, so a listener that asks foregroundScheme() during the event gets
// the new value.
void ColorStyler::setForegroundScheme(const SchemePtr& scheme) {
    foreground_ = scheme;
    sendChange(StyleServiceEvent::COLOR_FOREGROUND_CHANGE, foreground_);
}

// The fallback applies only to this getter: after a null scheme is set, the event carries null
// while this returns the classic orange.
ColorStyler::SchemePtr ColorStyler::foregroundScheme() const {
    return foreground_ ? foreground_ : Data::DELUXE_CLASSIC_ORANGE();
}

void ColorStyler::setBackgroundScheme(const SchemePtr& scheme) {
    background_ = scheme;
    sendChange(StyleServiceEvent::COLOR_BACKGROUND_CHANGE, background_);
}

ColorStyler::SchemePtr ColorStyler::backgroundScheme() const {
    return background_ ? background_ : Data::DELUXE_CLASSIC_PURPLE();
}

std::shared_ptr<interfaces::IColorSchemes> ColorStyler::colorSchemes() const { return colorSchemes_; }

// Uses the same event as a real change, but backgroundScheme() still returns the stored scheme.
// Listeners must take a previewed scheme from the event.
void ColorStyler::setBackGroundScreenPreview(const SchemePtr& scheme) {
    previewBackground_ = scheme;
    sendChange(StyleServiceEvent::COLOR_BACKGROUND_CHANGE, scheme);
}

void ColorStyler::setForeGroundScreenPreview(const SchemePtr& scheme) {
    previewForeground_ = scheme;
    sendChange(StyleServiceEvent::COLOR_FOREGROUND_CHANGE, scheme);
}

// Confirming sends no event, because the preview has already announced those colours. A side that
// was not previewed keeps its stored scheme.
void ColorStyler::setConfirmColorChange(bool confirm) {
    if (confirm) {
        if (previewForeground_) foreground_ = previewForeground_;
        if (previewBackground_) background_ = previewBackground_;
    } else {
        // Both stored schemes are announced again, even if only one side was previewed, so that
        // listeners return to them.
        sendChange(StyleServiceEvent::COLOR_FOREGROUND_CHANGE, foreground_);
        sendChange(StyleServiceEvent::COLOR_BACKGROUND_CHANGE, background_);
    }
    // Cleared on both paths, so that a later confirmation cannot adopt an old preview.
    previewForeground_ = nullptr;
    previewBackground_ = nullptr;
}

// Goes through the setters, so two events follow, background first. Previews already pending are
// left in place.
void ColorStyler::setDockColorsOnLoad(std::int32_t backgroundId, std::int32_t foregroundId) {
    setBackgroundScheme(Data::schemeById(backgroundId));
    setForegroundScheme(Data::schemeById(foregroundId));
}

} // namespace services::styleService
