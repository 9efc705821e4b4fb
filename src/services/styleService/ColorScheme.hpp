/*
 * Holds the seven colours of one scheme with its id and index, and offers each colour both through
 * its own accessor and through a text key. Code that knows its colour calls the accessor;
 * table-driven code such as the button matrix of ColorStyler stores keys and resolves them with
 * getColorByName. With no setters, one scheme can be shared by many holders without any of them
 * seeing it change.
 */
#pragma once
// A fixed colour scheme. Never changes after construction.

#include <cstdint>
#include <string>
#include <string_view>

#include "services/styleService/interfaces/IColorScheme.hpp"

namespace services::styleService {

class ColorScheme final : public interfaces::IColorScheme {
public:
    // These keys are the vocabulary of getColorByName. The button matrix in ColorStyler spells the
    // same texts as literals, so changing a value here without changing them there would make
    // those lookups return 0.
    static constexpr std::string_view _FILL_COLOR = "FILL_COLOR";
    static constexpr std::string_view _BEVEL_LIGHT_COLOR = "BEVEL_LIGHT_COLOR";
    static constexpr std::string_view _BEVEL_DARK_COLOR = "BEVEL_DARK_COLOR";
    static constexpr std::string_view _OUTLINE_COLOR = "OUTLINE_COLOR";
    static constexpr std::string_view _TEXT_COLOR = "TEXT_COLOR";
    static constexpr std::string_view _TEXT_SHADOW_COLOR = "TEXT_SHADOW_COLOR";
    static constexpr std::string_view _DISABLED_TEXT_COLOR = "DISABLED_TEXT_COLOR";

    // A disabled-text colour of -1 means "the bevel dark colour".
    ColorScheme(std::int32_t id, std::int32_t index, std::uint32_t fillColor, std::uint32_t bevelLightColor,
                std::uint32_t bevelDarkColor, std::uint32_t outlineColor, std::uint32_t textColor,
                std::uint32_t textShadowColor, std::int32_t disabledTextColor = -1);

    // These hand out the keys, not the colours, for callers that hold only the interface:
    // FILL_COLOR() gives the text "FILL_COLOR", while fillColor() gives the number.
    std::string FILL_COLOR() const override { return std::string(_FILL_COLOR); }
    std::string BEVEL_LIGHT_COLOR() const override { return std::string(_BEVEL_LIGHT_COLOR); }
    std::string BEVEL_DARK_COLOR() const override { return std::string(_BEVEL_DARK_COLOR); }
    std::string OUTLINE_COLOR() const override { return std::string(_OUTLINE_COLOR); }
    std::string TEXT_COLOR() const override { return std::string(_TEXT_COLOR); }
    std::string TEXT_SHADOW_COLOR() const override { return std::string(_TEXT_SHADOW_COLOR); }
    std::string DISABLED_TEXT_COLOR() const override { return std::string(_DISABLED_TEXT_COLOR); }

    std::int32_t id() const override { return id_; }
    std::int32_t index() const override { return index_; }
    // The icon has no colour of its own; it follows the fill.
    std::uint32_t schemeIcon_color() const override { return fill_; }

    std::uint32_t fillColor() const override { return fill_; }
    std::uint32_t bevelLightColor() const override { return bevelLight_; }
    std::uint32_t bevelDarkColor() const override { return bevelDark_; }
    std::uint32_t outlineColor() const override { return outline_; }
    std::uint32_t textColor() const override { return text_; }
    std::uint32_t textShadowColor() const override { return textShadow_; }
    // Already resolved by the constructor, so a reader needs no test for the -1 default.
    std::uint32_t disabledText_color() const override { return disabledText_; }

    std::uint32_t getColorByName(std::string_view name) const override;
    std::string toString() const override;

private:
    // The id and the index are stored as given and are not checked against each other or against a
    // list.
    std::int32_t id_;
    std::int32_t index_;
    std::uint32_t fill_, bevelLight_, bevelDark_, outline_, text_, textShadow_, disabledText_;
};

} // namespace services::styleService
