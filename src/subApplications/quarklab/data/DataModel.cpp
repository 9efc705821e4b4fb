/*
 * Holds the game's state in static members, so the whole process shares one copy, and nothing here
 * locks it. The area has to be chosen before the level, because a level id is looked up only among
 * the levels of the current area record. Records are shared with the loaded definitions and stay
 * alive while they are current. Changes to lives and stars are passed on through hooks, each
 * tested before it is called.
 */
#include "subApplications/quarklab/data/DataModel.hpp"

#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

int DataModel::currentAreaId_ = 0;
std::shared_ptr<AreaInfo> DataModel::currentAreaInfo_;
int DataModel::currentLevelId_ = 0;
std::shared_ptr<LevelInfo> DataModel::currentLevelInfo_;
std::vector<std::pair<std::string, std::vector<std::string>>> DataModel::boosterProfiles;
std::vector<std::string> DataModel::preGameMoveBasedBoosts;
std::vector<std::string> DataModel::preGameTimeBasedBoosts;
std::vector<std::string> DataModel::inGameMoveBasedBoosts;
std::vector<std::string> DataModel::inGameTimeBasedBoosts;
std::map<std::string, std::string> DataModel::CLASS_IDS;
// NaN marks a ratio that has not been set. It is unequal even to itself, so test for it with
// std::isnan, not with ==.
double DataModel::deviceScaleRatio = std::numeric_limits<double>::quiet_NaN();
DataModel::Hooks DataModel::hooks;
int DataModel::livesRemaining_ = 0;
std::shared_ptr<PlayerInfo> DataModel::playerInfo_;

// The count is stored before the hook runs, so a window that reads livesRemaining() while
// refreshing sees the new number.
void DataModel::setLivesRemaining(int lives) {
    livesRemaining_ = lives;
    if (hooks.refreshLivesWindow) hooks.refreshLivesWindow();
}

int DataModel::totalStars() { return hooks.totalStars ? hooks.totalStars() : 0; }

void DataModel::setTotalStars(int) {
    if (hooks.refreshTotalStars) hooks.refreshTotalStars();
}

void DataModel::setTotalStarsLS(int) {
    if (hooks.refreshTotalStarsLS) hooks.refreshTotalStarsLS();
}

// The reference is good only until init() or reset() drops the object; fetch it again after
// either.
PlayerInfo& DataModel::getPlayerInfo() {
    if (!playerInfo_) playerInfo_ = std::make_shared<PlayerInfo>();
    return *playerInfo_;
}

// The current level record is not touched here, so it still belongs to the earlier area until
// setCurrentLevelId() is called.
void DataModel::setCurrentAreaId(int id) {
    if (id == currentAreaId_) return;
    currentAreaId_ = id;
    for (const auto& a : References::gameInfo.areas)
        if (a->id == id) {
            currentAreaInfo_ = a;
            return;
        }
}

bool DataModel::setCurrentLevelId(int id) {
    currentLevelId_ = id;
    if (currentAreaInfo_)
        for (const auto& l : currentAreaInfo_->levels)
            if (l->id == id) {
                currentLevelInfo_ = l;
                return true;
            }
    currentLevelInfo_.reset();
    return false;
}

void DataModel::init() {
    CLASS_IDS = {{"13532", "Lives"},        {"13553", "Head Start"},   {"13554", "Singular Singularity"},
                 {"13556", "Blast Off"},    {"13557", "Bonus Time"},   {"13558", "Atom Smasher"},
                 {"13559", "Add Moves"},    {"13560", "Switch"},       {"13561", "Make a Blast"},
                 {"13562", "Lab Explosion"}, {"13563", "Shuffler"},    {"13564", "Time Ripple"},
                 {"13565", "Big Fan"},      {"13566", "Keypass"},      {"13567", "15 Seconds"}};
    // A new object replaces any earlier one, so pre-game choices made before init() are lost.
    playerInfo_ = std::make_shared<PlayerInfo>();
}

std::vector<std::string> DataModel::profile(const std::string& name) {
    for (const auto& [key, list] : boosterProfiles)
        if (key == name) return list;
    return {};
}

std::vector<std::string> DataModel::preGameProfile(const std::string& name) {
    if (name == "preGameMoveBasedBoosts") return preGameMoveBasedBoosts;
    if (name == "preGameTimeBasedBoosts") return preGameTimeBasedBoosts;
    if (name == "inGameMoveBasedBoosts") return inGameMoveBasedBoosts;
    if (name == "inGameTimeBasedBoosts") return inGameTimeBasedBoosts;
    return {};
}

std::vector<std::string> DataModel::inGameProfile(const std::string& name) {
    auto list = profile(name);
    // Only a longer list is cut: resizing a list of two to three would add an empty booster name.
    if (list.size() > 3) list.resize(3);
    return list;
}

void DataModel::release() {
    reset();
    boosterProfiles.clear();
    preGameMoveBasedBoosts.clear();
    preGameTimeBasedBoosts.clear();
    inGameMoveBasedBoosts.clear();
    inGameTimeBasedBoosts.clear();
    CLASS_IDS.clear();
}

void DataModel::reset() {
    currentAreaId_ = 0;
    currentAreaInfo_.reset();
    currentLevelId_ = 0;
    currentLevelInfo_.reset();
    deviceScaleRatio = std::numeric_limits<double>::quiet_NaN();
    livesRemaining_ = 0;
    playerInfo_.reset();
    // Dropping the callbacks also frees whatever they captured; they have to be installed again
    // after a reset.
    hooks = {};
}

} // namespace quarklab
