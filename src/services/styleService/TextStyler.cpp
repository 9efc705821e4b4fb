/*
 * Builds text fields and restyles existing ones. The methods that change a text format fill in an
 * rt::TextFormat and pass it through apply, so text already in the field and text set later look
 * alike. Embedded fonts are switched by the Latin query, which is asked again on each creation or
 * formatting call. Shadows travel separately, as a filter on the field.
 */
#include "services/styleService/TextStyler.hpp"

#include "runtime/render/Filters.hpp"
#include "runtime/text/TextField.hpp"

namespace services::styleService {

TextStyler::TextStyler(core::ICore* core, std::string serviceName, LatinQuery isLatin)
    : ServiceObjectBase(core, std::move(serviceName), -1), isLatin_(std::move(isLatin)) {}

void TextStyler::apply(rt::TextField& field, const rt::TextFormat& format) {
    field.setTextFormat(format);
    field.setDefaultTextFormat(format);
}

std::shared_ptr<rt::TextField> TextStyler::newTextField(std::uint32_t size, std::uint32_t color,
                                                        const std::string& alignment, std::uint32_t width,
                                                        bool autoSize, bool wordWrap, bool bold, bool italic,
                                                        bool underline, const std::string& /*text*/) {
    auto field = std::make_shared<rt::TextField>();
    field->setEmbedFonts(isLatin());
    field->setWidth(width);
    // A centred field grows to the right, like a left-aligned one.
    field->setAutoSize(!autoSize ? rt::AutoSize::None
                                 : alignment == "right" ? rt::AutoSize::Right : rt::AutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setWordWrap(wordWrap);

    rt::TextFormat format;
    format.font = kDisplayFont;
    format.size = size;
    // An alignment the runtime does not know leaves the field's own.
    format.align = rt::parseTextAlign(alignment);
    // Size, colour and the three style flags are set outright, so the new field does not depend on
    // the runtime's defaults for them.
    format.color = color;
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    // The field has no text yet, so it is the default format set by apply that shapes whatever the
    // caller puts in.
    apply(*field, format);
    return field;
}

void TextStyler::formatTextField(rt::TextField* field, const std::optional<rt::TextFormat>& format) {
    if (!field) return;
    rt::TextFormat applied;
    if (format) {
        // A caller's format is taken whole, its font included; kDisplayFont is not forced on it.
        applied = *format;
    } else {
        // Attributes that vary across the text come back unset and so stay
        // as they are: only the font changes for mixed text.
        applied = field->getTextFormat();
        applied.font = kDisplayFont;
    }
    field->setEmbedFonts(isLatin());
    apply(*field, applied);
}

rt::TextFormat TextStyler::getTextFormat(const rt::TextField* field) const {
    return field ? field->getTextFormat() : rt::TextFormat{};
}

void TextStyler::setTextAndShadowColors(rt::TextField* field, const interfaces::ColorSchemePtr& scheme,
                                        bool enabled) {
    if (!field || !scheme) return;
    rt::TextFormat format = field->getTextFormat();
    // For the palette scheme of id 1, an enabled field gets text 0x00005B and then a shadow of
    // 0xFFFF00 with the default distance 2, angle 45 and alpha 0.7.
    format.color = enabled ? scheme->textColor() : scheme->disabledText_color();
    apply(*field, format);
    // A disabled field keeps whatever shadow it had.
    if (enabled) addTextShadow(field, scheme->textShadowColor());
}

void TextStyler::addTextShadow(rt::TextField* field, std::uint32_t color, double distance, double angle,
                               double blurX, double blurY, double alpha) {
    if (!field) return;
    rt::DropShadowFilter shadow;
    shadow.distance = distance;
    shadow.angle = angle;
    shadow.color = color;
    shadow.alpha = alpha;
    shadow.blurX = blurX;
    shadow.blurY = blurY;
    shadow.strength = 1;
    shadow.quality = 1;
    shadow.inner = false;
    shadow.knockout = false;
    shadow.hideObject = false;
    // The field is handed a list holding just this shadow, so repeated calls replace the shadow
    // instead of stacking it, and other filters set earlier are dropped.
    field->setFilters({shadow});
}

} // namespace services::styleService
