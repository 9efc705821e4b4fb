// The shipped art and sounds of the game, loaded the way the game loads
// them: every asset map through a real asset group on a copy of the
// deployment folder, sounds on the audio device backend, effect sheets cut
// by their frame descriptions. A board scene and the effect frames are
// rendered to tests/snapshots/quarklab/ for people to look at.

#include <gtest/gtest.h>

#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Filters.hpp"
#include "runtime/sound/SdlMixerBackend.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/sound/SoundFormat.hpp"
#include "services/assetLoaderService/AssetLoaderObject.hpp"
#include "services/assetLoaderService/AssetTestRig.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"

namespace assettest {
namespace {

using services::assetLoaderService::AssetLoaderObject;

namespace fs = std::filesystem;

// The same number as the id in the view entry that SetUp writes as text. load() creates its asset
// groups under it, so the two have to change together.
constexpr std::uint32_t kGame = 4265;
// The deployment folder in the source tree. SetUp copies it for the asset service, while some
// tests read their files straight from here.
const fs::path kDeployed = fs::path(DORVEL_SOURCE_DIR) / "deploy/subApplications/Quarklab";

// The ids the game asks its main asset group for.
const std::vector<std::string> kPieces = {"BlueAtom",   "GreenAtom",  "PurpleAtom", "PinkAtom",  "YellowAtom",
                                          "OrangeAtom", "DropFlask1", "DropFlask2", "DropFlask3"};
// The first six entries of kPieces, so the order there matters: colours first, flasks after.
// kPieces has to stay defined above this line, because globals of one source file are initialised
// in the order they are written.
const std::vector<std::string> kColours(kPieces.begin(), kPieces.begin() + 6);
const std::vector<std::string> kCells = {"EmptyTile", "BlankTile", "Radiation1Tile", "Radiation2Tile",
                                         "HighlightedTile"};
// Measured against Variant::unscaled, not Variant::cell. The board scene draws them with
// picture(), not scaled(), so their own width decides how well they cover a cell.
const std::vector<std::string> kBlockers = {"ForceCage1", "ForceCage2", "Slime1", "Slime2", "Smoke1", "Smoke2"};
// Shown at their own size, like blockers.
const std::vector<std::string> kOverlays = {"PUStaticEffectBlastH", "PUStaticEffectBlastV",
                                            "PUStaticEffectBlastUnstable"};
// A list of one, so that the singularity can join the loops that run over pointers to name lists.
const std::vector<std::string> kSingularity = {"Singularity"};
// Kept in on and off pairs. The board scene lays them out in this order, and their width is one
// and a half cells.
const std::vector<std::string> kBoosters = {"BoosterSwap_On",   "BoosterSwap_Off",   "BoosterBreak_On",
                                            "BoosterBreak_Off", "Booster5Moves_On",  "Booster5Moves_Off",
                                            "Booster5Sec_On",   "Booster5Sec_Off"};
// A file that can't be opened gives an empty text instead of an error. The caller's JSON parse
// then fails its is_object() check.
std::string readDeployed(const std::string& relative) {
    std::ifstream in(kDeployed / relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pictures of the game screen's view, number panel, flask counters and
// mascot comments.
std::vector<std::string> inGamePictures() {
    // The list serves two tests: one wants these names in the exact Skin set of a map, the other
    // wants a picture behind each name. A picture added to the maps has to be added here too,
    // unless another list or folder scan already supplies it.
    std::vector<std::string> names = {"closeButton",   "soundOnButton",    "soundOffButton",  "MeterBackground",
                                      "MeterMask",     "MeterFill",        "TargetStar0",     "TargetStar1",
                                      "TargetStar2",   "scoreBackground",  "movesText",       "timeText",
                                      "BlankBooster",  "BeakerCountBackground", "CommentTopBg", "CommentBottomBg",
                                      "CommentEndLevelBg", "commentEndPanelCloseBtn"};
    // Gives InGame01 to InGame06. The zero is fixed text, so the two-digit form holds only up to
    // 9.
    for (int i = 1; i <= 6; ++i) names.push_back("InGame0" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) names.push_back("EndLevel0" + std::to_string(i));
    return names;
}

// Each name is the asset id in the Sound section and also the file name without ".mp3" in the
// sounds folder. The maps are compared with this list exactly, so an extra sound in a map fails as
// much as a missing one.
const std::vector<std::string> kSounds = {
    "bgMusic",       "boostUsed",        "buttonSFX",       "cascadeA",
    "cascadeB",      "cascadeC",         "cascadeD",        "cascadeE",
    "cascadeF",      "cascadeG",         "cascadeH",        "cascadeI",
    "cascadeJ",      "comboBlastBlast",  "comboBlastSingularity", "comboBlastUnstable",
    "comboSingularitySingularity", "comboUnstableUnstable", "destroyAtoms", "destroyForceCage",
    "destroySmoke",  "levelComplete",    "levelLose",       "levelStart",
    "moveFall",      "moveSwap",         "noMatch",         "selectAtom",
    "star1",         "star2",            "star3",           "triggerBlast",
    "triggerSingularity"};

// One build of the art. The prefix is used twice by load()'s callers: as the start of the map's
// file name and as the resolution argument of loadAssets.
struct Variant {
    std::string prefix;
    int screenX, screenY;
    int cell;    // the size of one board cell of that design screen
    int unscaled; // blockers and overlays are shown unscaled: drawn for the screen the variant serves
};
// The first entry has two sizes because its page is smaller than its design screen: 76 scaled by
// 650 / 1137 is about 43, close to the 44 of the unscaled pictures. The order matters too, as one
// test remembers a size from "2@" and uses it at "4@".
const std::vector<Variant> kVariants = {{"", 1137, 1137, 76, 44},
                                        {"1@", 320, 480, 34, 34},
                                        {"2@", 768, 1280, 80, 80},
                                        {"3@", 1080, 1920, 112, 112},
                                        {"4@", 1536, 2048, 152, 152}};

// Effect sets in drawing order: description id, sheet id.
const std::vector<std::pair<std::string, std::string>> kEffects = {
    {"destroyForceCage1Desc", "destroyForceCageSheet"},
    {"destroyForceCage2Desc", "destroyForceCageSheet"},
    {"destroySmokeDesc", "destroySmokeSheet"},
    {"triggerBlastHDesc", "triggerBlastHSheet"},
    {"triggerBlastVDesc", "triggerBlastVSheet"},
    {"triggerSingularityDesc", "triggerSingularitySheet"},
    {"triggerUnstableDesc", "triggerUnstableSheet"},
    {"triggerComboBlastUnstableDesc", "triggerComboBlastUnstableSheet"},
    {"triggerComboSingularitySingularityDesc", "triggerComboSingularitySingularitySheet"},
    {"triggerComboUnstableUnstableDesc", "triggerComboUnstableUnstableSheet"},
};

// Pixels are 0xAARRGGBB, so the top byte is the opacity: 0x80FF0000 gives 128. Zero is fully clear
// and 255 fully opaque.
std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

// The mean colour of the 5 x 5 pixels around (x, y), channel by channel.
std::array<double, 3> meanColour(const rt::BitmapData& image, int x, int y) {
    // The block reaches two pixels to each side, so callers pick points at least that far inside
    // the image. Averaging keeps one odd pixel or a smoothed edge from deciding a comparison.
    std::array<double, 3> sum{};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const auto p = image.getPixel32(x + dx, y + dy);
            // The shift is 16, 8 and 0 for c = 0, 1 and 2, which picks red, green and blue. Alpha
            // is left out, so a clear pixel counts with whatever colour it holds.
            for (int c = 0; c < 3; ++c) sum[c] += (p >> (16 - 8 * c)) & 0xFF;
        }
    for (auto& v : sum) v /= 25;
    return sum;
}


// A section the map doesn't have gives an empty set, the same as a section without entries. The
// checks for no Content and no Sound therefore accept both.
std::set<std::string> namesOf(const AssetLoaderObject& group, const std::string& section) {
    std::set<std::string> names;
    if (auto s = group.assetMap().getSectionByName(section))
        for (const auto& [name, entry] : s->subSections()) names.insert(name);
    return names;
}

// Puts the shipped folder where the asset service looks for it. Tests call load() for a finished
// group and picture() for pixels at their stored size.
class QuarklabAssetsTest : public AssetTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below use its app folder and view.
        AssetTest::SetUp();
        // fs::copy makes the target folder itself but not the folders above it, so the parent has
        // to exist before the copy.
        fs::create_directories(app / "subApplications");
        fs::copy(kDeployed, app / "subApplications/Quarklab", fs::copy_options::recursive);
        // the content the maps name, as a module file that opens no game
        copyTestModule("subApplications/Quarklab/Quarklab.so");
        // The alternate resolutions are the prefixes of kVariants other than the empty one. A new
        // variant needs its prefix in both places.
        view->entries = {{{"id", "4265"}, {"name", "Quarklab"}, {"alternateResolutions", "1@2@3@4@"}}};
        // Started last, when the files, the module and the game's entry are all in place.
        startService();
    }

