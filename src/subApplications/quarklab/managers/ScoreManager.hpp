#pragma once
// The score rules and the cascade multiplier. Every change goes through
// GameManager::setScore.

#include <string>

namespace quarklab {

class ScoreManager {
public:
    static int cascadeMultiplier() { return _cascadeMultiplier; }
    static bool cascadeWillMultiply() { return _cascadeWillMultiply; }
    static void resetMultiplier();
    static void incrementMultiplier();

    static int formation(int length);
    static void setFormationScore(int length);
    static void setFormationDeductionScore(int length);
    static void setUnstableFormationScore();
    static void setUnstableDeductionScore();
    static void setBlastBaseScore();
    static void setBlastScore(int pieces);
    static void setUnstableScore(int pieces);
    static void setSingularityScore(int typePieces, int areaPieces);
    static void setForceCageClearScore();
    static void setSmokeClearScore();
    static void setRadiationClearScore(int multiplier);

    // Program start (tests and the simulator).
    static void reset();

    // 0 when the program starts; not reset between levels.
    static int _cascadeMultiplier;
    static bool _cascadeWillMultiply;

private:
    static void give(const char* op, double points);
};

} // namespace quarklab
