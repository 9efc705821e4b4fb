#pragma once
// The rules of "Atom Catch", a short timed arcade game: atoms fall from the
// top of the lab, the player moves a flask along the bottom to catch them.
// Everything runs on main-loop ticks of 20 ms. Where each atom falls is
// drawn from the runtime's random source when the round starts (so the
// launcher's --seed replays a run); when and which atoms fall is fixed.

#include <cstdint>

namespace atomCatch {

struct Rules {
    static constexpr int kTickMs = 20;
    // A round lasts 20 s.
    static constexpr int kRoundTicks = 1000;
    // One atom every 600 ms from tick 25 until tick 880: 29 atoms.
    static constexpr int kFirstSpawnTick = 25;
    static constexpr int kSpawnEveryTicks = 30;
    static constexpr int kLastSpawnTick = 880;
    static constexpr double kSpawnY = 70;
    static constexpr double kFallPerTick = 5;
    // The flask's rim: an atom that reaches it within kCatchHalfWidth of
    // the flask's centre is caught; otherwise it falls on and is missed.
    static constexpr double kCatchY = 500;
    static constexpr double kCatchHalfWidth = 60;
    static constexpr double kMissY = 600;
    static constexpr double kFieldLeft = 60;
    static constexpr double kFieldRight = 740;
    static constexpr int kPoints = 10;
    static constexpr int kGoldenPoints = 50;
    // Catching this many atoms wins the round.
    static constexpr int kCaughtToWin = 20;

    static constexpr int atomCount() { return (kLastSpawnTick - kFirstSpawnTick) / kSpawnEveryTicks + 1; }
    static constexpr int spawnTick(int i) { return kFirstSpawnTick + i * kSpawnEveryTicks; }
    // Atoms fall between x 70 and 730.
    static constexpr double kSpawnLeft = 70;
    static constexpr int kSpawnColumns = 661;
    // The x of an atom from a draw in [0, 1).
    static constexpr double spawnX(double draw) { return kSpawnLeft + static_cast<int>(draw * kSpawnColumns); }
    static constexpr bool golden(int i) { return i % 4 == 3; }
    // The tick on which atom i reaches the flask's rim.
    static constexpr int landingTick(int i) {
        return spawnTick(i) + static_cast<int>((kCatchY - kSpawnY) / kFallPerTick);
    }
};

} // namespace atomCatch
