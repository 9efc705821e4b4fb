#pragma once
// A player plays level 1 of the shipped application from the title to its
// result and back to the level list, as a program outside the game would:
// headless on the virtual clock, every press and swap found in the scene
// dumps of the run before (buttons by name, pieces by class and cell). The
// path's stages are a list: each waits for its moment in the dumps and adds
// its input to the script. The script it leaves in the session plays the
// whole path from a fresh storage folder (the stages and their driver:
// PathDriver.hpp; the player's rows: PlayerRows.hpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/game/PathDriver.hpp"
#include "e2e/game/PlayerRows.hpp"

namespace wholepath {

struct LevelOnePath {
    bool done = false;
    std::string skipped;  // why this build cannot play the path
    std::string failure;  // where the path stopped
    std::optional<SceneDump> resultDump;
    std::string resultButton;
    std::int64_t moves = 0;
    std::int64_t levelListAt = -1;
    RunResult last;  // the run that played the whole path
    bool won() const { return resultButton == "ButtonKeepPlaying"; }
};

struct LevelOneOptions {
    // Stages between the title and the area cards (a prompt that the build
    // shows on the way).
    std::vector<Stage> afterTitle;
    // Runs before each run (for example to put a server's record back to
    // where the script starts from).
    std::function<void()> beforeRun;
};

// Plays the path in `session`, replaying it from the start each round.
inline LevelOnePath playLevelOne(LauncherSession& session, const LevelOneOptions& options = {}) {
    LevelOnePath path;
    PathDriver driver(session);
    std::vector<Stage> stages{
        driver.press("title", {"playButton"}),
        driver.press("area", {"areaCard_1"}, {"AreaSelectionItem"}),
        driver.press("level 1", {"level_1"}, {"LevelSelectionItem"}),
        driver.press("preview", {"play_btn"}),
        driver.playLevel(),
        {"result", [&](const SceneDump& d, std::int64_t ms) {
             const Node* button = pick(d, {"ButtonKeepPlaying", "ButtonTry"});
             if (!button) return false;
             path.resultDump = d;
             path.resultButton = button->name;
             session.press(button->stage, ms + 1);
             return true;
         }},
        {"level list", [&](const SceneDump& d, std::int64_t) {
             return pick(d, {"level_2"}, {"LevelSelectionItem"}) != nullptr && !d.button("ButtonTry") &&
                    !d.button("ButtonKeepPlaying");
         }},
    };
    stages.insert(stages.begin() + 1, options.afterTitle.begin(), options.afterTitle.end());
    if (options.beforeRun) session.beforeRun = options.beforeRun;
    DriveOutcome outcome = driver.drive(stages);
    path.done = outcome.done;
    path.skipped = std::move(outcome.skipped);
    path.failure = std::move(outcome.failure);
    path.last = std::move(outcome.last);
    path.levelListAt = outcome.endAt;
    path.moves = driver.moves();
    return path;
}

} // namespace wholepath
