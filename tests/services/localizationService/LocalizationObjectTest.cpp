// Localization objects: texts with parameters, text fields set up per
// language with the keys' layout attributes, and loading by file name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "L10nTestSupport.hpp"
#include "runtime/text/TextField.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/localizationService/LocalizationService.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"
#include "services/localizationService/attributes/AttributeController.hpp"
#include "services/localizationService/attributes/LeadingInteger.hpp"
#include "services/localizationService/events/LocalizationObjectEvent.hpp"
#include "utilities/stringFormattingUtility/StringFormattingUtility.hpp"

namespace l10ntest {
namespace {

using services::localizationService::ILocalizationObject;
using services::localizationService::L10NParams;
using services::localizationService::LocalizationService;
using services::localizationService::LocalizedDocument;
using services::localizationService::events::LocalizationObjectEvent;

// Drives a real LocalizationService against fakes and checks the texts and TextField settings its
// localization objects produce. A test normally calls startFor, which sets the language and runs
// the loop until the service is ready, then makes an object either over the parsed texts below or
// by file name. The object goes into the fixture because param builds parameters through it. A
// test that needs another language or set of services changes the core first, then replaces the
// service and clears readyReports before starting again. Two plain tests at the side call the
// attribute helpers directly, with no service.
constexpr const char* kTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<fields>
  <BONUS_AWARDED><![CDATA[+ [bonusQuib] BONUS]]></BONUS_AWARDED>
  <TWICE><![CDATA[[n] and [n] again]]></TWICE>
  <OK><![CDATA[Okay!]]></OK>
  <CHAIN><![CDATA[Hi [who]!]]></CHAIN>
  <SPACED><![CDATA[  Two
lines  ]]></SPACED>
  <TITLE fontSizeOverride="24" fontFamilyOverride="Arial" fSpacing="3" fHeight="40" fWidth="200"
         fMulti="true" fColor="0xFF8800" fWrap="true" fY="-5" fX="10"><![CDATA[Level up!]]></TITLE>
  <CENTERED fAlignOverride="center"><![CDATA[Well done]]></CENTERED>
  <LOOSE fMulti="True" fWrap="yes" fColor="red" fX="12px" fontSizeOverride=" +18 pt"><![CDATA[Go]]></LOOSE>
  <DECIMAL_COLOR fColor="16711680"><![CDATA[Red]]></DECIMAL_COLOR>
</fields>)";

// Returns null after a recorded failure, so the calling test runs on with a null document. The
// error is read only on failure, since the macro evaluates its message only then.
LocalizedDocument parse(const char* text) {
    auto parsed = rt::xml::parse(text);
    EXPECT_TRUE(parsed) << parsed.error().describe();
    return parsed ? std::make_shared<const rt::xml::Document>(std::move(parsed).value()) : nullptr;
}

// A font service whose list names a face the test can recognise.
class FakeFontService : public serviceBase::ServiceBase, public virtual services::fontService::IFontService {
public:
    FakeFontService() : ServiceBase(typeid(FakeFontService)) {}
    // Each name answers the same face, so a test can tell that the font came from this service
    // without depending on which entry the language selects.
    struct BrandList : services::fontService::IFontsList {
        bool embedState() const override { return true; }
        std::string IMPACT() const override { return "BrandFace"; }
        std::string NIMBO_MEDIUM() const override { return "BrandFace"; }
        std::string NIMBOOS_MEDIUM() const override { return "BrandFace"; }
        std::string NIMBO_BOOK() const override { return "BrandFace"; }
        std::string NIMBOOS_BOOK() const override { return "BrandFace"; }
    };
    std::shared_ptr<services::fontService::IFontsList> fontsList() const override { return list_; }
    const std::vector<std::string>& availableFontList() const override { return fonts_; }
    bool isAvailable(const std::string&) const override { return false; }

private:
    std::shared_ptr<BrandList> list_ = std::make_shared<BrandList>();
    std::vector<std::string> fonts_;
};

// The base constructor has registered the bus and installed the loop before the members here are
// built, so the service can be made as a member. It isn't started until startFor, which leaves a
// test free to change flash variables, services and utilities first.
class LocalizationObjectTest : public ServiceTest {
protected:
    LocalizationObjectTest() {
        // The language table is the deployed one, read from the source tree, so facts such as
        // right-to-left or Latin come from real data. If it can't be read the answer is an empty
        // text and the language checks fail.
        assetLoader->answers["./services/assets/lang.xml"] =
            FileAnswer::textFile(readFile(std::string(DORVEL_SOURCE_DIR) + "/deploy/services/assets/lang.xml"));
        core.services["FontService"] = fontService;
        core.utilities["StringFormattingUtility"] = formatting;
    }
    // The accessor's slots are process-wide and would keep the fakes alive.
    ~LocalizationObjectTest() override { services::localizationService::ServiceUtilityAccessor::clear(); }

