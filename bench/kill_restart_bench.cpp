// The game killed mid-play and restarted, many times (tests/e2e/kill/
// KillPlay.hpp): level 1 played by its recorded script from a fresh
// storage folder, SIGKILL at moments placed by its trace from the start-up
// to just after the level's end, and a restart on what the kill left. Prints
// "kill-restart runs=N lost_levels_max=M corrupt=C" (N: the runs killed;
// M: the most ended levels one kill lost; C: files failing the integrity
// check) and one line per problem found. Run from the application folder;
// the first argument (or DORVEL_KILL_RESTART_RUNS) sets how many runs are
// played (50).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "e2e/kill/KillPlay.hpp"

int main(int argc, char** argv) {
    int runs = 50;
    if (const char* env = std::getenv("DORVEL_KILL_RESTART_RUNS"); env && std::atoi(env) > 0) runs = std::atoi(env);
    if (argc > 1 && std::atoi(argv[1]) > 0) runs = std::atoi(argv[1]);
    const auto dir = std::filesystem::temp_directory_path() / ("kill-restart-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const killrun::PlayKills kills = killrun::killDuringPlay(dir, runs);
    if (!kills.skipped.empty() || !kills.failure.empty()) {
        std::fprintf(stderr, "kill_restart_bench: %s\n", (kills.skipped + kills.failure).c_str());
        return 1;
    }
    std::printf("%s\n", kills.figure().c_str());
    std::printf("kill-restart played=%d after_level_end=%d problems=%zu\n", kills.played, kills.landedAfterLevelEnd,
                kills.problems.size());
    for (const auto& p : kills.problems) std::printf("problem: %s\n", p.c_str());
    const bool sound = kills.problems.empty() && kills.corrupt == 0 && kills.lostLevelsMax <= 1;
    if (sound) std::filesystem::remove_all(dir);
    return sound ? 0 : 1;
}
