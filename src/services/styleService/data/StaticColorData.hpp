#pragma once
// The palette, fixed in the program: sixteen panel schemes (a scheme's
// position in DELUXE_COLOR_SCHEMES is its id), the item-quantity badge
// scheme, and single colours. The schemes are made once, on first use.

#include <cstdint>
#include <vector>

#include "services/styleService/interfaces/IColorScheme.hpp"

namespace services::styleService::data {

using interfaces::ColorSchemePtr;

class StaticColorData {
public:
    StaticColorData() = delete;

    static const ColorSchemePtr& DELUXE_CLASSIC_PURPLE();
    static const ColorSchemePtr& DELUXE_CLASSIC_ORANGE();
    static const ColorSchemePtr& DELUXE_GREEN_LIGHT();
    static const ColorSchemePtr& DELUXE_GREEN_DARK();
    static const ColorSchemePtr& DELUXE_PURPLE_LIGHT();
    static const ColorSchemePtr& DELUXE_BLUE_DARK();
    static const ColorSchemePtr& DELUXE_BLUE_LIGHT();
    static const ColorSchemePtr& DELUXE_RED_DARK();
    static const ColorSchemePtr& DELUXE_YELLOW();
    static const ColorSchemePtr& DELUXE_ORANGE();
    static const ColorSchemePtr& DELUXE_PINK_ROSE();
    static const ColorSchemePtr& DELUXE_PINK_VIOLET();
    static const ColorSchemePtr& DELUXE_RED();
    static const ColorSchemePtr& DELUXE_BLUE_SKY();
    static const ColorSchemePtr& DELUXE_BLUE_MID();
    static const ColorSchemePtr& DELUXE_GREEN_MID();

    // The sixteen schemes by id, the one shared list.
    static const std::vector<ColorSchemePtr>& DELUXE_COLOR_SCHEMES();

    static const ColorSchemePtr& CS_TILE_ITEM_QUANTITY();
    static const ColorSchemePtr& STANDARD_COLOR_SCHEME_BUTTON();

    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_ALL = 0xFFFFFF;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_GIFTS = 0xFFDCE4;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_FOOD = 0xFFF1DC;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_CLOTHING = 0xDCFFE4;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_COUPONS = 0xB0E6BA;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_FURNITURE = 0xF1FFDC;
    static constexpr std::uint32_t COLOR_ITEM_CATEGORY_OBJECTS = 0xCCE6FF;
    static constexpr std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OFF = 0xFFBB00;
    static constexpr std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OVER = 0x8900CB;
    static constexpr std::uint32_t COLOR_DELUXE_BACKDROP_TILE_SELECTED = 0x8900CB;
    static constexpr std::uint32_t STANDARD_COLOR_BLUE = 0x000099;
    static constexpr std::uint32_t COLOR_CHOOSER_BACKGROUND = 0x48056F;
    static constexpr std::uint32_t COLOR_CHOOSER_CONTENT = 0x8C00CE;

    // The first of the sixteen schemes with that id; none when there is none
    // (the badge scheme is never found this way).
    static ColorSchemePtr schemeById(std::int32_t id);
};

} // namespace services::styleService::data
