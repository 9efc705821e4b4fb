#pragma once
// Makes text fields and brings existing ones into the display font
// "Impact", embedded exactly when the current language is written in a
// Latin script. A null field is ignored by every call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "runtime/text/TextFormat.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/styleService/interfaces/IColorScheme.hpp"

namespace rt {
class TextField;
}

namespace services::styleService::interfaces {

class ITextStyler : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ITextStyler);

    // An empty, unselectable, mouse-transparent field in "Impact" with that
    // format as current and default format. With auto-size on it grows from
    // the right edge for "right" alignment, from the left otherwise. The
    // text argument is not used.
    virtual std::shared_ptr<rt::TextField> newTextField(std::uint32_t size = 12, std::uint32_t color = 0x00005B,
                                                        const std::string& alignment = "left",
                                                        std::uint32_t width = 0, bool autoSize = true,
                                                        bool wordWrap = false, bool bold = false,
                                                        bool italic = false, bool underline = false,
                                                        const std::string& text = "") = 0;
    // Applies the format, or without one the field's own format with the
    // font "Impact", to the whole text and as the default format; sets
    // font embedding from the language.
    virtual void formatTextField(rt::TextField* field, const std::optional<rt::TextFormat>& format = std::nullopt) = 0;
    // The field's format over its whole text (mixed attributes unset).
    virtual rt::TextFormat getTextFormat(const rt::TextField* field) const = 0;
    // Text colour from the scheme (its disabled-text colour when not
    // enabled); when enabled also the scheme's text shadow.
    virtual void setTextAndShadowColors(rt::TextField* field, const ColorSchemePtr& scheme, bool enabled = true) = 0;
    // Replaces every filter of the field by one drop shadow.
    virtual void addTextShadow(rt::TextField* field, std::uint32_t color = 0x000000, double distance = 2,
                               double angle = 45, double blurX = 1, double blurY = 1, double alpha = 0.7) = 0;
};

} // namespace services::styleService::interfaces
