#pragma once
// One colour scheme of the palette: the seven colours of a bevelled panel
// and its text, with the names under which each colour is asked for.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "contracts/InterfaceName.hpp"

namespace services::styleService::interfaces {

class IColorScheme {
public:
    DORVEL_INTERFACE(IColorScheme);

    virtual ~IColorScheme() = default;

    // The colour names, each the text of its own name ("FILL_COLOR", ...).
    virtual std::string FILL_COLOR() const = 0;
    virtual std::string BEVEL_LIGHT_COLOR() const = 0;
    virtual std::string BEVEL_DARK_COLOR() const = 0;
    virtual std::string OUTLINE_COLOR() const = 0;
    virtual std::string TEXT_COLOR() const = 0;
    virtual std::string TEXT_SHADOW_COLOR() const = 0;
    virtual std::string DISABLED_TEXT_COLOR() const = 0;

    // The identifier under which a chosen scheme is stored.
    virtual std::int32_t id() const = 0;
    // The scheme's place in a colour chooser's list of tiles.
    virtual std::int32_t index() const = 0;
    // The colour of the scheme's icon in a chooser (its fill colour).
    virtual std::uint32_t schemeIcon_color() const = 0;

    virtual std::uint32_t fillColor() const = 0;
    virtual std::uint32_t bevelLightColor() const = 0;
    virtual std::uint32_t bevelDarkColor() const = 0;
    virtual std::uint32_t outlineColor() const = 0;
    virtual std::uint32_t textColor() const = 0;
    virtual std::uint32_t textShadowColor() const = 0;
    virtual std::uint32_t disabledText_color() const = 0;

    // The colour of that name (exact, case-sensitive); 0 for any other text.
    virtual std::uint32_t getColorByName(std::string_view name) const = 0;
    // One line for traces with the id, tile index and colours in decimal.
    virtual std::string toString() const = 0;
};

// Schemes are shared and never change, so everyone holds the same object.
using ColorSchemePtr = std::shared_ptr<const IColorScheme>;

} // namespace services::styleService::interfaces
