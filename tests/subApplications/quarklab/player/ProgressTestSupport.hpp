#pragma once
// Game definitions for the progress tests: three areas of twelve levels,
// opening at 0, 20 and 40 stars; record texts built from a compact
// description; and rows read straight from a database file.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace progresstest {

using Json = rt::json::Value;

// A text as an SQL literal, for seeding rows straight into the file.
inline std::string quoteSql(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out + "'";
}

// Rows read with a connection of its own: each row's columns as texts.
inline std::vector<std::vector<std::string>> query(const std::string& file, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* p = sqlite3_column_text(st, c);
                row.push_back(p ? reinterpret_cast<const char*>(p) : "");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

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
