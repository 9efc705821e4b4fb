#pragma once
// Game definitions for the progress tests: three areas of twelve levels,
// opening at 0, 20 and 40 stars; and record texts built from a compact
// description.

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace progresstest {

using Json = rt::json::Value;

inline std::vector<std::shared_ptr<quarklab::AreaInfo>> definitions() {
    std::vector<std::shared_ptr<quarklab::AreaInfo>> areas;
    const int unlock[] = {0, 20, 40};
    for (int a = 1; a <= 3; ++a) {
        Json levels = Json::array();
        for (int l = 1; l <= 12; ++l) levels.push_back(Json{{"id", l}, {"moves", 20}, {"targets", {100, 200, 300}}});
        areas.push_back(std::make_shared<quarklab::AreaInfo>(
            Json{{"id", a}, {"name", "Area " + std::to_string(a)}, {"unlock", unlock[a - 1]}, {"levels", levels}}));
    }
    return areas;
}

// Installs the definitions for the test's life.
struct DefinitionsScope {
    DefinitionsScope() { quarklab::References::gameInfo.areas = definitions(); }
    ~DefinitionsScope() {
        quarklab::References::gameInfo.areas.clear();
        quarklab::References::configInfo = Json::object();
    }
};

// A record of `areas` areas, twelve levels each, all open with the given
// stars and scores (star/score of every level), and a social id.
inline Json record(const std::string& facebookID, int areas = 3, int star = 1, int score = 100) {
    Json list = Json::array();
    for (int a = 1; a <= areas; ++a) {
        Json levels = Json::array();
        for (int l = 1; l <= 12; ++l)
            levels.push_back(Json{{"level", l}, {"star", star}, {"score", score}, {"status", 1}, {"bonus", 0},
                                  {"area_id", a}});
        list.push_back(Json{{"area_id", a}, {"friendsInArea", 0}, {"purchaseToUnlock", 0}, {"star", 0},
                            {"status", 1}, {"levels", levels}});
    }
    return Json{{"areas", list}, {"totalStars", 0}, {"timeToNextLife", 0}, {"friendRequestDate", 0},
                {"facebookID", facebookID}, {"facebookConnected", 0}, {"lives", 5}};
}

inline Json& level(Json& record, int area, int level) { return record["areas"][area - 1]["levels"][level - 1]; }

} // namespace progresstest
