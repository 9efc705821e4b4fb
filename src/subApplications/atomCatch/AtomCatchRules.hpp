#pragma once
// The rules of "Atom Catch", a short timed arcade game: atoms fall from the
// top of the lab, the player moves a flask along the bottom to catch them.
// Everything runs on main-loop ticks of 20 ms and follows a fixed pattern,
// so a round plays the same way every time (tests and input scripts rely
// on it).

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
    static constexpr double spawnX(int i) { return 70 + (i * 263) % 661; }
    static constexpr bool golden(int i) { return i % 4 == 3; }
    // The tick on which atom i reaches the flask's rim.
    static constexpr int landingTick(int i) {
        return spawnTick(i) + static_cast<int>((kCatchY - kSpawnY) / kFallPerTick);
    }
};

} // namespace atomCatch