    // Starts the localization service for the language.
    void startFor(const std::string& code) {
        // The language has to be set before the start. The drain is needed because the fake loader
        // delivers the language file on a later loop round. The count must be exactly 1, so a test
        // that starts a second service clears readyReports first. A failed assertion here leaves
        // only this helper, not the test.
        core.flashVars["languageCode"] = code;
        start(*service, "LocalizationService", 127);
        loop.drain();
        ASSERT_EQ(readyReports["LocalizationService"], 1);
    }
    // The object gets its content straight from the parsed document, so no loadXML call or loop
    // round is needed before it can be used. Such an object has no file name.
    std::shared_ptr<ILocalizationObject> objectOver(const char* text = kTexts) {
        return service->getLocalizationObjectByXMLReference(parse(text), -1);
    }
    // Needs object to be set already, as the parameter is made by it.
    std::shared_ptr<services::localizationService::IL10NParamObject> param(std::optional<std::string> name,
                                                                           std::optional<std::string> value,
                                                                           bool isKey = false) {
        return object->getNewL10NParamObject(std::move(name), std::move(value), isKey);
    }

    std::shared_ptr<FakeFontService> fontService = std::make_shared<FakeFontService>();
    std::shared_ptr<utilities::stringFormattingUtility::StringFormattingUtility> formatting =
        std::make_shared<utilities::stringFormattingUtility::StringFormattingUtility>();
    std::shared_ptr<LocalizationService> service = std::make_shared<LocalizationService>();
    std::shared_ptr<ILocalizationObject> object;
};

// Covers the filling rules, including input that must leave a placeholder standing: an unmatched
// name, a value of none or a name of none. A key that doesn't exist gives an empty text, unlike
// missing content, which gives none.
TEST_F(LocalizationObjectTest, FillsNamedParametersInListOrder) {
    startFor("US_EN");
    object = objectOver();
    struct Case {
        const char* name;
        std::string key;
        // A function rather than a ready list, so that each run builds new parameters from the
        // object current at that moment. The second round replaces the object, and a lookup can
        // change a parameter's stored value.
        std::function<L10NParams()> params;
        std::string expected;
    };
    // The chained case shows why list order matters: "Hi [who]!" becomes "Hi [name] of [place]!",
    // then "Hi Ada of [place]!", then "Hi Ada of Lab 7!". Each later parameter works on the text
    // left by the earlier ones.
    const std::vector<Case> cases = {
        {"one placeholder", "BONUS_AWARDED", [&] { return L10NParams{param("bonusQuib", "50")}; }, "+ 50 BONUS"},
        {"no parameters", "BONUS_AWARDED", [] { return L10NParams{}; }, "+ [bonusQuib] BONUS"},
        {"unmatched name", "BONUS_AWARDED", [&] { return L10NParams{param("other", "1")}; }, "+ [bonusQuib] BONUS"},
        {"both occurrences", "TWICE", [&] { return L10NParams{param("n", "3")}; }, "3 and 3 again"},
        {"value none", "BONUS_AWARDED", [&] { return L10NParams{param("bonusQuib", std::nullopt)}; },
         "+ [bonusQuib] BONUS"},
        {"name none", "BONUS_AWARDED", [&] { return L10NParams{param(std::nullopt, "50")}; }, "+ [bonusQuib] BONUS"},
        {"null entry skipped", "TWICE", [&] { return L10NParams{nullptr, param("n", "1")}; }, "1 and 1 again"},
        {"value filled by a later parameter", "CHAIN",
         [&] { return L10NParams{param("who", "[name] of [place]"), param("name", "Ada"), param("place", "Lab 7")}; },
         "Hi Ada of Lab 7!"},
        {"missing key", "NO_SUCH_KEY", [&] { return L10NParams{param("n", "1")}; }, ""},
        {"text as written", "SPACED", [] { return L10NParams{}; }, "  Two\nlines  "},
    };
    for (const bool withUtility : {true, false}) {
        // Without the string formatting utility the placeholders fill the same way.
        if (!withUtility) {
            // The utility is removed before the new service is built and started, so nothing in
            // that start can find it in the core. The object is made again too, since the old one
            // came from the old service.
            core.utilities.erase("StringFormattingUtility");
            service.reset();
            service = std::make_shared<LocalizationService>();
            readyReports.clear();
            startFor("US_EN");
            object = objectOver();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withUtility ? "" : " (no utility)"));
            EXPECT_EQ(object->getL10nText(c.key, c.params()), c.expected);
        }
    }
    // Missing keys, null entries and unmatched names are ordinary input and put nothing in the
    // error service.
    EXPECT_TRUE(errors->reports.empty());
}

