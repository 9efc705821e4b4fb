/*
 * Turns the layout attributes of a key's elements into calls on a text field. Each value is read
 * as optional text or number, and a missing or unusable one skips its setter, so the field keeps
 * what it had. The format handler changes a copy of the field's format and writes it back, whereas
 * the field handler calls the setters directly.
 */
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text/TextField.hpp"
#include "services/localizationService/attributes/LeadingInteger.hpp"
#include "services/localizationService/attributes/TextFieldHandler.hpp"
#include "services/localizationService/attributes/TextFormatHandler.hpp"

namespace services::localizationService::attributes {

namespace {

// The attribute's text; nothing when the element lacks it.
std::optional<std::string_view> attribute(const rt::xml::Node& element, const char* name) {
    // A present but empty attribute gives an empty view, not nothing. The view points into the
    // document, so text that is to outlive it must be copied, as the font name is.
    const pugi::xml_attribute a = element.attribute(name);
    if (!a) return std::nullopt;
    return std::string_view(a.value());
}

// The attribute as an integer; nothing when it is absent or holds no
// leading number (such a value changes nothing).
std::optional<std::int32_t> integerAttribute(const rt::xml::Node& element, const char* name) {
    const auto text = attribute(element, name);
    return text ? leadingInteger(*text) : std::nullopt;
}

bool isTrue(const rt::xml::Node& element, const char* name) { return attribute(element, name) == "true"; }

} // namespace

void TextFormatHandler::processNode(const std::vector<rt::xml::Node>& keyElements, rt::TextField& field) {
    for (const auto& element : keyElements) {
        // Read afresh for each element, so a second element with only fSpacing keeps the size the
        // first one set.
        rt::TextFormat format = field.getTextFormat();
        if (const auto size = integerAttribute(element, "fontSizeOverride")) format.size = *size;
        if (const auto family = attribute(element, "fontFamilyOverride")) format.font = std::string(*family);
        // A name the platform does not know leaves the alignment alone.
        if (const auto align = attribute(element, "fAlignOverride")) {
            if (const auto parsed = rt::parseTextAlign(*align)) format.align = *parsed;
        }
        if (const auto spacing = integerAttribute(element, "fSpacing")) format.letterSpacing = *spacing;
        // Runs even for an element with none of the four attributes, so the current format becomes
        // the default in that case too.
        field.setTextFormat(format);
        field.setDefaultTextFormat(format);
    }
}

void TextFieldHandler::processNode(const std::vector<rt::xml::Node>& keyElements, rt::TextField& field) {
    for (const auto& element : keyElements) {
        if (const auto height = integerAttribute(element, "fHeight")) field.setHeight(*height);
        if (const auto width = integerAttribute(element, "fWidth")) field.setWidth(*width);
        if (isTrue(element, "fMulti")) field.setMultiline(true);
        // The mask keeps the low 24 bits: "-1" becomes 0xFFFFFFFF as unsigned and then 0xFFFFFF.
        if (const auto color = integerAttribute(element, "fColor"))
            field.setTextColor(static_cast<std::uint32_t>(*color) & 0xFFFFFFu);
        if (isTrue(element, "fWrap")) field.setWordWrap(true);
        // From y 100, two elements with fY="-5" leave the field at 90.
        if (const auto dy = integerAttribute(element, "fY")) field.setY(field.y() + *dy);
        if (const auto dx = integerAttribute(element, "fX")) field.setX(field.x() + *dx);
    }
}

} // namespace services::localizationService::attributes
