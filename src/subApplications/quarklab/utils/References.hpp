#pragma once
// The game's shared static objects: the stage, the parsed configuration and
// game definitions, the services the engine talks to and two launcher
// addresses. Every engine class reads these fields directly.

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"

namespace rt {
class Stage;
}
namespace services::statisticsService::interfaces {
class IStatisticsService;
}
namespace services::soundService::interfaces {
class ISoundService;
}

namespace quarklab {

class AreaInfo;
class IGameApplication;

struct GameDefinitions {
    std::vector<std::shared_ptr<AreaInfo>> areas;  // file order
};

class References {
public:
    static rt::Stage* gameStage;
    // The game application the running level draws into (the game screen,
    // or the headless double); none outside a level. GameManager::_gameScreen
    // names the same pointer, so the pieces and the level state reach it
    // without the rules engine.
    static IGameApplication* gameScreen;
    // "configInfo.json" as parsed, changed in memory only.
    static rt::json::Value configInfo;
    static GameDefinitions gameInfo;
    static std::shared_ptr<services::statisticsService::interfaces::IStatisticsService> statisticsService;
    // The sound service; its sound groups hold the game's sounds.
    static std::shared_ptr<services::soundService::interfaces::ISoundService> soundService;
    static std::string appURL;
    static std::string shareImgURL;

    // Hands a page path to the statistics service; nothing without one.
    static void sendStatistics(const std::string& path);
    // Every field back to its value before the start (the game module's
    // clean-up): the services are let go, the configuration is empty.
    static void release();
};

// Reads of the configuration. A key that is missing (or of the wrong kind)
// reads as the fallback.
namespace Config {
const rt::json::Value& get(const std::string& key);
double number(const std::string& key, double fallback = 0);
int integer(const std::string& key, int fallback = 0);
std::string text(const std::string& key, const std::string& fallback = {});
// A member of an object-valued key, e.g. number("ScoreData", "GroupBlast").
double number(const std::string& group, const std::string& key, double fallback);
std::string text(const std::string& group, const std::string& key, const std::string& fallback);
} // namespace Config

} // namespace quarklab
