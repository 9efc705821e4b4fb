// m3sim: runs the engine headless against the game double and prints one
// JSON line per event on standard output. Faults of the arguments or the
// data: one line on standard error and exit status 2.
//
//   m3sim --app DIR --level A:L [--seed N] [--board FILE]

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "BoardJson.hpp"
#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"

using namespace quarklab;

namespace {

struct Options {
    std::string app;
    int area = 0, level = 0;
    std::optional<std::uint64_t> seed;
    std::string board;
};

int fail(const std::string& message) {
    std::cerr << "m3sim: " << message << "\n";
    return 2;
}

template <class T>
bool parseWhole(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::optional<std::string> parseArgs(int argc, char** argv, Options& o) {
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view flag) -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            (void)flag;
            return std::string_view(argv[++i]);
        };
        if (a == "--app") {
            auto v = value(a);
            if (!v) return "--app needs a folder";
            o.app = *v;
        } else if (a == "--level") {
            auto v = value(a);
            if (!v) return "--level needs AREA:LEVEL";
            const auto colon = v->find(':');
            if (colon == std::string_view::npos || !parseWhole(v->substr(0, colon), o.area) ||
                !parseWhole(v->substr(colon + 1), o.level))
                return "--level needs AREA:LEVEL (two whole numbers), not \"" + std::string(*v) + "\"";
            haveLevel = true;
        } else if (a == "--seed") {
            auto v = value(a);
            std::uint64_t n = 0;
            if (!v || !parseWhole(*v, n)) return "--seed needs a whole number of 0 or more";
            o.seed = n;
        } else if (a == "--board") {
            auto v = value(a);
            if (!v) return "--board needs a file";
            o.board = *v;
        } else {
            return "unknown argument \"" + std::string(a) + "\"";
        }
    }
    if (o.app.empty()) return "--app DIR is required";
    if (!haveLevel) return "--level AREA:LEVEL is required";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto e = parseArgs(argc, argv, o)) return fail(*e);
    if (auto e = HeadlessGame::loadDeployment(o.app)) return fail(*e);
    if (auto e = HeadlessGame::selectLevel(o.area, o.level)) return fail(*e);
    if (!o.board.empty())
        if (auto e = m3sim::loadBoardFile(o.board)) return fail(*e);
    if (auto e = GameInitializer::boardFault(DataModel::currentLevelInfo()->board))
        return fail("area " + std::to_string(o.area) + " level " + std::to_string(o.level) + ": " + *e);
    if (o.seed) rt::Random::seed(*o.seed);

    HeadlessGame game;
    game.buildLevel();
    m3sim::placePieces();

    const auto& level = *DataModel::currentLevelInfo();
    rt::json::Value start = rt::json::Value::object();
    start["event"] = "start";
    start["area"] = o.area;
    start["level"] = o.level;
    start["cols"] = GameManager::_totalCols;
    start["rows"] = GameManager::_totalRows;
    start["moves"] = GameManager::_gameInfo->movesLeft();
    start["time"] = GameManager::_gameInfo->timeLeft();
    start["board"] = m3sim::boardToJson();
    (void)level;
    std::cout << rt::json::stringify(start) << "\n";
    GameManager::reset();
    return 0;
}
