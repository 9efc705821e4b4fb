#include "runtime/frontend/InputScript.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace rt::frontend {

InputScript parseInputScript(const std::string& text) {
    InputScript out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::int64_t last = 0;
    auto fail = [&](const std::string& why) {
        out.steps.clear();
        out.error = "line " + std::to_string(number) + ": " + why;
        return out;
    };
    while (std::getline(lines, line)) {
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        InputStep s;
        std::string kind;
        if (!(in >> s.atMs >> kind >> s.x >> s.y)) return fail("expected \"MS KIND X Y\"");
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return fail("coordinates must be numbers");
        if (kind == "down") s.kind = InputStep::Kind::Down;
        else if (kind == "move") s.kind = InputStep::Kind::Move;
        else if (kind == "up") s.kind = InputStep::Kind::Up;
        else if (kind == "wheel") {
            s.kind = InputStep::Kind::Wheel;
            if (!(in >> s.delta)) return fail("wheel needs a DELTA");
        } else {
            return fail("unknown event \"" + kind + "\"");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected \"" + extra + "\"");
        if (s.atMs < 0 || s.atMs < last) return fail("time goes backwards");
        last = s.atMs;
        out.steps.push_back(s);
    }
    return out;
}

InputScript loadInputScript(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        InputScript out;
        out.error = "cannot read input script " + path;
        return out;
    }
    std::ostringstream text;
    text << f.rdbuf();
    return parseInputScript(text.str());
}

}  // namespace rt::frontend
