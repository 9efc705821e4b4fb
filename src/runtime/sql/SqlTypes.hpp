#pragma once
// Values, rows, parameters and answers of the local SQL database.
//
// The none-versus-empty rule: Result::rows is nullopt ("none") whenever a
// statement produced no row, whatever kind of statement it was; a present
// vector always holds at least one row. Callers test `if (result.rows)` to
// know whether anything was found and never meet an empty list.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/data/Result.hpp"

namespace rt::sql {

using Null = std::monostate;
using Blob = std::vector<std::uint8_t>;
// One SQL value: null, 64-bit integer, double, text or blob. `Value v = 5`
// holds an integer, `Value v = 0.5` a double, `Value v = "x"` a text.
using Value = std::variant<Null, std::int64_t, double, std::string, Blob>;

// One row: column name -> value.
using Row = std::map<std::string, Value>;

// Named parameters: ":name" (or "name", which means ":name"; "@name" and
// "$name" are taken as written) -> value. Values are always bound, never
// written into the SQL text.
using Params = std::map<std::string, Value>;

struct Result {
    std::optional<std::vector<Row>> rows;  // none when no row came back
    std::int64_t lastInsertRowID = 0;      // the row id this statement inserted, else 0
    std::int64_t rowsAffected = 0;         // rows changed by this statement, else 0
    bool complete = true;                  // every row of the result is in `rows`
};

struct Error {
    std::string message;  // SQLite's message, or ours for misuse
    int code = 0;         // SQLite (extended) result code
    std::string sql;      // the statement's text; empty for open and close

    std::string describe() const { return message; }
};

// What a call answers: a Result or an Error.
using Outcome = rt::Result<Result, Error>;

} // namespace rt::sql
