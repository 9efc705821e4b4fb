// Asset groups: choosing and loading the map, the pass over its entries,
// lookups, hibernation and wake, unload.

#include <gtest/gtest.h>

#include "AssetTestRig.hpp"
#include "SoundFixtures.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/sound/Sound.hpp"
#include "services/assetLoaderService/AssetLoaderObject.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"

namespace assettest {
namespace {

using services::assetLoaderService::AssetLoaderObject;

// Must match the first entry that SetUp puts in the view list, because the name GameX and its
// prefixes are found through this id.
constexpr std::uint32_t kGame = 4265;

// Gives the tests four list entries that differ in what decides the map path: four resolution
// prefixes, two prefixes, none, and a sub-folder. The ids are text in the list but numbers in the
// calls.
class AssetGroupTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        view->entries = {
            {{"id", "4265"}, {"name", "GameX"}, {"alternateResolutions", "1@2@3@4@"}},
            {{"id", "4266"}, {"name", "Small"}, {"alternateResolutions", "1@2@"}},
            {{"id", "77"}, {"name", "Plain"}},
            {{"id", "88"}, {"name", "Nested"}, {"subFolder", "games"}},
        };
        startService();
    }

    // Each call makes a new group, even for an id already in use; the unload test relies on two
    // groups sharing one id. The cast gives null if the service returns another type.
    std::shared_ptr<AssetLoaderObject> group(std::uint32_t id = kGame) {
        return std::dynamic_pointer_cast<AssetLoaderObject>(service->createAssetLoaderObject(id));
    }

    // A map of the game, loaded; its events are kept from the start.
    struct Loaded {
        std::shared_ptr<AssetLoaderObject> group;
        // Built over *group and declared after it, so it is destroyed before the test's reference
        // to the group is released.
        std::unique_ptr<ObjectEvents> events;
    };
    // The map is always written to the GameX folder, whatever id is passed, so an id of another
    // view would look for its map elsewhere. Source files must be written before this call, as
    // loading has run its course when it returns.
    Loaded loadGameMap(const std::string& assetMap, std::uint32_t id = kGame) {
        write("subApplications/GameX/assetMap.json", assetMap);
        Loaded loaded{group(id), nullptr};
        loaded.events = std::make_unique<ObjectEvents>(*loaded.group);
        loaded.group->loadAssets();
        settle();
        return loaded;
    }
};

std::vector<std::string> repeat(const char* id, int times) { return std::vector<std::string>(times, id); }

// The heights sit on the borders between variants: 880 still gives 1@ while 881 gives 2@, 1600 is
// the last tested height for 2@, and 1984 still gives 3@. Height 200 is nearest to the plain map
// and gets no prefix. Small offers nothing above 2@, so 2048 falls back to that, and Plain offers
// no variants at all.
TEST_F(AssetGroupTest, DeviceLoadsTheVariantOfItsScreenHeight) {
    deviceData->device = true;
    struct Case {
        std::uint32_t id;
        double height;
        const char* prefix;
    };
    const Case cases[] = {{kGame, 480, "1@"},  {kGame, 880, "1@"},   {kGame, 881, "2@"},   {kGame, 1136.9, "2@"},
                          {kGame, 1600, "2@"}, {kGame, 1984, "3@"},  {kGame, 2560, "4@"},  {kGame, 200, ""},
                          {4266, 2048, "2@"},  {77, 1280, ""}};
    for (const auto& c : cases) {
        // Set before the group is made and loaded, so the choice sees this row's height. The width
        // stays the same in all rows.
        deviceData->screen = {768, c.height};
        auto g = group(c.id);
        g->loadAssets();
        const std::string name = c.id == kGame ? "GameX" : c.id == 4266 ? "Small" : "Plain";
        // The path is known as soon as loadAssets returns. No map file is written in this test, so
        // just the choice is checked, not a successful load.
        EXPECT_EQ(g->mapPath(), "./subApplications/" + name + "/" + c.prefix + "assetMap.json") << c.height;
        EXPECT_EQ(g->resolutionSet(), c.prefix);
        // Lets the load of this row run out before the next row changes the screen.
        settle();
    }
}

