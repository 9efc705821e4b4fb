/*
 * Checks the shared palette of colour schemes against a table written out by hand, then single
 * scheme objects on their own. The palette can be reached through the list, the named constants
 * and the lookup by id, and the tests expect the same object from each, so they compare pointers
 * there and not contents. A scheme carries two numbers that are easily mixed up: its id is its
 * position in the list, its index is its place in the chooser. The later tests build schemes from
 * small numbers to check the lookup by name, the default for disabled text and the text form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "services/styleService/ColorScheme.hpp"
#include "services/styleService/data/StaticColorData.hpp"

namespace {

using services::styleService::ColorScheme;
using services::styleService::interfaces::ColorSchemePtr;
using services::styleService::interfaces::IColorScheme;
using Data = services::styleService::data::StaticColorData;

// One expected scheme. `constant` points to the accessor function and not to its result, so the
// table can be built without asking the palette for anything. The rows are filled by position, so
// the order of the fields matters.
struct Row {
    const char* name;
    const ColorSchemePtr& (*constant)();
    std::int32_t id, index;
    std::uint32_t fill, bevelLight, bevelDark, outline, text, textShadow;
};

// The palette as the design tables give it, in position order.
const std::vector<Row>& expectedPalette() {
    // Built on the first call and kept, so the references handed out stay valid. The two numbers
    // after the accessor are id and index: DELUXE_GREEN_LIGHT has id 2 but index 13.
    static const std::vector<Row> rows = {
        {"DELUXE_CLASSIC_PURPLE", &Data::DELUXE_CLASSIC_PURPLE, 0, 0, 0x8E00D0, 0xC037FF, 0x53008C, 0x4A006C, 0xFFFFFF, 0x000000},
        {"DELUXE_CLASSIC_ORANGE", &Data::DELUXE_CLASSIC_ORANGE, 1, 1, 0xFFCC00, 0xFFFF00, 0xFF9900, 0x660000, 0x00005B, 0xFFFF00},
        {"DELUXE_GREEN_LIGHT", &Data::DELUXE_GREEN_LIGHT, 2, 13, 0x89D515, 0x9DEA2B, 0x76B812, 0x004000, 0xFFFFFF, 0x004000},
        {"DELUXE_GREEN_DARK", &Data::DELUXE_GREEN_DARK, 3, 15, 0x007400, 0x008A00, 0x005500, 0x004000, 0xFFFFFF, 0x004000},
        {"DELUXE_PURPLE_LIGHT", &Data::DELUXE_PURPLE_LIGHT, 4, 4, 0xCF88FF, 0xDDAAFF, 0xBF60FF, 0x4D0080, 0xFFFFFF, 0x4D0080},
        {"DELUXE_BLUE_DARK", &Data::DELUXE_BLUE_DARK, 5, 11, 0x0000D5, 0x1515F4, 0x0707A3, 0x00005B, 0xFFFFFF, 0x00005B},
        {"DELUXE_BLUE_LIGHT", &Data::DELUXE_BLUE_LIGHT, 6, 9, 0x0099FF, 0x40B3FF, 0x0086DF, 0x05058F, 0xFFFFFF, 0x05058F},
        {"DELUXE_RED_DARK", &Data::DELUXE_RED_DARK, 7, 6, 0x990000, 0xB91111, 0x6A0B0B, 0x400000, 0xFFFFFF, 0x400000},
        {"DELUXE_YELLOW", &Data::DELUXE_YELLOW, 8, 12, 0xFFFF00, 0xFFFFB5, 0xF4E200, 0x554000, 0x554000, 0xFFFFB5},
        {"DELUXE_ORANGE", &Data::DELUXE_ORANGE, 9, 2, 0xFF8C00, 0xFFB415, 0xEA640B, 0x610A0A, 0x00005B, 0xFFFF00},
        {"DELUXE_PINK_ROSE", &Data::DELUXE_PINK_ROSE, 10, 3, 0xFF9595, 0xFFB5B5, 0xFF6A6A, 0x610A0A, 0xFFFFFF, 0x00005B},
        {"DELUXE_PINK_VIOLET", &Data::DELUXE_PINK_VIOLET, 11, 5, 0xFF00FF, 0xFF6AFF, 0xD500D5, 0x600060, 0xFFFFFF, 0x600060},
        {"DELUXE_RED", &Data::DELUXE_RED, 12, 7, 0xEA1515, 0xF85C5C, 0xBF0000, 0x400000, 0xFFFFFF, 0x400000},
        {"DELUXE_BLUE_SKY", &Data::DELUXE_BLUE_SKY, 13, 8, 0x88D0FF, 0xB5E1FF, 0x55BBFF, 0x0707A3, 0xFFFFFF, 0x0707A3},
        {"DELUXE_BLUE_MID", &Data::DELUXE_BLUE_MID, 14, 10, 0x0062F4, 0x2B80FF, 0x004DBF, 0x00005B, 0xFFFFFF, 0x00005B},
        {"DELUXE_GREEN_MID", &Data::DELUXE_GREEN_MID, 15, 14, 0x4BB30D, 0x53C70E, 0x439E0C, 0x004000, 0xFFFFFF, 0x004000},
    };
    return rows;
}

// Compares all colours of a scheme. The disabled text colour is passed in by the caller, because
// it may be a default; the icon colour has no parameter, since it must equal the fill.
void expectColours(const IColorScheme& s, std::uint32_t fill, std::uint32_t bevelLight, std::uint32_t bevelDark,
                   std::uint32_t outline, std::uint32_t text, std::uint32_t textShadow, std::uint32_t disabled) {
    EXPECT_EQ(s.fillColor(), fill);
    EXPECT_EQ(s.bevelLightColor(), bevelLight);
    EXPECT_EQ(s.bevelDarkColor(), bevelDark);
    EXPECT_EQ(s.outlineColor(), outline);
    EXPECT_EQ(s.textColor(), text);
    EXPECT_EQ(s.textShadowColor(), textShadow);
    EXPECT_EQ(s.disabledText_color(), disabled);
    EXPECT_EQ(s.schemeIcon_color(), fill);
}

TEST(ColorSchemeTable, SixteenSchemesByPositionIdAndConstant) {
    const auto& list = Data::DELUXE_COLOR_SCHEMES();
    // Fatal on a different length, so that each position below has a row in the table.
    ASSERT_EQ(list.size(), expectedPalette().size());
    for (std::size_t pos = 0; pos < list.size(); ++pos) {
        const Row& row = expectedPalette()[pos];
        SCOPED_TRACE(row.name);
        const ColorSchemePtr& s = list[pos];
        ASSERT_TRUE(s);
        EXPECT_EQ(s, row.constant());  // the named constant is the listed object
        EXPECT_EQ(s->id(), row.id);
        // Together with the line above, this ties the id to the list position: a scheme inserted
        // in the middle would shift the ids of those after it.
        EXPECT_EQ(s->id(), static_cast<std::int32_t>(pos));
        EXPECT_EQ(s->index(), row.index);
        // No palette scheme gives a disabled-text colour: it is the bevel dark one.
        expectColours(*s, row.fill, row.bevelLight, row.bevelDark, row.outline, row.text, row.textShadow,
                      row.bevelDark);
        // The lookup must return the listed object itself and not an equal copy.
        EXPECT_EQ(Data::schemeById(row.id), s);
    }
    // Compares addresses, so a list built anew for each call would fail even with the same
    // contents.
    EXPECT_EQ(&Data::DELUXE_COLOR_SCHEMES(), &list);  // one shared list
}

TEST(ColorSchemeTable, BadgeSchemeAndSharedButtonScheme) {
    const auto& badge = Data::CS_TILE_ITEM_QUANTITY();
    ASSERT_TRUE(badge);
    // The badge scheme stands outside the palette, so it has -1 for both its id and its index.
    EXPECT_EQ(badge->id(), -1);
    EXPECT_EQ(badge->index(), -1);
    // The last value repeats the bevel dark colour 0xF7AA00, which is what a scheme uses when it
    // gives no disabled text colour.
    expectColours(*badge, 0x0049B7, 0xF7E300, 0xF7AA00, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xF7AA00);
    EXPECT_EQ(&Data::CS_TILE_ITEM_QUANTITY(), &badge);  // made once

    // Position 1 is DELUXE_CLASSIC_ORANGE; the button scheme is that same object under another
    // name.
    EXPECT_EQ(Data::STANDARD_COLOR_SCHEME_BUTTON(), Data::DELUXE_COLOR_SCHEMES()[1]);
}

TEST(ColorSchemeTable, SingleColours) {
    // Pairs of actual and expected value, so that one loop can check them and name the failing
    // row. The OVER and SELECTED tiles share one colour.
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 13> colours = {{
        {Data::COLOR_ITEM_CATEGORY_ALL, 0xFFFFFF},
        {Data::COLOR_ITEM_CATEGORY_GIFTS, 0xFFDCE4},
        {Data::COLOR_ITEM_CATEGORY_FOOD, 0xFFF1DC},
        {Data::COLOR_ITEM_CATEGORY_CLOTHING, 0xDCFFE4},
        {Data::COLOR_ITEM_CATEGORY_COUPONS, 0xB0E6BA},
        {Data::COLOR_ITEM_CATEGORY_FURNITURE, 0xF1FFDC},
        {Data::COLOR_ITEM_CATEGORY_OBJECTS, 0xCCE6FF},
        {Data::COLOR_DELUXE_BACKDROP_TILE_OFF, 0xFFBB00},
        {Data::COLOR_DELUXE_BACKDROP_TILE_OVER, 0x8900CB},
        {Data::COLOR_DELUXE_BACKDROP_TILE_SELECTED, 0x8900CB},
        {Data::STANDARD_COLOR_BLUE, 0x000099},
        {Data::COLOR_CHOOSER_BACKGROUND, 0x48056F},
        {Data::COLOR_CHOOSER_CONTENT, 0x8C00CE},
    }};
    for (std::size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(colours[i].first, colours[i].second) << "row " << i;
}

TEST(ColorSchemeTable, TileIndicesGiveTheChooserOrder) {
    // A copy of the list, because sorting the shared one would break the rule that an id is a
    // position. Only the pointers are copied, so the schemes stay the same objects.
    std::vector<ColorSchemePtr> byTile = Data::DELUXE_COLOR_SCHEMES();
    std::sort(byTile.begin(), byTile.end(), [](const auto& a, const auto& b) { return a->index() < b->index(); });
    // The chooser order by name. DELUXE_ORANGE comes third here through its index 2, although its
    // id is 9.
    const std::vector<ColorSchemePtr> chooser = {
        Data::DELUXE_CLASSIC_PURPLE(), Data::DELUXE_CLASSIC_ORANGE(), Data::DELUXE_ORANGE(),
        Data::DELUXE_PINK_ROSE(),      Data::DELUXE_PURPLE_LIGHT(),   Data::DELUXE_PINK_VIOLET(),
        Data::DELUXE_RED_DARK(),       Data::DELUXE_RED(),            Data::DELUXE_BLUE_SKY(),
        Data::DELUXE_BLUE_LIGHT(),     Data::DELUXE_BLUE_MID(),       Data::DELUXE_BLUE_DARK(),
        Data::DELUXE_YELLOW(),         Data::DELUXE_GREEN_LIGHT(),    Data::DELUXE_GREEN_MID(),
        Data::DELUXE_GREEN_DARK()};
    EXPECT_EQ(byTile, chooser);
    // After sorting, each index equals its place, which proves that 0 to 15 each occur once, with
    // no gap and no duplicate.
    for (std::size_t i = 0; i < byTile.size(); ++i) EXPECT_EQ(byTile[i]->index(), static_cast<std::int32_t>(i));
}

TEST(ColorSchemeTable, LookupByIdOnlyFindsThePalette) {
    // 16 is one past the last id. -1 is the id of the badge scheme, yet the lookup does not find
    // it, because it covers only the palette.
    for (std::int32_t id : {-1, 16, 99, -100}) EXPECT_EQ(Data::schemeById(id), nullptr) << id;
}

TEST(ColorScheme, ColourByNameAndItsKeys) {
    // The colours 1 to 7 all differ, so a name that leads to the wrong field shows up as a wrong
    // number.
    const ColorScheme s(3, 4, 0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007);
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {s.FILL_COLOR(), 1},       {s.BEVEL_LIGHT_COLOR(), 2}, {s.BEVEL_DARK_COLOR(), 3},
        {s.OUTLINE_COLOR(), 4},    {s.TEXT_COLOR(), 5},        {s.TEXT_SHADOW_COLOR(), 6},
        {s.DISABLED_TEXT_COLOR(), 7}};
    const std::vector<std::string> keys = {"FILL_COLOR", "BEVEL_LIGHT_COLOR", "BEVEL_DARK_COLOR", "OUTLINE_COLOR",
                                           "TEXT_COLOR", "TEXT_SHADOW_COLOR", "DISABLED_TEXT_COLOR"};
    // Checks the text of each key as well as its colour, so renaming a key fails even if the
    // lookup follows the new name.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].first, keys[i]);
        EXPECT_EQ(s.getColorByName(cases[i].first), cases[i].second) << keys[i];
    }
    // Names must match in full, including case and spaces. An unknown name gives 0, which a caller
    // cannot tell from black.
    for (const char* other : {"text_color", "", "FILL", "FILL_COLOR ", "fillColor"})
        EXPECT_EQ(s.getColorByName(other), 0u) << '"' << other << '"';

    // The same lookup on a palette scheme; the value is the last column of its row in the table
    // above.
    EXPECT_EQ(Data::DELUXE_CLASSIC_ORANGE()->getColorByName("TEXT_SHADOW_COLOR"), 0xFFFF00u);
}

TEST(ColorScheme, DisabledTextColourDefaultsToBevelDark) {
    // The third colour, 3, is the bevel dark one. Leaving out the last argument and passing -1
    // both mean that no disabled colour is given, so both fall back to it.
    EXPECT_EQ(ColorScheme(0, 0, 1, 2, 3, 4, 5, 6).disabledText_color(), 3u);
    EXPECT_EQ(ColorScheme(0, 0, 1, 2, 3, 4, 5, 6, -1).disabledText_color(), 3u);
    EXPECT_EQ(ColorScheme(0, 0, 1, 2, 3, 4, 5, 6, 0).disabledText_color(), 0u);  // black is a colour
    EXPECT_EQ(ColorScheme(0, 0, 1, 2, 3, 4, 5, 6, 0xFFFFFF).disabledText_color(), 0xFFFFFFu);
}

TEST(ColorScheme, TraceText) {
    // Colours are written in decimal without padding: 0x8E00D0 becomes 9306320. Fields follow each
    // other with no separator, and the last one again shows the bevel dark value.
    EXPECT_EQ(Data::DELUXE_CLASSIC_PURPLE()->toString(),
              "(ColorScheme dbId=0index in tile list:0fillColor=9306320bevelLightColor=12597247"
              "bevelDarkColor=5439628outlineColor=4849772textColor=16777215textShadowColor=0"
              "disabledText_color=5439628)");
    // Checks only the beginning: negative numbers keep their sign, and 0x0049B7 reads as 18871.
    EXPECT_TRUE(Data::CS_TILE_ITEM_QUANTITY()->toString().starts_with(
        "(ColorScheme dbId=-1index in tile list:-1fillColor=18871bevelLightColor="));
}

} // namespace
