// The shipped deployment: the module files of the two services and the font
// library in the application folder, and a start of the asset loader,
// localization and font services over that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "L10nTestSupport.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/modules/ModuleLoader.hpp"
#include "runtime/text/FontRegistry.hpp"
#include "services/assetLoaderService/AssetLoaderService.hpp"
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"
#include "services/fontService/FontRegistration.hpp"
#include "services/fontService/FontService.hpp"
#include "services/fontService/ServiceUtilityAccessor.hpp"
#include "services/fontService/interfaces/FontClass.hpp"
#include "services/localizationService/LocalizationService.hpp"
#include "services/localizationService/ServiceUtilityAccessor.hpp"

namespace l10ntest {
namespace {

// The application folder, the font registry and the accessors are shared by the whole process, so
// the fixture points them at the deployed folder for one test and puts them back afterwards. The
// previous folder is read before it is replaced.
class DeploymentTest : public ServiceTest {
protected:
    DeploymentTest() : previousAppFolder_(rt::fs::appFolder()) {
        rt::fs::setAppFolder(DORVEL_APP_DIR);
        // A face left by an earlier test would let the embeddedFamily check pass without any
        // registration.
        rt::FontRegistry::shared().clear();
    }
    ~DeploymentTest() override {
        rt::FontRegistry::shared().clear();
        rt::fs::setAppFolder(previousAppFolder_);
        services::assetLoaderService::ServiceUtilityAccessor::clear();
        services::fontService::ServiceUtilityAccessor::clear();
        services::localizationService::ServiceUtilityAccessor::clear();
    }

private:
    std::filesystem::path previousAppFolder_;
};

TEST_F(DeploymentTest, ModuleFilesMakeTheServicesWithTheirDependencies) {
    struct Case {
        const char* file;
        const char* name;
        int id;
        std::vector<std::string> dependencies;
        const char* className;
    };
    // Dependencies are compared as ordered lists, so a module that returns the same names in
    // another order fails.
    const std::vector<Case> cases = {
        {"./services/LocalizationService.so", "LocalizationService", 127,
         {"AssetLoaderService", "FontService", "StringFormattingUtility"},
         "services.localizationService::LocalizationService"},
        {"./services/FontService.so", "FontService", 113, {"AssetLoaderService", "LocalizationService"},
         "services.fontService::FontService"},
    };
    const rt::ModuleLoader loader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A failed load ends the whole test here, before value() is called on an error; the trace
        // above tells which file it was.
        const auto module = rt::mainObjectAs<base::IBase>(loader.load(c.file));
        ASSERT_TRUE(module) << module.error().message;
        module.value()->setBaseProperties(&core, c.name, c.id);
        EXPECT_EQ(module.value()->getDependencyList(), c.dependencies);
        EXPECT_EQ(module.value()->toString(), c.className);
    }
}

TEST_F(DeploymentTest, FontLibraryCarriesImpactWithItsFaceLinkedFromTheFontPackage) {
    const rt::ModuleLoader loader;
    // The load has to come before the create call below, which asks the registry for a class that
    // the library registers.
    const auto loaded = loader.load("./fonts.so");
    ASSERT_TRUE(loaded) << loaded.error().message;

    const auto font = std::dynamic_pointer_cast<services::fontService::interfaces::FontClass>(
        rt::ClassRegistry::instance().create("Impact").value());
    ASSERT_TRUE(font) << "the library registers the font class Impact";
    EXPECT_EQ(font->fontName(), "Impact");
    const std::filesystem::path app(DORVEL_APP_DIR);
    // A link to the system's file, not a copy of it.
    EXPECT_TRUE(std::filesystem::is_symlink(app / font->fontFile()));
    // is_symlink looks at the link itself, while is_regular_file follows it, so the two together
    // also catch a link whose target is gone.
    EXPECT_TRUE(std::filesystem::is_regular_file(app / font->fontFile()));

    const auto registered = services::fontService::registerFontClass(
        [] { return rt::ClassRegistry::instance().create("Impact").value(); }, "Impact", "./");
    EXPECT_TRUE(registered.ok()) << (registered ? "" : registered.error().message);
    // The name the game asks for and the family inside the face differ: Impact is looked up,
    // Roboto Condensed is found.
    EXPECT_EQ(rt::FontRegistry::shared().embeddedFamily("Impact"), "Roboto Condensed");
}

TEST_F(DeploymentTest, ServicesStartOverTheApplicationFolder) {
    auto als = std::make_shared<services::assetLoaderService::AssetLoaderService>();
    auto localization = std::make_shared<services::localizationService::LocalizationService>();
    auto fonts = std::make_shared<services::fontService::FontService>();
    // All three are entered before the first start because the localization and font services name
    // each other as dependencies, so no start order alone would let both find the other.
    core.services["AssetLoaderService"] = als;
    core.services["LocalizationService"] = localization;
    core.services["FontService"] = fonts;

    start(*als, "AssetLoaderService", 104);
    start(*localization, "LocalizationService", 127);
    ASSERT_TRUE(loop.settle());
    // Exactly one report: 0 would mean the start never finished, 2 that it reported twice.
    ASSERT_EQ(readyReports["LocalizationService"], 1);
    EXPECT_TRUE(localization->isLatin());
    EXPECT_TRUE(localization->isEStoreLanguage());

    // The font service starts after localization has reported ready, since its font list follows
    // the language.
    start(*fonts, "FontService", 113);
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(readyReports["FontService"], 1);
    EXPECT_TRUE(fonts->isAvailable("Impact"));
    EXPECT_EQ(fonts->fontsList()->IMPACT(), "Impact");
    // Checked last, so that it covers the starts of all three services.
    EXPECT_TRUE(errors->reports.empty());
}

} // namespace
} // namespace l10ntest
