// The asset map records, the source tags, the choice of resolution variant
// and of the loading strategy: pure rules, without files.

#include <gtest/gtest.h>

#include "runtime/data/Json.hpp"
#include "services/assetLoaderService/ResolutionChoice.hpp"
#include "services/assetLoaderService/SourceTags.hpp"
#include "services/assetLoaderService/assetMap/AssetMap.hpp"
#include "services/assetLoaderService/loaders/BaseLoader.hpp"
#include "services/assetLoaderService/loaders/LoaderChoice.hpp"

namespace {

using namespace services::assetLoaderService;
using assetMap::AssetMap;

// EXPECT is used because ASSERT works only in functions returning void. A failed check is reported
// but does not stop the helper, so callers should pass valid JSON objects that hold an AssetMap.
AssetMap mapOf(const std::string& text) {
    AssetMap map;
    auto parsed = rt::json::parse(text);
    EXPECT_TRUE(parsed) << text;
    EXPECT_TRUE(map.init(parsed.value())) << text;
    return map;
}

// The number 0, null, false and empty text count as no value and give -1. Any other text is read
// up to its first non-digit: "1080px" gives 1080, while "px" and "-5" have no leading digit and
// give 0. The text "0" is a value and gives 0, unlike the number 0.
TEST(AssetMapTest, ScreenResolutionReadsLeadingDigitsOfTheProperty) {
    struct Case {
        const char* value;  // JSON of screenResX, or nullptr for no member
        int expected;
    };
    const Case cases[] = {
        {nullptr, -1}, {"768", 768}, {"\"768\"", 768}, {"0", -1}, {"\"0\"", 0},  {"\"1080px\"", 1080},
        {"\"px\"", 0}, {"null", -1}, {"false", -1},    {"\"\"", -1}, {"768.9", 768}, {"\"-5\"", 0},
    };
    for (const auto& c : cases) {
        // The comma belongs to the member, so leaving the member out still gives valid JSON.
        const std::string member = c.value ? std::string(R"("screenResX": )") + c.value + "," : "";
        const auto map = mapOf("{" + member + R"("AssetMap": {}})");
        EXPECT_EQ(map.screenResX(), c.expected) << (c.value ? c.value : "absent");
        // No row sets the vertical size, so it must keep its default whatever the horizontal one
        // holds.
        EXPECT_EQ(map.screenResY(), -1);
    }
}

// Numbers and true are turned into text. Zero, false and empty text are treated like a missing
// property, so a caller cannot tell them apart. Names are matched with regard to case, as
// "subappname" shows.
TEST(AssetMapTest, PropertyValuesAreTextOrNothing) {
    const auto map = mapOf(R"({"SubAppName": "Quarklab", "LayoutId": "2", "SubAppId": 4265, "Empty": "",
                                "Zero": 0, "Off": false, "On": true, "AssetMap": {}})");
    EXPECT_EQ(map.getPropertyValue("SubAppName"), "Quarklab");
    EXPECT_EQ(map.getPropertyValue("LayoutId"), "2");
    EXPECT_EQ(map.getPropertyValue("SubAppId"), "4265");
    EXPECT_EQ(map.getPropertyValue("On"), "true");
    for (const char* none : {"Empty", "Zero", "Off", "Missing", "subappname"})
        EXPECT_EQ(map.getPropertyValue(none), std::nullopt) << none;
}

