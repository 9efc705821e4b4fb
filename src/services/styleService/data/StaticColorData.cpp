/*
 * Holds the colour schemes as objects built on first use and shared from then on. The sixteen
 * panel schemes live in one list, and the named getters, the full list and the lookup by id all
 * read from it, so the same scheme is the same object whichever way it is reached. The badge
 * scheme is kept apart in its own static.
 */
#include "services/styleService/data/StaticColorData.hpp"

#include <memory>

#include "services/styleService/ColorScheme.hpp"

namespace services::styleService::data {

namespace {

// Order matters here: the named getters index this list by position, so an entry must stay at the
// position equal to its id. The tile index is a separate ordering, in which each value from 0 to
// 15 occurs once; id 2, for example, sits at tile 13.
const std::vector<ColorSchemePtr>& palette() {
    // id, tile index, fill, bevel light, bevel dark, outline, text, text shadow
    static const std::vector<ColorSchemePtr> schemes = {
        std::make_shared<ColorScheme>(0, 0, 0x8E00D0, 0xC037FF, 0x53008C, 0x4A006C, 0xFFFFFF, 0x000000),
        std::make_shared<ColorScheme>(1, 1, 0xFFCC00, 0xFFFF00, 0xFF9900, 0x660000, 0x00005B, 0xFFFF00),
        std::make_shared<ColorScheme>(2, 13, 0x89D515, 0x9DEA2B, 0x76B812, 0x004000, 0xFFFFFF, 0x004000),
        std::make_shared<ColorScheme>(3, 15, 0x007400, 0x008A00, 0x005500, 0x004000, 0xFFFFFF, 0x004000),
        std::make_shared<ColorScheme>(4, 4, 0xCF88FF, 0xDDAAFF, 0xBF60FF, 0x4D0080, 0xFFFFFF, 0x4D0080),
        std::make_shared<ColorScheme>(5, 11, 0x0000D5, 0x1515F4, 0x0707A3, 0x00005B, 0xFFFFFF, 0x00005B),
        std::make_shared<ColorScheme>(6, 9, 0x0099FF, 0x40B3FF, 0x0086DF, 0x05058F, 0xFFFFFF, 0x05058F),
        std::make_shared<ColorScheme>(7, 6, 0x990000, 0xB91111, 0x6A0B0B, 0x400000, 0xFFFFFF, 0x400000),
        std::make_shared<ColorScheme>(8, 12, 0xFFFF00, 0xFFFFB5, 0xF4E200, 0x554000, 0x554000, 0xFFFFB5),
        std::make_shared<ColorScheme>(9, 2, 0xFF8C00, 0xFFB415, 0xEA640B, 0x610A0A, 0x00005B, 0xFFFF00),
        std::make_shared<ColorScheme>(10, 3, 0xFF9595, 0xFFB5B5, 0xFF6A6A, 0x610A0A, 0xFFFFFF, 0x00005B),
        std::make_shared<ColorScheme>(11, 5, 0xFF00FF, 0xFF6AFF, 0xD500D5, 0x600060, 0xFFFFFF, 0x600060),
        std::make_shared<ColorScheme>(12, 7, 0xEA1515, 0xF85C5C, 0xBF0000, 0x400000, 0xFFFFFF, 0x400000),
        std::make_shared<ColorScheme>(13, 8, 0x88D0FF, 0xB5E1FF, 0x55BBFF, 0x0707A3, 0xFFFFFF, 0x0707A3),
        std::make_shared<ColorScheme>(14, 10, 0x0062F4, 0x2B80FF, 0x004DBF, 0x00005B, 0xFFFFFF, 0x00005B),
        std::make_shared<ColorScheme>(15, 14, 0x4BB30D, 0x53C70E, 0x439E0C, 0x004000, 0xFFFFFF, 0x004000),
    };
    // The list is a local static, so it is built on the first call, whichever getter makes it, and
    // does not depend on the initialization order of other source files. References into it stay
    // valid until the program's statics are destroyed.
    return schemes;
}

} // namespace

const ColorSchemePtr& StaticColorData::DELUXE_CLASSIC_PURPLE() { return palette()[0]; }
const ColorSchemePtr& StaticColorData::DELUXE_CLASSIC_ORANGE() { return palette()[1]; }
const ColorSchemePtr& StaticColorData::DELUXE_GREEN_LIGHT() { return palette()[2]; }
const ColorSchemePtr& StaticColorData::DELUXE_GREEN_DARK() { return palette()[3]; }
const ColorSchemePtr& StaticColorData::DELUXE_PURPLE_LIGHT() { return palette()[4]; }
const ColorSchemePtr& StaticColorData::DELUXE_BLUE_DARK() { return palette()[5]; }
const ColorSchemePtr& StaticColorData::DELUXE_BLUE_LIGHT() { return palette()[6]; }
const ColorSchemePtr& StaticColorData::DELUXE_RED_DARK() { return palette()[7]; }
const ColorSchemePtr& StaticColorData::DELUXE_YELLOW() { return palette()[8]; }
const ColorSchemePtr& StaticColorData::DELUXE_ORANGE() { return palette()[9]; }
const ColorSchemePtr& StaticColorData::DELUXE_PINK_ROSE() { return palette()[10]; }
const ColorSchemePtr& StaticColorData::DELUXE_PINK_VIOLET() { return palette()[11]; }
const ColorSchemePtr& StaticColorData::DELUXE_RED() { return palette()[12]; }
const ColorSchemePtr& StaticColorData::DELUXE_BLUE_SKY() { return palette()[13]; }
const ColorSchemePtr& StaticColorData::DELUXE_BLUE_MID() { return palette()[14]; }
const ColorSchemePtr& StaticColorData::DELUXE_GREEN_MID() { return palette()[15]; }

const std::vector<ColorSchemePtr>& StaticColorData::DELUXE_COLOR_SCHEMES() { return palette(); }

// The badge has -1 for both id and tile index, outside the 0 to 15 used by the palette, and it is
// not part of DELUXE_COLOR_SCHEMES.
const ColorSchemePtr& StaticColorData::CS_TILE_ITEM_QUANTITY() {
    static const ColorSchemePtr badge =
        std::make_shared<ColorScheme>(-1, -1, 0x0049B7, 0xF7E300, 0xF7AA00, 0xFFFFFF, 0xFFFFFF, 0x000000);
    return badge;
}

// The same object as DELUXE_CLASSIC_ORANGE, so comparing the two pointers gives equal.
const ColorSchemePtr& StaticColorData::STANDARD_COLOR_SCHEME_BUTTON() { return palette()[1]; }

// Compares ids instead of indexing, so an id out of range, such as -1 or 16, needs no check of its
// own and ends in null. Id 12 matches the thirteenth entry, whose tile index is 7.
ColorSchemePtr StaticColorData::schemeById(std::int32_t id) {
    for (const auto& scheme : palette())
        if (scheme->id() == id) return scheme;
    return nullptr;
}

} // namespace services::styleService::data
