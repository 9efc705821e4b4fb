// Module list files: which entries load at start, the registry of requested
// entries behind on-demand loading, the lists the deployment ships, and the
// small configuration reader.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/DebugOutput.hpp"
#include "core/ConfigXMLController.hpp"
#include "core/Core.hpp"
#include "core/CoreReport.hpp"
#include "core/OnDemandModuleController.hpp"
#include "core/ServicesXMLSingleFileLoader.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/fs/AppFolder.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace fs = std::filesystem;

namespace {

using core::modulelist::List;
using testing::ElementsAre;
using testing::IsEmpty;

// Entry names in document order, duplicates included. A null list gives an empty result, so checks
// with IsEmpty hold for a null selection as well as for a list without entries; where null itself
// matters, the tests compare the pointer.
std::vector<std::string> names(const List& list) {
    std::vector<std::string> result;
    if (!list) return result;
    for (auto entry : core::modulelist::root(list).children()) result.push_back(core::modulelist::name(entry));
    return result;
}

// The check is an EXPECT because ASSERT can only be used in functions that return void. The
// document is moved into shared ownership, as pugixml documents cannot be copied.
List parsedList(const std::string& xml) {
    auto document = rt::xml::parse(xml);
    EXPECT_TRUE(document);
    return std::make_shared<pugi::xml_document>(std::move(document).value());
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string and no error here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads list files through the loader the pipeline uses, from a folder.
class ListFiles : public testing::Test {
protected:
    // The members, core included, are built before this body runs, so the core exists before the
    // loop is installed. The folder must be set before the first load(), because the tests pass
    // paths relative to it.
    ListFiles() {
        rt::EventLoop::install(&loop);
        rt::fs::setAppFolder(CORETEST_FIXTURES);
    }
    // The core goes first, while the loop is still installed. The loop is a member and dies after
    // this body, so it has to be uninstalled here or the global pointer would outlast it.
    ~ListFiles() override {
        core.reset();
        core::CoreReport::resetForTesting();
        rt::EventLoop::install(nullptr);
    }

    // The constructor is given the path and settle() then runs the loop until the text is there,
    // so callers can select at once. The loader gets a plain pointer to the core and must not
    // outlive the fixture; the tests keep it in a local variable.
    std::unique_ptr<core::ServicesXMLSingleFileLoader> load(const std::string& path, bool withCore = true) {
        auto loader = std::make_unique<core::ServicesXMLSingleFileLoader>(path, nullptr, withCore ? core.get() : nullptr);
        loop.settle();
        EXPECT_NE(loader->loadedText(), nullptr) << path;
        return loader;
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    base::DebugCapture debug;
    std::unique_ptr<core::Core> core = std::make_unique<core::Core>();
};

TEST_F(ListFiles, StageSelectionRules) {
    auto loader = load("./selection/services.xml");
    EXPECT_THAT(names(loader->parseRelevantServices(1)),
                ElementsAre("Plain", "CapitalTrue", "Yes", "NoOnDemand", "AnyTag", "Padded"));
    // "LeadingZero" is found under 2 because stages are compared as numbers, and two entries
    // sharing an id are both kept.
    EXPECT_THAT(names(loader->parseRelevantServices(2)), ElementsAre("LeadingZero", "SameId1", "SameId2"));
    // Stage 3 does have an entry, the debug service, but it is held back until the flags below are
    // set.
    EXPECT_THAT(names(loader->parseRelevantServices(3)), IsEmpty());
    // The selection itself accepts stage 4; which stages a start goes through is up to the caller.
    EXPECT_THAT(names(loader->parseRelevantServices(4)), ElementsAre("StageFour"));
    // The debug service needs the in-house build, the in-house marker and no live flag.
    auto marker = rt::xml::parse("<f><isInternal>" + std::to_string(core::Core::inHouseMarker()) + "</isInternal></f>");
    // The loader already points at this core, so the next selection sees the new flags without
    // loading the file again.
    core->setFlashVarsByXML(*marker);
    // The marker alone is not enough: the expected size depends on the build the test runs in,
    // which lets it pass in both kinds.
    EXPECT_EQ(names(loader->parseRelevantServices(3)).size(), core->isInHouseBuild() ? 1u : 0u);
    auto live = rt::xml::parse("<f><isInternal>" + std::to_string(core::Core::inHouseMarker()) +
                               "</isInternal><isLive>1</isLive></f>");
    // The marker is the same as before, so the live flag is the only difference, and it rules the
    // debug service out even in an in-house build.
    core->setFlashVarsByXML(*live);
    EXPECT_THAT(names(loader->parseRelevantServices(3)), IsEmpty());
    // Copies: each selection is a new list.
    EXPECT_NE(loader->parseRelevantServices(1), loader->parseRelevantServices(1));
}

TEST_F(ListFiles, UtilitySelectionTakesEveryUtilityNotOnDemand) {
    // No core is passed here: choosing utilities does not depend on its flags.
    auto loader = load("./selection/utilities.xml", false);
    EXPECT_THAT(names(loader->parseRelevantUtilities()), ElementsAre("AtStart", "AlsoAtStart"));
}

TEST_F(ListFiles, TheCompleteListsOfTheBuilds) {
    auto mobile = load("./completeLists/services/services_mobile.xml");
    EXPECT_THAT(names(mobile->parseRelevantServices(1)),
                ElementsAre("ErrorService", "EventDispatcherService", "LogService", "LocalStorageService",
                            "AssetLoaderService", "ViewService", "TimerService"));
    EXPECT_THAT(names(mobile->parseRelevantServices(2)),
                ElementsAre("TransportHTTPService", "LocalizationService", "DeviceDataService",
                            "SystemDialogueService"));
    EXPECT_THAT(names(mobile->parseRelevantServices(3)), ElementsAre("FontService", "ModelService"));
    auto all = parsedList(*mobile->loadedText());
    // The three stages select 7, 4 and 2 entries, 13 in all; the other 4 of the 17 are in the list
    // but are not picked for a start.
    EXPECT_EQ(core::modulelist::size(all), 17u);
    // Read straight from disk, since only the number of entries matters here and no selection is
    // made.
    auto legacy = parsedList(readFile(fs::path(CORETEST_FIXTURES) / "completeLists/services/services.xml"));
    EXPECT_EQ(core::modulelist::size(legacy), 14u);
    for (const char* file : {"utilities.xml", "utilities_web.xml", "utilities_mobile.xml"}) {
        auto utilities = load(std::string("./completeLists/utilities/") + file, false);
        EXPECT_THAT(names(utilities->parseRelevantUtilities()), IsEmpty()) << file;
    }
}

TEST(ShippedLists, NameOnlyModulesWhoseFilesAreBuilt) {
    for (const char* file : {"services/services_mobile.xml", "services/services_web.xml", "services/services.xml",
                             "utilities/utilities_mobile.xml", "utilities/utilities_web.xml",
                             "utilities/utilities.xml"}) {
        SCOPED_TRACE(file);
        const fs::path path = fs::path(CORETEST_DEPLOY_DIR) / file;
        auto list = parsedList(readFile(path));
        // The list's own folder is also the module folder: "services/services_web.xml" gives
        // "services".
        const std::string folder = fs::path(file).parent_path().string();
        for (auto entry : core::modulelist::root(list).children()) {
            std::string subFolder = core::modulelist::value(entry, "subFolder");
            // The lists come from the deployment folder but the modules are looked up in the built
            // application folder. Joining an empty subFolder adds no level, so such a module is
            // expected directly in its kind's folder.
            const fs::path module = fs::path(CORETEST_APP_DIR) / folder / (subFolder.empty() ? "" : subFolder) /
                                    (core::modulelist::name(entry) + ".so");
            EXPECT_TRUE(fs::exists(module)) << module;
        }
    }
}

TEST(OnDemandRegistry, PicksEntriesNotRequestedYetOnce) {
    auto services = parsedList(
        "<services><service><name>A</name><id>1</id></service><service><name>B</name><id>2</id></service>"
        "<service><name>B</name><id>3</id></service><service><name>Started</name></service>"
        "<utility><name>U</name></utility></services>");
    auto utilities = parsedList("<utilities><utility><name>U</name></utility><utility><name>V</name></utility>"
                                "<service><name>A</name></service></utilities>");
    core::OnDemandModuleController registry(services, utilities);
    // Stands for the modules loaded at start: once registered, a name counts as requested, whether
    // or not it has finished loading.
    registry.registerRequestedContent(parsedList("<services><service><name>Started</name></service></services>"));

    // An empty request has nothing outstanding, so it is available; below, a single name not yet
    // requested is enough to make the answer false.
    EXPECT_TRUE(registry.checkOnDemandContentAvailable({}));
    EXPECT_TRUE(registry.checkOnDemandContentAvailable({"Started"}));
    EXPECT_FALSE(registry.checkOnDemandContentAvailable({"Started", "A"}));

    // Started was requested; Nowhere is in no list; a repeated name is
    // taken once; every entry of a taken name comes along.
    auto pickedServices = registry.getNotRequestedOnDemandServices({"Started", "B", "Nowhere", "A", "B"});
    // The order follows the request and not the list: both B entries, ids 2 and 3, come before A
    // although A is listed first.
    EXPECT_THAT(names(pickedServices), ElementsAre("B", "B", "A"));
    EXPECT_EQ(core::modulelist::root(pickedServices).name(), std::string("services"));
    // Only elements of the list's own kind are found.
    EXPECT_THAT(names(registry.getNotRequestedOnDemandUtilities({"A", "U", "U"})), ElementsAre("U"));
    // Nothing to load is reported as null and not as an empty list. U does occur in the services
    // list, but as a utility element, so it does not count there.
    EXPECT_EQ(registry.getNotRequestedOnDemandServices({"Nowhere", "U"}), nullptr);

    registry.registerRequestedContent(pickedServices);
    EXPECT_TRUE(registry.checkOnDemandContentAvailable({"A", "B", "Started"}));
    EXPECT_EQ(registry.getNotRequestedOnDemandServices({"A", "B"}), nullptr);
    // Started, both B entries and A make four. The utility picked above was not registered, so it
    // is not among them.
    EXPECT_EQ(core::modulelist::size(registry.requestedModules()), 4u);
    // A name that is in no list can never be requested, so its check stays false.
    EXPECT_FALSE(registry.checkOnDemandContentAvailable({"Nowhere"}));
}

TEST(ConfigXMLController, AttributeMapsOfTheRootsChildrenWithATag) {
    auto document = rt::xml::parse(
        "<config><item a=\"1\" b=\"2\"/><other a=\"x\"/><item b=\"3\"/><item c=\"4\"/><item a=\"5\" c=\"6\"/></config>");
    core::ConfigXMLController reader(*document);
    // Capturing starts before the first read, so that the trace line checked at the end is caught.
    base::DebugCapture debug;
    const auto all = reader.getConfigXMLValues("item");
    // The "other" child is skipped without leaving a gap, so the four items are numbered 0 to 3 in
    // document order.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(0), (core::ConfigXMLController::AttributeMap{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(all.at(3), (core::ConfigXMLController::AttributeMap{{"a", "5"}, {"c", "6"}}));

    // The child with only c leaves an empty map that the next one replaces.
    const auto onlyA = reader.getConfigXMLValues("item", std::vector<std::string>{"a"});
    // The index moves on only after a map that received something. The first item fills 0, the
    // next two leave an empty map at 1, and the last one puts a=5 there, which gives two maps for
    // four items.
    EXPECT_EQ(onlyA.size(), 2u);
    EXPECT_EQ(onlyA.at(1), (core::ConfigXMLController::AttributeMap{{"a", "5"}}));
    const auto onlyB = reader.getConfigXMLValues("item", std::vector<std::string>{"b"});
    // Here the first two items fill 0 and 1, and neither of the last two has b, so the empty map
    // at 2 is not replaced. Callers that filter must expect such an empty map at the end.
    ASSERT_EQ(onlyB.size(), 3u);  // the last child leaves its empty map
    EXPECT_TRUE(onlyB.at(2).empty());
    EXPECT_THAT(debug.lines(), testing::Contains("[ConfigXMLController] (getConfigXMLValues) tagName: item, "
                                                 "attributes: b"));
}

} // namespace