// A height of 2048 would pick 4@ for this view on a device, so the empty prefix can come only from
// the device flag.
TEST_F(AssetGroupTest, WebBuildLoadsTheMapWithoutPrefix) {
    deviceData->device = false;
    deviceData->screen = {1536, 2048};
    auto g = group();
    g->loadAssets();
    EXPECT_EQ(g->mapPath(), "./subApplications/GameX/assetMap.json");
    EXPECT_EQ(g->resolutionSet(), "");
    settle();
}

TEST_F(AssetGroupTest, SubFolderOfTheListPrefixesMapAndSources) {
    // Must exist before the group is made, because the sub-folder line is traced on creation,
    // ahead of loadAssets.
    base::DebugCapture capture;
    auto g = group(88);
    // The list holds "games"; the slash is added by the group, so the value can be put straight in
    // front of a path.
    EXPECT_EQ(g->subFolder(), "games/");
    EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(),
                        "[AssetLoaderService] Sub-application sub-folder: games/"),
              capture.lines().end());
    write("subApplications/games/Nested/assetMap.json",
          R"({"AssetMap": {"Text": [{"AssetName": "t", "Source": "Nested/t.txt"}]}})");
    // The source "Nested/t.txt" gets "./subApplications/" and "games/" in front, which leads to
    // this file.
    write("subApplications/games/Nested/t.txt", "nested text");
    g->loadAssets();
    settle();
    EXPECT_EQ(g->getAsset("t").text(), "nested text");
    EXPECT_EQ(group(77)->subFolder(), "");
}

// An explicit path skips the lookup of the view name, so an unknown id is no error here. The
// source is still resolved against ./subApplications/, which is why it needs "../" to reach the
// maps folder.
TEST_F(AssetGroupTest, GivenMapPathIsLoadedUnchangedAndItsPrefixRecorded) {
    write("maps/effects.json", R"({"AssetMap": {"Text": [{"AssetName": "a", "Source": "../maps/a.txt"}]}})");
    write("maps/a.txt", "effect");
    auto g = group(4260);  // an id that no view has
    ObjectEvents events(*g);
    // The second argument is recorded as given and not added to the path.
    g->loadAssets("./maps/effects.json", "2@");
    EXPECT_EQ(g->mapPath(), "./maps/effects.json");
    EXPECT_EQ(g->resolutionSet(), "2@");
    settle();
    EXPECT_EQ(events.count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
    EXPECT_EQ(g->getAsset("a").text(), "effect");
    EXPECT_TRUE(errors->reports.empty());
}

// Without a name there is no path to load, so the group reports the error and raises no event at
// all, not even the one for a group that did not load. A caller waiting on events alone would hear
// nothing.
TEST_F(AssetGroupTest, UnknownViewWithoutMapPathReportsAndRaisesNothing) {
    for (std::uint32_t id : {999u, 0u}) {
        auto g = group(id);
        ObjectEvents events(*g);
        g->loadAssets();
        settle();
        EXPECT_TRUE(events.ids().empty());
        ASSERT_FALSE(errors->reports.empty());
        // The reports pile up over both rounds, so the last one belongs to the current id.
        EXPECT_EQ(errors->reports.back(), (testsupport::ErrorReport{
                                              "SEV_3_ERROR", "Failed to locate the View name by ID: " + std::to_string(id)}));
    }
}

// Empty lists and null sections count as no entries. The group then goes directly to the loaded
// event with no progress event before it, and both counters stay at 0.
TEST_F(AssetGroupTest, MapWithoutEntriesCompletesAtOnce) {
    for (const char* map : {R"({"AssetMap": {}})", R"({"AssetMap": {"Content": [], "Skin": null}})"}) {
        base::DebugCapture capture;
        auto loaded = loadGameMap(map);
        EXPECT_EQ(loaded.events->ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_ASSET_GROUP_LOADED})) << map;
        EXPECT_EQ(loaded.group->assetFilesLoaded(), 0);
        EXPECT_EQ(loaded.group->assetFilesAmount(), 0);
        EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(),
                            "[AssetLoaderService] [processAssetMapSubSections] No png files in the asset map, continuing on"),
                  capture.lines().end());
    }
}