    // Members are destroyed in reverse order, so the event recorder goes before the group it was
    // built on. Swapping the two fields would let the recorder outlive its group when this is the
    // last owner.
    struct Loaded {
        std::shared_ptr<AssetLoaderObject> group;
        std::unique_ptr<ObjectEvents> events;
    };
    Loaded load(const std::string& mapPath, const std::string& prefix = "") {
        Loaded loaded{std::dynamic_pointer_cast<AssetLoaderObject>(service->createAssetLoaderObject(kGame)), nullptr};
        // The recorder is attached before loadAssets, so that an event sent during that call is
        // counted as well.
        loaded.events = std::make_unique<ObjectEvents>(*loaded.group);
        loaded.group->loadAssets(mapPath, prefix);
        // The load has to be finished before the return, because callers read event counts and
        // assets straight away.
        settle();
        return loaded;
    }

    // The picture of a Skin entry (null when it is not one).
    static rt::BitmapDataPtr picture(AssetLoaderObject& group, const std::string& name) {
        // These are the pixels at their stored size, without the screen scaling that scaled() asks
        // for in the board tests.
        auto bitmap = group.getAsset(name).as<rt::Bitmap>();
        return bitmap ? bitmap->bitmapData() : nullptr;
    }

    // The data files belong to the game's data; check them once they ship.
    static bool shipped(const std::string& source) {
        // Map sources begin with "Quarklab/", so they are resolved from the folder above the game:
        // "Quarklab/data/configInfo.json" is looked up under deploy/subApplications.
        return fs::exists(kDeployed.parent_path() / source);
    }
};

// Loads the five variants one after another and compares the names in each section as whole sets.
// A name the map has and the test doesn't expect fails just like a missing one.
TEST_F(QuarklabAssetsTest, EveryGameMapLoadsWholeWithTheIdsTheGameAsksFor) {
    for (const auto& v : kVariants) {
        SCOPED_TRACE("map " + v.prefix + "assetMap.json");
        auto loaded = load("./subApplications/Quarklab/" + v.prefix + "assetMap.json", v.prefix);
        auto& g = *loaded.group;
        // Exactly one event is wanted: zero means the load did not finish, two that it was
        // announced twice. The check stops the test, as what follows reads from the loaded group.
        ASSERT_EQ(loaded.events->count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
        EXPECT_EQ(g.getAssetMapProperty("SubAppName"), "Quarklab");
        EXPECT_EQ(g.getAssetMapProperty("LayoutId"), "1");
        EXPECT_EQ(g.getAssetMapProperty("LayoutPosition"), "MAIN_POS");
        EXPECT_EQ(g.assetMap().screenResX(), v.screenX);
        EXPECT_EQ(g.assetMap().screenResY(), v.screenY);

        // every listed file loaded, through the loader its extension picks
        for (const auto& section : g.assetMap().sections())
            for (const auto& [name, entry] : section->subSections()) {
                // A text listed in the map whose file is not in the deployment folder is passed
                // over. Entries of the other sections get no such allowance.
                if (section->name() == "Text" && !shipped(entry->source())) continue;
                // Stops here on a null loader, since the next line reads through it.
                ASSERT_TRUE(entry->fileLoaderObject()) << name;
                EXPECT_TRUE(entry->fileLoaderObject()->loadedFile()) << name << " from " << entry->sourceURL();
            }
        EXPECT_TRUE(errors->reports.empty());

        // Collects the expected Skin names from the fixed lists and from the files on disk. Art
        // dropped into the ui folder is then expected without an edit here, but it has to be in
        // the maps.
        std::set<std::string> pictures;
        for (const auto* list : {&kPieces, &kSingularity, &kCells, &kBlockers, &kOverlays, &kBoosters})
            pictures.insert(list->begin(), list->end());
        // This Skin entry holds the flask classes, which the end of the test fetches with the
        // two-name form of getAsset.
        pictures.insert("gameAssets");
        for (const auto& name : inGamePictures()) pictures.insert(name);
        // Counts up from FlaskNum0.png and stops at the first number without a file. A gap in the
        // numbering ends the expected run, and a map that lists a digit after the gap then fails
        // the comparison.
        for (int n = 0; fs::exists(kDeployed / "art/base" / ("FlaskNum" + std::to_string(n) + ".png")); ++n)
            pictures.insert("FlaskNum" + std::to_string(n));
        // the game component library's art of the game, by file name
        if (fs::is_directory(kDeployed / "ui"))
            for (const auto& f : fs::directory_iterator(kDeployed / "ui"))
                if (f.path().extension() == ".png" || f.path().extension() == ".skin") {
                    // A skin of one build only is in that build's maps only.
                    const std::string stem = f.path().stem().string();
                    // The build suffixes matter for .skin files only. A .png ending in "_Web"
                    // would still be expected in every map.
                    const bool skin = f.path().extension() == ".skin";
                    auto endsWith = [&](const std::string& tail) {
                        // The length is compared first, because subtracting a longer tail from a
                        // shorter name would wrap around to a huge unsigned position.
                        return stem.size() >= tail.size() && stem.compare(stem.size() - tail.size(), tail.size(), tail) == 0;
                    };
                    // The empty prefix is the web build. A file "x_Web.skin" is expected in
                    // assetMap.json alone, and "x_Mobile.skin" in the four prefixed maps alone.
                    if (skin && endsWith("_Web") && !v.prefix.empty()) continue;
                    if (skin && endsWith("_Mobile") && v.prefix.empty()) continue;
                    pictures.insert(stem);
                }
        EXPECT_EQ(namesOf(g, "Skin"), pictures);
        EXPECT_EQ(namesOf(g, "Sound"), std::set<std::string>(kSounds.begin(), kSounds.end()));
        EXPECT_EQ(namesOf(g, "Text"), (std::set<std::string>{"commentsData", "configInfo", "gameInfo", "transText"}));
        EXPECT_EQ(g.assetMap().getSectionByName("Text")->getSubSectionByName("transText")->source(),
                  "Quarklab/data/US_EN/arcade_game_quarklab.xml");
        // the content is the game's module file, which the build puts there
        EXPECT_EQ(namesOf(g, "Content"), std::set<std::string>{"content"});
        EXPECT_EQ(g.assetMap().getSectionByName("Content")->getSubSectionByName("content")->source(),
                  "Quarklab/Quarklab.so");
        EXPECT_NE(g.getAsset("content").object(), nullptr);
        EXPECT_EQ(g.assetMap().getSectionByName("Text")->getSubSectionByName("configInfo")->source(),
                  "Quarklab/data/configInfo.json");
        EXPECT_EQ(g.assetMap().getSectionByName("Text")->getSubSectionByName("gameInfo")->source(),
                  "Quarklab/data/gameInfo.json");
        EXPECT_EQ(g.assetMap().getSectionByName("Text")->getSubSectionByName("commentsData")->source(),
                  "Quarklab/data/comments.json");
        EXPECT_TRUE(g.getAsset("commentsData").isText());
        for (const auto& name : kSounds) EXPECT_NE(g.getAsset(name).as<rt::Sound>(), nullptr) << name;

        // every skin the shipped configuration names is a picture of this map
        if (shipped("Quarklab/data/configInfo.json")) {
            // With the last argument false the parser reports bad text through its return value
            // instead of throwing. The is_object() check below turns that into a test failure.
            const auto config = rt::json::Value::parse(g.getAsset("configInfo").text(), nullptr, false);
            ASSERT_TRUE(config.is_object());
            // Put in by hand, then joined by the names found in the configuration. The set drops
            // duplicates, so a skin used in two places counts once.
            std::set<std::string> named{"HighlightedTile"};
            for (const auto& e : config.value("AtomDetails", rt::json::Value::array())) named.insert(e.value("skin", ""));
            for (const char* key : {"BlockerSkins", "TileSkins"})
                for (const auto& e : config.value(key, rt::json::Value::array())) named.insert(e.get<std::string>());
            // Every value in these entries is taken as a skin name, whatever its key. A number or
            // a flag added to PowerUpDetails would make get<std::string>() throw.
            for (const auto& e : config.value("PowerUpDetails", rt::json::Value::array()))
                for (const auto& [key, value] : e.items()) named.insert(value.get<std::string>());
            // A list missing from the configuration is read as an empty one and adds no names, so
            // the picture check alone could pass with little to look at. This lower limit catches
            // that.
            EXPECT_GE(named.size(), 19u);
            for (const auto& name : named) EXPECT_NE(picture(g, name), nullptr) << name;
        }

        // the flask pieces of the game screen, full size and small
        for (int i = 1; i <= 3; ++i) {
            const std::string flask = "DropFlask" + std::to_string(i);
            auto big = g.getAsset("gameAssets", flask).as<rt::DisplayObject>();
            auto small = g.getAsset("gameAssets", flask + "Small").as<rt::DisplayObject>();
            // Both have to exist before their widths are read. The big flask is also wider than
            // 20, so that two empty objects can't pass the half-size check.
            ASSERT_TRUE(big && small) << flask;
            EXPECT_GT(big->width(), 20);
            // The small flask is half as wide, within half a unit after doubling: for a big one of
            // 40, the small one may be from 19.75 to 20.25.
            EXPECT_NEAR(small->width() * 2, big->width(), 0.5);
        }
    }
}

// The data decides which pictures are needed: the largest flask quantity sets how many digits, the
// number of areas how many backgrounds. New levels can therefore fail this test without any change
// to the maps.
TEST_F(QuarklabAssetsTest, TheGameScreensPicturesAreInEveryMapAtItsVariantsSize) {
    // The largest flask quantity of any level has its digit picture.
    const auto info = rt::json::Value::parse(readDeployed("data/gameInfo.json"), nullptr, false);
    ASSERT_TRUE(info.is_object());
    // Levels without a "dropers" list are passed over and a missing quantity counts as 0. With no
    // flasks at all the result stays 0, and FlaskNum0 is still wanted.
    int most = 0;
    for (const auto& area : info.value("areas", rt::json::Value::array()))
        for (const auto& level : area.value("levels", rt::json::Value::array()))
            if (level.contains("dropers") && level["dropers"].is_array())
                for (const auto& d : level["dropers"]) most = std::max(most, d.value("quantity", 0));
    auto names = inGamePictures();
    // The end is included: a largest quantity of 12 needs the pictures 0 to 12.
    for (int n = 0; n <= most; ++n) names.push_back("FlaskNum" + std::to_string(n));
    // Areas are numbered from 1 in the picture names, so the loop runs from areaBg_1 up to the
    // number of areas.
    for (int area = 1; area <= static_cast<int>(info.value("areas", rt::json::Value::array()).size()); ++area)
        names.push_back("areaBg_" + std::to_string(area));
    // Declared outside the loop because it carries a width from one variant to a later one.
    double closeAt2 = 0;
    for (const auto& v : kVariants) {
        SCOPED_TRACE("map " + v.prefix + "assetMap.json");
        auto loaded = load("./subApplications/Quarklab/" + v.prefix + "assetMap.json", v.prefix);
        for (const auto& name : names) {
            auto p = picture(*loaded.group, name);
            ASSERT_TRUE(p) << name;
            EXPECT_GT(p->width(), 0) << name;
        }
        // Drawn for the variant: the quit button grows with the design screen.
        const double close = picture(*loaded.group, "closeButton")->width();
        if (v.prefix == "2@") closeAt2 = close;
        // The design width doubles from 768 to 1536. Asking for more than 1.5 times leaves room
        // for rounding but rejects a picture reused from "2@": 60 there needs more than 90 here.
        if (v.prefix == "4@") EXPECT_GT(close, closeAt2 * 1.5);
        if (v.prefix == "1@") EXPECT_LT(close, 50);
    }
}

// The build puts the module file where the maps name it, with a run path
// relative to the application folder, and the localized text file holds
// every key the game reads from it.
TEST_F(QuarklabAssetsTest, TheBuildShipsTheModuleAndTheGamesTexts) {
    // This is the build's application folder, not the source deployment that the fixture copies.
    const fs::path module = fs::path(DORVEL_APP_DIR) / "subApplications/Quarklab/Quarklab.so";
    ASSERT_TRUE(fs::is_regular_file(module)) << module;
    std::ifstream in(module, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches the raw file for the run path text. $ORIGIN stands for the folder of the module
    // itself, and two steps up from subApplications/Quarklab is the application folder, so the
    // libraries are found in its lib folder wherever the application is placed.
    EXPECT_NE(bytes.find("$ORIGIN/../../lib"), std::string::npos);

    auto loaded = load("./subApplications/Quarklab/assetMap.json");
    pugi::xml_document texts;
    ASSERT_TRUE(texts.load_string(loaded.group->getAsset("transText").text().c_str()));
    // pugixml returns a null node for a missing child, and the text of a null node is empty. The
    // loop below therefore fails in the same way for a missing key and for a key without text.
    const auto fields = texts.child("fields");
    ASSERT_TRUE(fields);
    // the how-to-play pages, and the level preview's labels
    for (const char* key : {"INSTRUCTIONS_AboveTop", "INSTRUCTIONS_Top1", "INSTRUCTIONS_Bottom1", "INSTRUCTIONS_Top2",
                            "INSTRUCTIONS_Bottom2", "level", "goal", "target", "top", "booster"})
        EXPECT_FALSE(std::string(fields.child(key).child_value()).empty()) << key;
}

// Every configuration key the game's screens read is in the shipped file,
// object groups with each member they read; the booster amounts are the
// shipped ones.
TEST_F(QuarklabAssetsTest, TheConfigurationHoldsEveryKeyTheScreensRead) {
    std::ifstream in(kDeployed / "data/configInfo.json");
    const auto config = rt::json::Value::parse(in, nullptr, false);
    ASSERT_TRUE(config.is_object());
    // The amounts are pinned, so changing the balance of the boosters in the data file means
    // changing this table too.
    const std::map<std::string, int> boosts{{"BonusMove", 2},   {"BonusTime", 8},  {"AddMove", 5},
                                            {"AddTime", 15},    {"SingularityCount", 1}, {"BlastCount", 3},
                                            {"InGameMove", 5},  {"InGameTime", 15}, {"ExtendMove", 5},
                                            {"ExtendTime", 15}};
    // The fallback of -1 is not an amount in the table, so a missing member shows up as a mismatch
    // under its key.
    for (const auto& [key, value] : boosts) EXPECT_EQ(config["BoostData"].value(key, -1), value) << key;

    // Only the presence of these members is checked. Their values and types are free to change.
    const std::map<std::string, std::vector<std::string>> groups{
        {"LevelPreviewDetails", {"LabelLevel", "LabelGoal", "LabelTarget", "LabelTopScore", "LabelBooster"}},
        {"WinWindowDetails",
         {"LabelTitle", "LabelStatus", "LabelReport", "LabelScoreTitle", "LabelBestScoreTitle", "LabelRankTitle"}},
        {"GameScreenDetails", {"ScoreTitle", "GoalTitle"}},
        {"FriendRequestDetails", {"keyStuck", "bonusMove", "bonusTime", "playerNameLength"}},
        {"ShareData",
         {"InviteFriendTitle", "InviteFriendDesc", "AreaUnlockTitle", "AreaUnlockDesc", "LevelFirstPassedTitle",
          "LevelFirstPassedDesc", "NewHighScoreTitle", "NewHighScoreDesc", "delimiterString", "delimiterNum",
          "descriptionFontSize", "descriptionFontSizeMobile", "titleFontSize", "titleFontSizeMobile", "buffer"}},
        {"PostData", {"areaUnlocked", "levelFirstPassed", "newHighScore", "delimiterName", "delimiterLevelNum",
                      "delimiterAreaNum"}},
        {"HostData", {"HostName", "SequenceLose", "SequenceBonus", "SequenceShuffle", "SequenceCombo",
                      "RadiationRemoveCountForSequence"}},
        {"AreaSelectScreenCoordinateData", {"menuX", "menuY"}},
    };
    for (const auto& [group, members] : groups) {
        // contains() comes first because [] on a constant object must not be used with a key that
        // isn't there. Stopping here also protects the member loop below.
        ASSERT_TRUE(config.contains(group) && config[group].is_object()) << group;
        for (const auto& m : members) EXPECT_TRUE(config[group].contains(m)) << group << "." << m;
    }
    // A missing key falls back to empty text, so one check covers both a missing and an empty
    // label.
    for (const char* key : {"CloseGameTitle", "CloseGameMessage", "FeaturePreviewCloseButtonLabel", "FBDisconnected",
                            "FBDisconnectedDueToOtherLogIn", "MobileDisconnected", "FacebookImageURL",
                            "FacebookURLMarker"})
        EXPECT_FALSE(config.value(key, std::string()).empty()) << key;
    for (const char* key : {"LivesMax", "TopScoreCount", "TopScoreNonLeader", "TopScoreNameLength", "TileBuffer"})
        EXPECT_TRUE(config.contains(key) && config[key].is_number()) << key;
    // These two texts are pinned word for word, unlike the labels above, which only have to be
    // filled in.
    EXPECT_EQ(config["CloseGameTitle"], "Quit Game");
    EXPECT_EQ(config["CloseGameMessage"], "Are you sure you want to quit your game?");
}

// Checks sizes first and then samples pixels at places worked out from the cell size, so the same
// rules serve five resolutions.
TEST_F(QuarklabAssetsTest, BoardPicturesOfAVariantShareItsCellSize) {
    for (const auto& v : kVariants) {
        SCOPED_TRACE("variant '" + v.prefix + "'");
        auto loaded = load("./subApplications/Quarklab/" + v.prefix + "assetMap.json", v.prefix);
        auto& g = *loaded.group;
        for (const auto* list : {&kPieces, &kSingularity, &kCells, &kBlockers, &kOverlays}) {
            // Compares addresses, not contents: the loop variable points at one of the lists
            // above, which tells the unscaled kinds from those drawn at cell size.
            const int size = list == &kBlockers || list == &kOverlays ? v.unscaled : v.cell;
            for (const auto& name : *list) {
                auto p = picture(g, name);
                ASSERT_NE(p, nullptr) << name;
                EXPECT_EQ(p->width(), size) << name;
                EXPECT_EQ(p->height(), size) << name;
            }
        }
        for (const auto& name : kBoosters) {
            auto p = picture(g, name);
            ASSERT_NE(p, nullptr) << name;
            // One and a half cells, rounded: 76 gives 114, 34 gives 51 and 152 gives 228. The next
            // check makes the button square.
            EXPECT_EQ(p->width(), std::lround(v.cell * 1.5)) << name;
            EXPECT_EQ(p->width(), p->height()) << name;
        }
        const int c = v.cell / 2;
        // a hole shows nothing; pieces and cells are solid in the middle
        auto blank = picture(g, "EmptyTile");
        // Goes over the whole picture and stops at the first pixel that isn't clear. Going on
        // could report thousands of failures for one wrong tile, as a 76 pixel cell has 5776
        // pixels.
        for (int y = 0; y < v.cell; ++y)
            for (int x = 0; x < v.cell; ++x) ASSERT_EQ(alphaOf(blank->getPixel32(x, y)), 0u) << x << "," << y;
        // Samples an eighth of a cell below the centre, the same offset the board scene uses. For
        // an 80 pixel cell that is the point (40, 50).
        for (const auto& name : kPieces) EXPECT_GT(alphaOf(picture(g, name)->getPixel32(c, c + v.cell / 8)), 200u) << name;
        // The limit is lower than for pieces, so a plain cell may be partly see-through but has to
        // be clearly there.
        EXPECT_GT(alphaOf(picture(g, "BlankTile")->getPixel32(c, c)), 100u);
        // radiation glows yellow-green over the plain cell, brighter at level 2
        auto glow = [&](const std::string& name) {
            // Red plus green minus blue is high for yellow-green and low for blue: (120, 160, 40)
            // gives 240, while an even grey of 100 gives 100. The sample is taken a quarter of the
            // way down, in the middle column.
            const auto m = meanColour(*picture(g, name), c, c / 2);
            return m[0] + m[1] - m[2];
        };
        EXPECT_GT(glow("Radiation1Tile"), glow("BlankTile") + 40);
        EXPECT_GT(glow("Radiation2Tile"), glow("Radiation1Tile") + 20);
        // the hint cell is lighter than the plain one
        const auto plain = meanColour(*picture(g, "BlankTile"), c, c / 2);
        const auto hint = meanColour(*picture(g, "HighlightedTile"), c, c / 2);
        // The three channels are added up, so the hint has to be about 50 lighter per channel on
        // average.
        EXPECT_GT(hint[0] + hint[1] + hint[2], plain[0] + plain[1] + plain[2] + 150);
        // a cage leaves its piece visible: its middle is see-through somewhere
        for (const auto& name : {"ForceCage1", "ForceCage2"}) {
            auto cage = picture(g, name);
            int clear = 0;
            const int b = v.unscaled;
            // Looks at the middle half of the picture in both directions and adds one for each
            // pixel with an alpha under 140.
            for (int y = b / 4; y < 3 * b / 4; ++y)
                for (int x = b / 4; x < 3 * b / 4; ++x) clear += alphaOf(cage->getPixel32(x, y)) < 140;
            // For an 80 pixel cage the searched square has 40 x 40 = 1600 pixels and more than 320
            // have to be see-through, about a fifth of it.
            EXPECT_GT(clear, b * b / 20) << name;
        }
    }
}

// Colour-blind players tell the six colours apart by their outline alone.
TEST_F(QuarklabAssetsTest, EachColourHasAShapeOfItsOwn) {
    // Compares the shapes in the "2@" art alone. The other variants get no outline check here.
    auto loaded = load("./subApplications/Quarklab/2@assetMap.json", "2@");
    auto& g = *loaded.group;
    std::map<std::string, std::vector<bool>> masks;
    for (const auto& name : kColours) {
        auto p = picture(g, name);
        ASSERT_NE(p, nullptr) << name;
        auto& mask = masks[name];
        // Turns the picture into a row-by-row mask, inside where the pixel is more than half
        // opaque. Colour is dropped, which leaves just the outline and any holes.
        for (int y = 0; y < p->height(); ++y)
            for (int x = 0; x < p->width(); ++x) mask.push_back(alphaOf(p->getPixel32(x, y)) > 128);
    }
    // Starting j after i compares each pair once: six colours make 15 pairs.
    for (std::size_t i = 0; i < kColours.size(); ++i)
        for (std::size_t j = i + 1; j < kColours.size(); ++j) {
            const auto& a = masks[kColours[i]];
            const auto& b = masks[kColours[j]];
            long differ = 0, inside = 0;
            // The same index has to mean the same place in both masks. That holds because the
            // pieces of one variant share one size, which the cell size test checks.
            for (std::size_t k = 0; k < a.size(); ++k) {
                differ += a[k] != b[k];
                inside += a[k] || b[k];
            }
            // The share of the joined area that belongs to one shape only. With 1000 pixels
            // covered by either and 900 by both, it is 100 / 1000 = 0.10 and passes; equal shapes
            // give 0. Two empty masks give 0 / 0, which is not greater than the limit and fails
            // too.
            EXPECT_GT(static_cast<double>(differ) / inside, 0.08) << kColours[i] << " and " << kColours[j];
        }
}

TEST_F(QuarklabAssetsTest, SoundsAreShortMp3sThatTheAudioDeviceDecodes) {
    // Installed before the backend is opened, and taken out again at the end, after the device has
    // been stopped. The loop belongs to the fixture, so the global setting must not outlast the
    // test.
    rt::EventLoop::install(&loop);
    auto opened = rt::SdlMixerBackend::open();
    ASSERT_TRUE(opened) << opened.error().message;
    auto device = opened.value();
    for (const auto& name : kSounds) {
        const auto path = kDeployed / "sounds" / (name + ".mp3");
        std::ifstream in(path, std::ios::binary);
        // The empty braces make an end-of-stream iterator, so the whole file is read into memory.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto info = rt::probeSound(bytes);
        ASSERT_TRUE(info) << name << ": " << info.error().message;
        // The format comes from probing the bytes, so another format renamed to .mp3 fails here
        // before decoding is tried.
        EXPECT_EQ(info->format, rt::SoundFormat::Mp3) << name;
        auto sound = rt::Sound::fromBytes(bytes, name, device);
        ASSERT_TRUE(sound) << sound.error().message;
        // The music and the effects have length ranges that don't overlap: 10000 to 60000 against
        // 50 to 2000. A music track stored under an effect's name, or the other way round, is
        // caught.
        if (name == "bgMusic") {
            EXPECT_GT(sound.value()->length(), 10000) << name;
            EXPECT_LT(sound.value()->length(), 60000) << name;
        } else {
            EXPECT_GT(sound.value()->length(), 50) << name;
            EXPECT_LT(sound.value()->length(), 2000) << name;
        }
    }
    device->stopAll();
    rt::EventLoop::install(nullptr);
}

// A rectangle in sheet pixels, with x and y at its top left corner.
struct Frame {
    int x, y, w, h;
};

// Returns the frames in document order. A failure gives an empty list and a message in error,
// which must not be null; success leaves error untouched, so the caller passes in an empty string
// and compares afterwards.
std::vector<Frame> framesOf(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    const auto parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        *error = parsed.description();
        return {};
    }
    std::vector<Frame> frames;
    for (auto child : doc.document_element().children()) {
        // One foreign element rejects the whole description. Skipping it instead would hide a
        // damaged or misnamed frame.
        if (std::string(child.name()) != "SubTexture") {
            *error = std::string("unexpected element ") + child.name();
            return {};
        }
        // A missing attribute becomes -1, which the range check in the sheet test rejects. With a
        // default of 0, a missing x or y would pass as a frame at the edge.
        frames.push_back({child.attribute("x").as_int(-1), child.attribute("y").as_int(-1),
                          child.attribute("width").as_int(-1), child.attribute("height").as_int(-1)});
    }
    return frames;
}

// Cuts each sheet as the descriptions say and checks the rectangles against the picture itself.
// The frames are kept so that effects can be compared after the loop.
TEST_F(QuarklabAssetsTest, EffectSheetsAreCutByTheirDescriptions) {
    auto loaded = load("./subApplications/Quarklab/sharedAssets/blitting@assetMap.json");
    auto& g = *loaded.group;
    ASSERT_EQ(loaded.events->count(AssetLoaderEvent::ALS_ASSET_GROUP_LOADED), 1);
    EXPECT_EQ(g.getAssetMapProperty("SubAppName"), "Quarklab");
    EXPECT_EQ(g.getAssetMapProperty("SubAppId"), "4246");
    EXPECT_EQ(g.getAssetMapProperty("LayoutId"), "1");
    EXPECT_EQ(g.getAssetMapProperty("LayoutPosition"), "MAIN_POS");
    EXPECT_EQ(g.assetMap().screenResX(), -1);
    // Nine sheets serve ten descriptions, because the two cage effects share one. Together they
    // make the 19 files counted below, so a new effect changes these three numbers.
    EXPECT_EQ(namesOf(g, "Skin").size(), 9u);
    EXPECT_EQ(namesOf(g, "Text").size(), 10u);
    EXPECT_TRUE(namesOf(g, "Content").empty());
    EXPECT_TRUE(namesOf(g, "Sound").empty());
    EXPECT_EQ(g.assetFilesLoaded(), 19);

    std::map<std::string, std::vector<Frame>> cut;
    for (const auto& [desc, sheetName] : kEffects) {
        SCOPED_TRACE(desc);
        auto sheet = picture(g, sheetName);
        ASSERT_NE(sheet, nullptr);
        std::string error;
        const auto frames = framesOf(g.getAsset(desc).text(), &error);
        // Stops on a parse error, because the checks below use frames[0].
        ASSERT_EQ(error, "");
        EXPECT_GE(frames.size(), 8u);
        EXPECT_LE(frames.size(), 16u);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const auto& r = frames[f];
            // The right and bottom edges may touch the border of the sheet but not cross it: on a
            // sheet 400 wide, x = 300 with w = 100 just fits.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= sheet->width() &&
                        r.y + r.h <= sheet->height())
                << "frame " << f;
            // Frames of one effect share one size, measured against the first, so a drawing that
            // steps through them keeps its extent.
            EXPECT_EQ(r.w, frames[0].w);
            EXPECT_EQ(r.h, frames[0].h);
        }
        // the first frame shows something
        int lit = 0;
        const auto& first = frames[0];
        // Takes every second pixel in both directions, about a quarter of the frame. More than ten
        // of them have to be visibly opaque, so a few stray pixels don't count as a picture.
        for (int y = first.y; y < first.y + first.h; y += 2)
            for (int x = first.x; x < first.x + first.w; x += 2) lit += alphaOf(sheet->getPixel32(x, y)) > 60;
        EXPECT_GT(lit, 10);
        cut[desc] = frames;
    }
    // The two cage effects cut different frames of their shared sheet.
    for (const auto& a : cut["destroyForceCage1Desc"])
        for (const auto& b : cut["destroyForceCage2Desc"])
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h);
    // Line blast beams run along their line: the game stretches them to the screen.
    EXPECT_GT(cut["triggerBlastHDesc"][0].w, cut["triggerBlastHDesc"][0].h);
    EXPECT_GT(cut["triggerBlastVDesc"][0].h, cut["triggerBlastVDesc"][0].w);
}

