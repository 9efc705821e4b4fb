#pragma once
// Reads a scene dump (docs/SCENE_DUMP.md) as an outside player program
// would: the display objects with their names, classes, stage boxes and
// flags, the named objects that are shown, and the board's pieces by cell,
// from which it picks swaps that make a run of three.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace wholepath {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

struct Node {
    int depth = 0;
    int parent = -1;
    std::string cls;
    std::string name;
    Box stage;
    bool visible = true;  // its own flag
    bool shown = true;    // it and every object above it are visible
    bool pointer = false;
    std::string text;
    std::map<std::string, std::string> fields;  // every KEY=VALUE but text
    std::string line;
};

class SceneDump {
public:
    static SceneDump parse(const std::string& text) {
        SceneDump d;
        std::istringstream lines(text);
        std::vector<int> stack;  // index of the last node at each depth
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            Node n;
            n.line = line;
            std::size_t i = line.find_first_not_of(' ');
            n.depth = static_cast<int>(i / 2);
            std::string rest = line.substr(i);
            const auto quote = rest.find(" text=\"");
            if (quote != std::string::npos) {
                n.text = unescape(rest.substr(quote + 7, rest.size() - quote - 8));
                rest = rest.substr(0, quote);
            }
            std::istringstream fields(rest);
            fields >> n.cls;
            for (std::string f; fields >> f;) {
                const auto eq = f.find('=');
                if (eq == std::string::npos) continue;
                n.fields[f.substr(0, eq)] = f.substr(eq + 1);
            }
            if (auto it = n.fields.find("name"); it != n.fields.end()) n.name = it->second;
            if (auto it = n.fields.find("stage"); it != n.fields.end()) n.stage = box(it->second);
            n.visible = n.fields.count("visible") == 0;
            n.pointer = n.fields.count("pointer") != 0;
            stack.resize(static_cast<std::size_t>(n.depth));
            n.parent = stack.empty() ? -1 : stack.back();
            n.shown = n.visible && (n.parent < 0 || d.nodes[static_cast<std::size_t>(n.parent)].shown);
            stack.push_back(static_cast<int>(d.nodes.size()));
            d.nodes.push_back(std::move(n));
        }
        return d;
    }

    // The shown objects of that instance name, in display order.
    std::vector<const Node*> named(const std::string& name) const {
        std::vector<const Node*> out;
        for (const auto& n : nodes)
            if (n.shown && n.name == name) out.push_back(&n);
        return out;
    }
    // The last shown object of that name (the topmost), or none.
    const Node* find(const std::string& name) const {
        auto all = named(name);
        return all.empty() ? nullptr : all.back();
    }
    // A button a player can press: shown, named, and the pointer reaches it
    // or something inside it.
    const Node* button(const std::string& name) const {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (!it->shown || it->name != name || it->stage.w <= 0) continue;
            if (it->pointer || takesPointerInside(*it)) return &*it;
        }
        return nullptr;
    }
    std::vector<const Node*> ofClass(const std::string& cls) const {
        std::vector<const Node*> out;
        for (const auto& n : nodes)
            if (n.shown && n.cls == cls) out.push_back(&n);
        return out;
    }
    bool inside(const Node& n, const Node& ancestor) const {
        for (int p = n.parent; p >= 0; p = nodes[static_cast<std::size_t>(p)].parent)
            if (&nodes[static_cast<std::size_t>(p)] == &ancestor) return true;
        return false;
    }
    // The texts shown inside an object, in order.
    std::vector<std::string> textsInside(const Node& n) const {
        std::vector<std::string> out;
        for (const auto& c : nodes)
            if (c.shown && !c.text.empty() && inside(c, n)) out.push_back(c.text);
        return out;
    }

    std::vector<Node> nodes;

private:
    bool takesPointerInside(const Node& n) const {
        for (const auto& c : nodes)
            if (c.pointer && c.shown && inside(c, n)) return true;
        return false;
    }
    static Box box(const std::string& v) {
        Box b;
        std::istringstream s(v);
        char comma;
        s >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h;
        return b;
    }
    static std::string unescape(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char c = s[++i];
                out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            } else {
                out += s[i];
            }
        }
        return out;
    }
};

// ---- the board