// Covers a missing file, text that is not JSON, and valid JSON without an AssetMap member. All
// three end in a single not-loaded event, and later lookups give an empty asset instead of
// failing.
TEST_F(AssetGroupTest, MapThatDoesNotLoadOrReadEndsTheGroup) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* trace;
    };
    const Case cases[] = {
        {nullptr, "[AssetLoaderService] Asset Map file cannot be loaded!"},
        {"{not json", nullptr},
        {R"({"SubAppName": "GameX"})", nullptr},
    };
    for (const auto& c : cases) {
        // Clears the file of the row before, which would otherwise be found in the round that
        // expects none. Removing a file that does not exist is no error for this call.
        std::filesystem::remove(app / "subApplications/GameX/assetMap.json");
        if (c.text) write("subApplications/GameX/assetMap.json", c.text);
        base::DebugCapture capture;
        auto g = group();
        ObjectEvents events(*g);
        g->loadAssets();
        settle();
        EXPECT_EQ(events.ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED}))
            << (c.text ? c.text : "missing");
        EXPECT_FALSE(g->getAsset("anything"));
        if (c.trace) {
            EXPECT_NE(std::find(capture.lines().begin(), capture.lines().end(), c.trace), capture.lines().end());
        }
    }
}

// The file odd.bin is never written, yet it counts as handled like the three pictures: four
// progress events, then one loaded event. A failed file therefore does not keep a group from
// completing.
TEST_F(AssetGroupTest, EveryFileCountsOnceAndTheGroupCompletesAfterTheLast) {
    for (int i = 1; i <= 3; ++i) writePng("subApplications/GameX/p" + std::to_string(i) + ".png");
    auto loaded = loadGameMap(R"({"AssetMap": {
        "Content": [{"AssetName": "odd", "Source": "GameX/odd.bin"}],
        "Skin": [{"AssetName": "p1", "Source": "GameX/p1.png"}, {"AssetName": "p2", "Source": "GameX/p2.png"},
                 {"AssetName": "p3", "Source": "GameX/p3.png"}]}})");
    auto expected = repeat(AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS, 4);
    expected.push_back(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
    EXPECT_EQ(loaded.events->ids(), expected);
    EXPECT_EQ(loaded.group->assetFilesLoaded(), 4);
    EXPECT_EQ(loaded.group->assetFilesAmount(), 4);
    EXPECT_EQ(loaded.group->handledFileLoaders().size(), 4u);
    EXPECT_EQ(loaded.group->handledFileLoaders().front()->fullFileName(), "./subApplications/GameX/odd.bin");
}

// Neither entry can succeed: a.bin does not exist and b has no source. The loaded event must still
// come once and after both progress events, so the first failure must not be taken for the end of
// the group.
TEST_F(AssetGroupTest, FilesThatAllFailAtOnceCompleteTheGroupOnce) {
    auto loaded = loadGameMap(R"({"AssetMap": {"Skin": [{"AssetName": "a", "Source": "GameX/a.bin"},
                                                         {"AssetName": "b"}]}})");
    auto expected = repeat(AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS, 2);
    expected.push_back(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
    EXPECT_EQ(loaded.events->ids(), expected);
    // An empty source resolves to the bare folder prefix.
    EXPECT_EQ(loaded.group->fullFileName(), "./subApplications/");  // the entry without a source reported last
}