// ------------------------------------------------------------ screens and snapshots

// The screens of the device profiles, with the variant each picks.
struct Screen {
    // A screen to play on, as opposed to the design screen in Variant. Its size is what the art is
    // scaled to, and the prefix names the map it loads.
    std::string name, prefix;
    double width, height;
    bool device;
};
// The board scene takes the first two entries by position, so the web page and a phone have to
// stay in front.
const std::vector<Screen> kScreens = {{"web", "", 650, 650, false},
                                      {"android-phone", "2@", 720, 1280, true},
                                      {"ios-phone", "2@", 640, 1136, true},
                                      {"android-tablet", "3@", 1200, 1920, true},
                                      {"ios-tablet", "4@", 1536, 2048, true}};

// Pictures as the game takes them: cells and pieces scaled to the screen
// (aspect kept, bitmap scaling), blockers and overlays at their own size.
class QuarklabBoardTest : public QuarklabAssetsTest {
protected:
    // Adds the layout utility to the started service, for the scaled pictures that scaled() asks
    // the group for.
    void SetUp() override {
        QuarklabAssetsTest::SetUp();
        layout = std::make_shared<utilities::mobileLayoutUtility::MobileLayoutUtility>();
        ASSERT_TRUE(svctest::startModule(core, layout, "MobileLayoutUtility", 1012, std::make_shared<int>(0), true));
    }
    void TearDown() override {
        // The accessor is reached through static calls and would carry over into the next test. It
        // is cleared before the base fixture takes its own objects down.
        utilities::mobileLayoutUtility::ServiceUtilityAccessor::clear();
        QuarklabAssetsTest::TearDown();
    }
    // Sets the screen before loading, so that the group and the later scaling both work from this
    // device's size.
    Loaded loadFor(const Screen& screen) {
        deviceData->device = screen.device;
        deviceData->screen = {screen.width, screen.height};
        return load("./subApplications/Quarklab/" + screen.prefix + "assetMap.json", screen.prefix);
    }
    static rt::BitmapDataPtr scaled(AssetLoaderObject& group, const std::string& name) {
        // Asks for the size on the current screen, so the same name gives different widths after
        // different loadFor() calls. The result is null when the asset is not a bitmap.
        auto bitmap = group.getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        return bitmap ? bitmap->bitmapData() : nullptr;
    }
    std::shared_ptr<utilities::mobileLayoutUtility::MobileLayoutUtility> layout;
};

