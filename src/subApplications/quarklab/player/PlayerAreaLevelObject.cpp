/*
 * Raises a level's best score and stars, never lowering them, and reports whether a value rose.
 */
#include "subApplications/quarklab/player/PlayerAreaLevelObject.hpp"

namespace quarklab {

bool PlayerAreaLevelObject::setStar(int value) {
    if (value <= star) return false;
    star = value;
    return true;
}

bool PlayerAreaLevelObject::setScore(int value) {
    if (value <= score) return false;
    score = value;
    return true;
}

bool PlayerAreaLevelObject::setScoreAndStar(int newScore, int newStar) {
    // Both setters run before the ||, which would otherwise skip the stars once the score rose.
    const bool scoreRose = setScore(newScore);
    const bool starRose = setStar(newStar);
    return scoreRose || starRose;
}

} // namespace quarklab