// One map fills all four sections, so a single load shows which section answers for a name, which
// entry wins among equal names, and which lookups take a class name as well.
TEST_F(AssetGroupTest, LookupsFollowTheSectionOrderAndTheLastOfEqualNames) {
    copyTestModule("subApplications/GameX/GameX.so");
    // Black and white pixels tell the two pictures apart, so the pixel read below shows which file
    // was loaded.
    writePng("subApplications/GameX/first.png", 2, 2, 0xFF000000);
    writePng("subApplications/GameX/second.png", 2, 2, 0xFFFFFFFF);
    writeSkin("subApplications/GameX/ui.skin", "GroupPanel.Skin");
    // The [locale] tag in the map's source resolves to this folder name; the test sets no language
    // code itself.
    write("subApplications/GameX/US_EN/labels.xml", "<labels/>");
    write("subApplications/GameX/pop.mp3", soundtest::makeMp3(8));
    auto loaded = loadGameMap(R"({"SubAppName": "GameX", "LayoutPosition": "MAIN_POS", "AssetMap": {
        "Content": [{"AssetName": "flask", "Source": "GameX/missing.png"},
                    {"AssetName": "content", "Source": "GameX/GameX.so"}],
        "Skin": [{"AssetName": "flask", "Source": "GameX/first.png"}, {"AssetName": "flask", "Source": "GameX/second.png"},
                 {"AssetName": "ui", "Source": "GameX/ui.skin"}],
        "Text": [{"AssetName": "labels", "Source": "GameX/[locale]/labels.xml"}],
        "Sound": [{"AssetName": "pop", "Source": "GameX/pop.mp3"}]}})");
    auto& g = *loaded.group;
    ASSERT_EQ(loaded.events->count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
    EXPECT_EQ(g.assetFilesAmount(), 6);  // the first "flask" of Skin was replaced before loading

    // Content decides for "flask" even though its file failed.
    EXPECT_FALSE(g.getAsset("flask"));
    // Goes to the Skin section directly, since getAsset stops at the Content entry of the same
    // name and would hide this one.
    const auto skinFlask = g.assetMap().getSectionByName("Skin")->getSubSectionByName("flask");
    EXPECT_EQ(skinFlask->sourceURL(), "./subApplications/GameX/second.png");
    auto secondPicture = skinFlask->fileLoaderObject()->loadedFile().as<rt::Bitmap>();
    ASSERT_NE(secondPicture, nullptr);
    EXPECT_EQ(secondPicture->bitmapData()->getPixel32(0, 0), 0xFFFFFFFFu);

    auto content = g.getAsset("content").as<rt::DisplayObject>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->name(), "fixtureContent");
    EXPECT_EQ(g.getAsset("content").object(), content);  // the same object for every caller
    // With a class name, getAsset looks for that class inside the loaded module instead of
    // returning the module's main object.
    EXPECT_NE(g.getAsset("content", "assetfixture::FixturePiece").as<rt::DisplayObject>(), nullptr);
    EXPECT_FALSE(g.getAssetClass("content", "assetfixture::FixturePiece"));  // only Skin serves classes

    EXPECT_TRUE(g.getAssetClass("ui", "GroupPanel.Skin"));
    auto panel = g.getAsset("ui", "GroupPanel.Skin").as<rt::DisplayObjectContainer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getChildByName("fill"), nullptr);
    // A class missing from a loaded skin gives an empty asset, as does an unknown asset name.
    EXPECT_FALSE(g.getAsset("ui", "Missing.Skin"));
    EXPECT_FALSE(g.getAssetClass("nothing", "GroupPanel.Skin"));

    EXPECT_EQ(g.getAsset("labels").text(), "<labels/>");
    EXPECT_NE(g.getAsset("pop").as<rt::Sound>(), nullptr);
    EXPECT_FALSE(g.getAsset("nothing"));

    EXPECT_EQ(g.getAssetMapProperty("SubAppName"), "GameX");
    EXPECT_EQ(g.getAssetMapProperty("LayoutPosition"), "MAIN_POS");
    // Checked between the two kinds of lookup: the failed asset lookups above add no report, while
    // asking for a missing map property adds exactly one.
    EXPECT_TRUE(errors->reports.empty());
    EXPECT_EQ(g.getAssetMapProperty("LayoutId"), std::nullopt);
    ASSERT_EQ(errors->reports.size(), 1u);
    EXPECT_EQ(errors->reports[0], (testsupport::ErrorReport{
                                      "SEV_3_ERROR", "Couldn't find LayoutId asset map property for sub-app 4265"}));
}

