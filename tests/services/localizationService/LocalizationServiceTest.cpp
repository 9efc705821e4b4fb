// The localization service: language facts from the language file, ready
// only once it is read, and the failures that stop start-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "L10nTestSupport.hpp"
#include "base/DebugOutput.hpp"
#include "services/localizationService/LanguageExceptionHandler.hpp"
#include "services/localizationService/LocalizationService.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"

namespace l10ntest {
namespace {

using services::localizationService::LanguageExceptionHandler;
using services::localizationService::LocalizationService;

// The fake loader's answers are keyed by this path and one test compares it with what the service
// requested, so it has to match the service's own path character by character.
constexpr const char* kLangPath = "./services/assets/lang.xml";

// Reads the file that is deployed, from the source tree, rather than a copy made for the tests. An
// edit of that file can therefore change what the tables below have to expect.
std::string deployedLanguageFile() {
    return readFile(std::string(DORVEL_SOURCE_DIR) + "/deploy/services/assets/lang.xml");
}

// Gives the fake loader the deployed file as its default answer; a test that needs a failure
// overwrites that answer before it starts the service.
class LocalizationServiceTest : public ServiceTest {
protected:
    LocalizationServiceTest() { assetLoader->answers[kLangPath] = FileAnswer::textFile(deployedLanguageFile()); }
    // The accessor's slots are process-wide and would keep the fakes alive.
    ~LocalizationServiceTest() override { services::localizationService::ServiceUtilityAccessor::clear(); }

    // A fresh service started for the code (none: no languageCode).
    void startFor(const std::optional<std::string>& code) {
        // The fixture lets go of the previous service before the start variables change, so one
        // test can start several services in turn.
        service.reset();
        if (code) core.flashVars["languageCode"] = *code;
        else core.flashVars.erase("languageCode");
        // The code is settled before the service is made, and "no code" means a missing key, not
        // an empty string.
        service = std::make_shared<LocalizationService>();
        // Starting does not deliver the file. The caller has to drain the loop before it looks at
        // the facts or at ready().
        start(*service, "LocalizationService", 127);
    }
    // After readyReports.clear() a service that has not reported reads as 0, which the failure
    // cases rely on.
    int ready() { return readyReports["LocalizationService"]; }