// A cage, slime or smoke covers its cell, and an overlay its piece, on
// every screen the game runs on: neither much smaller nor spilling over.
TEST_F(QuarklabBoardTest, UnscaledPicturesMatchTheScaledCellsOnEveryScreen) {
    for (const auto& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        auto loaded = loadFor(screen);
        auto& g = *loaded.group;
        auto cell = scaled(g, "BlankTile");
        ASSERT_NE(cell, nullptr);
        // Pieces have to come out exactly as wide as their cell, without the tolerance given to
        // the unscaled pictures below.
        for (const auto& name : kPieces) EXPECT_EQ(scaled(g, name)->width(), cell->width()) << name;
        for (const auto* list : {&kBlockers, &kOverlays})
            for (const auto& name : *list) {
                // Own width over the cell's width on this screen. On the web page 44 over a cell
                // of about 43 is close to 1; on a phone 640 wide, a cell of 80 scaled by 640 / 768
                // is about 67 and the ratio is near 1.2, not far under the limit.
                const double ratio = static_cast<double>(picture(g, name)->width()) / cell->width();
                EXPECT_GT(ratio, 0.85) << name << " on a cell of " << cell->width();
                EXPECT_LT(ratio, 1.25) << name << " on a cell of " << cell->width();
            }
    }
}

