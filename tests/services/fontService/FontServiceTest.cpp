// The font service: the font list per language, registration of the font
// library's display font, and the failures of the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "L10nTestSupport.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "services/fontService/FontService.hpp"
#include "services/fontService/ServiceUtilityAccessor.hpp"
#include "services/fontService/interfaces/FontClass.hpp"
#include "services/localizationService/LocalizationService.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"

namespace l10ntest {
namespace {

using services::fontService::FontService;
using services::localizationService::LocalizationService;

// The same text is the key of the prepared answer and the expected request, so it has to match the
// path the service asks for to the letter.
constexpr const char* kLibraryPath = "./fonts.so";

// The name stays Impact while the file is chosen by the caller, so a case can vary the path alone
// and still be found under the class the service looks for.
class TestFont : public services::fontService::interfaces::FontClass {
public:
    explicit TestFont(std::string file) : file_(std::move(file)) {}
    std::string fontName() const override { return "Impact"; }
    std::string fontFile() const override { return file_; }

private:
    std::string file_;
};

// The factory keeps its own copy of the file name, as it runs long after this call has returned,
// and makes a new font at each call. The explicit return type turns the TestFont pointer into the
// object pointer that the class map holds.
rt::ClassRegistry::Factory fontClass(std::string file) {
    return [file] { return std::shared_ptr<rt::Object>(std::make_shared<TestFont>(file)); };
}

// The application folder is the build's, where the display face is copied.
class FontServiceTest : public ServiceTest {
protected:
    FontServiceTest() : previousAppFolder_(rt::fs::appFolder()) {
        rt::fs::setAppFolder(DORVEL_APP_DIR);
        rt::FontRegistry::shared().clear();
        // The language table is the deployed one from the source tree, so the cases below check
        // the real languages and not a made-up list.
        assetLoader->answers["./services/assets/lang.xml"] =
            FileAnswer::textFile(readFile(std::string(DORVEL_SOURCE_DIR) + "/deploy/services/assets/lang.xml"));
        // This is the answer for the good case: a class Impact over a real face. Tests of failures
        // replace this entry before they start the services.
        assetLoader->answers[kLibraryPath] =
            FileAnswer::codeFile({{"Impact", fontClass("fonts/RobotoCondensed-Bold.ttf")}});
        core.services["LocalizationService"] = localization;
        core.services["FontService"] = fonts;
    }
    ~FontServiceTest() override {
        // Registry, folder and accessors outlive the fixture, so whatever is left in them would
        // reach the next test.
        rt::FontRegistry::shared().clear();
        rt::fs::setAppFolder(previousAppFolder_);
        services::fontService::ServiceUtilityAccessor::clear();
        services::localizationService::ServiceUtilityAccessor::clear();
    }

    // Both services started as the core starts load stages 2 and 3.
    void startFor(const std::string& code) {
        // The code has to be in place before the localization service starts, because the font
        // list is chosen from its language.
        core.flashVars["languageCode"] = code;
        start(*localization, "LocalizationService", 127);
        // Localization gets to finish here, but nothing drains the loop after the font service
        // starts. Callers can therefore look at the state before the library has arrived, and
        // drain when they want the rest.
        loop.drain();
        start(*fonts, "FontService", 113);
    }
    int ready() { return readyReports["FontService"]; }
    // New services in place of the old ones, for the next case of a table.
    void freshServices() {
        // Reports and ready counts start from nothing, so a case that expects exactly one report
        // doesn't count those of the case before.
        errors->reports.clear();
        readyReports.clear();
        services::fontService::ServiceUtilityAccessor::clear();
        services::localizationService::ServiceUtilityAccessor::clear();
        core.services.erase("LocalizationService");
        core.services.erase("FontService");
        // Letting go first means the old service isn't kept by this fixture while its successor is
        // built; a plain assignment would build the new one first. The loader's answers and the
        // font registry are left as they are, so a case that needs another answer has to set it.
        localization.reset();
        fonts.reset();
        localization = std::make_shared<LocalizationService>();
        fonts = std::make_shared<FontService>();
        core.services["LocalizationService"] = localization;
        core.services["FontService"] = fonts;
    }