    std::shared_ptr<LocalizationService> service;
};

TEST_F(LocalizationServiceTest, SettlesTheFactsOfEachLanguageFromTheDeployedFile) {
    struct Case {
        std::optional<std::string> code;
        bool latin, rtl, eStore;
    };
    // Latin and right-to-left come from the file, the store answer from the code alone. BR_BR
    // shows the difference: the file has no entry for it, so it is not Latin, yet it is a store
    // language. BR_PR is the reverse. The lower-case us_en matches nothing.
    const std::vector<Case> cases = {
        {"US_EN", true, false, true},    {"IW_IW", false, true, false}, {"JP_JP", false, false, false},
        {"BR_PR", true, false, false},   {"BR_BR", false, false, true}, {"NL_NL", true, false, false},
        {"ZH_CN", false, false, false},  {"DE_DE", true, false, true},  {"us_en", false, false, false},
        {"XX_XX", false, false, false},  {std::nullopt, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or("(no languageCode)"));
        // Cleared for each case, so that the 1 expected below comes from this start and not from
        // an earlier one.
        readyReports.clear();
        startFor(c.code);
        loop.drain();
        EXPECT_EQ(ready(), 1);
        EXPECT_EQ(service->isLatin(), c.latin);
        EXPECT_EQ(service->isRTL(), c.rtl);
        EXPECT_EQ(service->isEStoreLanguage(), c.eStore);
    }
    // An unknown or missing code is no error: the service answers false to the three questions and
    // still reports ready.
    EXPECT_TRUE(errors->reports.empty());
}

TEST_F(LocalizationServiceTest, ReadsTheLanguageFileOfTheServicesFolderBeforeReportingReady) {
    core.flashVars["languageCode"] = "IW_IW";
    service = std::make_shared<LocalizationService>();
    bool rtlAtReady = false;
    std::vector<std::string> order;
    // The service is set up by hand here because the ready callback has to read isRTL() at the
    // very moment of the report. It captures locals by reference, so the loop must be drained
    // before the test returns.
    service->setBaseProperties(&core, "LocalizationService", 127, [&](const std::string&) {
        order.push_back("ready");
        rtlAtReady = service->isRTL();
    });
    base::DebugCapture debug;
    base::setDebugSink([&](std::string_view line) {
        if (line.starts_with(LanguageExceptionHandler::LOADED_DEBUG_LINE)) order.push_back("debug line");
    });
    service->coreInit();
    service->init();
    // The request has gone out by the end of init(), once, although the loop has not run yet.
    EXPECT_EQ(assetLoader->requested, std::vector<std::string>{kLangPath});
    // Until the file has arrived everything is false and nobody may start.
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(service->isRTL());

    loop.drain();
    EXPECT_TRUE(rtlAtReady) << "the facts are settled before the ready report";
    EXPECT_EQ(order, (std::vector<std::string>{"ready", "debug line"}));
}

TEST_F(LocalizationServiceTest, DebugLineCarriesTheFileText) {
    base::DebugCapture debug;
    startFor("US_EN");
    loop.drain();
    // The prefix and the file text follow each other with nothing between them, and the whole
    // captured line has to be equal, so a shortened text would not be found.
    const std::string expected = std::string(LanguageExceptionHandler::LOADED_DEBUG_LINE) + deployedLanguageFile();
    EXPECT_NE(std::find(debug.lines().begin(), debug.lines().end(), expected), debug.lines().end());
}

TEST_F(LocalizationServiceTest, AnUnusableLanguageFileStopsStartUpWithAnErrorOnScreen) {
    struct Case {
        const char* name;
        std::optional<FileAnswer> answer;  // none: no asset loader service at all
    };
    // The third text does hold isLatin="true" for US_EN but lacks the closing lang tag. It has to
    // fail as a whole: isLatin() stays false instead of using the entry that could be read.
    const std::vector<Case> cases = {
        {"not loaded", FileAnswer::failing()},
        {"not loaded at once", FileAnswer::failingAtOnce()},
        {"not XML", FileAnswer::textFile("<lang><languageException code=\"US_EN\" isLatin=\"true\">")},
        {"no asset loader", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readyReports.clear();
        // The error list belongs to the fixture and is compared as a whole below, so reports of
        // the previous case must go first.
        errors->reports.clear();
        if (c.answer) {
            // Put back in each case with an answer, so a row works wherever it stands in the
            // table, even after the one that erases the loader.
            core.services["AssetLoaderService"] = assetLoader;
            assetLoader->answers[kLangPath] = *c.answer;
        } else {
            core.services.erase("AssetLoaderService");
        }
        startFor("US_EN");
        loop.drain();
        EXPECT_EQ(ready(), 0);
        EXPECT_FALSE(service->isLatin());
        EXPECT_FALSE(service->isEStoreLanguage());
        // Comparing the full list also proves that a failure is reported once, not once for
        // loading and again for parsing.
        EXPECT_EQ(errors->reports,
                  std::vector<std::string>{std::string("SEV_1_ERROR|") + LocalizationService::LANGUAGE_FILE_ERROR});
    }
}

// Order counts as well as content. BR_BR is absent here, which is why it gets no Latin answer in
// the table of languages above.
TEST_F(LocalizationServiceTest, DeployedFileListsTheFifteenLanguagesInOrder) {
    auto parsed = rt::xml::parse(deployedLanguageFile());
    ASSERT_TRUE(parsed) << parsed.error().describe();
    std::vector<std::string> codes;
    for (const auto& entry : parsed->document_element().children("languageException"))
        codes.push_back(entry.attribute("code").value());
    EXPECT_EQ(codes, (std::vector<std::string>{"US_EN", "FR_FR", "BR_PR", "ES_ES", "IT_IT", "DE_DE", "NL_NL", "SE_SE",
                                               "RO_RO", "JP_JP", "ZH_TW", "ZH_CN", "RU_RU", "KO_KO", "IW_IW"}));
}

TEST(LanguageFileAnswer, AnyEntryOfTheCodeSayingExactlyTrueCounts) {
    auto parsed = rt::xml::parse(R"(<lang>
        <languageException code="AA_AA" isLatin="false"/>
        <languageException code="AA_AA" isLatin="true"/>
        <languageException code="BB_BB" isLatin="TRUE" RTL="yes"/>
        <languageException code="CC_CC" isLatin="true" RTL="true"/>
        <languageException isLatin="true"/>
    </lang>)");
    ASSERT_TRUE(parsed);
    struct Case {
        std::optional<std::string> code;
        const char* attribute;
        bool expected;
    };
    // For AA_AA the first entry says "false" and the second "true", so the search has to go on
    // past the first match. For BB_BB neither "TRUE" nor "yes" equals "true", so both answers are
    // false.
    const std::vector<Case> cases = {
        {"AA_AA", "isLatin", true},  // a later "true" wins over an earlier "false"
        {"AA_AA", "RTL", false},     // absent
        {"BB_BB", "isLatin", false}, // case matters
        {"BB_BB", "RTL", false},
        {"CC_CC", "RTL", true},
        {"cc_cc", "RTL", false},
        {"", "isLatin", false},      // an entry without a code matches no code
        {std::nullopt, "isLatin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or("(none)") + " " + c.attribute);
        EXPECT_EQ(LanguageExceptionHandler::answer(*parsed, c.code, c.attribute), c.expected);
    }
    // The store question takes no document, so it can be answered whatever the file holds.
    EXPECT_TRUE(LanguageExceptionHandler::isEStoreLanguage("BR_BR"));
    EXPECT_FALSE(LanguageExceptionHandler::isEStoreLanguage("BR_PR"));
    EXPECT_FALSE(LanguageExceptionHandler::isEStoreLanguage(std::nullopt));
}

} // namespace
} // namespace l10ntest
