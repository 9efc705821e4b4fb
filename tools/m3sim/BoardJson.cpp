/*
 * Reads a board from JSON into the level's cell codes and a remembered grid of piece kinds and
 * powers, and writes the running board out in the same form. Loading goes from file to text to a
 * cell-by-cell check that fills local copies; these are stored after the last cell has passed. The
 * level must be selected before loading, because kinds are checked against its atom details, and
 * built before placePieces() overwrites its drawn pieces. The remembered grid outlives a single
 * start of the level, so a restart puts the same pieces back.
 */
#include "BoardJson.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

using namespace quarklab;
using rt::json::Value;

namespace m3sim {

namespace {

struct Given {
    // Stays false when no cell names a kind; the drawn pieces are then left alone.
    bool any = false;
    // [row][col]: kind (or -1 for none) and power type.
    std::vector<std::vector<std::pair<int, int>>> cells;
};
// Replaced as a whole by a successful load, so nothing of an earlier board remains.
Given given;

// Numbers are read as double, so 3 and 3.0 both give 3, while 2.5 and the string "3" give nothing.
// NaN fails both comparisons and is refused by the negated range test.
std::optional<int> intOf(const Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The range first: a cast of a huge (or not finite) value is undefined.
    if (!(d >= -1e9 && d <= 1e9) || d != static_cast<double>(static_cast<long long>(d))) return std::nullopt;
    return static_cast<int>(d);
}

} // namespace

Value boardToJson() {
    Value rows = Value::array();
    for (int r = 0; r < GameManager::_totalRows; ++r) {
        Value row = Value::array();
        for (int c = 0; c < GameManager::_totalCols; ++c) {
            // The engine's lookups take the column first, while the JSON is nested row first.
            const Tile* t = GameManager::tileAt(c, r);
            const Atom* a = GameManager::atomAt(c, r);
            Value cell = Value::object();
            cell["t"] = t ? kindCode(t->type()) : TileType::BLANK;
            cell["b"] = (t && t->blocker()) ? kindCode(t->blocker()->type()) : kindCode(BlockerKind::None);
            // Null marks an empty cell because 0 is itself a piece kind.
            cell["k"] = a ? Value(a->type()) : Value(nullptr);
            cell["p"] = kindCode(a ? a->powerType() : PowerUpKind::None);
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

rt::Result<void, rt::Error> loadBoardFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return rt::Error{"cannot read the board file " + path};
    std::ostringstream ss;
    ss << in.rdbuf();
    return loadBoardText(ss.str(), path);
}

rt::Result<void, rt::Error> loadBoardText(const std::string& text, const std::string& path) {
    auto parsed = rt::json::parse(text);
    if (!parsed) return rt::Error{"the board file " + path + " is not valid JSON: " + parsed.error().describe()};
    const Value& rows = *parsed;
    const std::string where = "the board file " + path;
    if (!rows.is_array() || rows.empty()) return rt::Error{where + " is not a non-empty list of rows"};

    // Cell type and blocker -> board code.
    const auto& table = Config::get("BoardCombinations");
    const std::string delimiter = Config::text("BoardCombinationDelimiter", "_");
    // The code is the entry's index in the table: with "_" as delimiter and "1_0" at index 5, type
    // 1 with blocker 0 gives 5. The first match wins if an entry is repeated.
    auto codeOf = [&](int t, int b) -> std::optional<int> {
        const std::string want = std::to_string(t) + delimiter + std::to_string(b);
        if (!table.is_array()) return std::nullopt;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].is_string() && table[i].get<std::string>() == want) return static_cast<int>(i);
        return std::nullopt;
    };
    const auto& level = DataModel::currentLevelInfo();
    // The singularity kind is accepted apart from the level's own range: with 6 atom details and
    // the default of 100, kinds 0 to 5 and 100 pass, but 6 does not.
    const int singularity = Config::integer("SingularityAtomType", 100);
    const int kinds = level ? static_cast<int>(level->atomDetails.size()) : 0;

    std::vector<std::vector<std::string>> board;
    Given g;
    // A first row that is not a list gives width 0 here and is refused by the loop before widths
    // are compared.
    const std::size_t width = rows.front().is_array() ? rows.front().size() : 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rw = where + ": row " + std::to_string(r);
        if (!rows[r].is_array() || rows[r].empty()) return rt::Error{rw + " is not a non-empty list of cells"};
        if (rows[r].size() != width) return rt::Error{rw + " has " + std::to_string(rows[r].size()) + " cells, row 0 has " + std::to_string(width)};
        std::vector<std::string> codes;
        std::vector<std::pair<int, int>> cells;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Value& cell = rows[r][c];
            const std::string cw = rw + " column " + std::to_string(c);
            if (!cell.is_object() || !cell.contains("t")) return rt::Error{cw + " is not a cell object with \"t\""};
            const auto t = intOf(cell["t"]);
            // A missing "b" means no blocker, but one that is present and not a whole number is a
            // fault.
            const auto b = cell.contains("b") ? intOf(cell["b"]) : std::optional<int>(0);
            if (!t || *t < 0 || *t > 3) return rt::Error{cw + ": \"t\" is not a cell type 0..3"};
            if (!b || *b < 0 || *b > 6) return rt::Error{cw + ": \"b\" is not a blocker type 0..6"};
            const auto code = codeOf(*t, *b);
            if (!code) return rt::Error{cw + ": no board combination for cell type " + std::to_string(*t) + " and blocker " + std::to_string(*b)};
            codes.push_back(std::to_string(*code));
            int kind = -1, power = 0;
            if (cell.contains("k") && !cell["k"].is_null()) {
                const auto k = intOf(cell["k"]);
                if (!k || ((*k < 0 || *k >= kinds) && *k != singularity)) return rt::Error{cw + ": \"k\" is not a piece kind of the level"};
                // Checked here because placePieces() silently skips a cell without an atom, so the
                // requested piece would vanish unnoticed.
                if (static_cast<TileKind>(*t) == TileKind::Blank || isSmoke(static_cast<BlockerKind>(*b))) return rt::Error{cw + ": a blank or smoke cell cannot hold a piece"};
                kind = *k;
                g.any = true;
            }
            if (cell.contains("p")) {
                const auto p = intOf(cell["p"]);
                if (!p || (*p != 0 && *p != 1 && *p != 2 && *p != 4 && *p != 8)) return rt::Error{cw + ": \"p\" is not a power type 0, 1, 2, 4 or 8"};
                // Relies on "k" having been read first: kind is still -1 when it was absent or
                // null.
                if (*p != 0 && kind < 0) return rt::Error{cw + ": a power type needs a piece kind"};
                power = *p;
            }
            cells.emplace_back(kind, power);
        }
        board.push_back(std::move(codes));
        g.cells.push_back(std::move(cells));
    }
    if (level) level->board = std::move(board);
    given = std::move(g);
    return {};
}

// Indexes the remembered grid without a bounds check, so the engine's rows and columns must not
// exceed those of the loaded board.
void placePieces() {
    if (!given.any) return;
    auto& atoms = GameManager::_atoms;
    for (int c = 0; c < GameManager::_totalCols; ++c)
        for (int r = 0; r < GameManager::_totalRows; ++r) {
            const auto [kind, power] = given.cells[r][c];
            auto& slot = atoms[c][r];
            // Once one cell names a kind, those without one are emptied: a file with a single "k"
            // leaves a single piece.
            if (kind < 0) {
                slot.reset();
                continue;
            }
            if (!slot) continue;  // a cell that holds no piece (checked when the file was read)
            // The kind is set before the power-up is made, since the new atom is created from this
            // one and then takes its slot.
            slot->setType(kind);
            if (power != 0) slot = AtomSynthesizer::createPowerUpFromAtom(*slot, static_cast<PowerUpKind>(power));
        }
}

} // namespace m3sim
