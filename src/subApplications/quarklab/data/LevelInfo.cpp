/*
 * Turns one parsed level object into typed fields, once, in the constructor, and answers two
 * questions about the result: the flask total and whether a piece type is a colour. A field of the
 * wrong kind falls back to its default instead of failing the level. List positions carry meaning
 * for the board and the piece kinds, so bad entries there become empty ones and are not dropped.
 */
#include "subApplications/quarklab/data/LevelInfo.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/JsonFields.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using namespace fields;

LevelInfo::LevelInfo(const Value& level) {
    id = intField(level, "id");
    // The number is not checked against the known kinds; GameInfo::evaluate sends an unknown one
    // to its default case.
    type = static_cast<LevelKind>(intField(level, "type"));
    moves = intField(level, "moves");
    time = intField(level, "time");
    if (auto it = level.find("targets"); it != level.end() && it->is_array())
        for (const auto& t : *it)
            if (t.is_number()) targets.push_back(t.get<double>());
    if (auto it = level.find("board"); it != level.end() && it->is_array())
        for (const auto& row : *it)
            board.push_back(row.is_string() ? splitAll(row.get<std::string>(), ',') : std::vector<std::string>{});
    if (auto it = level.find("atomDetails"); it != level.end() && it->is_array())
        for (const auto& a : *it) {
            AtomDetail d;
            if (a.is_object()) {
                d.skin = textField(a, "skin");
                if (auto p = a.find("initProb"); p != a.end() && p->is_number()) d.initProb = p->get<double>();
                if (auto p = a.find("loseProb"); p != a.end() && p->is_number()) d.loseProb = p->get<double>();
            }
            // Pushed even when the entry is not an object, because the index is the piece type and
            // a gap would shift every later type.
            atomDetails.push_back(std::move(d));
        }
    if (auto it = level.find("dropers"); it != level.end() && it->is_array()) {
        // Created before the entries are read, so an empty list in the file stays distinct from no
        // list at all.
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

bool LevelInfo::isColour(int t) const {
    if (t < 0 || t >= static_cast<int>(atomDetails.size())) return false;
    // The cache is rebuilt only when its size differs from atomDetails. Rewriting the odds is
    // fine, but a skin or AtomName changed after the first call would go unnoticed.
    if (colours_.size() != atomDetails.size()) {
        const std::string atomName = Config::text("AtomName", "Atom");
        colours_.clear();
        for (const auto& d : atomDetails) colours_.push_back(d.skin.find(atomName) != std::string::npos);
    }
    return colours_[static_cast<std::size_t>(t)] != 0;
}

} // namespace quarklab
