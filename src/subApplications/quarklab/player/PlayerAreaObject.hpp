#pragma once
// One stored area of the player's progress with its levels.

#include <memory>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/player/PlayerAreaLevelObject.hpp"

namespace quarklab {

class PlayerAreaObject {
public:
    explicit PlayerAreaObject(int area_id = 0, int friendsInArea = 0, int purchaseToUnlock = 0, int star = 0,
                              int status = 0)
        : area_id(area_id), friendsInArea(friendsInArea), purchaseToUnlock(purchaseToUnlock), star(star),
          status(status) {}

    int area_id = 0;
    int friendsInArea = 0;
    int purchaseToUnlock = 0;  // 1 while the area can be bought open
    int star = 0;              // stored sum; only setStar recomputes it
    int status = 0;            // 0 locked, 1 open
    std::vector<std::shared_ptr<PlayerAreaLevelObject>> levels;
    // Members of a stored area this version does not know (a newer game's),
    // written back as they were read.
    rt::json::Value unknown = rt::json::Value::object();

    // Copies area_id, friendsInArea, purchaseToUnlock, star and status from
    // a parsed area object, each only when its value is non-zero.
    void rePopulate(const rt::json::Value& obj);
    void setLevels(std::vector<std::shared_ptr<PlayerAreaLevelObject>> list) { levels = std::move(list); }
    // The first level with that id, or nullptr.
    std::shared_ptr<PlayerAreaLevelObject> getLevelData(int level) const;
    void setStar(int level, int value);
    void evaluateStars();
    // The sum of the levels' stars, computed on every read.
    int totStar() const;
    // False when some level is locked, or open without a star.
    bool playedAllLevel() const;
};

} // namespace quarklab
