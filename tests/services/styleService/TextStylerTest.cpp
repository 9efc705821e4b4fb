/*
 * Exercises the text styler directly, without a running style service: a fake core, a service name
 * and a callback that says whether the language is Latin are all it gets. Most checks follow a
 * text format through a field, which keeps one format per run of characters plus a default for
 * text set later, and the styler is expected to update both. The callback's answer decides font
 * embedding whenever a field is created or formatted. Shadows are checked as the single filter
 * left on the field.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/Report.hpp"
#include "base/fakes/FakeCore.hpp"
#include "runtime/render/Filters.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/TextStyler.hpp"
#include "services/styleService/data/StaticColorData.hpp"

namespace {

using services::styleService::TextStyler;
using Data = services::styleService::data::StaticColorData;

class TextStylerTest : public ::testing::Test {
protected:
    // The report state is global, so it is reset on both sides of a test to keep one test's
    // reports out of the next.
    void SetUp() override { base::Report::resetForTesting(); }
    void TearDown() override { base::Report::resetForTesting(); }

    // A field with two runs of different size and colour: "Big" and "small".
    static std::shared_ptr<rt::TextField> mixedField() {
        auto field = std::make_shared<rt::TextField>();
        field->setText("Bigsmall");
        rt::TextFormat big;
        big.font = "Arial";
        big.size = 30;
        big.color = 0xFF0000;
        // The end index is exclusive: 0 to 3 covers "Big" and 3 to 8 covers the five letters of
        // "small".
        field->setTextFormat(big, 0, 3);
        rt::TextFormat small;
        small.font = "Arial";
        small.size = 10;
        small.color = 0x00FF00;
        field->setTextFormat(small, 3, 8);
        return field;
    }

    // Returns the field's one filter if it is a drop shadow. Otherwise it returns a default filter
    // instead of indexing an empty list or letting std::get throw, and the caller's comparison
    // goes on from there.
    static rt::DropShadowFilter onlyShadow(const rt::TextField& field) {
        EXPECT_EQ(field.filters().size(), 1u);
        if (field.filters().size() != 1 || !std::holds_alternative<rt::DropShadowFilter>(field.filters()[0]))
            return {};
        return std::get<rt::DropShadowFilter>(field.filters()[0]);
    }

    fakes::FakeCore core;
    bool latin = true;
    // The callback reads the latin member each time it is called, so a test can change the answer
    // after the styler is built. The core is declared earlier because its address is passed here.
    TextStyler styler{&core, "StyleService", [this] { return latin; }};
};

TEST_F(TextStylerTest, NewFieldDefaults) {
    const auto field = styler.newTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->selectable());
    EXPECT_FALSE(field->mouseEnabled());
    EXPECT_EQ(field->autoSize(), rt::AutoSize::Left);
    EXPECT_FALSE(field->wordWrap());
    EXPECT_TRUE(field->embedFonts());
    EXPECT_TRUE(field->filters().empty());

    const rt::TextFormat f = field->defaultTextFormat();
    EXPECT_EQ(f.font, "Impact");
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.color, 0x00005Bu);
    EXPECT_EQ(f.align, rt::TextAlign::Left);
    EXPECT_EQ(f.bold, false);
    EXPECT_EQ(f.italic, false);
    EXPECT_EQ(f.underline, false);
    // The field has no text yet, so its current format has to equal the default in every
    // attribute.
    EXPECT_EQ(field->getTextFormat(), f);  // also the current format

    field->setText("Later");  // text set later takes that format
    EXPECT_EQ(field->getTextFormat().font, "Impact");
    EXPECT_EQ(field->getTextFormat().size, 12);
}

TEST_F(TextStylerTest, NewFieldArguments) {
    struct Case {
        const char* alignment;
        bool autoSize;
        rt::AutoSize want;
        std::optional<rt::TextAlign> align;
    };
    // Two results are checked per row. The text alignment follows the word whether or not the
    // field sizes itself, while the autosize mode follows it only when the flag is true: "right"
    // gives Right with the flag and None without it.
    const Case cases[] = {
        {"left", true, rt::AutoSize::Left, rt::TextAlign::Left},
        {"center", true, rt::AutoSize::Left, rt::TextAlign::Center},  // a centred field grows to the right
        {"right", true, rt::AutoSize::Right, rt::TextAlign::Right},
        {"right", false, rt::AutoSize::None, rt::TextAlign::Right},
        {"center", false, rt::AutoSize::None, rt::TextAlign::Center},
        {"sideways", true, rt::AutoSize::Left, rt::TextAlign::Left},  // unknown: the field's own alignment
    };
    for (const Case& c : cases) {
        // Names the row in a failure, for example "right fixed".
        SCOPED_TRACE(std::string(c.alignment) + (c.autoSize ? " auto" : " fixed"));
        const auto field = styler.newTextField(20, 0xABCDEF, c.alignment, 150, c.autoSize, true, true, true, true,
                                               "ignored text");
        EXPECT_EQ(field->autoSize(), c.want);
        EXPECT_EQ(field->defaultTextFormat().align, c.align);
        // The text argument passed above has no effect; the field starts empty and the caller must
        // set the text.
        EXPECT_EQ(field->text(), "");
        EXPECT_TRUE(field->wordWrap());
        const rt::TextFormat f = field->defaultTextFormat();
        EXPECT_EQ(f.size, 20);
        EXPECT_EQ(f.color, 0xABCDEFu);
        EXPECT_EQ(f.bold, true);
        EXPECT_EQ(f.italic, true);
        EXPECT_EQ(f.underline, true);
        // The width of 150 is checked only for rows that do not size themselves.
        if (!c.autoSize) EXPECT_EQ(field->boxWidth(), 150);
    }
}

TEST_F(TextStylerTest, EmbeddingFollowsTheLanguageAtEveryCall) {
    // Changing the flag does not touch existing fields by itself. The field made here gets a new
    // embedding setting only when it is formatted again.
    latin = false;
    const auto field = styler.newTextField();
    EXPECT_FALSE(field->embedFonts());
    EXPECT_EQ(field->defaultTextFormat().font, "Impact");  // the name stays for every script

    latin = true;
    styler.formatTextField(field.get());
    EXPECT_TRUE(field->embedFonts());
    latin = false;
    rt::TextFormat given;
    given.size = 14;
    // The overload that takes a format asks for the language too, even though this format sets
    // nothing but a size.
    styler.formatTextField(field.get(), given);
    EXPECT_FALSE(field->embedFonts());

    // Colouring and shadows leave font and embedding alone.
    latin = true;
    // The flag is now true while the field is still not embedded, so if either call asked for the
    // language again, embedding would turn on and the check below would fail.
    styler.setTextAndShadowColors(field.get(), Data::DELUXE_RED());
    styler.addTextShadow(field.get());
    EXPECT_FALSE(field->embedFonts());
    EXPECT_EQ(field->getTextFormat().font, "Impact");

    // Without a language answer at all, embedding is off.
    TextStyler unknown(&core, "StyleService", {});
    EXPECT_FALSE(unknown.newTextField()->embedFonts());
}

TEST_F(TextStylerTest, FormatWithoutFormatOnlyForcesTheFont) {
    latin = false;
    const auto field = mixedField();
    styler.formatTextField(field.get());
    EXPECT_FALSE(field->embedFonts());
    // The indices are the first and last letters of each run: 0 and 2 in "Big", 3 and 7 in
    // "small".
    for (int i : {0, 2, 3, 7}) EXPECT_EQ(field->getTextFormat(i).font, "Impact") << i;
    EXPECT_EQ(field->getTextFormat(0).size, 30);
    EXPECT_EQ(field->getTextFormat(0).color, 0xFF0000u);
    EXPECT_EQ(field->getTextFormat(5).size, 10);
    EXPECT_EQ(field->getTextFormat(5).color, 0x00FF00u);
    EXPECT_EQ(field->getTextFormat().font, "Impact");
    // A format read over the whole field leaves an attribute unset where the runs differ. Sizes 30
    // and 10 give no size, while the font is now the same in both and is reported.
    EXPECT_FALSE(field->getTextFormat().size.has_value());  // still mixed

    // One-format field: size and colour kept, and text set afterwards takes
    // the applied format because it became the default one.
    auto single = std::make_shared<rt::TextField>();
    rt::TextFormat own;
    own.font = "Arial";
    own.size = 22;
    own.color = 0x123456;
    // Set before the text, so that "Score" takes this format.
    single->setDefaultTextFormat(own);
    single->setText("Score");
    styler.formatTextField(single.get());
    // Setting new text discards the old runs, so the format read below can only come from the
    // field's default.
    single->setText("Replaced");
    const rt::TextFormat after = single->getTextFormat();
    EXPECT_EQ(after.font, "Impact");
    EXPECT_EQ(after.size, 22);
    EXPECT_EQ(after.color, 0x123456u);
    EXPECT_EQ(styler.getTextFormat(single.get()), after);
}

TEST_F(TextStylerTest, FormatWithAFormatAppliesItUnchanged) {
    const auto field = mixedField();
    rt::TextFormat given;
    given.font = "DejaVu Sans";
    given.color = 0x0000FF;
    styler.formatTextField(field.get(), given);
    // Embedding is on because the fixture's flag starts as true; the given font name plays no part
    // in it.
    EXPECT_TRUE(field->embedFonts());
    EXPECT_EQ(field->getTextFormat().font, "DejaVu Sans");
    EXPECT_EQ(field->getTextFormat().color, 0x0000FFu);
    EXPECT_EQ(field->getTextFormat(0).size, 30);  // what the format leaves unset stays

    // A format without a font leaves the field's font.
    rt::TextFormat noFont;
    noFont.size = 16;
    // The size covers the whole field, so the runs of 30 and 10 both become 16 and the whole-field
    // format has a size again.
    styler.formatTextField(field.get(), noFont);
    EXPECT_EQ(field->getTextFormat().font, "DejaVu Sans");
    EXPECT_EQ(field->getTextFormat().size, 16);
    // The whole-field format keeps a value only if the added text agrees with the rest. So the
    // default must hold both the 16 from this call and the blue from the earlier one: later
    // formats add to the default instead of replacing it.
    field->appendText(" more");
    EXPECT_EQ(field->getTextFormat().size, 16);
    EXPECT_EQ(field->getTextFormat().color, 0x0000FFu);
}

TEST_F(TextStylerTest, TextAndShadowColoursFromAScheme) {
    const auto& scheme = Data::DELUXE_CLASSIC_ORANGE();
    const auto field = styler.newTextField();
    field->setText("Go");
    styler.setTextAndShadowColors(field.get(), scheme);
    EXPECT_EQ(field->getTextFormat().color, scheme->textColor());
    // The default is coloured as well as the existing text, so text set later keeps the scheme's
    // colour.
    EXPECT_EQ(field->defaultTextFormat().color, scheme->textColor());
    // Only the colour comes from the scheme. The other values are what the styler uses when the
    // caller gives no shadow settings.
    rt::DropShadowFilter want;
    want.distance = 2;
    want.angle = 45;
    want.color = scheme->textShadowColor();
    want.alpha = 0.7;
    want.blurX = 1;
    want.blurY = 1;
    want.strength = 1;
    want.quality = 1;
    EXPECT_EQ(onlyShadow(*field), want);

    // Disabled: the disabled-text colour, and the earlier shadow stays.
    styler.setTextAndShadowColors(field.get(), Data::DELUXE_BLUE_MID(), false);
    // A different scheme is passed here, yet the shadow compared next still carries the first
    // scheme's colour.
    EXPECT_EQ(field->getTextFormat().color, Data::DELUXE_BLUE_MID()->disabledText_color());
    EXPECT_EQ(onlyShadow(*field), want);

    const auto fresh = styler.newTextField();
    // On a field without a shadow, the disabled state adds none, and the colour reaches the
    // default format although there is no text.
    styler.setTextAndShadowColors(fresh.get(), scheme, false);
    EXPECT_EQ(fresh->defaultTextFormat().color, scheme->disabledText_color());
    EXPECT_TRUE(fresh->filters().empty());
}

TEST_F(TextStylerTest, ShadowReplacesEveryFilter) {
    const auto field = styler.newTextField();
    // Two filters are put on first. The helper demands exactly one afterwards, so a shadow that
    // was merely appended would make three and fail.
    field->setFilters({rt::BlurFilter{}, rt::GlowFilter{}});
    // The arguments after the field are colour, distance, angle, horizontal blur, vertical blur
    // and alpha. Strength and quality are not passed and are expected to be 1.
    styler.addTextShadow(field.get(), 0x112233, 5, 90, 3, 4, 0.25);
    rt::DropShadowFilter want;
    want.distance = 5;
    want.angle = 90;
    want.color = 0x112233;
    want.alpha = 0.25;
    want.blurX = 3;
    want.blurY = 4;
    want.strength = 1;
    want.quality = 1;
    EXPECT_EQ(onlyShadow(*field), want);
}

TEST_F(TextStylerTest, NullFieldsAreIgnored) {
    // The calls on a null field have nothing to inspect afterwards, so they pass by returning.
    // Only the getter has a result, an empty format.
    styler.formatTextField(nullptr);
    styler.formatTextField(nullptr, rt::TextFormat{});
    styler.setTextAndShadowColors(nullptr, Data::DELUXE_RED());
    styler.addTextShadow(nullptr);
    EXPECT_EQ(styler.getTextFormat(nullptr), rt::TextFormat{});
    const auto field = styler.newTextField();
    // A null scheme leaves the field as it was, with the text colour it was created with.
    styler.setTextAndShadowColors(field.get(), nullptr);
    EXPECT_EQ(field->defaultTextFormat().color, 0x00005Bu);
}

} // namespace
