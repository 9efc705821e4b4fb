#pragma once
// Scripted pointer input for headless runs and end-to-end tests. One event
// a line: "MS down X Y", "MS move X Y", "MS up X Y", "MS wheel X Y DELTA".
// Blank lines and lines starting with '#' are skipped. Times must not go
// backwards.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"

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
};

// A faulty line is an error at its first character.
Result<InputScript, DataError> parseInputScript(const std::string& text);
// A file that cannot be read, or holds a faulty line ("line N: ..."), is an
// error of the file.
Result<InputScript, FileError> loadInputScript(const std::string& path);

}  // namespace rt::frontend
