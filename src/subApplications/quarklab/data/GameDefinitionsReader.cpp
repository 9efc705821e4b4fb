/*
 * Checks the definitions text and then loads it, in two passes over the parsed tree. The first
 * pass only reads, and returns an error naming the area and level, counted from 1, at the first
 * thing that does not fit. The second builds the records and replaces the global definitions and
 * booster lists, so after an error the earlier data is still complete.
 */
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"

#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/JsonFields.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using namespace fields;

rt::Result<void, rt::Error> readGameDefinitions(std::string_view text) {
    auto parsed = rt::json::parse(text);
    if (!parsed) return rt::Error{"gameInfo.json is not valid JSON: " + parsed.error().describe()};
    const Value& root = *parsed;
    if (!root.is_object()) return rt::Error{"gameInfo.json: the top level is not an object"};
    auto areas = root.find("areas");
    if (areas == root.end() || !areas->is_array())
        return rt::Error{"gameInfo.json: \"areas\" is missing or not a list"};
    int an = 0;
    for (const auto& a : *areas) {
        ++an;
        const std::string where = "gameInfo.json: area " + std::to_string(an);
        if (!a.is_object()) return rt::Error{where + " is not an object"};
        auto levels = a.find("levels");
        if (levels == a.end() || !levels->is_array()) return rt::Error{where + ": \"levels\" is missing or not a list"};
        int ln = 0;
        for (const auto& l : *levels) {
            ++ln;
            const std::string lw = where + " level " + std::to_string(ln);
            if (!l.is_object()) return rt::Error{lw + " is not an object"};
            auto board = l.find("board");
            // An empty board is refused as well, so a loaded level has at least one row.
            if (board == l.end() || !board->is_array() || board->empty())
                return rt::Error{lw + ": \"board\" is missing or not a list of rows"};
            for (const auto& row : *board)
                if (!row.is_string()) return rt::Error{lw + ": a \"board\" row is not a text"};
            // 5 is the number of LevelKind::Dropers; other level kinds may leave the list out.
            if (intField(l, "type") == 5) {
                auto d = l.find("dropers");
                if (d == l.end() || !d->is_array()) return rt::Error{lw + ": a flask level has no \"dropers\" list"};
            }
        }
    }

    // Built in a local object first, so the global definitions change in one step, once all
    // records exist.
    GameDefinitions defs;
    for (const auto& a : *areas) defs.areas.push_back(std::make_shared<AreaInfo>(a));
    References::gameInfo = std::move(defs);

    // Cleared first, since entries are appended and profile() returns the first match: old entries
    // would hide the new ones.
    DataModel::boosterProfiles.clear();
    if (auto p = root.find("boostsProfiles"); p != root.end() && p->is_object())
        for (auto it = p->begin(); it != p->end(); ++it)
            DataModel::boosterProfiles.emplace_back(it.key(), stringList(it.value()));
    // The four lists are looked up in the profiles filled just above, so this order matters.
    DataModel::preGameMoveBasedBoosts = DataModel::profile("preGameMoveBasedBoosts");
    DataModel::preGameTimeBasedBoosts = DataModel::profile("preGameTimeBasedBoosts");
    DataModel::inGameMoveBasedBoosts = DataModel::profile("inGameMoveBasedBoosts");
    DataModel::inGameTimeBasedBoosts = DataModel::profile("inGameTimeBasedBoosts");
    return {};
}

} // namespace quarklab