struct Piece {
    std::string kind;  // the skin's name: "BlueAtom", "DropFlask1" ...
    int col = 0, row = 0;
    Box stage;
};

struct Swap {
    Piece from, to;
    std::set<std::pair<int, int>> run;  // the cells of the runs it makes
};

class Board {
public:
    explicit Board(const SceneDump& dump) {
        for (const auto& n : dump.nodes) {
            if (!n.shown || !n.fields.count("piece") || !n.fields.count("col") || !n.fields.count("row")) continue;
            Piece p{n.cls, std::stoi(n.fields.at("col")), std::stoi(n.fields.at("row")), n.stage};
            cells_[{p.col, p.row}] = p;
        }
    }
    bool empty() const { return cells_.empty(); }
    std::size_t size() const { return cells_.size(); }

    // Every swap of two neighbouring plain atoms that lines up three or more
    // of one kind, the ones highest on the board first (they disturb the
    // least of what lies below).
    std::vector<Swap> swaps() const {
        std::vector<Swap> out;
        for (const auto& [at, p] : cells_) {
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                auto other = cells_.find({at.first + dc, at.second + dr});
                if (other == cells_.end() || !plain(p.kind) || !plain(other->second.kind)) continue;
                if (p.kind == other->second.kind) continue;
                auto grid = kinds();
                std::swap(grid[at], grid[other->first]);
                std::set<std::pair<int, int>> run;
                for (const auto& cell : {at, other->first}) collectRuns(grid, cell, run);
                if (!run.empty()) out.push_back({p, other->second, run});
            }
        }
        std::stable_sort(out.begin(), out.end(), [](const Swap& a, const Swap& b) { return lowest(a) < lowest(b); });
        return out;
    }

    // Swaps that do not touch one another's cells nor what falls after
    // them: each later swap keeps clear of the columns above the runs of
    // the earlier ones. A swap that a cascade spoils is refused by the game
    // and costs nothing.
    std::vector<Swap> independentSwaps(std::size_t most) const {
        std::vector<Swap> chosen;
        std::set<std::pair<int, int>> disturbed;
        for (const auto& s : swaps()) {
            if (chosen.size() >= most) break;
            std::set<std::pair<int, int>> cells = s.run;
            cells.insert({s.from.col, s.from.row});
            cells.insert({s.to.col, s.to.row});
            bool clear = true;
            for (const auto& c : cells) clear = clear && !disturbed.count(c);
            if (!clear) continue;
            chosen.push_back(s);
            // Everything above a removed cell of the run falls.
            std::map<int, int> lowestRow;
            for (const auto& c : cells) lowestRow[c.first] = std::max(lowestRow[c.first], c.second);
            for (const auto& [col, row] : lowestRow)
                for (int r = 0; r <= row; ++r) disturbed.insert({col, r});
        }
        return chosen;
    }

private:
    static bool plain(const std::string& kind) { return kind.size() > 4 && kind.ends_with("Atom"); }
    static int lowest(const Swap& s) {
        int row = 0;
        for (const auto& c : s.run) row = std::max(row, c.second);
        return row;
    }
    std::map<std::pair<int, int>, std::string> kinds() const {
        std::map<std::pair<int, int>, std::string> k;
        for (const auto& [at, p] : cells_) k[at] = plain(p.kind) ? p.kind : "";
        return k;
    }
    static void collectRuns(const std::map<std::pair<int, int>, std::string>& grid, std::pair<int, int> cell,
                            std::set<std::pair<int, int>>& run) {
        auto kindAt = [&](int c, int r) {
            auto it = grid.find({c, r});
            return it == grid.end() ? std::string() : it->second;
        };
        const std::string kind = kindAt(cell.first, cell.second);
        if (kind.empty()) return;
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
            std::vector<std::pair<int, int>> line{cell};
            for (int s = 1; kindAt(cell.first + dc * s, cell.second + dr * s) == kind; ++s)
                line.push_back({cell.first + dc * s, cell.second + dr * s});
            for (int s = 1; kindAt(cell.first - dc * s, cell.second - dr * s) == kind; ++s)
                line.push_back({cell.first - dc * s, cell.second - dr * s});
            if (line.size() >= 3) run.insert(line.begin(), line.end());
        }
    }
    std::map<std::pair<int, int>, Piece> cells_;
};

} // namespace wholepath