std::shared_ptr<rt::Bitmap> centred(const rt::BitmapDataPtr& data, double x, double y) {
    auto b = std::make_shared<rt::Bitmap>(data, true);
    // A bitmap is placed by its top left corner, so half its size is taken off to put its middle
    // at (x, y). A width of 45 at x = 100 gives 77.5; the division by 2.0 keeps that half.
    b->setX(x - data->width() / 2.0);
    b->setY(y - data->height() / 2.0);
    return b;
}

// A night-blue to violet background of the game screen.
std::shared_ptr<rt::Bitmap> background(int w, int h) {
    // The surface frees itself through its handle, but the context and the pattern are plain cairo
    // objects and have to be destroyed by hand. The bitmap is made last, when drawing has ended.
    rt::SurfacePtr s = rt::makeImageSurface(w, h);
    cairo_t* cr = cairo_create(s.get());
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    // cairo takes colour channels from 0 to 1, hence the division by 255. Stop 0 is the top of the
    // screen and stop 1 the bottom.
    cairo_pattern_add_color_stop_rgb(g, 0, 0x0B / 255.0, 0x1A / 255.0, 0x4A / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x3A / 255.0, 0x1C / 255.0, 0x71 / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    return std::make_shared<rt::Bitmap>(rt::BitmapData::fromSurface(s.get(), false));
}

// Draws the stage into an image of its own size, writes it as a PNG under the build folder and
// returns the same pixels. The checks therefore measure exactly the picture that people look at.
rt::BitmapDataPtr snapshot(rt::Stage& stage, const std::string& name) {
    rt::SurfacePtr surface = rt::makeImageSurface(stage.stageWidth(), stage.stageHeight());
    rt::Renderer().renderStage(stage, surface.get());
    auto bitmap = rt::BitmapData::fromSurface(surface.get(), false);
    const auto folder = fs::path(DORVEL_BINARY_DIR) / "tests/snapshots/quarklab";
    // Does nothing when the folder is already there, so tests can share it and run in any order.
    fs::create_directories(folder);
    EXPECT_TRUE(rt::savePng(*bitmap, (folder / (name + ".png")).string()));
    return bitmap;
}

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white: (10, 20, 30) and (20, 20, 10) are 30 apart.
double colourDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A board of every cell look, piece, blocker and power-up as the game
// layers them (cells, pieces, blockers above the pieces, one hint), on the
// web page and on a phone, with the booster buttons under it.
TEST_F(QuarklabBoardTest, BoardSceneShowsEveryPieceBlockerAndOverlayAtItsCell) {
    // Builds the same board twice from code tables, draws it once per screen and then samples the
    // picture at places worked out from the same tables.
    for (const auto& screen : {kScreens[0], kScreens[1]}) {
        SCOPED_TRACE(screen.name);
        auto loaded = loadFor(screen);
        auto& g = *loaded.group;
        // The width on the current screen. Spacing, sample points and the button row are derived
        // from it, so one layout fits both screens.
        const int cell = scaled(g, "BlankTile")->width();
        // Leaves two pixels between neighbouring cells. The counts have to match the tables below,
        // which hold nine strings of nine codes.
        const int pitch = cell + 2, cols = 9, rows = 9;
        rt::Stage stage(static_cast<int>(screen.width), static_cast<int>(screen.height));
        stage.addChild(background(stage.stageWidth(), stage.stageHeight()));
        auto board = std::make_shared<rt::Sprite>();
        // The board's origin is the centre of its first cell, not a corner, so the width between
        // the outer centres is 8 pitches. With a pitch of 45 on a page 650 wide, (650 - 360) / 2 =
        // 145, and the last column sits at 505, equally far from the other edge.
        board->setX(std::round((screen.width - (cols - 1) * pitch) / 2));
        board->setY(std::round(screen.height * 0.12 + cell / 2.0));
        stage.addChild(board);
        // Children are drawn in the order they are added, so this order puts cells at the back,
        // pieces over them and blockers in front.
        auto cells = board->addChild(std::make_shared<rt::Sprite>());
        auto pieces = board->addChild(std::make_shared<rt::Sprite>());
        auto blockers = board->addChild(std::make_shared<rt::Sprite>());

        // '.' hole, 'r' / 'R' radiation 1 / 2, 'h' hint, anything else plain
        const char* cellCodes[rows] = {"..ppppp..", ".ppppppp.", "ppprRpppp", "pppppppph", "ppppppphp",
                                       "pprRprrpp", "ppppppppp", ".ppppppp.", "..ppppp.."};
        // digits: colours 0-5, flasks 6-8; h / v / u blasts and unstable on a colour; s singularity; '-' none
        const char* pieceCodes[rows] = {"--01234--", "-5012345-", "3h4v5u012", "012345104", "4s0123334",
                                        "123450123", "7-6-8-012", "-2345012-", "--45012--"};
        // 'c' / 'C' cage 1 / 2, 'l' / 'L' slime 1 / 2, 'k' / 'K' smoke 1 / 2 (on an empty cell)
        const char* blockerCodes[rows] = {"---------", "---------", "---------", "c-C------", "---------",
                                          "---------", "-k-K-----", "--l-L----", "---------"};
        const std::map<char, std::string> cellNames = {{'.', "EmptyTile"},       {'r', "Radiation1Tile"},
                                                       {'R', "Radiation2Tile"},  {'h', "HighlightedTile"},
                                                       {'p', "BlankTile"}};
        const std::map<char, std::string> blockerNames = {{'c', "ForceCage1"}, {'C', "ForceCage2"},
                                                          {'l', "Slime1"},     {'L', "Slime2"},
                                                          {'k', "Smoke1"},     {'K', "Smoke2"}};
        const std::map<char, std::string> overlayNames = {
            {'h', "PUStaticEffectBlastH"}, {'v', "PUStaticEffectBlastV"}, {'u', "PUStaticEffectBlastUnstable"}};

        // Gives a cell's centre in board coordinates. Sampling the picture needs the board's own
        // position added to it.
        auto at = [&](int col, int row) { return std::pair<double, double>(col * pitch, row * pitch); };
        struct Expect {
            double x, y;
            std::string picture;
        };
        // Filled while the board is built and checked after it is drawn, so the checks follow
        // changes in the tables.
        std::vector<Expect> expected;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                const auto [x, y] = at(col, row);
                // at() throws for a code without a name, so a typing error in the tables stops the
                // test instead of leaving a gap.
                cells->addChild(centred(scaled(g, cellNames.at(cellCodes[row][col])), x, y));
                const char p = pieceCodes[row][col];
                std::string pieceName;
                // The digit is an index into kPieces: '4' is YellowAtom and '6' is DropFlask1.
                // Changing the order of that list changes the board.
                if (p >= '0' && p <= '8') pieceName = kPieces[p - '0'];
                // A power-up code names only the overlay, so its piece gets a colour from its
                // place: the 'h' at row 2, column 1 gives 3 % 3 = 0, BlueAtom.
                if (overlayNames.count(p)) pieceName = kColours[(row + col) % 3];
                if (p == 's') pieceName = "Singularity";
                if (!pieceName.empty()) {
                    // Piece and overlay are both centred on the sprite's own origin, and the
                    // sprite is then moved to the cell. They stay aligned, and a filter on the
                    // sprite covers both.
                    auto piece = std::make_shared<rt::Sprite>();
                    piece->addChild(centred(scaled(g, pieceName), 0, 0));
                    if (overlayNames.count(p)) piece->addChild(centred(picture(g, overlayNames.at(p)), 0, 0));
                    // This 'h' is the cell code for a hint, read from another table than the 'h'
                    // of the horizontal blast.
                    if (cellCodes[row][col] == 'h') piece->setFilters({rt::GlowFilter{0xFFFFFF, 1, 6, 6, 5}});
                    piece->setX(x);
                    piece->setY(y);
                    pieces->addChild(piece);
                    // Keeps only pieces whose colour nothing else should change: no blocker on
                    // top, no radiation under them, no hint glow and no overlay.
                    if (p >= '0' && p <= '8' && blockerCodes[row][col] == '-' && cellCodes[row][col] == 'p')
                        expected.push_back({x, y, pieceName});
                }
                const char b = blockerCodes[row][col];
                if (b != '-') blockers->addChild(centred(picture(g, blockerNames.at(b)), x, y));
            }

        // the booster buttons under the board, on and off
        const double dockY = board->y() + rows * pitch + cell;
        // Eight buttons on ninths of the width: the first is centred at 1/9 and the last at 8/9,
        // with equal space at both sides.
        const double step = screen.width / 9;
        for (std::size_t i = 0; i < kBoosters.size(); ++i)
            stage.addChild(centred(scaled(g, kBoosters[i]), step * (i + 1), dockY));
        auto shot = snapshot(stage, "board-" + screen.name);

        // Each plain piece shows at its cell's centre in its own colour.
        ASSERT_FALSE(expected.empty());
        for (const auto& e : expected) {
            auto own = scaled(g, e.picture);
            // Goes from board to screen coordinates and samples an eighth of a cell below the
            // centre. The piece's own picture is sampled at the matching place, so like is
            // compared with like.
            const int sx = static_cast<int>(std::lround(board->x() + e.x));
            const int sy = static_cast<int>(std::lround(board->y() + e.y)) + cell / 8;
            const int ox = own->width() / 2, oy = own->height() / 2 + cell / 8;
            // Up to 40 of a possible 765 is allowed, for the small changes that drawing at a
            // rounded position brings.
            EXPECT_LT(colourDistance(meanColour(*shot, sx, sy), meanColour(*own, ox, oy)), 40)
                << e.picture << " at " << e.x << "," << e.y;
        }
        // The blast overlays show over their piece: the horizontal bar right
        // of the centre, the vertical one below it, brighter than any piece.
        auto brightness = [&](double bx, double by) {
            // Adds the three channels of one pixel, from 0 to 765. A limit of 600 means about 200
            // per channel, close to white.
            const auto p = shot->getPixel32(static_cast<int>(std::lround(board->x() + bx)),
                                            static_cast<int>(std::lround(board->y() + by)));
            return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        };
        // These cells are the 'h' and 'v' codes in row 2 of the piece table, at columns 1 and 3.
        // Moving the codes there means moving the samples here.
        const auto [hx, hy] = at(1, 2);
        const auto [vx, vy] = at(3, 2);
        // A third of a cell off the centre, roughly, is still inside the piece but along the bar:
        // about 13 pixels for a cell of 43.
        EXPECT_GT(brightness(hx + cell * 0.3, hy), 600u);
        EXPECT_GT(brightness(vx, vy + cell * 0.3), 600u);
        // Smoke hides its empty cell in light grey.
        const auto [kx, ky] = at(1, 6);
        // Column 1 of row 6 has smoke and no piece. Over 300 is an average of more than 100 per
        // channel, well above the dark background.
        EXPECT_GT(brightness(kx, ky), 300u);
    }
}

