#pragma once
// The one process-wide source of uniform random numbers in [0, 1).
//
// The generator is std::mt19937_64, whose output for a given seed is fixed
// by the C++ standard; a 64-bit draw x maps to (x >> 11) * 2^-53, which is
// exactly representable and always below 1. So a seed (the launcher's
// --seed N) replays the same run on every build. Without a seed the source
// is seeded once from std::random_device; currentSeed() tells which seed
// that was, so a run can be reproduced afterwards.
//
// Tests may script values: they are handed out first, in order, and then
// the generator takes over again where it stood.

#include <cstdint>
#include <vector>

#include "runtime/data/Result.hpp"

namespace rt {

class Random {
public:
    // The next value in [0, 1).
    static double next();
    // Restarts the generator from n. Scripted values stay queued.
    static void seed(std::uint64_t n);
    // Restarts the generator from a fresh entropy seed and returns it.
    static std::uint64_t seedFromEntropy();
    static std::uint64_t currentSeed();

    // Queues values to hand out before any generated one. Refused as a
    // whole when one of them lies outside [0, 1).
    static Result<void, Error> script(const std::vector<double>& values);
    static void clearScript();
    static std::size_t scriptedLeft();
};

// Shorthand for Random::next().
inline double random() { return Random::next(); }

} // namespace rt