// The JSON lists Sound first and Content third, yet the sections come out in a fixed order. An
// empty list still makes a section, null makes none, and a section with an unknown name is
// dropped.
TEST(AssetMapTest, SectionsAreBuiltInFixedOrderAndLastOfEqualNamesWins) {
    const auto map = mapOf(R"({"AssetMap": {
        "Sound": [],
        "Skin": [{"AssetName": "flask", "Source": "a.png"}, {"AssetName": "flask", "Source": "b.png"},
                 {"Source": "nameless.png"}],
        "Content": [{"AssetName": "flask", "Source": "c.so"}],
        "Text": null,
        "Other": [{"AssetName": "x", "Source": "x.xml"}]}})");

    std::vector<std::string> names;
    for (const auto& section : map.sections()) names.push_back(section->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Content", "Skin", "Sound"}));
    EXPECT_EQ(map.getSectionByName("Skin")->position(), 1);
    // The position is the fixed place of the section, not its index in sections(): with Text
    // absent, Sound is at index 2 but keeps position 3.
    EXPECT_EQ(map.getSectionByName("Sound")->position(), 3);
    EXPECT_EQ(map.getSectionByName("Text"), nullptr);  // null counts as absent
    EXPECT_EQ(map.getSectionByName("Other"), nullptr);

    const auto skin = map.getSectionByName("Skin");
    // Three entries become two, because the second flask replaces the first. The one without a
    // name is kept under the empty name.
    ASSERT_EQ(skin->subSections().size(), 2u);
    EXPECT_EQ(skin->getSubSectionByName("flask")->source(), "b.png");
    EXPECT_EQ(skin->getSubSectionByName("")->source(), "nameless.png");
    EXPECT_EQ(map.getSectionByName("Content")->getSubSectionByName("flask")->source(), "c.so");
    EXPECT_TRUE(map.getSectionByName("Sound")->subSections().empty());
}

// Refuses a top-level array, an object without AssetMap, an AssetMap that is an array, and plain
// text. A refused map is left without sections, so a caller that goes on finds nothing in it.
TEST(AssetMapTest, ValuesWithoutAnAssetMapObjectAreRefused) {
    for (const char* text : {R"([1, 2])", R"({"SubAppName": "X"})", R"({"AssetMap": [1]})", R"("text")"}) {
        AssetMap map;
        EXPECT_FALSE(map.init(rt::json::parse(text).value())) << text;
        EXPECT_TRUE(map.sections().empty());
    }
}

