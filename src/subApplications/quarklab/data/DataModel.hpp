#pragma once
// The game's run-time model: current area and level with their records,
// booster profiles, the store's class ids and the board scale on a device.

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarklab {

class AreaInfo;
class LevelInfo;
class PlayerInfo;

class DataModel {
public:
    static int currentAreaId() { return currentAreaId_; }
    // Same id: nothing happens. Otherwise stores it and takes the first area
    // with that id; an unknown id keeps the previous area record.
    static void setCurrentAreaId(int id);
    static const std::shared_ptr<AreaInfo>& currentAreaInfo() { return currentAreaInfo_; }

    static int currentLevelId() { return currentLevelId_; }
    // Stores the id and looks the level up again in the current area. When
    // no area is current or the area has no level of that id, the record
    // becomes none and the call returns false, so a wrong level is never
    // played under the new id.
    static bool setCurrentLevelId(int id);
    static const std::shared_ptr<LevelInfo>& currentLevelInfo() { return currentLevelInfo_; }

    // `boostsProfiles` of the definitions, in file order.
    static std::vector<std::pair<std::string, std::vector<std::string>>> boosterProfiles;
    static std::vector<std::string> preGameMoveBasedBoosts;
    static std::vector<std::string> preGameTimeBasedBoosts;
    static std::vector<std::string> inGameMoveBasedBoosts;
    static std::vector<std::string> inGameTimeBasedBoosts;

    // Store class id (text) -> item name, filled by init().
    static std::map<std::string, std::string> CLASS_IDS;
    static double deviceScaleRatio;

    static void init();

    // The screen controller's refresh hooks and the player's star total;
    // each may be left empty.
    struct Hooks {
        std::function<void()> refreshLivesWindow;
        std::function<void()> refreshTotalStars;
        std::function<void()> refreshTotalStarsLS;
        std::function<int()> totalStars;
    };
    static Hooks hooks;

    // The lives count shown to the level preview; setting it refreshes the
    // lives window.
    static int livesRemaining() { return livesRemaining_; }
    static void setLivesRemaining(int lives);
    // The player's total stars; setting (the value is not kept) refreshes
    // the area screen's counter, and that of the level selection for LS.
    static int totalStars();
    static void setTotalStars(int ignored = 0);
    static void setTotalStarsLS(int ignored = 0);
    // The pre-game choices; made by init(), an empty one before it.
    static PlayerInfo& getPlayerInfo();

    // The entry of boosterProfiles under `name`, or an empty list.
    static std::vector<std::string> profile(const std::string& name);
    // Pre-game lookup: only the four model lists resolve.
    static std::vector<std::string> preGameProfile(const std::string& name);
    // In-game dock: the first three boosters of the profile under `name`.
    static std::vector<std::string> inGameProfile(const std::string& name);

    // Back to the state of a fresh start (tests and the simulator).
    static void reset();
    // reset() and every list and table emptied (the game module's
    // clean-up); a new start fills them again.
    static void release();

private:
    static int currentAreaId_;
    static std::shared_ptr<AreaInfo> currentAreaInfo_;
    static int currentLevelId_;
    static std::shared_ptr<LevelInfo> currentLevelInfo_;
    static int livesRemaining_;
    static std::shared_ptr<PlayerInfo> playerInfo_;
};

} // namespace quarklab
