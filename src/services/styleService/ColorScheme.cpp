/*
 * Builds a scheme from its numbers and answers its colours by key. The constructor settles the
 * disabled-text colour once, so the lookup and the text form read plain stored values.
 */
#include "services/styleService/ColorScheme.hpp"

namespace services::styleService {

// The disabled-text colour is signed so that -1 can mark it as not given: with a bevel dark colour
// of 0x333333, -1 stores 0x333333. Other negative values keep their bits in the cast, so -2
// becomes 0xFFFFFFFE.
ColorScheme::ColorScheme(std::int32_t id, std::int32_t index, std::uint32_t fillColor, std::uint32_t bevelLightColor,
                         std::uint32_t bevelDarkColor, std::uint32_t outlineColor, std::uint32_t textColor,
                         std::uint32_t textShadowColor, std::int32_t disabledTextColor)
    : id_(id),
      index_(index),
      fill_(fillColor),
      bevelLight_(bevelLightColor),
      bevelDark_(bevelDarkColor),
      outline_(outlineColor),
      text_(textColor),
      textShadow_(textShadowColor),
      disabledText_(disabledTextColor == -1 ? bevelDarkColor : static_cast<std::uint32_t>(disabledTextColor)) {}

// The match is exact and case-sensitive: "FILL_COLOR" finds the fill, "fillColor" does not. An
// unknown key gives 0, which a caller cannot tell from a stored black.
std::uint32_t ColorScheme::getColorByName(std::string_view name) const {
    if (name == _FILL_COLOR) return fill_;
    if (name == _BEVEL_LIGHT_COLOR) return bevelLight_;
    if (name == _BEVEL_DARK_COLOR) return bevelDark_;
    if (name == _OUTLINE_COLOR) return outline_;
    if (name == _TEXT_COLOR) return text_;
    if (name == _TEXT_SHADOW_COLOR) return textShadow_;
    if (name == _DISABLED_TEXT_COLOR) return disabledText_;
    return 0;
}

// Colours are written in decimal, so a fill of 0xFF0000 reads as 16711680.
std::string ColorScheme::toString() const {
    return "(ColorScheme dbId=" + std::to_string(id_) + "index in tile list:" + std::to_string(index_) +
           "fillColor=" + std::to_string(fill_) + "bevelLightColor=" + std::to_string(bevelLight_) +
           "bevelDarkColor=" + std::to_string(bevelDark_) + "outlineColor=" + std::to_string(outline_) +
           "textColor=" + std::to_string(text_) + "textShadowColor=" + std::to_string(textShadow_) +
           "disabledText_color=" + std::to_string(disabledText_) + ")";
}

} // namespace services::styleService