// With the key flag set, the value "OK" is looked up first and gives "Okay!". Filling "Hi [who]!"
// with it yields two exclamation marks, one from each text. The lookup is written back into the
// parameter, so its value is no longer the key afterwards.
TEST_F(LocalizationObjectTest, ValueThatNamesAKeyIsReplacedByThatKeysText) {
    startFor("US_EN");
    object = objectOver();
    const auto ok = param("who", "OK", true);
    EXPECT_EQ(object->getL10nText("CHAIN", {ok}), "Hi Okay!!");
    EXPECT_EQ(ok->paramValue(), "Okay!") << "the parameter keeps the looked-up text";
}

TEST_F(LocalizationObjectTest, WithoutContentReportsAndChangesNothing) {
    startFor("US_EN");
    // Made by name but never told to load, so its content is still null.
    object = service->getLocalizationObjectByXMLName("Labels.xml", -1);
    EXPECT_EQ(object->getL10nText("OK"), std::nullopt);

    // The field starts with a text and position of its own, so any partial change made before the
    // content check would show.
    rt::TextField field;
    field.setText("before");
    field.setX(7);
    object->setL10nField(field, "TITLE");
    EXPECT_EQ(field.text(), "before");
    EXPECT_EQ(field.x(), 7);
    EXPECT_FALSE(field.embedFonts());
    // Each call reports once, in call order, and the message names the method that found no
    // content.
    EXPECT_EQ(errors->reports, (std::vector<std::string>{"SEV_3_ERROR|XML CONTENT IS NULL inside getL10nText",
                                                         "SEV_3_ERROR|XML CONTENT IS NULL inside setL10nField"}));
}

TEST_F(LocalizationObjectTest, LatinFieldsEmbedTheFontServicesFontOrTheOneGiven) {
    startFor("US_EN");
    object = objectOver();
    rt::TextField field;
    object->setL10nField(field, "BONUS_AWARDED", {param("bonusQuib", "50")});
    EXPECT_EQ(field.text(), "+ 50 BONUS");
    EXPECT_TRUE(field.embedFonts());
    EXPECT_EQ(field.getTextFormat().font, "BrandFace");
    // The default format is checked beside the format of the present text, because setting only
    // one would leave the other in the old font.
    EXPECT_EQ(field.defaultTextFormat().font, "BrandFace");
    EXPECT_EQ(field.getTextFormat().align, rt::TextAlign::Left);

    rt::TextField named;
    object->setL10nField(named, "OK", {}, false, std::string("Arial"));
    EXPECT_EQ(named.getTextFormat().font, "Arial");

    // Without a font service the display font is still chosen.
    core.services.erase("FontService");
    // The started service is replaced so that the new start takes place with no font service in
    // the core.
    service.reset();
    service = std::make_shared<LocalizationService>();
    readyReports.clear();
    startFor("US_EN");
    object = objectOver();
    rt::TextField plain;
    object->setL10nField(plain, "OK");
    EXPECT_EQ(plain.getTextFormat().font, "Impact");
}

TEST_F(LocalizationObjectTest, NonLatinFieldsUseTheDeviceFontAndRightToLeftAlignsRight) {
    struct Case {
        const char* code;
        const char* key;
        rt::TextAlign align;
    };
    // Hebrew is right-to-left and so aligns right, unless the key carries fAlignOverride. Japanese
    // is also non-Latin but keeps left alignment, which shows that alignment follows the reading
    // direction and not the script test.
    const std::vector<Case> cases = {
        {"IW_IW", "OK", rt::TextAlign::Right},
        {"IW_IW", "CENTERED", rt::TextAlign::Center},  // the key's attribute wins
        {"JP_JP", "OK", rt::TextAlign::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.key);
        service.reset();
        service = std::make_shared<LocalizationService>();
        readyReports.clear();
        startFor(c.code);
        object = objectOver();
        rt::TextField field;
        // Switched on beforehand, so the check below proves that the call turns embedding off and
        // doesn't merely leave a default alone.
        field.setEmbedFonts(true);
        // A font name given for a non-Latin language is not used.
        object->setL10nField(field, c.key, {}, false, std::string("Impact"));
        EXPECT_FALSE(field.embedFonts());
        EXPECT_EQ(field.getTextFormat().font, "_sans");
        EXPECT_EQ(field.defaultTextFormat().font, "_sans");
        EXPECT_EQ(field.getTextFormat().align, c.align);
    }
}

