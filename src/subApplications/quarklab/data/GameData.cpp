/*
 * Turns the definitions text into area and level records and booster lists. readGameDefinitions()
 * first walks the whole parsed tree and returns a message at the first fault, so a refused text
 * leaves the earlier definitions in place. Only then does it build the records, each AreaInfo
 * making its own LevelInfo objects, and publish them in References and DataModel. The field
 * helpers are lenient, giving 0 or empty text for a missing or mistyped field, so what must be
 * present is checked by the reader and not by the constructors.
 */
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/GameDefinitionsReader.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"

#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

using rt::json::Value;

int intField(const Value& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 0;
    const double d = it->get<double>();
    if (!std::isfinite(d)) return 0;
    // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
    return rt::toInt32(std::trunc(d));
}

std::string textField(const Value& o, const char* key) {
    auto it = o.find(key);
    return (it != o.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// Empty pieces are kept so that columns hold their places: "1,,2" gives "1", "" and "2", and an
// empty text gives one empty piece.
std::vector<std::string> splitAll(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// Elements that are not text are left out, so later ones move up; a value that is not an array
// gives an empty list.
std::vector<std::string> stringList(const Value& v) {
    std::vector<std::string> out;
    if (!v.is_array()) return out;
    for (const auto& e : v)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

} // namespace

LevelInfo::LevelInfo(const Value& level) {
    id = intField(level, "id");
    type = intField(level, "type");
    moves = intField(level, "moves");
    time = intField(level, "time");
    // Entries that are not numbers are skipped, which shifts the index of the targets after them.
    if (auto it = level.find("targets"); it != level.end() && it->is_array())
        for (const auto& t : *it)
            if (t.is_number()) targets.push_back(t.get<double>());
    // A row that is not text still adds an empty row, so row numbers match the file.
    if (auto it = level.find("board"); it != level.end() && it->is_array())
        for (const auto& row : *it)
            board.push_back(row.is_string() ? splitAll(row.get<std::string>(), ',') : std::vector<std::string>{});
    if (auto it = level.find("atomDetails"); it != level.end() && it->is_array())
        for (const auto& a : *it) {
            // An entry is added even when the element is not an object, because isColour() uses
            // the position in this list as the piece type.
            AtomDetail d;
            if (a.is_object()) {
                d.skin = textField(a, "skin");
                if (auto p = a.find("initProb"); p != a.end() && p->is_number()) d.initProb = p->get<double>();
                if (auto p = a.find("loseProb"); p != a.end() && p->is_number()) d.loseProb = p->get<double>();
            }
            atomDetails.push_back(std::move(d));
        }
    if (auto it = level.find("dropers"); it != level.end() && it->is_array()) {
        // The list is created even if it stays empty, so a level with an empty "dropers" array
        // differs from one without the array.
        dropers.emplace();
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            dropers->push_back(DroperEntry{textField(e, "type"), intField(e, "quantity"), intField(e, "typeIndex")});
        }
    }
    dropersFrequency = intField(level, "dropersFrequency");
    preGameBoosts = textField(level, "preGameBoosts");
    inGameBoosts = textField(level, "inGameBoosts");
    preview = textField(level, "preview");
    // The JSON value is copied whole, whatever its kind.
    if (auto it = level.find("featurePreview"); it != level.end()) featurePreview = *it;
    description = textField(level, "description");
    if (auto it = level.find("cashPrize"); it != level.end() && it->is_number())
        cashPrize = rt::numberToString(it->get<double>());
}

int LevelInfo::totalDroperCount() const {
    int total = 0;
    if (dropers)
        for (const auto& d : *dropers) total += d.quantity;
    return total;
}

// A type is a colour when its skin contains the configured atom name anywhere, with case counting.
// Types outside atomDetails are not colours.
bool LevelInfo::isColour(int t) const {
    if (t < 0 || t >= static_cast<int>(atomDetails.size())) return false;
    // The answers are worked out once and kept. Only a change in the number of entries rebuilds
    // them, so editing a skin in place or changing the configured name later has no effect here.
    if (colours_.size() != atomDetails.size()) {
        const std::string atomName = Config::text("AtomName", "Atom");
        colours_.clear();
        for (const auto& d : atomDetails) colours_.push_back(d.skin.find(atomName) != std::string::npos);
    }
    return colours_[static_cast<std::size_t>(t)] != 0;
}

AreaInfo::AreaInfo(const Value& area) {
    iconName = textField(area, "iconName");
    id = intField(area, "id");
    if (auto it = area.find("levels"); it != area.end() && it->is_array())
        for (const auto& l : *it) levels.push_back(std::make_shared<LevelInfo>(l));
    name = textField(area, "name");
    unlock = intField(area, "unlock");
}

std::optional<std::string> readGameDefinitions(std::string_view text) {
    auto parsed = rt::json::parse(text);
    if (!parsed) return "gameInfo.json is not valid JSON: " + parsed.error().describe();
    const Value& root = *parsed;
    if (!root.is_object()) return "gameInfo.json: the top level is not an object";
    auto areas = root.find("areas");
    if (areas == root.end() || !areas->is_array()) return "gameInfo.json: \"areas\" is missing or not a list";
    // Areas and levels are counted from 1 in the messages, so the first level of the second area
    // is "area 2 level 1".
    int an = 0;
    for (const auto& a : *areas) {
        ++an;
        const std::string where = "gameInfo.json: area " + std::to_string(an);
        if (!a.is_object()) return where + " is not an object";
        auto levels = a.find("levels");
        if (levels == a.end() || !levels->is_array()) return where + ": \"levels\" is missing or not a list";
        int ln = 0;
        for (const auto& l : *levels) {
            ++ln;
            const std::string lw = where + " level " + std::to_string(ln);
            if (!l.is_object()) return lw + " is not an object";
            auto board = l.find("board");
            if (board == l.end() || !board->is_array() || board->empty())
                return lw + ": \"board\" is missing or not a list of rows";
            for (const auto& row : *board)
                if (!row.is_string()) return lw + ": a \"board\" row is not a text";
            // 5 is the number of LevelKind::Dropers. The list has to exist but may be empty.
            if (intField(l, "type") == 5) {
                auto d = l.find("dropers");
                if (d == l.end() || !d->is_array()) return lw + ": a flask level has no \"dropers\" list";
            }
        }
    }

    GameDefinitions defs;
    for (const auto& a : *areas) defs.areas.push_back(std::make_shared<AreaInfo>(a));
    // Records of the earlier definitions that DataModel still holds as current stay alive and stay
    // current until they are set again.
    References::gameInfo = std::move(defs);

    DataModel::boosterProfiles.clear();
    if (auto p = root.find("boostsProfiles"); p != root.end() && p->is_object())
        for (auto it = p->begin(); it != p->end(); ++it)
            DataModel::boosterProfiles.emplace_back(it.key(), stringList(it.value()));
    // These are copies taken from the profiles just filled, so they come last; a name the file
    // does not have gives an empty list.
    DataModel::preGameMoveBasedBoosts = DataModel::profile("preGameMoveBasedBoosts");
    DataModel::preGameTimeBasedBoosts = DataModel::profile("preGameTimeBasedBoosts");
    DataModel::inGameMoveBasedBoosts = DataModel::profile("inGameMoveBasedBoosts");
    DataModel::inGameTimeBasedBoosts = DataModel::profile("inGameTimeBasedBoosts");
    return std::nullopt;
}

} // namespace quarklab
