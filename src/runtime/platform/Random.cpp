/*
 * Hands out random numbers from one shared state: a queue of scripted values, a generator and the
 * seed it was last started from. A mutex guards each access, so threads may draw concurrently,
 * though the order in which they get values is then up to scheduling.
 */
#include "runtime/platform/Random.hpp"

#include <sstream>
#include <deque>
#include <mutex>
#include <random>

namespace rt {

namespace {

std::uint64_t entropySeed() {
    std::random_device rd;
    // Each rd() call yields 32 bits, so two draws fill the upper and lower halves.
    return (std::uint64_t{rd()} << 32) ^ rd();
}

struct Source {
    std::mutex mutex;
    // Must stay declared before engine, which is initialised from it.
    std::uint64_t seed = entropySeed();
    std::mt19937_64 engine{seed};
    std::deque<double> scripted;
};

Source& source() {
    static Source s;
    return s;
}

} // namespace

double Random::next() {
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A scripted value leaves the engine untouched, so the generated sequence does not shift.
    if (!s.scripted.empty()) {
        const double v = s.scripted.front();
        s.scripted.pop_front();
        return v;
    }
    // Keeps the top 53 bits, a double's precision: a draw of 2^63 becomes 2^52 * 2^-53 = 0.5.
    return static_cast<double>(s.engine() >> 11) * 0x1.0p-53;
}

void Random::seed(std::uint64_t n) {
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.seed = n;
    s.engine.seed(n);
}

std::uint64_t Random::seedFromEntropy() {
    const std::uint64_t n = entropySeed();
    // seed() takes the lock itself; holding the non-recursive mutex here would deadlock.
    seed(n);
    return n;
}

std::uint64_t Random::currentSeed() {
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.seed;
}

Result<void, Error> Random::script(const std::vector<double>& values) {
    for (double v : values) {
        if (!(v >= 0.0 && v < 1.0)) {  // also refuses NaN
            std::ostringstream text;
            text << "a scripted random value lies in [0, 1), not " << v;
            return Error{text.str()};
        }
    }
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scripted.insert(s.scripted.end(), values.begin(), values.end());
    return {};
}

void Random::clearScript() {
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scripted.clear();
}

std::size_t Random::scriptedLeft() {
    Source& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.scripted.size();
}

} // namespace rt