// The position attributes are offsets, not coordinates: fX="10" moves 100 to 110 and fY="-5" moves
// 50 to 45. Size, width, height and colour are set outright, so repeating the call changes only
// the position.
TEST_F(LocalizationObjectTest, AppliesTheKeysLayoutAttributes) {
    startFor("US_EN");
    object = objectOver();
    rt::TextField field;
    field.setX(100);
    field.setY(50);
    object->setL10nField(field, "TITLE");
    const rt::TextFormat format = field.getTextFormat();
    EXPECT_EQ(format.size, 24);
    EXPECT_EQ(format.font, "Arial") << "the attribute wins over the language's font";
    EXPECT_EQ(format.letterSpacing, 3);
    EXPECT_EQ(field.defaultTextFormat().size, 24);
    EXPECT_EQ(field.boxHeight(), 40);
    EXPECT_EQ(field.boxWidth(), 200);
    EXPECT_TRUE(field.multiline());
    EXPECT_TRUE(field.wordWrap());
    EXPECT_EQ(field.textColor(), 0xFF8800u);
    EXPECT_EQ(field.x(), 110);
    EXPECT_EQ(field.y(), 45);

    // The offsets add up on every call with the same field.
    object->setL10nField(field, "TITLE");
    EXPECT_EQ(field.x(), 120);
    EXPECT_EQ(field.y(), 40);

    rt::TextField red;
    object->setL10nField(red, "DECIMAL_COLOR");
    // 16711680 is 255 times 65536, which is 0xFF0000, so a colour may be written in decimal as
    // well as with the 0x prefix.
    EXPECT_EQ(red.textColor(), 0xFF0000u);
}

TEST_F(LocalizationObjectTest, LooseAttributeValuesAndTheIgnoreFlag) {
    startFor("US_EN");
    object = objectOver();
    rt::TextField loose;
    // A recognisable colour, so that "red", which has no leading number, can be seen to leave it
    // alone.
    loose.setTextColor(0x123456);
    object->setL10nField(loose, "LOOSE");
    EXPECT_FALSE(loose.multiline()) << "only the exact value true switches multi-line on";
    EXPECT_FALSE(loose.wordWrap());
    EXPECT_EQ(loose.textColor(), 0x123456u) << "a value without a leading number changes nothing";
    EXPECT_EQ(loose.x(), 12) << "digits up to the first other character";
    // The value " +18 pt" gives 18: leading space and a plus sign are accepted, and reading stops
    // at the space after the digits.
    EXPECT_EQ(loose.getTextFormat().size, 18);

    rt::TextField ignored;
    // The fourth argument skips the key's layout attributes only. The text and the language's own
    // font are still applied, so the face is BrandFace and not the key's Arial.
    object->setL10nField(ignored, "TITLE", {}, true);
    EXPECT_EQ(ignored.text(), "Level up!");
    EXPECT_TRUE(ignored.embedFonts());
    EXPECT_EQ(ignored.getTextFormat().font, "BrandFace");
    EXPECT_EQ(ignored.x(), 0);
    EXPECT_FALSE(ignored.multiline());
    EXPECT_NE(ignored.getTextFormat().size, 24);
}

TEST(LeadingInteger, ReadsTheLeadingNumber) {
    using services::localizationService::attributes::leadingInteger;
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // Reading stops at the first character that is no digit of the base, so "12.9" gives 12. A
    // prefix with no hex digit after it gives none, not 0. Numbers beyond 32 bits are held at the
    // nearest limit. The lowest value is written as a subtraction because 2147483648 doesn't fit a
    // 32-bit int before the minus sign is applied.
    const std::vector<Case> cases = {
        {"10", 10},         {"  42px", 42},  {"-5", -5},         {"+7", 7},          {"0x1F", 31},
        {"0XfF", 255},      {"-0x10", -16},  {"12.9", 12},       {"007", 7},         {"abc", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"0x", std::nullopt}, {"0xg", std::nullopt},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInteger(c.text), c.expected);
    }
}

TEST(AttributeController, AKeyThatIsNoneIsALocalizationError) {
    auto document = parse(kTexts);
    using services::localizationService::ErrorClass;
    using services::localizationService::attributes::AttributeController;
    const auto none = AttributeController::getNodeKeyText(*document, std::nullopt);
    // Stops the test here if the result holds a text, since std::get on the wrong alternative
    // would throw.
    ASSERT_TRUE(std::holds_alternative<ErrorClass>(none));
    EXPECT_EQ(std::get<ErrorClass>(none).message, "THE PARAMETER NAME OF TYPE STRING IS NULL inside - getNodeKeyText");
    EXPECT_EQ(std::get<std::string>(AttributeController::getNodeKeyText(*document, std::string("OK"))), "Okay!");
}

