// The game killed mid-play and started again: level 1 is played by its
// recorded script and the launcher is killed with SIGKILL at moments placed
// by its trace, from the start-up through the level's start, its life and
// its play to just after its end (KillPlay.hpp). After every kill the file
// passes the integrity check, the restart reads it and ends normally, the
// progress record, inventory and receipt rows parse, a level whose end came
// before the kill is kept, and the progress record's lives agree with the
// inventory's. Prints "kill-restart runs=N lost_levels_max=M corrupt=C"
// (N: the runs killed); DORVEL_KILL_GAME_RUNS sets how many are played (8:
// each moment once).

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/kill/KillPlay.hpp"
#include "support/TempFolderTest.hpp"

namespace {

namespace fs = std::filesystem;

class GameKill : public testsupport::TempFolderTest {
protected:
    GameKill() : TempFolderTest("e2e-kill") {}
};

TEST_F(GameKill, NothingSavedIsLostOrDamagedByAKillDuringPlay) {
    if (!fs::exists(testsupport::appFolder() / "subApplications/Quarklab/Quarklab.so"))
        GTEST_SKIP() << "the game module is not shipped in this build's application folder";
    const char* env = std::getenv("DORVEL_KILL_GAME_RUNS");
    const int runs = env && std::atoi(env) > 0 ? std::atoi(env) : 8;
    const killrun::PlayKills kills = killrun::killDuringPlay(dir, runs);
    if (!kills.skipped.empty()) GTEST_SKIP() << kills.skipped;
    ASSERT_TRUE(kills.failure.empty()) << kills.failure;
    for (const auto& p : kills.problems) ADD_FAILURE() << p;
    EXPECT_EQ(kills.corrupt, 0);
    EXPECT_LE(kills.lostLevelsMax, 1);
    // Placed by the trace, every moment lands while the launcher runs.
    EXPECT_EQ(kills.runs, kills.played) << "every run should be killed before the script ends";
    EXPECT_GT(kills.landedAfterLevelEnd, 0) << "some kills should come after the level's end";
    std::printf("%s\n", kills.figure().c_str());
}

}  // namespace
