/*
 * Holds an area's stored values and answers questions about its levels. A star change goes through
 * the level first, and the area's sum is recomputed only when that level's best rose.
 */
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/player/ProgressRecord.hpp"

namespace quarklab {

void PlayerAreaObject::rePopulate(const rt::json::Value& obj) {
    if (!obj.is_object()) return;
    const auto take = [&](const char* name, int& field) {
        const auto it = obj.find(name);
        if (it == obj.end()) return;
        const int value = ProgressRecord::readInt(*it);
        // A stored 0 leaves the field as it was, so this cannot set a value back to 0.
        if (value != 0) field = value;
    };
    take("area_id", area_id);
    take("friendsInArea", friendsInArea);
    take("purchaseToUnlock", purchaseToUnlock);
    take("star", star);
    take("status", status);
}

std::shared_ptr<PlayerAreaLevelObject> PlayerAreaObject::getLevelData(int level) const {
    for (const auto& l : levels)
        if (l && l->level == level) return l;
    return nullptr;
}

// An unknown level id is ignored.
void PlayerAreaObject::setStar(int level, int value) {
    const auto l = getLevelData(level);
    if (l && l->setStar(value)) evaluateStars();
}

void PlayerAreaObject::evaluateStars() { star = totStar(); }

int PlayerAreaObject::totStar() const {
    int sum = 0;
    for (const auto& l : levels)
        if (l) sum += l->star;
    return sum;
}

// Null entries are skipped, and an area without levels counts as played.
bool PlayerAreaObject::playedAllLevel() const {
    for (const auto& l : levels)
        if (l && (l->status == 0 || l->star == 0)) return false;
    return true;
}

} // namespace quarklab
