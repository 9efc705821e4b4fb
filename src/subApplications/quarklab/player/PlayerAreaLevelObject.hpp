#pragma once
// One stored level of the player's progress.

#include "runtime/data/Json.hpp"

namespace quarklab {

class PlayerAreaLevelObject {
public:
    PlayerAreaLevelObject(int level = 0, int star = 0, int status = 0, int bonus = 0, int area_id = 0, int score = 0)
        : level(level), star(star), score(score), status(status), bonus(bonus), area_id(area_id) {}

    int level = 0;    // id within its area, 1 to 12
    int star = 0;     // best stars, 0 to 3
    int score = 0;    // best score
    int status = 0;   // 0 locked, 1 open
    int bonus = 0;    // friend-help bonuses waiting for this level
    int area_id = 0;
    // Filled by the level map on copies only; written as null.
    rt::json::Value friendPetClassId;
    rt::json::Value friendUserName;
    // Members of a stored level this version does not know, written back
    // as they were read.
    rt::json::Value unknown = rt::json::Value::object();

    // Stores a higher value and answers true; a value not above the stored
    // one changes nothing and answers false.
    bool setStar(int value);
    bool setScore(int value);
    // Both of the above, always both; true when either rose.
    bool setScoreAndStar(int newScore, int newStar);
};

} // namespace quarklab
