/*
 * Turns script text into a list of actions, one line at a time: the line is split into words and
 * the first word decides how the rest is read. The first fault ends the reading, and no actions
 * are returned. Cells are checked here for being whole numbers, not for lying on a board, whose
 * size is unknown at this point.
 */
#include "Script.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace m3sim {

// The limit counts input bytes, so escapes can make the result longer: 80 control bytes become 320
// characters.
std::string inQuotes(std::string_view text) {
    constexpr std::size_t LIMIT = 80;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < LIMIT; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and be escaped as control
        // bytes.
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    if (text.size() > LIMIT) out += "...";
    return out + "\"";
}

rt::Result<std::vector<Action>, rt::Error> readScriptText(const std::string& text) {
    std::vector<Action> out;
    std::istringstream in(text);
    std::string line;
    // Counts skipped lines too, so that faults name the line as an editor shows it.
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // The words would split the same with the carriage return, but a fault would quote it as
        // \x0d.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;) words.push_back(w);
        // A line of other blanks only (a vertical tab, a form feed) holds no action.
        if (words.empty()) continue;
        Action a;
        a.line = n;
        const std::string where = "script line " + std::to_string(n) + ": ";
        auto fault = [&](const std::string& what) {
            return rt::Error{where + what + "; the line reads " + inQuotes(line)};
        };
        if (words[0] == "swap") {
            // A negative number parses here; the stored line number lets a later check against the
            // board name the line.
            if (words.size() != 5 || !parseWhole(words[1], a.c1) || !parseWhole(words[2], a.r1) ||
                !parseWhole(words[3], a.c2) || !parseWhole(words[4], a.r2))
                return fault("\"swap\" needs four whole numbers C1 R1 C2 R2");
            a.kind = Action::Swap;
        } else if (words[0] == "booster") {
            // booster NAME [C R] or, for the Switch, booster Switch C1 R1 C2 R2.
            std::size_t end = words.size();
            // Numbers are taken from the end because names contain blanks and digits: "Atom
            // Smasher 3 4" leaves a two-word name and two numbers, while "15 Seconds" keeps its
            // 15, as its last word is no number.
            long long dummy = 0;
            while (end > 1 && parseWhole(words[end - 1], dummy)) --end;
            for (std::size_t i = 1; i < end; ++i) a.booster += (i > 1 ? " " : "") + words[i];
            const int numbers = static_cast<int>(words.size() - end);
            int* slots[4] = {&a.c1, &a.r1, &a.c2, &a.r2};
            // The bound of 4 keeps surplus numbers from running past the slots; the count test
            // below then refuses the line.
            for (int i = 0; i < numbers && i < 4; ++i) parseWhole(words[end + static_cast<std::size_t>(i)], *slots[i]);
            const bool ok = (a.booster == "Atom Smasher" && numbers == 2) || (a.booster == "Switch" && numbers == 4) ||
                            ((a.booster == "Add Moves" || a.booster == "15 Seconds") && numbers == 0);
            if (!ok)
                return fault("\"booster\" needs \"Atom Smasher\" C R, \"Switch\" C1 R1 C2 R2, \"Add Moves\" or "
                             "\"15 Seconds\"");
            // Two numbers make one cell, four make two, and none makes 0.
            a.cells = numbers / 2;
            a.kind = Action::Booster;
        } else if (words[0] == "wait") {
            if (words.size() != 2 || !parseWhole(words[1], a.ms) || a.ms < 0)
                return fault("\"wait\" needs a whole number of milliseconds");
            a.kind = Action::Wait;
        } else {
            return fault("unknown action " + inQuotes(words[0]));
        }
        out.push_back(a);
    }
    return out;
}

rt::Result<std::vector<Action>, rt::Error> readScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return rt::Error{"cannot read the script " + path};
    return readScriptText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace m3sim
