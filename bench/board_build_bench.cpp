// Board building of level 1 of area 1: prints "board-build us=U", the
// median time of one build (cells, flask counters, factory and initial
// pieces) over many seeds. Run from the application folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"

int main(int argc, char** argv) {
    using namespace quarklab;
    const char* app = argc > 1 ? argv[1] : ".";
    if (auto e = HeadlessGame::loadDeployment(app); !e) {
        std::fprintf(stderr, "board_build_bench: %s\n", e.error().describe().c_str());
        return 2;
    }
    if (auto e = HeadlessGame::selectLevel(1, 1); !e) {
        std::fprintf(stderr, "board_build_bench: %s\n", e.error().describe().c_str());
        return 2;
    }
    HeadlessGame game;
    game.recordCalls = false;
    std::vector<double> us;
    for (std::uint64_t seed = 1; seed <= 401; ++seed) {
        rt::Random::seed(seed);
        GameManager::reset();
        const auto t0 = std::chrono::steady_clock::now();
        game.buildLevel();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    std::printf("board-build us=%.1f\n", us[us.size() / 2]);
    GameManager::reset();
    return 0;
}
