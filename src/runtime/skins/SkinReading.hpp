/*
 * Turns loosely typed JSON into checked C++ values and throws at the first one that does not fit.
 * The free functions test a single value for kind and range; Fields wraps one object, passes its
 * members to them and remembers which keys were asked for. Callers build the path of each value
 * with member() and element() and hand it down, so a message can name the exact place. A reader
 * creates a Fields, takes all the keys it knows and calls finish() last, which rejects the
 * remaining ones.
 */
#pragma once
// What the readers of a symbol library share: typed reading of JSON values
// with the place in the file ("symbols[\"X\"].children[2].fill") for every
// problem, and the readers of one section used by another. Private to the
// skins area; the first problem unwinds to parseLibrary() as a Failure.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/skins/SkinFormat.hpp"

namespace rt::skins::reading {

using Json = rt::json::Value;

// Internal: the first problem unwinds the reader to parseLibrary().
struct Failure {
    // Empty when the problem concerns the top level of the file.
    std::string where;
    std::string message;
};

// Being noreturn lets functions with a result, such as require() and toChoice(), end in a call to
// fail() without a return statement after it.
[[noreturn]] inline void fail(const std::string& where, std::string message) { throw Failure{where, std::move(message)}; }

// Keeps messages short when the quoted text is long: 60 characters are shown whole, while 61
// become the first 60 and "...".
inline std::string inQuotes(std::string_view s) {
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    out.append(s.substr(0, kShown));
    if (s.size() > kShown) out += "...";
    return out + "\"";
}

inline const char* kindOf(const Json& v) {
    switch (v.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::null: return "null";
    // Numbers are not listed by kind; whatever the cases above do not name gets this label.
    default: return "a number";
    }
}

// At the top level the path is empty, and the key stands alone: "version" and not ".version".
inline std::string member(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
// Indexes count from 0, so children[2] is the third child.
inline std::string element(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

inline double toNumber(const Json& v, const std::string& where) {
    if (!v.is_number()) fail(where, std::string("expected a number, found ") + kindOf(v));
    const double d = v.get<double>();
    // Also guards the range checks built on this function: NaN compares false with both bounds and
    // would slip through toNumberIn().
    if (!std::isfinite(d)) fail(where, "the number is out of range");
    return d;
}

// Both bounds are inclusive.
inline double toNumberIn(const Json& v, const std::string& where, double lo, double hi) {
    const double d = toNumber(v, where);
    if (d < lo || d > hi) {
        // to_string writes six decimals, so 1000 comes out as "1000.000000". Dropping the trailing
        // zeros leaves "1000.", and then the point goes too. The point also keeps the first step
        // from eating the zeros of the whole part.
        auto text = [](double x) {
            std::string s = std::to_string(x);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        fail(where, "expected a number from " + text(lo) + " to " + text(hi));
    }
    return d;
}

// The range is tested before the cast, and since lo and hi are ints the result fits. 3.0 is
// accepted as 3, while 2.5 is refused.
inline int toInt(const Json& v, const std::string& where, int lo, int hi) {
    const double d = toNumberIn(v, where, lo, hi);
    if (d != std::floor(d)) fail(where, "expected a whole number");
    return static_cast<int>(d);
}

inline bool toBool(const Json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, std::string("expected true or false, found ") + kindOf(v));
    return v.get<bool>();
}

// Returns a reference to the text inside v, not a copy, so it is valid for as long as v is.
inline const std::string& toString(const Json& v, const std::string& where) {
    if (!v.is_string()) fail(where, std::string("expected a text, found ") + kindOf(v));
    return v.get_ref<const std::string&>();
}

inline std::uint32_t toColor(const Json& v, const std::string& where) {
    constexpr const char* kHint = ": write \"#RRGGBB\", \"0xRRGGBB\" or a number up to 16777215";
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (auto c = parseColorText(s)) return *c;
        fail(where, "bad colour " + inQuotes(s) + kHint);
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        // All three conditions come before the cast, so negative, oversized and fractional values
        // reach the error below instead of being cut to fit.
        if (d >= 0 && d <= 0xFFFFFF && d == std::floor(d)) return static_cast<std::uint32_t>(d);
        fail(where, std::string("bad colour") + kHint);
    }
    fail(where, std::string("bad colour: found ") + kindOf(v) + kHint);
}

// One of the given words.
template <class E>
inline E toChoice(const Json& v, const std::string& where, std::initializer_list<std::pair<const char*, E>> choices) {
    // Compares exactly, including upper and lower case. The list for the message grows along the
    // way and is complete only when no word matched, so "Left" for an alignment is answered with
    // all the permitted words.
    const std::string& s = toString(v, where);
    std::string list;
    for (const auto& [word, value] : choices) {
        if (s == word) return value;
        list += list.empty() ? "" : ", ";
        list += inQuotes(word);
    }
    fail(where, inQuotes(s) + " is not one of " + list);
}

// The members of one JSON object, taken one by one; what is left when the
// reader is done with it is a misspelt or misplaced field. "comment" and
// names beginning with "_" are notes for people and are skipped.
class Fields {
public:
    // what carries its article, as in "a frame", because it is placed into sentences such as "a
    // frame needs ..." and "unknown field for a frame".
    Fields(const Json& object, std::string where, std::string what)
        : object_(object), where_(std::move(where)), what_(std::move(what)) {
        if (!object_.is_object()) fail(where_, "expected " + what_ + " (an object), found " + kindOf(object_));
    }

    const std::string& where() const { return where_; }
    std::string at(std::string_view key) const { return member(where_, key); }
    // Just looks. A key tested with has() and not read afterwards is still reported by finish().
    bool has(std::string_view key) const { return object_.contains(key); }

    // Returns null for a missing key alone. A key whose value is JSON null yields a pointer to
    // that value, so the typed readers refuse it instead of treating it as absent.
    const Json* get(std::string_view key) {
        const auto it = object_.find(key);
        if (it == object_.end()) return nullptr;
        taken_.emplace(key);
        return &*it;
    }
    const Json& require(std::string_view key) {
        if (const Json* v = get(key)) return *v;
        fail(where_, what_ + " needs " + inQuotes(key));
    }

    std::optional<double> number(std::string_view key) {
        if (const Json* v = get(key)) return toNumber(*v, at(key));
        return std::nullopt;
    }
    std::optional<double> number(std::string_view key, double lo, double hi) {
        if (const Json* v = get(key)) return toNumberIn(*v, at(key), lo, hi);
        return std::nullopt;
    }
    std::optional<bool> boolean(std::string_view key) {
        if (const Json* v = get(key)) return toBool(*v, at(key));
        return std::nullopt;
    }
    std::optional<std::string> string(std::string_view key) {
        if (const Json* v = get(key)) return toString(*v, at(key));
        return std::nullopt;
    }
    std::optional<std::uint32_t> color(std::string_view key) {
        if (const Json* v = get(key)) return toColor(*v, at(key));
        return std::nullopt;
    }
    template <class T>
    void number(std::string_view key, T& out, double lo, double hi) {
        // A missing key leaves out untouched, so the caller's initial value serves as the default.
        if (auto v = number(key, lo, hi)) out = *v;
    }
    void boolean(std::string_view key, bool& out) {
        if (auto v = boolean(key)) out = *v;
    }

    // Reports the first leftover key. Call it after all reads, including those done by helpers
    // that were handed this Fields.
    void finish() const {
        for (const auto& [key, value] : object_.items()) {
            if (key == "comment" || key.starts_with("_") || taken_.contains(key)) continue;
            fail(at(key), "unknown field for " + what_);
        }
    }

private:
    // A reference, so the JSON object has to outlive this reader.
    const Json& object_;
    std::string where_;
    std::string what_;
    std::set<std::string, std::less<>> taken_;
};

// Gives its argument back so that a check can wrap a lookup, as in
// requireArray(f.require("frames"), at).
inline const Json& requireArray(const Json& v, const std::string& where) {
    if (!v.is_array()) fail(where, std::string("expected a list, found ") + kindOf(v));
    return v;
}

// Demands exactly count entries. layout serves the message alone, telling the author what each
// position means.
inline std::vector<double> numbers(const Json& v, const std::string& where, std::size_t count, const char* layout) {
    if (!v.is_array() || v.size() != count)
        fail(where, "expected " + std::to_string(count) + " numbers [" + layout + "]");
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(toNumber(v[i], element(where, i)));
    return out;
}

// --- readers of one section used by another (SkinFormatDrawing.cpp) -------------

BitmapFilter readFilter(const Json& v, const std::string& where);
ColorTransform readColorTransform(const Json& v, const std::string& where);
// The "draw" list of a shape or sprite.
std::vector<DrawItem> readDraw(Fields& f);

// --- the whole library (SkinFormatNodes.cpp) -------------------------------------

LibraryDesc readLibrary(const Json& top);

} // namespace rt::skins::reading