TEST_F(LocalizationObjectTest, LoadsItsFileByNameFromTheLocalizationFolder) {
    startFor("US_EN");
    // The path is the localization folder, the language code and the file name joined, so the same
    // name leads to a different file in each language.
    const std::string path = "./data/XML/L10N/US_EN/Labels.xml";
    assetLoader->answers[path] = FileAnswer::textFile("<fields><OK><![CDATA[Got it]]></OK></fields>");
    object = service->getLocalizationObjectByXMLName("Labels.xml", 4265);
    EXPECT_EQ(object->locale(), "US_EN");
    EXPECT_EQ(object->xmlFileName(), "Labels.xml");
    EXPECT_EQ(object->xmlPath(), path);
    EXPECT_EQ(object->viewID(), 4265);
    EXPECT_EQ(object->xmlContent(), nullptr);

    EventLog events(*object, {LocalizationObjectEvent::XML_LOADED, LocalizationObjectEvent::XML_FAILED_TO_LOAD});
    object->loadXML();
    // Nothing may be raised inside loadXML here, as the fake answers on a later loop round.
    EXPECT_TRUE(events.ids.empty());
    loop.drain();
    EXPECT_EQ(events.ids, std::vector<std::string>{"XML LOADED"});
    EXPECT_EQ(object->getL10nText("OK"), "Got it");

    // Loading again reads the file again and replaces the content.
    assetLoader->answers[path].text = "<fields><OK><![CDATA[Sure]]></OK></fields>";
    // The fake loader takes a copy of its answer when it is created, so the changed text arrives
    // only because this load asks for a new loader.
    object->loadXML();
    loop.drain();
    EXPECT_EQ(object->getL10nText("OK"), "Sure");
    EXPECT_EQ(assetLoader->requested.back(), path);
}

TEST_F(LocalizationObjectTest, AFileThatFailsKeepsTheContent) {
    startFor("US_EN");
    const std::string path = "./data/XML/L10N/US_EN/Labels.xml";
    assetLoader->answers[path] = FileAnswer::textFile("<fields><OK><![CDATA[Got it]]></OK></fields>");
    object = service->getLocalizationObjectByXMLName("Labels.xml", -1);
    EventLog events(*object, {LocalizationObjectEvent::XML_LOADED, LocalizationObjectEvent::XML_FAILED_TO_LOAD});
    object->loadXML();
    loop.drain();
    // Kept as a pointer, so the comparisons below show that the very same document stays in place,
    // not merely an equal one.
    const auto loaded = object->xmlContent();

    // Three ways to fail: a later failure, one raised while loadFile is still running, and a file
    // that arrives but isn't well-formed XML. The second is noticed only if the object listens
    // before it starts the loader.
    for (const FileAnswer& answer : {FileAnswer::failing(), FileAnswer::failingAtOnce(),
                                     FileAnswer::textFile("<fields><OK>unclosed</fields>")}) {
        assetLoader->answers[path] = answer;
        object->loadXML();
        loop.drain();
        EXPECT_EQ(object->xmlContent(), loaded);
    }
    // One success, then exactly one failure event for each of the three bad answers.
    EXPECT_EQ(events.ids, (std::vector<std::string>{"XML LOADED", "XML FILE FAILED TO LOAD",
                                                    "XML FILE FAILED TO LOAD", "XML FILE FAILED TO LOAD"}));
    EXPECT_TRUE(errors->reports.empty()) << "a failed read is reported only on the object";
}

TEST_F(LocalizationObjectTest, LanguageFactsFollowTheService) {
    core.flashVars["languageCode"] = "IW_IW";
    // Uses start and not startFor, which would drain the loop. The object has to be made while the
    // language file is still on its way.
    start(*service, "LocalizationService", 127);
    object = objectOver();
    // Made before the language file was read: the object asks at each call.
    EXPECT_FALSE(object->isRTL());
    loop.drain();
    EXPECT_TRUE(object->isRTL());
    EXPECT_FALSE(object->isLatin());
    EXPECT_FALSE(object->isEStoreLanguage());
    // An object made over a document has no file name, but it still takes its locale from the
    // service.
    EXPECT_EQ(object->xmlFileName(), std::nullopt);
    EXPECT_EQ(object->locale(), "IW_IW");
}

} // namespace
} // namespace l10ntest
