#pragma once
// Helpers of the engine tests: the shipped configuration with crafted game
// definitions, and boards crafted from rows of codes and kinds.

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

// Kinds print as their numbers in test messages.
inline std::ostream& operator<<(std::ostream& o, TileKind k) { return o << kindCode(k); }
inline std::ostream& operator<<(std::ostream& o, BlockerKind k) { return o << kindCode(k); }
inline std::ostream& operator<<(std::ostream& o, PowerUpKind k) { return o << kindCode(k); }
inline std::ostream& operator<<(std::ostream& o, LevelKind k) { return o << kindCode(k); }

} // namespace quarklab

namespace quarklab::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string shippedData(const std::string& name) {
    return readFile(std::string(DORVEL_SOURCE_DIR) + "/deploy/subApplications/Quarklab/data/" + name);
}

inline constexpr int SING = 100;  // SingularityAtomType of the shipped configuration

// Game definitions with one area holding one level of these board rows.
inline std::string oneLevel(const std::vector<std::string>& rows, const std::string& extra = "") {
    std::string board;
    for (const auto& r : rows) board += (board.empty() ? "\"" : ",\"") + r + "\"";
    std::string details = R"([{"skin":"BlueAtom","initProb":100},{"skin":"GreenAtom","initProb":76},
        {"skin":"PurpleAtom","initProb":100},{"skin":"PinkAtom","initProb":76},{"skin":"YellowAtom","initProb":100},
        {"skin":"OrangeAtom","initProb":76},{"skin":"DropFlask1","initProb":0.1},{"skin":"DropFlask2","initProb":0.1},
        {"skin":"DropFlask3","initProb":0.1}])";
    return R"({"boostsProfiles":{},"areas":[{"id":1,"name":"A","iconName":"A","unlock":0,"levels":[{"id":1,"type":6,"moves":20,"time":0,"targets":[100,200,300],"board":[)" +
           board + "],\"atomDetails\":" + details + extra + "}]}]}";
}

class EngineTest : public ::testing::Test {
protected:
    // Draws past a case's scripted values (refills after a cascade) come
    // from a fixed seed, so that every run of a test sees the same board.
    void SetUp() override { rt::Random::seed(1); }
    void TearDown() override {
        GameManager::reset();
        rt::Random::clearScript();
    }

    // Loads the shipped configuration with these definitions and makes
    // area 1 level 1 current.
    void load(const std::string& gameInfo) {
        ASSERT_TRUE(HeadlessGame::loadDefinitions(shippedData("configInfo.json"), gameInfo).ok());
        ASSERT_TRUE(HeadlessGame::selectLevel(1, 1).ok());
    }

    // Builds the board of codes, then gives the pieces the kinds: one
    // character per cell, '0'..'5' colours, 'a'..'c' flasks 6..8, 'S' the
    // singularity type, '.' no piece.
    void craft(const std::vector<std::string>& codes, const std::vector<std::string>& kinds,
               const std::string& extra = "") {
        load(oneLevel(codes, extra));
        game.buildLevel();
        for (int r = 0; r < static_cast<int>(kinds.size()); ++r)
            for (int c = 0; c < static_cast<int>(kinds[r].size()); ++c) {
                auto& slot = GameManager::_atoms[c][r];
                const char k = kinds[r][c];
                if (k == '.') {
                    slot.reset();
                    continue;
                }
                ASSERT_TRUE(slot) << "no piece at " << c << "," << r;
                slot->setType(k == 'S' ? SING : (k >= 'a' ? 6 + (k - 'a') : k - '0'));
            }
    }

    // A row of n codes `code` joined by ",".
    static std::string row(int n, int code = 3) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(code);
        return s;
    }

    HeadlessGame game;
};

// Scripts the random source so that randRange(0, 99) yields r.
inline void scriptDraws(const std::vector<int>& rs) {
    std::vector<double> v;
    for (int r : rs) v.push_back((r + 0.5) / 100.0);
    EXPECT_TRUE(rt::Random::script(v));
}

} // namespace quarklab::test
