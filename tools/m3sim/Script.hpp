#pragma once
// The simulator's move scripts: one action a line ("swap C1 R1 C2 R2",
// "booster NAME [C R ...]", "wait MS"); blank lines and lines starting with
// "#" are skipped.

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.hpp"

namespace m3sim {

struct Action {
    enum Kind { Swap, Wait, Booster } kind = Swap;
    std::string booster;  // the booster's type name
    int cells = 0;        // 0, one cell (C R) or a swap (C1 R1 C2 R2)
    int line = 0;         // the script line it came from
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    long long ms = 0;
};

// Whether s is all of one whole number (no sign for unsigned types).
template <class T>
bool parseWhole(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// The text as it can stand inside double quotes on one line: control
// bytes, quotes and backslashes escaped, long texts cut.
std::string inQuotes(std::string_view text);

// The actions of the script's lines, or the fault of the first faulty line
// ("script line N: ...").
rt::Result<std::vector<Action>, rt::Error> readScriptText(const std::string& text);
// The same for a file; a file that cannot be read is a fault too.
rt::Result<std::vector<Action>, rt::Error> readScript(const std::string& path);

}  // namespace m3sim
