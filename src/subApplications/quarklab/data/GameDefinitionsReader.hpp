#pragma once
// Reading of "gameInfo.json" into References::gameInfo and the booster
// profiles of the run-time model.

#include <string_view>

#include "runtime/data/Result.hpp"

namespace quarklab {

// Parses the definitions and, when they hold what the game cannot do
// without (areas, levels, boards of text rows, a flask list on flask
// levels), replaces References::gameInfo and the model's profiles. Answers
// the first fault otherwise, leaving both untouched.
rt::Result<void, rt::Error> readGameDefinitions(std::string_view text);

} // namespace quarklab
