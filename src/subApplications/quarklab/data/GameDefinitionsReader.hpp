#pragma once
// Reading of "gameInfo.json" into References::gameInfo and the booster
// profiles of the run-time model.

#include <optional>
#include <string>
#include <string_view>

namespace quarklab {

// Parses the definitions and, when they hold what the game cannot do
// without (areas, levels, boards of text rows, a flask list on flask
// levels), replaces References::gameInfo and the model's profiles. Returns
// the description of the first fault otherwise, leaving both untouched.
std::optional<std::string> readGameDefinitions(std::string_view text);

} // namespace quarklab