TEST(SourceTagsTest, TagsResolveAtTheirFirstOccurrence) {
    // The arguments are the language code, the folder for [l10n] and the folder for [help]. With
    // no code given, the language falls back to US_EN.
    const SourceTags frCa(std::string("fr_ca"), "./../XML/L10N/", "./../XML/HELP/");
    const SourceTags none(std::nullopt, "./../XML/L10N/", "./../XML/HELP/");
    const SourceTags empty(std::string(""), "", "");
    const std::string folder = "./subApplications/";
    struct Case {
        const SourceTags* tags;
        const char* source;
        const char* path;
    };
    // A source starting with a folder tag does not get the folder passed to resolve; every other
    // source does. Each tag is replaced once: "[l10n]/[locale].xml" has two different tags and
    // both are filled in, but of two [locale] tags the second stays as text. The tag [l10n_us_en]
    // gives US_EN even when the language is fr_ca.
    const Case cases[] = {
        {&frCa, "[l10n]/Labels.xml", "./../XML/L10N/FR_CA/Labels.xml"},
        {&frCa, "[l10n_us_en]/Labels.xml", "./../XML/L10N/US_EN/Labels.xml"},
        {&frCa, "[help]faq.xml", "./../XML/HELP/faq.xml"},
        {&frCa, "GameX/[locale]/a.xml", "./subApplications/GameX/FR_CA/a.xml"},
        {&frCa, "[l10n]/[locale].xml", "./../XML/L10N/FR_CA/FR_CA.xml"},
        {&none, "[l10n]/Labels.xml", "./../XML/L10N/US_EN/Labels.xml"},
        {&none, "GameX/[locale]/[locale]/a.xml", "./subApplications/GameX/US_EN/[locale]/a.xml"},
        {&none, "[help][help]x", "./../XML/HELP/[help]x"},
        {&none, "", "./subApplications/"},
        {&none, "../utilities/assets/x.png", "./subApplications/../utilities/assets/x.png"},
        {&empty, "[l10n]/a.xml", "US_EN/a.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tags->resolve(c.source, folder), c.path) << c.source;
    EXPECT_EQ(frCa.table().at("[locale]"), "FR_CA");
}

// The rows test both sides of each border. 240 lies halfway between 0 and 480 and goes to the
// lower position 0, while 241 goes to 1. Negative heights end at position 0, and heights above
// 2048 stay at 4.
TEST(ResolutionChoiceTest, ScreenHeightPicksTheNearestThresholdTiesGoingLower) {
    const std::pair<long long, int> cases[] = {
        {0, 0},    {200, 0},   {240, 0},    {241, 1},    {480, 1},    {880, 1},    {881, 2},   {1136, 2},
        {1280, 2}, {1600, 2},  {1601, 3},   {1920, 3},   {1984, 3},   {1985, 4},   {2048, 4},  {2560, 4},
        {-10, 0},
    };
    for (const auto& [height, position] : cases) EXPECT_EQ(ResolutionChoice::position(height), position) << height;
}

// The search goes downwards only. Position 4 with "1@2@" passes over 4@ and 3@ and ends at 2@,
// whereas position 3 with just "4@" finds nothing below and gives no prefix, which means the plain
// map.
TEST(ResolutionChoiceTest, PrefixFallsBackToTheNextOfferedBelow) {
    EXPECT_EQ(ResolutionChoice::prefixAt(4, "1@2@3@4@"), "4@");
    EXPECT_EQ(ResolutionChoice::prefixAt(4, "1@2@"), "2@");
    EXPECT_EQ(ResolutionChoice::prefixAt(3, "4@"), "");
    EXPECT_EQ(ResolutionChoice::prefixAt(1, ""), "");
    EXPECT_EQ(ResolutionChoice::prefixAt(2, "12@"), "2@");  // a substring test, as the list is read
}

TEST(LoaderChoiceTest, ExtensionPicksTheStrategyWithoutRegardToCase) {
    using loaders::DisplayContentKind;
    using loaders::LoaderKind;
    struct Case {
        const char* name;
        LoaderKind kind;
        DisplayContentKind content;
    };
    // Modules, skins and pictures share the Binary loader and are told apart by the content kind,
    // which is None for the other loaders. The Unknown rows show the limits: a query after the
    // name spoils the extension, and a dot in a folder name does not count as one.
    const Case cases[] = {
        {"./a/b.mp3", LoaderKind::Media, DisplayContentKind::None},
        {"x.F4A", LoaderKind::Media, DisplayContentKind::None},
        {"x.f4b", LoaderKind::Media, DisplayContentKind::None},
        {"./subApplications/G/G.so", LoaderKind::Binary, DisplayContentKind::Module},
        {"skins/ui.skin", LoaderKind::Binary, DisplayContentKind::SymbolLibrary},
        {"p.PNG", LoaderKind::Binary, DisplayContentKind::Picture},
        {"p.jpeg", LoaderKind::Binary, DisplayContentKind::Picture},
        {"p.Jpg", LoaderKind::Binary, DisplayContentKind::Picture},
        {"p.gif", LoaderKind::Binary, DisplayContentKind::Picture},
        {"t.txt", LoaderKind::Text, DisplayContentKind::None},
        {"./assets/lang.XML", LoaderKind::Text, DisplayContentKind::None},
        {"assetMap.json", LoaderKind::Text, DisplayContentKind::None},
        {"data.json?v=2", LoaderKind::Unknown, DisplayContentKind::None},
        {"./folder.v2/noextension", LoaderKind::Unknown, DisplayContentKind::None},
        {"fonts", LoaderKind::Unknown, DisplayContentKind::None},
        {"./subApplications/", LoaderKind::Unknown, DisplayContentKind::None},
        {"sound.ogg", LoaderKind::Unknown, DisplayContentKind::None},
    };
    for (const auto& c : cases) {
        // The extension is taken once and passed to both choices, so the loader and the content
        // kind are always decided on the same text.
        const auto ext = loaders::fileExtension(c.name);
        EXPECT_EQ(loaders::loaderKindFor(ext), c.kind) << c.name;
        EXPECT_EQ(loaders::displayContentKindFor(ext), c.content) << c.name;
    }
}

// A total of 0 gives 0 instead of a division by zero. The pair 1 of 200 and 1 of 201 marks the
// rounding border: 0.5 goes up to 1, while just under 0.5 goes down to 0.
TEST(LoaderChoiceTest, ProgressIsAWholePercentageRoundedHalfUp) {
    using loaders::BaseLoader;
    EXPECT_EQ(BaseLoader::percentage(0, 0), 0);
    EXPECT_EQ(BaseLoader::percentage(500, 0), 0);  // no total known
    EXPECT_EQ(BaseLoader::percentage(1, 200), 1);  // 0.5 rounds up
    EXPECT_EQ(BaseLoader::percentage(1, 201), 0);
    EXPECT_EQ(BaseLoader::percentage(2, 3), 67);
    EXPECT_EQ(BaseLoader::percentage(10, 10), 100);
}

} // namespace
