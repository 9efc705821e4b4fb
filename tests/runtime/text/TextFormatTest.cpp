/*
 * Checks the text format as a set of optional fields, where unset means no opinion. Merging lays
 * one format over another, the common part drops fields that differ, and splitting separates
 * character fields from paragraph fields. Alignment names are parsed and written as well.
 */
#include <gtest/gtest.h>

#include "runtime/text/TextFormat.hpp"

namespace rt {
namespace {

TEST(TextFormatTest, MergeTakesOnlyTheFieldsThatAreSet) {
    TextFormat base = TextFormat::defaults();
    TextFormat over;
    over.bold = true;
    over.size = 20;
    over.align = TextAlign::Right;

    // The argument wins wherever it has a value: size becomes 20, while font and colour come from
    // base.
    const TextFormat m = base.merged(over);
    EXPECT_EQ(m.bold, true);
    EXPECT_EQ(m.size, 20.0);
    EXPECT_EQ(m.align, TextAlign::Right);
    EXPECT_EQ(m.font, base.font);
    EXPECT_EQ(m.color, base.color);
    EXPECT_EQ(base.merged(TextFormat{}), base) << "an empty format changes nothing";
    EXPECT_EQ(TextFormat{}.merged(base), base);
}

TEST(TextFormatTest, CommonKeepsOnlyWhatBothAgreeOn) {
    TextFormat a = TextFormat::defaults(), b = a;
    b.size = 30;
    b.bold = true;
    // Size and bold differ between the two, so they end up unset instead of taking either side's
    // value.
    const TextFormat c = a.common(b);
    EXPECT_FALSE(c.size.has_value());
    EXPECT_FALSE(c.bold.has_value());
    EXPECT_EQ(c.font, a.font);
    EXPECT_EQ(c.align, a.align);
    EXPECT_EQ(a.common(a), a);
}

TEST(TextFormatTest, SplitsIntoCharacterAndParagraphParts) {
    TextFormat f = TextFormat::defaults();
    f.kerning = true;
    const TextFormat chars = f.characterPart(), para = f.paragraphPart();
    EXPECT_FALSE(chars.hasParagraphFields());
    EXPECT_TRUE(para.hasParagraphFields());
    EXPECT_FALSE(para.font.has_value());
    // Merging gives back the original only if no field is lost by both parts.
    EXPECT_EQ(chars.merged(para), f) << "the two parts together are the whole format";
}

TEST(TextFormatTest, AlignNames) {
    const std::pair<const char*, std::optional<TextAlign>> cases[] = {
        {"left", TextAlign::Left},       {"CENTER", TextAlign::Center}, {"right", TextAlign::Right},
        {"Justify", TextAlign::Justify}, {"middle", std::nullopt},      {"", std::nullopt},
    };
    // Names match in any letter case, and an unknown or empty name gives no value instead of a
    // default alignment.
    for (const auto& [name, expected] : cases) EXPECT_EQ(parseTextAlign(name), expected) << name;
    EXPECT_STREQ(textAlignName(TextAlign::Center), "center");
}

} // namespace
} // namespace rt