TEST_F(AssetGroupTest, SourcesWithFolderTagsStartAtTheTagsFolder) {
    // Set before the group is made, so that the tags resolve to it. The code is written in
    // capitals in the paths: fr_ca becomes FR_CA.
    core.flashVars["languageCode"] = "fr_ca";
    auto loaded = loadGameMap(R"({"AssetMap": {"Text": [
        {"AssetName": "labels", "Source": "[l10n]/Labels.xml"}, {"AssetName": "help", "Source": "[help]faq.xml"},
        {"AssetName": "plain", "Source": "GameX/[locale]/a.xml"}]}})");
    const auto text = loaded.group->assetMap().getSectionByName("Text");
    // The [l10n] and [help] tags replace the usual ./subApplications/ start, whereas [locale] is
    // filled in where it stands and keeps that start.
    EXPECT_EQ(text->getSubSectionByName("labels")->sourceURL(), "./../XML/L10N/FR_CA/Labels.xml");
    EXPECT_EQ(text->getSubSectionByName("help")->sourceURL(), "./../XML/HELP/faq.xml");
    EXPECT_EQ(text->getSubSectionByName("plain")->sourceURL(), "./subApplications/GameX/FR_CA/a.xml");
    // Paths above the application folder are refused, so the group completes with failed files.
    EXPECT_EQ(loaded.events->count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
    EXPECT_FALSE(loaded.group->getAsset("labels"));
}

// Starts each test from a loaded group with two pictures, a skin and a text, so that a wake can be
// told from a full load: just the pictures should come again. The capitals in big.PNG check that
// the extension is matched without regard to case.
class HibernationTest : public AssetGroupTest {
protected:
    void SetUp() override {
        AssetGroupTest::SetUp();
        writePng("subApplications/GameX/pic.png");
        writePng("subApplications/GameX/big.PNG", 8, 8);
        write("subApplications/GameX/words.txt", "words");
        writeSkin("subApplications/GameX/ui.skin", "SleepyPanel.Skin");
        loaded = loadGameMap(R"({"AssetMap": {
            "Skin": [{"AssetName": "pic", "Source": "GameX/pic.png"}, {"AssetName": "big", "Source": "GameX/big.PNG"},
                     {"AssetName": "ui", "Source": "GameX/ui.skin"}],
            "Text": [{"AssetName": "words", "Source": "GameX/words.txt"}]}})");
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
        // members below without checking them.
        ASSERT_EQ(loaded.events->count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
        picture = loaded.group->getAsset("pic").as<rt::Bitmap>();
        ASSERT_NE(picture, nullptr);
        // Held apart from the picture, because hibernation takes the pixel data away from the
        // picture and the tests must still be able to ask whether it was disposed.
        pixels = picture->bitmapData();
        // Empties the log of the first load, so the tests see just the events that follow.
        loaded.events->log.take();
    }
    Loaded loaded;
    std::shared_ptr<rt::Bitmap> picture;
    rt::BitmapDataPtr pixels;
};

// The id 77 is in the view list but is not the id of the loaded group, so the group must ignore
// it.
TEST_F(HibernationTest, HibernationOfAnotherViewChangesNothing) {
    view->hibernate(77);
    EXPECT_FALSE(pixels->disposed());
    EXPECT_EQ(picture->bitmapData(), pixels);
}

TEST_F(HibernationTest, HibernationGivesBackPixelsAndWakeReloadsOnlyPngFiles) {
    view->hibernate(kGame);
    EXPECT_TRUE(pixels->disposed());
    EXPECT_EQ(picture->bitmapData(), nullptr);
    // The picture object survives without its pixels and is still what lookups return until the
    // wake; texts and skin classes stay usable throughout.
    EXPECT_EQ(loaded.group->getAsset("pic").as<rt::Bitmap>(), picture);
    EXPECT_EQ(loaded.group->getAsset("words").text(), "words");
    EXPECT_TRUE(loaded.group->getAssetClass("ui", "SleepyPanel.Skin"));

    loaded.group->reloadPNGAssetsBeforeAwake();
    // The amount starts afresh for the wake: 2 pictures, not the 4 files of the first load.
    // Progress and completion are counted against this number.
    EXPECT_EQ(loaded.group->assetFilesAmount(), 2);
    settle();
    auto expected = repeat(AssetLoaderEvent::ALS_ASSET_GROUP_LOADING_PROGRESS, 2);
    expected.push_back(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED);
    EXPECT_EQ(loaded.events->ids(), expected);
    EXPECT_EQ(loaded.group->assetFilesLoaded(), 2);
    // Four loaders from the first load and two from the wake.
    EXPECT_EQ(loaded.group->handledFileLoaders().size(), 6u);  // the old loaders stay listed
    auto woken = loaded.group->getAsset("pic").as<rt::Bitmap>();
    ASSERT_NE(woken, nullptr);
    // The wake makes a new picture instead of refilling the old one, so a holder of the old object
    // must ask the group again.
    EXPECT_NE(woken, picture);
    ASSERT_NE(woken->bitmapData(), nullptr);
    EXPECT_EQ(woken->bitmapData()->width(), 4);
    EXPECT_EQ(loaded.group->getAsset("big").as<rt::Bitmap>()->bitmapData()->width(), 8);
    EXPECT_EQ(loaded.group->getAsset("words").text(), "words");
}

