// The simulator's board files (m3sim --board), read against level 1 of
// area 1 of the shipped game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BoardJson.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        const std::string deploy = std::string(DORVEL_SOURCE_DIR) + "/deploy";
        if (!quarklab::HeadlessGame::loadDeployment(deploy)) std::abort();
        if (!quarklab::HeadlessGame::selectLevel(1, 1)) std::abort();
        return true;
    }();
    (void)ready;
    (void)m3sim::loadBoardText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
