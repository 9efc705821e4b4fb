/*
 * Offers the palette's schemes and single colours through virtual getters, so callers need not
 * depend on the static data class. Schemes come back as shared pointers to const objects, single
 * colours as plain 0xRRGGBB numbers. The full list comes back by reference and serves callers that
 * go through all the schemes or pick one by id.
 */
#pragma once
// Read-only access to the palette (see data/StaticColorData.hpp).

#include <cstdint>
#include <vector>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/styleService/interfaces/IColorScheme.hpp"

namespace services::styleService::interfaces {

// The base is virtual, so a class that also reaches IServiceObjectBase through another virtual
// path has a single copy of it.
class IColorSchemes : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IColorSchemes);

    virtual ColorSchemePtr CS_COMPONENT_DEFAULT() const = 0;
    virtual ColorSchemePtr CS_PURPLE_CLASSIC() const = 0;
    // In the palette this is id 1 with fill 0xFFCC00, while the plain orange is id 9 with fill
    // 0xFF8C00.
    virtual ColorSchemePtr CS_ORANGE_CLASSIC() const = 0;
    virtual ColorSchemePtr CS_ORANGE() const = 0;
    virtual ColorSchemePtr CS_PINK_ROSE() const = 0;
    virtual ColorSchemePtr CS_PURPLE_LIGHT() const = 0;
    virtual ColorSchemePtr CS_PINK_VIOLET() const = 0;
    virtual ColorSchemePtr CS_RED_DARK() const = 0;
    // The scheme at position 7, the same one as CS_RED_DARK; the bright red
    // of id 12 is reached through DELUXE_COLOR_SCHEMES only.
    virtual ColorSchemePtr CS_RED() const = 0;
    virtual ColorSchemePtr CS_BLUE_SKY() const = 0;
    virtual ColorSchemePtr CS_BLUE_LIGHT() const = 0;
    virtual ColorSchemePtr CS_BLUE_MID() const = 0;
    virtual ColorSchemePtr CS_BLUE_DARK() const = 0;
    virtual ColorSchemePtr CS_YELLOW() const = 0;
    // The three greens run here from light to dark; their palette ids are 2, 15 and 3, so
    // declaration order says nothing about ids.
    virtual ColorSchemePtr CS_GREEN_LIGHT() const = 0;
    virtual ColorSchemePtr CS_GREEN_MID() const = 0;
    virtual ColorSchemePtr CS_GREEN_DARK() const = 0;
    // The sixteen schemes by id; the one shared list.
    virtual const std::vector<ColorSchemePtr>& DELUXE_COLOR_SCHEMES() const = 0;
    // Needs its own getter because the badge scheme is not in the list above.
    virtual ColorSchemePtr CS_TILE_ITEM_QUANTITY() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_ALL() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_GIFTS() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_FOOD() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_CLOTHING() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_COUPONS() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_FURNITURE() const = 0;
    virtual std::uint32_t COLOR_ITEM_CATEGORY_OBJECTS() const = 0;
    virtual std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OFF() const = 0;
    // The palette data gives the over and selected states the same value, 0x8900CB; only the off
    // state differs.
    virtual std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OVER() const = 0;
    virtual std::uint32_t COLOR_DELUXE_BACKDROP_TILE_SELECTED() const = 0;
    virtual std::uint32_t STANDARD_COLOR_BLUE() const = 0;
    // Returns a whole scheme, unlike its neighbours, which return one colour each.
    virtual ColorSchemePtr STANDARD_COLOR_SCHEME_BUTTON() const = 0;
    virtual std::uint32_t COLOR_CHOOSER_BACKGROUND() const = 0;
    virtual std::uint32_t COLOR_CHOOSER_CONTENT() const = 0;
};

} // namespace services::styleService::interfaces
