/*
 * Turns the lines of an input script into steps, kept in file order. The parser gives up at the
 * first faulty line and returns an error placed in the whole text, not just in that line. The
 * loader reads the file in one go, parses it, and recasts such an error with the path and line
 * number.
 */
#include "runtime/frontend/InputScript.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace rt::frontend {

Result<InputScript, DataError> parseInputScript(const std::string& text) {
    InputScript out;
    std::istringstream lines(text);
    std::string line;
    std::size_t lineStart = 0, nextLine = 0;
    std::int64_t last = 0;
    std::size_t first = 0;
    auto fail = [&](const std::string& why) { return DataError::at(text, lineStart + first, why); };
    while (std::getline(lines, line)) {
        lineStart = nextLine;
        // getline drops the newline, so 1 is added back: after the ten characters of "0 down 5 5"
        // the next line starts at offset 11.
        nextLine += line.size() + 1;
        first = line.find_first_not_of(" \t\r");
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
        // A wheel DELTA of 1.5 reads as 1 and leaves ".5", which is rejected here. A trailing \r
        // counts as white space and passes.
        if (in >> extra) return fail("unexpected \"" + extra + "\"");
        // Equal times pass and keep their order; 100, 100, 50 fails at the third.
        if (s.atMs < 0 || s.atMs < last) return fail("time goes backwards");
        last = s.atMs;
        out.steps.push_back(s);
    }
    return out;
}

Result<InputScript, FileError> loadInputScript(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return FileError{path, "cannot read input script " + path};
    std::ostringstream text;
    text << f.rdbuf();
    auto parsed = parseInputScript(text.str());
    if (!parsed) return FileError{path, "line " + std::to_string(parsed.error().line) + ": " + parsed.error().message};
    return std::move(parsed).value();
}

}  // namespace rt::frontend
