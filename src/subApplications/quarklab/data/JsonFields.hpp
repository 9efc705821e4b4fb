/*
 * Reads single fields, text lists and separated text without reporting a fault, so a caller cannot
 * tell an absent field from one holding 0 or "".
 */
#pragma once
// Lenient field readers of the game definitions: a missing field, or one of
// the wrong kind, reads as 0, "" or an empty list.

#include <cmath>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/data/NumberText.hpp"

namespace quarklab::fields {

using rt::json::Value;

// The fraction is cut toward zero, so 7.9 reads 7 and -7.9 reads -7; a number that is not finite
// reads 0.
inline int intField(const Value& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 0;
    const double d = it->get<double>();
    if (!std::isfinite(d)) return 0;
    return rt::toInt32(std::trunc(d));
}

inline std::string textField(const Value& o, const char* key) {
    auto it = o.find(key);
    return (it != o.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// Empty parts are kept so that positions hold: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part.
inline std::vector<std::string> splitAll(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// Entries that are not text are left out, so later ones move down an index.
inline std::vector<std::string> stringList(const Value& v) {
    std::vector<std::string> out;
    if (!v.is_array()) return out;
    for (const auto& e : v)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

} // namespace quarklab::fields
