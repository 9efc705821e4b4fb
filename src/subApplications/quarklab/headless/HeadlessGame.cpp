/*
 * Stands in for the game screen without drawing: requests from the engine are logged or stored in
 * public fields, skins come back as null, and effect files and sounds are read from disk. The
 * static half prepares the engine. Definitions must be loaded first, then a level selected, and
 * after that buildLevel or startLevel can run on the current level. The folder set by
 * loadDeployment is shared by all instances and decides whether effects and sounds can be found.
 */
#include "subApplications/quarklab/headless/HeadlessGame.hpp"

#include <fstream>
#include <sstream>

#include "runtime/data/Json.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/sound/Sound.hpp"

namespace quarklab {

// The layer holds the pieces like a real one but takes no pointer input, neither itself nor
// through its children.
HeadlessGame::HeadlessGame() : atomsHolder_(std::make_shared<rt::Sprite>()) {
    atomsHolder_->setMouseEnabled(false);
    atomsHolder_->setMouseChildren(false);
}

std::shared_ptr<rt::BitmapData> HeadlessGame::getScaledAsset(const std::string&) { return nullptr; }
std::shared_ptr<rt::BitmapData> HeadlessGame::getAsset(const std::string&) { return nullptr; }

bool HeadlessGame::toggleFlaskVisibility(int counter, bool visible) {
    // Logged before the range check, so a refused call shows up in the log too: counter 4 leaves a
    // line and returns false.
    record("toggleFlaskVisibility " + std::to_string(counter) + (visible ? " true" : " false"));
    if (counter < 1 || counter > 3) return false;
    flaskVisible[counter] = visible;
    return true;
}

bool HeadlessGame::setFlaskQuantity(int counter, int quantity, int maximum) {
    record("setFlaskQuantity " + std::to_string(counter) + " " + std::to_string(quantity) + " " +
           std::to_string(maximum));
    // The maximum is logged but not checked or stored. A quantity of 0 is accepted.
    if (counter < 1 || counter > 3 || quantity < 0) return false;
    flaskQuantity[counter] = quantity;
    return true;
}

void HeadlessGame::doHostSequence(const std::string& name, int priority) {
    record("doHostSequence " + name + " " + std::to_string(priority));
}

void HeadlessGame::showInGameComment(int areaId, const std::string& commentType) {
    record("showInGameComment " + std::to_string(areaId) + " " + commentType);
}

void HeadlessGame::createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) {
    record("createWinLoseScreen " + std::to_string(stars));
    resultShown = true;
    resultWon = true;
    // One failed condition makes the level lost; an empty list counts as won.
    for (const auto& c : conditions) resultWon = resultWon && c.pass();
    resultConditions = conditions;
    resultStars = stars;
}

std::string HeadlessGame::subApplicationsDir;