    // Initialized here because the constructor body already enters both services in the core, and
    // member initializers run before that body.
    std::shared_ptr<LocalizationService> localization = std::make_shared<LocalizationService>();
    std::shared_ptr<FontService> fonts = std::make_shared<FontService>();

private:
    std::filesystem::path previousAppFolder_;
};

TEST_F(FontServiceTest, FontListFollowsTheLanguage) {
    struct Case {
        const char* code;
        bool embed;
        const char* font;
    };
    // US_EN has the embedded face under all five names; the other three codes get the device font,
    // with the embed state off.
    for (const Case& c : {Case{"US_EN", true, "Impact"}, Case{"ZH_CN", false, "_sans"}, Case{"IW_IW", false, "_sans"},
                          Case{"BR_BR", false, "_sans"}}) {
        SCOPED_TRACE(c.code);
        freshServices();
        startFor(c.code);
        // The list is read while the library is still pending, so it depends on the language and
        // not on whether the font was registered.
        const auto list = fonts->fontsList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->embedState(), c.embed);
        EXPECT_EQ(list->IMPACT(), c.font);
        EXPECT_EQ(list->NIMBO_MEDIUM(), c.font);
        EXPECT_EQ(list->NIMBOOS_MEDIUM(), c.font);
        EXPECT_EQ(list->NIMBO_BOOK(), c.font);
        EXPECT_EQ(list->NIMBOOS_BOOK(), c.font);
        // Lets the pending library load end before the next case replaces the services.
        loop.drain();
    }
}

TEST_F(FontServiceTest, FontListBeforeStartAndWithoutLocalizationUsesTheDeviceFont) {
    // The localization service is in the core but not started at this point. Callers still get a
    // usable list, not null.
    ASSERT_TRUE(fonts->fontsList());
    EXPECT_EQ(fonts->fontsList()->IMPACT(), "_sans");
    core.services.erase("LocalizationService");
    start(*fonts, "FontService", 113);
    EXPECT_FALSE(fonts->fontsList()->embedState());
}

TEST_F(FontServiceTest, RegistersTheDisplayFontOfTheLibraryBeforeReportingReady) {
    startFor("US_EN");
    // The library has been asked for but has not answered: nothing is available yet, and the
    // service must not report ready early.
    EXPECT_EQ(assetLoader->requested.back(), kLibraryPath);
    EXPECT_TRUE(fonts->availableFontList().empty());
    EXPECT_FALSE(fonts->isAvailable("Impact"));
    EXPECT_EQ(ready(), 0);

    loop.drain();
    EXPECT_EQ(ready(), 1);
    EXPECT_EQ(fonts->availableFontList(), std::vector<std::string>{"Impact"});
    EXPECT_TRUE(fonts->isAvailable("Impact"));
    // Names are compared with their case, so a caller has to write Impact as the class does.
    EXPECT_FALSE(fonts->isAvailable("impact"));
    EXPECT_FALSE(fonts->isAvailable("Arial")) << "device fonts are not embedded fonts";
    EXPECT_EQ(rt::FontRegistry::shared().embeddedFamily("Impact"), "Roboto Condensed");
    EXPECT_TRUE(errors->reports.empty());
}

TEST_F(FontServiceTest, ALibraryThatDoesNotLoadStopsStartUpWithAnError) {
    // The case without an answer has to stay last: it removes the asset loader from the core, and
    // freshServices does not put it back.
    for (const std::optional<FileAnswer>& answer :
         {std::optional(FileAnswer::failing()), std::optional(FileAnswer::failingAtOnce()),
          std::optional<FileAnswer>()}) {
        // The trace shows the kind of answer as a number, with -1 for the case without a loader.
        SCOPED_TRACE(answer ? static_cast<int>(answer->kind) : -1);
        freshServices();
        // None: no asset loader service at all (the localization service
        // then fails first, and the font service has nothing to load with).
        if (answer) assetLoader->answers[kLibraryPath] = *answer;
        else core.services.erase("AssetLoaderService");
        startFor("US_EN");
        loop.drain();
        // Without its library the service never reports ready, unlike the case of a single
        // unusable font in the next test, which is logged at SEV_4 and lets the start go on.
        EXPECT_EQ(ready(), 0);
        EXPECT_TRUE(fonts->availableFontList().empty());
        ASSERT_FALSE(errors->reports.empty());
        // The last report is the one to check, since without a loader the localization service has
        // reported its own failure before.
        EXPECT_EQ(errors->reports.back(), "SEV_1_ERROR|Nimbo Font library failed to load");
    }
}

TEST_F(FontServiceTest, AFontThatCannotBeRegisteredIsLoggedAndStartUpGoesOn) {
    struct Case {
        const char* name;
        std::map<std::string, rt::ClassRegistry::Factory> classes;
        const char* reason;
    };
    // Shared by the last three cases: a path that climbs out, an absolute path and a web address
    // are refused for the same reason.
    const char* outside = "lies outside the application folder";
    // The cases follow a font from the library to the registry: the class is missing, is of
    // another type, names a missing file, names a file that is no font, or names a place outside
    // the folder.
    const std::vector<Case> cases = {
        {"no class Impact", {{"Other", fontClass("fonts/RobotoCondensed-Bold.ttf")}}, "has no class Impact"},
        {"class is no font",
         {{"Impact", [] { return std::shared_ptr<rt::Object>(std::make_shared<rt::Sprite>()); }}},
         "is not a font"},
        {"file missing", {{"Impact", fontClass("fonts/Missing.ttf")}}, "font file not found"},
        {"file not a font", {{"Impact", fontClass("fonts/README.txt")}}, "not a font file"},
        {"file leaves the folder", {{"Impact", fontClass("../app/fonts/RobotoCondensed-Bold.ttf")}}, outside},
        {"absolute file",
         {{"Impact", fontClass("/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf")}},
         outside},
        {"address", {{"Impact", fontClass("http://127.0.0.1/fonts/RobotoCondensed-Bold.ttf")}}, outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshServices();
        assetLoader->answers[kLibraryPath] = FileAnswer::codeFile(c.classes);
        startFor("US_EN");
        loop.drain();
        EXPECT_EQ(ready(), 1);
        EXPECT_FALSE(fonts->isAvailable("Impact"));
        // The size is asserted because the next lines read the first entry, and one failure should
        // give one report, not several.
        ASSERT_EQ(errors->reports.size(), 1u);
        EXPECT_TRUE(errors->reports[0].starts_with("SEV_4_ERROR|Font Impact not registered: ")) << errors->reports[0];
        // Just a part of the reason is matched, so the message may also name the file or class.
        EXPECT_NE(errors->reports[0].find(c.reason), std::string::npos) << errors->reports[0];
    }
}

} // namespace
} // namespace l10ntest