TEST_F(AssetGroupTest, WakeOfAMapWithoutPngFilesCompletesAtOnce) {
    write("subApplications/GameX/words.txt", "words");
    auto loaded = loadGameMap(R"({"AssetMap": {"Text": [{"AssetName": "words", "Source": "GameX/words.txt"}]}})");
    loaded.events->log.take();
    loaded.group->reloadPNGAssetsBeforeAwake();
    // Checked without settle, as the loaded event is raised inside the call when there is nothing
    // to fetch.
    EXPECT_EQ(loaded.events->ids(), (std::vector<std::string>{AssetLoaderEvent::ALS_ASSET_GROUP_LOADED}));
    EXPECT_EQ(loaded.group->assetFilesAmount(), 0);
}

// Two groups share the id here, one loaded and one that never started. Both must react to one
// unload event, and neither to the event of another view.
TEST_F(HibernationTest, UnloadOfTheViewEndsEveryGroupOfItsId) {
    auto twin = group(kGame);
    // Taken after the twin is made, so it includes the listeners of both groups; each removes one
    // on unload, hence the difference of 2 below.
    const auto listeners = core.events.listenerCount(core::events::ViewEvent::VIEW_UNLOADED_EVENT);
    core::events::ViewEvent other(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 77, "VIEW_GROUP_MAIN_VIEW");
    core.dispatchEvent(other);
    // The unload of view 77 has left the group intact.
    EXPECT_TRUE(loaded.group->getAsset("words"));

    core::events::ViewEvent unload(core::events::ViewEvent::VIEW_UNLOADED_EVENT, kGame, "VIEW_GROUP_MAIN_VIEW");
    core.dispatchEvent(unload);
    EXPECT_FALSE(loaded.group->getAsset("words"));
    EXPECT_FALSE(loaded.group->getAsset("pic"));
    EXPECT_TRUE(loaded.group->handledFileLoaders().empty());
    EXPECT_TRUE(pixels->disposed());
    EXPECT_TRUE(loaded.group->assetMap().sections().empty());
    EXPECT_TRUE(twin->handledFileLoaders().empty());
    EXPECT_EQ(core.events.listenerCount(core::events::ViewEvent::VIEW_UNLOADED_EVENT), listeners - 2);
    // The skin's class is checked only once the loop has run dry, so any release still queued
    // there is done.
    loop.drain();
    EXPECT_FALSE(rt::ClassRegistry::instance().contains("SleepyPanel.Skin"));
    // A later hibernation or unload of the id finds nothing to do.
    view->hibernate(kGame);
    // The same event again, now that both groups have dropped their listeners.
    core.dispatchEvent(unload);
}

TEST_F(AssetGroupTest, UnloadWhileFilesAreInTransferEndsThemQuietly) {
    writePng("subApplications/GameX/pic.png");
    write("subApplications/GameX/assetMap.json",
          R"({"AssetMap": {"Skin": [{"AssetName": "pic", "Source": "GameX/pic.png"}]}})");
    auto g = group();
    ObjectEvents events(*g);
    g->loadAssets();
    // Run until the pass has started, then unload before the picture arrives.
    for (int i = 0; i < 100 && g->assetFilesAmount() == 0; ++i) loop.runOnce(10);
    ASSERT_EQ(g->assetFilesAmount(), 1);
    core::events::ViewEvent unload(core::events::ViewEvent::VIEW_UNLOADED_EVENT, kGame, "VIEW_GROUP_MAIN_VIEW");
    core.dispatchEvent(unload);
    // Gives up the test's own reference while the transfer may still be under way, so its end must
    // cope without it.
    g.reset();
    settle();
    // Neither progress nor completion nor failure may be raised for a group that was unloaded.
    EXPECT_TRUE(events.ids().empty());
}