namespace {

// The effect group of the double: the files its map names, read at once.
class FileEffectAssets : public IEffectAssets {
public:
    std::map<std::string, std::shared_ptr<rt::BitmapData>> pictures;
    std::map<std::string, std::string> texts;
    std::shared_ptr<rt::BitmapData> picture(const std::string& name) override {
        auto it = pictures.find(name);
        return it == pictures.end() ? nullptr : it->second;
    }
    std::optional<std::string> text(const std::string& name) override {
        auto it = texts.find(name);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    void release() override {
        // Disposes the bitmaps themselves, so a picture handed out earlier by picture() is
        // disposed as well, even if its pointer is still held.
        for (auto& [name, p] : pictures) p->dispose();
        pictures.clear();
        texts.clear();
    }
};

rt::Result<std::string, rt::Error> readFileText(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, line ends included. An empty file is no
    // error and gives an empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return rt::Error{"cannot read " + path};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

void HeadlessGame::loadEffectAssets(const std::string& mapPath, int viewId, EffectAssetsLoaded done) {
    record("loadEffectAssets " + mapPath + " " + std::to_string(viewId));
    // Copied now, so the posted task works with the folder as it was at the time of the call and
    // needs neither this object nor the static field later.
    const std::string root = subApplicationsDir;
    // The map's path starts with the sub-applications folder's own name.
    const std::string prefix = "subApplications/";
    // "subApplications/X/map.json" becomes "X/map.json", because the root already ends in that
    // folder. A path without the prefix is used unchanged.
    const std::string relative = mapPath.rfind(prefix, 0) == 0 ? mapPath.substr(prefix.size()) : mapPath;
    // Even a failure known at once is answered from the loop, so done does not run inside this
    // call. Each early exit passes through done and returns, which keeps it to one answer.
    rt::EventLoop::current().post([root, relative, done = std::move(done)] {
        if (root.empty()) return done(rt::Error{"no deployment folder"});
        const auto text = readFileText(root + "/" + relative);
        if (!text) return done(text.error());
        auto map = rt::json::parse(*text);
        if (!map || !map->is_object() || !map->contains("AssetMap") || !(*map)["AssetMap"].is_object())
            return done(rt::Error{relative + " is not an asset map"});
        auto assets = std::make_shared<FileEffectAssets>();
        const auto& sections = (*map)["AssetMap"];
        // Walks one section of the map. A missing section, an entry that is not an object, and an
        // entry with an empty name or source are skipped without failing the group.
        auto entries = [&](const char* section, auto&& take) {
            if (!sections.contains(section) || !sections[section].is_array()) return;
            for (const auto& e : sections[section]) {
                if (!e.is_object()) continue;
                const std::string name = e.value("AssetName", std::string());
                const std::string source = e.value("Source", std::string());
                if (!name.empty() && !source.empty()) take(name, root + "/" + source);
            }
        };
        entries("Skin", [&](const std::string& name, const std::string& path) {
            // A picture that cannot be loaded gets no entry, so picture() returns null for it.
            // With a duplicate name the later file that loads wins.
            if (auto image = rt::loadImageFile(path)) assets->pictures[name] = image.value();
        });
        entries("Text", [&](const std::string& name, const std::string& path) {
            if (auto t = readFileText(path)) assets->texts[name] = std::move(t).value();
        });
        done(std::shared_ptr<IEffectAssets>(std::move(assets)));
    });
}

std::shared_ptr<rt::Sound> HeadlessGame::getSound(const std::string& soundId) {
    // Logged even when no folder is set, so tests can check which sounds were asked for without
    // having the files.
    record("getSound " + soundId);
    if (subApplicationsDir.empty()) return nullptr;
    auto sound = rt::Sound::fromFile(subApplicationsDir + "/Quarklab/sounds/" + soundId + ".mp3");
    return sound ? sound.value() : nullptr;
}

int HeadlessGame::getConsumable(const std::string& itemName) {
    // Looks up with find, so asking for an unknown item gives 0 and adds nothing to the map.
    auto it = consumables.find(itemName);
    return it == consumables.end() ? 0 : it->second;
}

} // namespace quarklab

#include <fstream>
#include <sstream>

#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

// Both files are read before the shared folder is changed, so a missing file leaves the earlier
// folder in place.
rt::Result<void, rt::Error> HeadlessGame::loadDeployment(const std::string& appDir) {
    const std::string data = appDir + "/subApplications/Quarklab/data/";
    const auto config = readFileText(data + "configInfo.json");
    if (!config) return config.error();
    const auto info = readFileText(data + "gameInfo.json");
    if (!info) return info.error();
    subApplicationsDir = appDir + "/subApplications";
    return loadDefinitions(*config, *info);
}

rt::Result<void, rt::Error> HeadlessGame::loadDefinitions(const std::string& configText,
                                                          const std::string& gameInfoText) {
    auto config = rt::json::parse(configText);
    // The configuration is checked before the resets, so a bad one leaves the current run
    // untouched. An error in the game definitions is found after them, when the earlier run is
    // already gone.
    if (!config) return rt::Error{"configInfo.json is not valid JSON: " + config.error().describe()};
    if (!config->is_object()) return rt::Error{"configInfo.json: the top level is not an object"};
    // A fresh program start: nothing of an earlier run carries over.
    GameManager::reset();
    DataModel::reset();
    AtomSynthesizer::reset();
    ScoreManager::reset();
    References::configInfo = std::move(*config);
    if (auto read = readGameDefinitions(gameInfoText); !read) return read.error();
    // Written after the file's content has been taken over, so these values replace the same keys
    // from configInfo.json.
    References::configInfo["TileWidth"] = TILE_SIZE;
    References::configInfo["TileHeight"] = TILE_SIZE;
    References::configInfo["ApplicationViewId"] = APPLICATION_VIEW_ID;
    DataModel::init();
    return {};
}

rt::Result<void, rt::Error> HeadlessGame::selectLevel(int area, int level) {
    DataModel::setCurrentAreaId(area);
    // The id is compared as well, so a current area other than the requested one counts as not
    // found.
    if (!DataModel::currentAreaInfo() || DataModel::currentAreaInfo()->id != area)
        return rt::Error{"no area " + std::to_string(area) + " in gameInfo.json"};
    // The area has been switched by now, and a missing level does not switch it back.
    if (!DataModel::setCurrentLevelId(level))
        return rt::Error{"no level " + std::to_string(level) + " in area " + std::to_string(area)};
    return {};
}

void HeadlessGame::buildLevel(bool newCells) {
    GameManager::startLevel(this, newCells);
    // The layer is emptied and refilled from the new board, since the pieces exist only once
    // startLevel has run. Empty cells are null and are skipped.
    atomsHolder_->removeChildren();
    for (const auto& column : GameManager::_atoms)
        for (const auto& a : column)
            if (a) atomsHolder_->addChild(a);
}

} // namespace quarklab

namespace quarklab {

void HeadlessGame::startLevel() {
    // Clears just the flag. The other result fields keep their values until the next result
    // arrives, so read them only while resultShown is true.
    resultShown = false;
    buildLevel();
    GameManager::startGameTimer();
    GameManager::startCountdown();
}

} // namespace quarklab
