#pragma once
// Scripted pointer input for headless runs and end-to-end tests. One event
// a line: "MS down X Y", "MS move X Y", "MS up X Y", "MS wheel X Y DELTA".
// Blank lines and lines starting with '#' are skipped. Times must not go
// backwards.

#include <cstdint>
#include <string>
#include <vector>

namespace rt::frontend {

struct InputStep {
    enum class Kind { Down, Move, Up, Wheel };
    std::int64_t atMs = 0;
    Kind kind = Kind::Move;
    double x = 0, y = 0;
    int delta = 0;
};

struct InputScript {
    std::vector<InputStep> steps;
    std::string error;  // "line N: ..." on failure; steps then empty
    bool ok() const { return error.empty(); }
};

InputScript parseInputScript(const std::string& text);
InputScript loadInputScript(const std::string& path);

}  // namespace rt::frontend
