/*
 * Checks which installed font a text field really draws with for a requested name, and how
 * registered font files change that. The mapping tests lay out text and read back the families
 * used, so they cover name mapping and glyph fallback together. The registry tests work on a
 * registry shared by the whole process, which they clear before and after. Expected families are
 * literal, so the tests need those fonts installed on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "runtime/text/FontMapping.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "runtime/text/TextField.hpp"

namespace rt {
namespace {

// Registered under the name Impact in later tests. Its own family, DejaVu Sans Mono, differs from
// the one that name maps to otherwise, so the result shows which route was taken.
const char* kMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// Sends text through a complete field and returns the families its layout chose, not the name
// requested. A name that maps well but lacks the glyphs therefore shows up as a different family.
std::vector<std::string> familiesFor(const std::string& font, const std::string& text, bool embed = false) {
    TextField field;
    TextFormat f;
    f.font = font;
    field.setDefaultTextFormat(f);
    field.setEmbedFonts(embed);
    field.setText(text);
    return field.fontFamiliesUsed();
}

TEST(FontMappingTest, SystemFontNamesDrawWithInstalledFreeFaces) {
    // "Impact" and "impact" lead to the same face, so device names are matched without regard to
    // case.
    const std::pair<const char*, const char*> cases[] = {
        {"Impact", "Roboto Condensed"},     {"impact", "Roboto Condensed"},
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"_sans", "DejaVu Sans"},           {"_serif", "DejaVu Serif"},
        {"_typewriter", "DejaVu Sans Mono"}, {"Courier New", "Liberation Mono"},
    };
    for (const auto& [name, family] : cases) {
        // Comparing whole lists also rules out an unneeded second face for plain Latin text.
        EXPECT_EQ(familiesFor(name, "Level 12"), std::vector<std::string>{family}) << name;
    }
}

TEST(FontMappingTest, OtherScriptsFallBackToFacesThatHaveThem) {
    EXPECT_EQ(familiesFor("_sans", "你好世界"), std::vector<std::string>{"WenQuanYi Micro Hei"});
    EXPECT_EQ(familiesFor("Impact", "مرحبا"), std::vector<std::string>{"DejaVu Sans"});
    const auto mixed = familiesFor("Impact", "Go 你好");
    // Mixed text must use both faces, one for each script. Searching the list leaves their order
    // open.
    EXPECT_NE(std::find(mixed.begin(), mixed.end(), "Roboto Condensed"), mixed.end());
    EXPECT_NE(std::find(mixed.begin(), mixed.end(), "WenQuanYi Micro Hei"), mixed.end());
}

TEST(FontMappingTest, UnknownNamesStillDraw) {
    const auto families = familiesFor("No Such Face, Really", "Hello");
    ASSERT_EQ(families.size(), 1u);
    EXPECT_FALSE(families[0].empty());
    // The families form a comma-separated list, so a comma kept from the name would split it into
    // two entries.
    EXPECT_EQ(mapDeviceFont("Evil,Arial").families.find("Evil,"), std::string::npos)
        << "a comma in a name must not add entries to the family list";
}

TEST(FontMappingTest, ImpactIsHeavyWhetherOrNotBoldIsAsked) {
    TextField plain, bold;
    TextFormat f;
    f.font = "Impact";
    plain.setDefaultTextFormat(f);
    f.bold = true;
    bold.setDefaultTextFormat(f);
    plain.setText("LEVEL COMPLETE");
    bold.setText("LEVEL COMPLETE");
    // Bold letters normally have other widths, so equal widths mean that both fields were laid out
    // with the same weight.
    EXPECT_DOUBLE_EQ(plain.textWidth(), bold.textWidth());
    EXPECT_TRUE(mapDeviceFont("Impact").forceBold);
    EXPECT_FALSE(mapDeviceFont("Arial").forceBold);
}

class FontRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registrations outlive a test, so leftovers from an earlier one would break the checks
        // for an empty list.
        FontRegistry::shared().clear();
        // The process id separates test programs that run at the same time. Tests within one
        // process reuse the path, which works because it is removed after each of them.
        dir_ = std::filesystem::temp_directory_path() / ("rt_text_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        FontRegistry::shared().clear();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path copyFont(const char* from, const char* name) {
        const auto to = dir_ / name;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }
    std::filesystem::path dir_;
};

TEST_F(FontRegistryTest, RegisteredFileIsListedAsEmbedded) {
    EXPECT_TRUE(FontRegistry::shared().enumerateFonts(true).empty());
    const auto file = copyFont(kMonoBold, "display.ttf");
    EXPECT_TRUE(FontRegistry::shared().registerFontFile(file, "Impact").ok());
    // Repeating a registration succeeds, and the list below must still hold one entry and not two.
    EXPECT_TRUE(FontRegistry::shared().registerFontFile(file, "Impact").ok()) << "again: no change";

    const std::vector<FontInfo> embedded = FontRegistry::shared().enumerateFonts(true);
    // Only the name was passed in, so the bold style has to come from the font file itself.
    EXPECT_EQ(embedded, (std::vector<FontInfo>{{"Impact", "bold", FontType::Embedded}}));
    EXPECT_TRUE(FontRegistry::shared().isRegistered("Impact"));
    // Unlike device font names, registered names must match in case too.
    EXPECT_FALSE(FontRegistry::shared().isRegistered("impact")) << "names compare exactly";

    const std::vector<FontInfo> all = FontRegistry::shared().enumerateFonts(false);
    // More than one entry means that device fonts were added to the single embedded one.
    ASSERT_GT(all.size(), 1u);
    EXPECT_EQ(all.front(), embedded.front()) << "embedded fonts come first";
    EXPECT_NE(std::find(all.begin(), all.end(), FontInfo{"DejaVu Sans", "regular", FontType::Device}), all.end());
}

TEST_F(FontRegistryTest, BadRegistrationsAreRefusedAndChangeNothing) {
    const auto notAFont = dir_ / "notes.ttf";
    std::ofstream(notAFont) << "this is not a font";
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(dir_ / "missing.ttf", "Impact").ok());
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(notAFont, "Impact").ok());
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(dir_, "Impact").ok()) << "a folder";
    // The file is a good font here, so the empty name is the only reason left to refuse it.
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(kMonoBold, "").ok());
    EXPECT_TRUE(FontRegistry::shared().enumerateFonts(true).empty());
}

TEST_F(FontRegistryTest, EmbedFontsDrawsTheRegisteredFaceAndFallsBackToDeviceFonts) {
    ASSERT_TRUE(FontRegistry::shared().registerFontFile(copyFont(kMonoBold, "display.ttf"), "Impact").ok());
    // The registered name only selects the file. The family reported is the one stored inside it.
    EXPECT_EQ(familiesFor("Impact", "Hello", true), std::vector<std::string>{"DejaVu Sans Mono"});
    EXPECT_EQ(familiesFor("Impact", "Hello", false), std::vector<std::string>{"Roboto Condensed"})
        << "device fonts do not see the registered face";
    EXPECT_EQ(familiesFor("Arial", "Hello", true), std::vector<std::string>{"Liberation Sans"})
        << "a name without a registered face still draws";
}

TEST_F(FontRegistryTest, FieldsLaidOutBeforeARegistrationPickItUpWhenDrawn) {
    TextField field;
    TextFormat f;
    f.font = "Impact";
    field.setDefaultTextFormat(f);
    field.setEmbedFonts(true);
    field.setText("Hello");
    // This layout is made while the registry is empty, so it uses the device face although
    // embedding is on.
    ASSERT_EQ(field.fontFamiliesUsed(), std::vector<std::string>{"Roboto Condensed"});
    ASSERT_TRUE(FontRegistry::shared().registerFontFile(copyFont(kMonoBold, "display.ttf"), "Impact").ok());
    RenderContext ctx;  // no cairo context: nothing is drawn, the layout is brought up to date
    field.renderContent(ctx);
    // The text and format were not touched after the registration, so the new face can only come
    // from the field noticing that its layout was out of date.
    EXPECT_EQ(field.fontFamiliesUsed(), std::vector<std::string>{"DejaVu Sans Mono"});
}

} // namespace
} // namespace rt
