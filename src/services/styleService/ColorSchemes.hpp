/*
 * Gives access to the static palette through an interface, so that callers need not name
 * StaticColorData. It keeps no colours itself: each accessor passes on what the static data holds,
 * and every instance therefore answers alike. Two kinds of value come out, whole schemes as shared
 * pointers and single colours as plain numbers. ColorStyler creates one instance and hands it out
 * through colorSchemes().
 */
#pragma once
// The palette as a service object: read-only accessors over StaticColorData.

#include <string>

#include "serviceBase/ServiceObjectBase.hpp"
#include "services/styleService/data/StaticColorData.hpp"
#include "services/styleService/interfaces/IColorSchemes.hpp"

namespace services::styleService {

class ColorSchemes : public serviceBase::ServiceObjectBase, public interfaces::IColorSchemes {
public:
    using Data = data::StaticColorData;
    using SchemePtr = interfaces::ColorSchemePtr;

    // Only the base class needs setting up; the view id is fixed at -1, as it is for ColorStyler.
    ColorSchemes(core::ICore* core, std::string serviceName) : ServiceObjectBase(core, std::move(serviceName), -1) {}

    // The same scheme as CS_YELLOW, so a change to that yellow also changes the component default.
    SchemePtr CS_COMPONENT_DEFAULT() const override { return Data::DELUXE_YELLOW(); }
    // ColorStyler falls back to this same scheme when no background scheme is stored.
    SchemePtr CS_PURPLE_CLASSIC() const override { return Data::DELUXE_CLASSIC_PURPLE(); }
    // ColorStyler falls back to this same scheme when no foreground scheme is stored.
    SchemePtr CS_ORANGE_CLASSIC() const override { return Data::DELUXE_CLASSIC_ORANGE(); }
    SchemePtr CS_ORANGE() const override { return Data::DELUXE_ORANGE(); }
    SchemePtr CS_PINK_ROSE() const override { return Data::DELUXE_PINK_ROSE(); }
    SchemePtr CS_PURPLE_LIGHT() const override { return Data::DELUXE_PURPLE_LIGHT(); }
    SchemePtr CS_PINK_VIOLET() const override { return Data::DELUXE_PINK_VIOLET(); }
    SchemePtr CS_RED_DARK() const override { return Data::DELUXE_RED_DARK(); }
    // Position 7 of the list, as the palette has always answered it.
    SchemePtr CS_RED() const override { return Data::DELUXE_COLOR_SCHEMES()[7]; }
    SchemePtr CS_BLUE_SKY() const override { return Data::DELUXE_BLUE_SKY(); }
    SchemePtr CS_BLUE_LIGHT() const override { return Data::DELUXE_BLUE_LIGHT(); }
    SchemePtr CS_BLUE_MID() const override { return Data::DELUXE_BLUE_MID(); }
    SchemePtr CS_BLUE_DARK() const override { return Data::DELUXE_BLUE_DARK(); }
    SchemePtr CS_YELLOW() const override { return Data::DELUXE_YELLOW(); }
    SchemePtr CS_GREEN_LIGHT() const override { return Data::DELUXE_GREEN_LIGHT(); }
    SchemePtr CS_GREEN_MID() const override { return Data::DELUXE_GREEN_MID(); }
    SchemePtr CS_GREEN_DARK() const override { return Data::DELUXE_GREEN_DARK(); }
    // Returned by reference, without a copy. The order of this list matters: CS_RED reads position
    // 7 without a bounds check, so the list must keep at least eight entries and the red scheme
    // must stay in its place.
    const std::vector<SchemePtr>& DELUXE_COLOR_SCHEMES() const override { return Data::DELUXE_COLOR_SCHEMES(); }
    SchemePtr CS_TILE_ITEM_QUANTITY() const override { return Data::CS_TILE_ITEM_QUANTITY(); }
    // From here the category and backdrop colours are single numbers, not schemes. They suit
    // ColorStyler::colorizeObject, which takes one colour; colorizeSkin and colorizeButton need a
    // whole scheme.
    std::uint32_t COLOR_ITEM_CATEGORY_ALL() const override { return Data::COLOR_ITEM_CATEGORY_ALL; }
    std::uint32_t COLOR_ITEM_CATEGORY_GIFTS() const override { return Data::COLOR_ITEM_CATEGORY_GIFTS; }
    std::uint32_t COLOR_ITEM_CATEGORY_FOOD() const override { return Data::COLOR_ITEM_CATEGORY_FOOD; }
    std::uint32_t COLOR_ITEM_CATEGORY_CLOTHING() const override { return Data::COLOR_ITEM_CATEGORY_CLOTHING; }
    std::uint32_t COLOR_ITEM_CATEGORY_COUPONS() const override { return Data::COLOR_ITEM_CATEGORY_COUPONS; }
    std::uint32_t COLOR_ITEM_CATEGORY_FURNITURE() const override { return Data::COLOR_ITEM_CATEGORY_FURNITURE; }
    std::uint32_t COLOR_ITEM_CATEGORY_OBJECTS() const override { return Data::COLOR_ITEM_CATEGORY_OBJECTS; }
    std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OFF() const override { return Data::COLOR_DELUXE_BACKDROP_TILE_OFF; }
    std::uint32_t COLOR_DELUXE_BACKDROP_TILE_OVER() const override { return Data::COLOR_DELUXE_BACKDROP_TILE_OVER; }
    std::uint32_t COLOR_DELUXE_BACKDROP_TILE_SELECTED() const override {
        return Data::COLOR_DELUXE_BACKDROP_TILE_SELECTED;
    }
    std::uint32_t STANDARD_COLOR_BLUE() const override { return Data::STANDARD_COLOR_BLUE; }
    // A full scheme again, unlike the plain number of STANDARD_COLOR_BLUE above.
    SchemePtr STANDARD_COLOR_SCHEME_BUTTON() const override { return Data::STANDARD_COLOR_SCHEME_BUTTON(); }
    std::uint32_t COLOR_CHOOSER_BACKGROUND() const override { return Data::COLOR_CHOOSER_BACKGROUND; }
    std::uint32_t COLOR_CHOOSER_CONTENT() const override { return Data::COLOR_CHOOSER_CONTENT; }
};

} // namespace services::styleService
