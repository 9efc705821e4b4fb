#pragma once
// The piece factory: makes every piece and power-up, draws piece types
// weighted by the colour odds and the last settled board, brings flasks in
// at the level's cadence, and tunes the colour odds after each level.

#include <memory>
#include <vector>

#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"

namespace quarklab {

class AtomSynthesizer {
public:
    static int atomCount;
    static std::vector<double> atomCounts;
    static int totalAvailableAtomSpots;
    // Draw counter: 1 at program start, +1 per draw, never reset.
    static int seedsGenerated;

    static void init(int totalCols, int totalRows);

    static AtomPtr createAtom(bool ready, int col, int row, double x, double y, double fallXStart = Atom::unset,
                              double fallXEnd = Atom::unset, double fallYStart = Atom::unset,
                              double fallYEnd = Atom::unset);
    static std::shared_ptr<PowerUp> createPowerUpFromAtom(const Atom& source, PowerUpKind kind);
    static std::shared_ptr<PowerUp> createSecondaryPowerUp(const PowerUp& powerUp);

    // A piece type. First-grid draws never yield a flask. The result is
    // always one of the level's colours (or a due flask): where the weighted
    // bounds leave a draw below no bound it takes the last colour, and odds
    // or weights that sum to 0 or less draw the colours evenly.
    static int getRandomTypeSeeded(bool isFirstGrid = true);

    static void updateActiveAtomCount(const std::vector<std::vector<AtomPtr>>& atoms);

    // After a level: true moves the strongest colour's odds up by
    // DifficultyFactor (below DifficultyMax), false the weakest down (above
    // DifficultyMin); the configuration's odds follow.
    static void setDifficulty(bool makeItDifficult);

    // floor(random * (max - min + 1)) + min.
    static int randRange(int min, int max);

    // The colour bounds that the next refill draw would use (b(0)..b(n-1)),
    // or empty when the weighting cannot be made.
    static std::vector<double> colourBounds();

    // Back to the program-start state (tests and the simulator).
    static void reset();
};

} // namespace quarklab