// One frame from the middle of every effect over a strip of the board.
TEST_F(QuarklabBoardTest, EffectFramesSnapshot) {
    auto loaded = load("./subApplications/Quarklab/sharedAssets/blitting@assetMap.json");
    auto& g = *loaded.group;
    // One square of 300 for each effect, side by side. The 10 is the length of kEffects, so a
    // longer list needs a wider stage.
    rt::Stage stage(10 * 300, 300);
    stage.addChild(background(stage.stageWidth(), stage.stageHeight()));
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        std::string error;
        const auto frames = framesOf(g.getAsset(kEffects[i].first).text(), &error);
        ASSERT_FALSE(frames.empty()) << error;
        // Takes the frame a third of the way through, for example index 4 of 12. The check above
        // rules out an empty list, so the index exists.
        const auto& f = frames[frames.size() / 3];
        auto sheet = picture(g, kEffects[i].second);
        // Starts as a fully clear picture of the frame's size, then receives that rectangle of the
        // sheet at its top left corner. The rest of the sheet stays out of the snapshot.
        auto frame = rt::BitmapData::create(f.w, f.h, true, 0);
        frame->copyPixels(*sheet, {static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.w),
                                   static_cast<double>(f.h)},
                          {0, 0});
        // The middle of square i: 150 for the first and 2850 for the tenth.
        stage.addChild(centred(frame, 150 + 300.0 * i, 150));
    }
    // No pixels are compared here. Beyond cutting the frames, the test only requires that the
    // picture can be written.
    snapshot(stage, "effects");
}

} // namespace
} // namespace assettest