// Runs the scaling with a screen of 1536 by 3072. For maps designed at 768 by 1024 this gives a
// factor of 2 across and 3 down, different on purpose so that uniform and stretched results can be
// told apart on the 4 by 2 picture.
class ScaledAssetTest : public AssetGroupTest {
protected:
    void SetUp() override {
        AssetGroupTest::SetUp();
        layout = std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
        deviceData->screen = {1536, 3072};
        writePng("subApplications/GameX/pic.png", 4, 2);
    }
    void TearDown() override {
        // The utility's slot would keep the device double alive into the next test.
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        AssetGroupTest::TearDown();
    }
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout;
};

// The third argument asks for one factor on both axes, the fourth for scaled pixel data. Two equal
// requests give separate pictures, which can be placed independently, over one shared set of
// pixels; changing those pixels through one picture would show in the other.
TEST_F(ScaledAssetTest, BitmapScalingMakesNewPicturesOverSharedScaledPixels) {
    auto loaded = loadGameMap(R"({"screenResX": 768, "screenResY": 1024, "AssetMap": {
        "Skin": [{"AssetName": "pic", "Source": "GameX/pic.png"}]}})");
    auto original = loaded.group->getAsset("pic").as<rt::Bitmap>();
    ASSERT_NE(original, nullptr);

    auto a = loaded.group->getScaledAsset("pic", std::nullopt, true, true).as<rt::Bitmap>();
    auto b = loaded.group->getScaledAsset("pic", std::nullopt, true, true).as<rt::Bitmap>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, original);
    EXPECT_EQ(a->bitmapData(), b->bitmapData());
    EXPECT_EQ(a->bitmapData()->width(), 8);  // both axes by the smaller factor, 2
    EXPECT_EQ(a->bitmapData()->height(), 4);
    // The stored picture keeps its own pixels and size.
    EXPECT_EQ(original->bitmapData()->width(), 4);

    // With a factor for each axis the height becomes 2 * 3 = 6.
    auto stretched = loaded.group->getScaledAsset("pic", std::nullopt, false, true).as<rt::Bitmap>();
    EXPECT_EQ(stretched->bitmapData()->height(), 6);  // 3072 / 1024
    EXPECT_FALSE(loaded.group->getScaledAsset("nothing", std::nullopt, true, true));
}

// Without pixel scaling no copy is made: the group's own object is resized to 4 * 2 = 8 by 2 * 3 =
// 6, so whoever else holds this asset sees the new size too.
TEST_F(ScaledAssetTest, WithoutBitmapScalingTheSharedAssetIsResized) {
    auto loaded = loadGameMap(R"({"screenResX": 768, "screenResY": 1024, "AssetMap": {
        "Skin": [{"AssetName": "pic", "Source": "GameX/pic.png"}]}})");
    auto original = loaded.group->getAsset("pic").object();
    auto scaled = loaded.group->getScaledAsset("pic", std::nullopt, false, false);
    EXPECT_EQ(scaled.object(), original);
    auto display = scaled.as<rt::DisplayObject>();
    EXPECT_DOUBLE_EQ(display->width(), 8);
    EXPECT_DOUBLE_EQ(display->height(), 6);
}

// A map without screenResX and screenResY has no size to compare the screen with, so the request
// still gives a picture but at its own width of 4.
TEST_F(ScaledAssetTest, MapWithoutDesignSizeScalesNothing) {
    auto loaded = loadGameMap(R"({"AssetMap": {"Skin": [{"AssetName": "pic", "Source": "GameX/pic.png"}]}})");
    auto copy = loaded.group->getScaledAsset("pic", std::nullopt, true, true).as<rt::Bitmap>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->bitmapData()->width(), 4);
}

} // namespace
} // namespace assettest
