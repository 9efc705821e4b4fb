// scripts/check-layers holds the match-3 engine's folder order and the order
// of the game module's app/ inside it: on a small tree of engine files, an
// include that climbs (or crosses to a folder of the same rank, or reaches a
// folder or app/ file without a rank) fails the run with its file, line and
// the two folders; an include that goes down passes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome checkLayers(const fs::path& root) {
    const std::string command =
        std::string(DORVEL_SOURCE_DIR) + "/scripts/check-layers '" + root.string() + "' 2>&1";
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) r.output += buffer;
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(CheckLayers, EngineFoldersIncludeOnlyFoldersBelowThem) {
    const struct {
        const char* file;     // under src/subApplications/quarklab/
        const char* include;  // as written
        const char* target;   // the header it names, under the engine
        const char* why;      // none: the include is allowed
    } cases[] = {
        {"game/Tile.cpp", "subApplications/quarklab/managers/GameManager.hpp", "managers/GameManager.hpp",
         "(engine game -> managers)"},
        {"data/GameInfo.cpp", "../transport/Record.hpp", "transport/Record.hpp", "(engine data -> transport)"},
        {"game/Atom.cpp", "subApplications/quarklab/player/Store.hpp", "player/Store.hpp", "(engine game -> player)"},
        {"data/LevelInfo.cpp", "subApplications/quarklab/extras/X.hpp", "extras/X.hpp",
         "(engine folder extras has no rank)"},
        {"managers/GameBoard.cpp", "subApplications/quarklab/game/Tile.hpp", "game/Tile.hpp", nullptr},
        {"transport/Record.hpp", "../game/Atom.hpp", "game/Atom.hpp", nullptr},
        {"app/game/GameScreen.cpp", "subApplications/quarklab/headless/HeadlessGame.hpp", "headless/HeadlessGame.hpp",
         nullptr},
        // Inside app/: the module's header is above every screen, the
        // controller and the shared records below them.
        {"app/screens/TitleScreen.cpp", "subApplications/quarklab/app/Quarklab.hpp", "app/Quarklab.hpp",
         "(app screens -> module)"},
        {"app/screens/TitleScreen.cpp", "subApplications/quarklab/app/ServiceUtilityAccessor.hpp",
         "app/ServiceUtilityAccessor.hpp", nullptr},
        {"app/screens/TitleScreen.cpp", "../ScreenHandler.hpp", "app/ScreenHandler.hpp", nullptr},
        {"app/ScreenHandler.cpp", "subApplications/quarklab/app/screens/TitleScreen.hpp", "app/screens/TitleScreen.hpp",
         "(app controller -> screens)"},
        {"app/game/GameScreen.cpp", "subApplications/quarklab/app/social/Friends.hpp", "app/social/Friends.hpp",
         "(app game -> social)"},
        {"app/comments/Panel.cpp", "subApplications/quarklab/app/host/HostLink.hpp", "app/host/HostLink.hpp",
         "(app comments -> host)"},
        {"app/Quarklab.cpp", "subApplications/quarklab/app/game/GameScreen.hpp", "app/game/GameScreen.hpp", nullptr},
        {"app/Extra.cpp", "subApplications/quarklab/app/AppTrace.hpp", "app/AppTrace.hpp",
         "(app file Extra.cpp has no rank)"},
        {"app/lobby/Lobby.cpp", "subApplications/quarklab/app/AppTrace.hpp", "app/AppTrace.hpp",
         "(app folder lobby has no rank)"},
    };
    const fs::path scratch = fs::temp_directory_path() / ("check-layers-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        fs::remove_all(scratch);
        const fs::path engine = scratch / "src/subApplications/quarklab";
        write(engine / c.target, "#pragma once\n");
        write(engine / c.file, std::string("#include \"") + c.include + "\"\n");
        const Outcome r = checkLayers(scratch);
        if (!c.why) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(std::string("src/subApplications/quarklab/") + c.file + ":1: #include \"" +
                                c.include + "\" " + c.why),
                  std::string::npos)
            << r.output;
    }
    fs::remove_all(scratch);
}

} // namespace
