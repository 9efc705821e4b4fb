#pragma once
// The simulator's board JSON: a list of rows (row 0 on top), each a list of
// cells {"t": cell type, "b": blocker type or 0, "k": piece kind or null,
// "p": power type or 0}.

#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/data/Result.hpp"

namespace m3sim {

// The board as it stands in the engine.
rt::json::Value boardToJson();

// Replaces the current level's board by the file's cells: the cell codes go
// into the level, and the kinds are kept for placePieces(). The fault when
// the file is not such a board; the level is then left as it was.
rt::Result<void, rt::Error> loadBoardFile(const std::string& path);
// The same for the file's text (path names it in faults).
rt::Result<void, rt::Error> loadBoardText(const std::string& text, const std::string& path);

// After the level was built: when the board file gave kinds, every piece
// cell takes the given kind (null = no piece) and power type, in place of
// the drawn ones.
void placePieces();

} // namespace m3sim
