#include "runtime/skins/SkinFormat.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <cstring>

#include "runtime/data/Json.hpp"

namespace rt::skins {

std::string SkinError::describe() const {
    std::string out = file.empty() ? std::string("<skin library>") : file;
    out += ": ";
    if (!where.empty()) out += where + ": ";
    out += message;
    return out;
}

const char* nodeTypeName(NodeType type) {
    switch (type) {
    case NodeType::Sprite: return "sprite";
    case NodeType::Shape: return "shape";
    case NodeType::Bitmap: return "bitmap";
    case NodeType::Text: return "text";
    case NodeType::Clip: return "clip";
    case NodeType::Use: return "use";
    }
    return "node";
}

const SymbolDesc* LibraryDesc::find(std::string_view symbol) const {
    for (const auto& s : symbols)
        if (s.name == symbol) return &s;
    return nullptr;
}

std::optional<std::uint32_t> parseColorText(std::string_view text) {
    std::string_view digits;
    if (text.size() == 7 && text[0] == '#') {
        digits = text.substr(1);
    } else if (text.size() >= 3 && text.size() <= 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        digits = text.substr(2);
    } else {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0, inGroup = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int v = sextet(c);
        if (v < 0 || padded) return std::nullopt;  // a character after padding is not base64 either
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        inGroup = (inGroup + 1) % 4;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if (inGroup == 1) return std::nullopt;  // 6 bits cannot end a byte
    return out;
}

namespace {

using Json = rt::json::Value;

// Internal: the first problem unwinds the reader to parseLibrary().
struct Failure {
    std::string where;
    std::string message;
};

[[noreturn]] void fail(const std::string& where, std::string message) { throw Failure{where, std::move(message)}; }

std::string inQuotes(std::string_view s) {
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    out.append(s.substr(0, kShown));
    if (s.size() > kShown) out += "...";
    return out + "\"";
}

const char* kindOf(const Json& v) {
    switch (v.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::null: return "null";
    default: return "a number";
    }
}

std::string member(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
std::string element(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

double toNumber(const Json& v, const std::string& where) {
    if (!v.is_number()) fail(where, std::string("expected a number, found ") + kindOf(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, "the number is out of range");
    return d;
}

double toNumberIn(const Json& v, const std::string& where, double lo, double hi) {
    const double d = toNumber(v, where);
    if (d < lo || d > hi) {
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

int toInt(const Json& v, const std::string& where, int lo, int hi) {
    const double d = toNumberIn(v, where, lo, hi);
    if (d != std::floor(d)) fail(where, "expected a whole number");
    return static_cast<int>(d);
}

bool toBool(const Json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, std::string("expected true or false, found ") + kindOf(v));
    return v.get<bool>();
}

const std::string& toString(const Json& v, const std::string& where) {
    if (!v.is_string()) fail(where, std::string("expected a text, found ") + kindOf(v));
    return v.get_ref<const std::string&>();
}

std::uint32_t toColor(const Json& v, const std::string& where) {
    constexpr const char* kHint = ": write \"#RRGGBB\", \"0xRRGGBB\" or a number up to 16777215";
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (auto c = parseColorText(s)) return *c;
        fail(where, "bad colour " + inQuotes(s) + kHint);
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        if (d >= 0 && d <= 0xFFFFFF && d == std::floor(d)) return static_cast<std::uint32_t>(d);
        fail(where, std::string("bad colour") + kHint);
    }
    fail(where, std::string("bad colour: found ") + kindOf(v) + kHint);
}

// One of the given words.
template <class E>
E toChoice(const Json& v, const std::string& where, std::initializer_list<std::pair<const char*, E>> choices) {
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
    Fields(const Json& object, std::string where, std::string what)
        : object_(object), where_(std::move(where)), what_(std::move(what)) {
        if (!object_.is_object()) fail(where_, "expected " + what_ + " (an object), found " + kindOf(object_));
    }

    const std::string& where() const { return where_; }
    std::string at(std::string_view key) const { return member(where_, key); }
    bool has(std::string_view key) const { return object_.contains(key); }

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
        if (auto v = number(key, lo, hi)) out = *v;
    }
    void boolean(std::string_view key, bool& out) {
        if (auto v = boolean(key)) out = *v;
    }

    void finish() const {
        for (const auto& [key, value] : object_.items()) {
            if (key == "comment" || key.starts_with("_") || taken_.contains(key)) continue;
            fail(at(key), "unknown field for " + what_);
        }
    }

private:
    const Json& object_;
    std::string where_;
    std::string what_;
    std::set<std::string, std::less<>> taken_;
};

const Json& requireArray(const Json& v, const std::string& where) {
    if (!v.is_array()) fail(where, std::string("expected a list, found ") + kindOf(v));
    return v;
}

std::vector<double> numbers(const Json& v, const std::string& where, std::size_t count, const char* layout) {
    if (!v.is_array() || v.size() != count)
        fail(where, "expected " + std::to_string(count) + " numbers [" + layout + "]");
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(toNumber(v[i], element(where, i)));
    return out;
}

// --- filters and colour transforms ----------------------------------------------

constexpr double kMaxBlur = 255;

template <class F>
void readBlur(Fields& f, F& filter) {
    if (auto b = f.number("blur", 0, kMaxBlur)) filter.blurX = filter.blurY = *b;
    f.number("blurX", filter.blurX, 0, kMaxBlur);
    f.number("blurY", filter.blurY, 0, kMaxBlur);
    if (const Json* q = f.get("quality")) filter.quality = toInt(*q, f.at("quality"), 1, 3);
}

BitmapFilter readFilter(const Json& v, const std::string& where) {
    Fields f(v, where, "a filter");
    const std::string& type = toString(f.require("type"), f.at("type"));
    BitmapFilter result;
    if (type == "dropShadow") {
        DropShadowFilter d;
        f.number("distance", d.distance, -1000, 1000);
        f.number("angle", d.angle, -3600, 3600);
        if (auto c = f.color("color")) d.color = *c;
        f.number("alpha", d.alpha, 0, 1);
        f.number("strength", d.strength, 0, 255);
        readBlur(f, d);
        f.boolean("inner", d.inner);
        f.boolean("knockout", d.knockout);
        f.boolean("hideObject", d.hideObject);
        result = d;
    } else if (type == "glow") {
        GlowFilter g;
        if (auto c = f.color("color")) g.color = *c;
        f.number("alpha", g.alpha, 0, 1);
        f.number("strength", g.strength, 0, 255);
        readBlur(f, g);
        f.boolean("inner", g.inner);
        f.boolean("knockout", g.knockout);
        result = g;
    } else if (type == "blur") {
        BlurFilter b;
        readBlur(f, b);
        result = b;
    } else {
        fail(f.at("type"), "unknown filter " + inQuotes(type) + " (dropShadow, glow or blur)");
    }
    f.finish();
    return result;
}

ColorTransform readColorTransform(const Json& v, const std::string& where) {
    Fields f(v, where, "a colour transform");
    ColorTransform ct;
    if (auto tint = f.color("tint")) {
        ct = ColorTransform::tint(*tint);
        f.finish();  // a tint says everything; other fields would contradict it
        return ct;
    }
    constexpr double kMult = 1000, kOff = 1000;
    f.number("redMultiplier", ct.redMultiplier, -kMult, kMult);
    f.number("greenMultiplier", ct.greenMultiplier, -kMult, kMult);
    f.number("blueMultiplier", ct.blueMultiplier, -kMult, kMult);
    f.number("alphaMultiplier", ct.alphaMultiplier, -kMult, kMult);
    f.number("redOffset", ct.redOffset, -kOff, kOff);
    f.number("greenOffset", ct.greenOffset, -kOff, kOff);
    f.number("blueOffset", ct.blueOffset, -kOff, kOff);
    f.number("alphaOffset", ct.alphaOffset, -kOff, kOff);
    f.finish();
    return ct;
}

// --- drawing -------------------------------------------------------------------------

Rect boundsOf(const std::vector<Point>& pts) {
    if (pts.empty()) return Rect{};
    double l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (const auto& p : pts) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return Rect{l, t, r - l, b - t};
}

Rect normalised(double x, double y, double w, double h) {
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return Rect{x, y, w, h};
}

std::vector<GradientStop> readStops(const Json& v, const std::string& where) {
    requireArray(v, where);
    if (v.empty()) fail(where, "a gradient needs at least one stop");
    std::vector<GradientStop> stops;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string at = element(where, i);
        GradientStop s;
        s.at = n == 1 ? 0 : double(i) / double(n - 1);  // evenly spread unless given
        if (v[i].is_object()) {
            Fields f(v[i], at, "a gradient stop");
            s.color = toColor(f.require("color"), f.at("color"));
            f.number("alpha", s.alpha, 0, 1);
            f.number("at", s.at, 0, 1);
            f.finish();
        } else {
            s.color = toColor(v[i], at);
        }
        if (!stops.empty() && s.at < stops.back().at) fail(at, "gradient stops must go in ascending \"at\" order");
        stops.push_back(s);
    }
    return stops;
}

FillDesc readFill(const Json& v, const std::string& where) {
    FillDesc fill;
    if (!v.is_object()) {
        fill.color = toColor(v, where);
        return fill;
    }
    Fields f(v, where, "a fill");
    if (const Json* g = f.get("gradient")) {
        fill.kind = toChoice<FillDesc::Kind>(*g, f.at("gradient"),
                                             {{"linear", FillDesc::Kind::Linear}, {"radial", FillDesc::Kind::Radial}});
        fill.stops = readStops(f.require("stops"), f.at("stops"));
        f.number("angle", fill.angle, -3600, 3600);
        if (const Json* box = f.get("box")) {
            const auto b = numbers(*box, f.at("box"), 4, "x, y, width, height");
            fill.box = normalised(b[0], b[1], b[2], b[3]);
        }
        f.number("focal", fill.focal, -1, 1);
        if (const Json* s = f.get("spread"))
            fill.spread = toChoice<FillDesc::Spread>(*s, f.at("spread"),
                                                     {{"pad", FillDesc::Spread::Pad},
                                                      {"reflect", FillDesc::Spread::Reflect},
                                                      {"repeat", FillDesc::Spread::Repeat}});
    } else {
        fill.color = toColor(f.require("color"), f.at("color"));
        f.number("alpha", fill.alpha, 0, 1);
    }
    f.finish();
    return fill;
}

LineDesc readLine(const Json& v, const std::string& where) {
    Fields f(v, where, "a line");
    LineDesc line;
    f.number("width", line.width, 0, 255);
    if (auto c = f.color("color")) line.color = *c;
    f.number("alpha", line.alpha, 0, 1);
    if (const Json* c = f.get("caps"))
        line.caps = toChoice<LineDesc::Caps>(
            *c, f.at("caps"),
            {{"round", LineDesc::Caps::Round}, {"none", LineDesc::Caps::None}, {"square", LineDesc::Caps::Square}});
    if (const Json* j = f.get("joints"))
        line.joints = toChoice<LineDesc::Joints>(*j, f.at("joints"),
                                                 {{"round", LineDesc::Joints::Round},
                                                  {"miter", LineDesc::Joints::Miter},
                                                  {"bevel", LineDesc::Joints::Bevel}});
    f.number("miterLimit", line.miterLimit, 1, 255);
    if (const Json* s = f.get("scaleMode"))
        line.scales = toChoice<bool>(*s, f.at("scaleMode"), {{"normal", true}, {"none", false}});
    f.finish();
    return line;
}

// "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z": absolute commands;
// a command's numbers may repeat (after M the repeats are lines).
std::vector<PathOp> readPath(const std::string& text, const std::string& where) {
    std::vector<PathOp> ops;
    std::size_t pos = 0;
    char command = 0;
    auto skipSpace = [&] {
        while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ','))
            ++pos;
    };
    auto readNumber = [&]() -> double {
        skipSpace();
        if (pos < text.size() && text[pos] == '+') ++pos;
        double d = 0;
        const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), d);
        if (ec != std::errc{} || !std::isfinite(d))
            fail(where, "path: expected a number at character " + std::to_string(pos + 1) + " after " +
                            std::string(1, command));
        pos = static_cast<std::size_t>(end - text.data());
        return d;
    };
    auto readPoint = [&] {
        const double x = readNumber();
        return Point{x, readNumber()};
    };
    skipSpace();
    if (pos >= text.size()) fail(where, "path is empty");
    while (true) {
        skipSpace();
        if (pos >= text.size()) break;
        const char c = text[pos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (!std::strchr("MLQCZ", c))
                fail(where, std::string("path: unknown command ") + c + " (M, L, Q, C and Z, in capitals)");
            command = c;
            ++pos;
            if (ops.empty() && c != 'M') fail(where, "path must begin with M");
            if (c == 'Z') {
                ops.push_back(PathOp{PathOp::Kind::Close, {}});
                continue;
            }
        } else if (command == 0 || command == 'Z') {
            fail(where, "path: expected a command at character " + std::to_string(pos + 1));
        }
        switch (command) {
        case 'M':
            ops.push_back(PathOp{PathOp::Kind::Move, {readPoint()}});
            command = 'L';  // further pairs draw lines
            break;
        case 'L': ops.push_back(PathOp{PathOp::Kind::Line, {readPoint()}}); break;
        case 'Q': {
            const Point c1 = readPoint();
            ops.push_back(PathOp{PathOp::Kind::Quad, {c1, readPoint()}});
            break;
        }
        case 'C': {
            const Point c1 = readPoint();
            const Point c2 = readPoint();
            ops.push_back(PathOp{PathOp::Kind::Cubic, {c1, c2, readPoint()}});
            break;
        }
        }
    }
    return ops;
}

std::vector<Point> readPolygon(const Json& v, const std::string& where) {
    requireArray(v, where);
    std::vector<Point> pts;
    if (!v.empty() && v[0].is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto p = numbers(v[i], element(where, i), 2, "x, y");
            pts.push_back(Point{p[0], p[1]});
        }
    } else {
        if (v.size() % 2 != 0) fail(where, "a flat polygon list needs x, y pairs");
        for (std::size_t i = 0; i + 1 < v.size(); i += 2)
            pts.push_back(Point{toNumber(v[i], element(where, i)), toNumber(v[i + 1], element(where, i + 1))});
    }
    if (pts.size() < 3) fail(where, "a polygon needs at least 3 points");
    return pts;
}

DrawItem readDrawItem(const Json& v, const std::string& where) {
    Fields f(v, where, "a drawing");
    DrawItem item;
    using G = DrawItem::Geometry;
    static const std::pair<const char*, G> kGeometries[] = {{"rect", G::Rect},         {"roundRect", G::RoundRect},
                                                            {"circle", G::Circle},     {"ellipse", G::Ellipse},
                                                            {"polygon", G::Polygon},   {"path", G::Path}};
    const char* found = nullptr;
    for (const auto& [key, geometry] : kGeometries) {
        if (!f.has(key)) continue;
        if (found) fail(where, std::string("a drawing has one geometry; found both ") + inQuotes(found) + " and " + inQuotes(key));
        found = key;
        item.geometry = geometry;
    }
    if (!found) fail(where, "a drawing needs one of \"rect\", \"roundRect\", \"circle\", \"ellipse\", \"polygon\", \"path\"");
    const Json& g = f.require(found);
    const std::string at = f.at(found);
    switch (item.geometry) {
    case G::Rect:
    case G::Ellipse:
        item.args = numbers(g, at, 4, "x, y, width, height");
        item.bounds = normalised(item.args[0], item.args[1], item.args[2], item.args[3]);
        break;
    case G::RoundRect:
        item.args = numbers(g, at, 5, "x, y, width, height, corner radius");
        if (item.args[4] < 0) fail(at, "the corner radius cannot be negative");
        item.bounds = normalised(item.args[0], item.args[1], item.args[2], item.args[3]);
        break;
    case G::Circle:
        item.args = numbers(g, at, 3, "centre x, centre y, radius");
        if (item.args[2] < 0) fail(at, "the radius cannot be negative");
        item.bounds = Rect{item.args[0] - item.args[2], item.args[1] - item.args[2], 2 * item.args[2], 2 * item.args[2]};
        break;
    case G::Polygon:
        item.points = readPolygon(g, at);
        item.bounds = boundsOf(item.points);
        break;
    case G::Path: {
        item.path = readPath(toString(g, at), at);
        std::vector<Point> all;
        for (const auto& op : item.path) all.insert(all.end(), op.points.begin(), op.points.end());
        item.bounds = boundsOf(all);
        break;
    }
    }
    if (const Json* w = f.get("winding")) {
        if (item.geometry != G::Path && item.geometry != G::Polygon)
            fail(f.at("winding"), "only paths and polygons have a winding");
        item.nonZero = toChoice<bool>(*w, f.at("winding"), {{"evenOdd", false}, {"nonZero", true}});
    }
    if (const Json* fill = f.get("fill")) item.fill = readFill(*fill, f.at("fill"));
    if (const Json* line = f.get("line")) item.line = readLine(*line, f.at("line"));
    if (!item.fill && !item.line) fail(where, "a drawing needs a \"fill\", a \"line\" or both");
    f.finish();
    return item;
}

std::vector<DrawItem> readDraw(Fields& f) {
    std::vector<DrawItem> items;
    if (const Json* d = f.get("draw")) {
        const std::string at = f.at("draw");
        requireArray(*d, at);
        for (std::size_t i = 0; i < d->size(); ++i) items.push_back(readDrawItem((*d)[i], element(at, i)));
    }
    return items;
}

// --- nodes -----------------------------------------------------------------------------

TextFormat readTextFormat(const Json& v, const std::string& where) {
    Fields f(v, where, "a text format");
    TextFormat t;
    if (auto font = f.string("font")) {
        if (font->empty()) fail(f.at("font"), "the font name is empty");
        t.font = *font;
    }
    t.size = f.number("size", 1, 1000);
    t.color = f.color("color");
    t.bold = f.boolean("bold");
    t.italic = f.boolean("italic");
    t.underline = f.boolean("underline");
    t.kerning = f.boolean("kerning");
    t.letterSpacing = f.number("letterSpacing", -100, 100);
    t.leading = f.number("leading", -100, 1000);
    t.leftMargin = f.number("leftMargin", 0, 10000);
    t.rightMargin = f.number("rightMargin", 0, 10000);
    t.indent = f.number("indent", -10000, 10000);
    if (const Json* a = f.get("align"))
        t.align = toChoice<TextAlign>(*a, f.at("align"),
                                      {{"left", TextAlign::Left},
                                       {"center", TextAlign::Center},
                                       {"right", TextAlign::Right},
                                       {"justify", TextAlign::Justify}});
    f.finish();
    return t;
}

class Reader {
public:
    Node readNode(const Json& v, const std::string& where, std::string* id = nullptr) {
        if (!v.is_object()) fail(where, std::string("expected a node (an object), found ") + kindOf(v));
        Node node;
        node.where = where;
        if (const auto it = v.find("type"); it != v.end()) {
            node.type = toChoice<NodeType>(*it, member(where, "type"),
                                           {{"sprite", NodeType::Sprite},
                                            {"container", NodeType::Sprite},
                                            {"shape", NodeType::Shape},
                                            {"bitmap", NodeType::Bitmap},
                                            {"text", NodeType::Text},
                                            {"clip", NodeType::Clip},
                                            {"use", NodeType::Use}});
        } else if (v.contains("use")) {
            node.type = NodeType::Use;
        } else {
            fail(where, "a node needs a \"type\" (sprite, shape, bitmap, text, clip or use) or a \"use\"");
        }
        Fields f(v, where, std::string("a ") + nodeTypeName(node.type));
        f.get("type");
        if (id) {
            if (auto s = f.string("id")) {
                if (s->empty()) fail(f.at("id"), "the id is empty");
                *id = *s;
            }
        }
        readCommon(f, node);
        switch (node.type) {
        case NodeType::Sprite: {
            node.draw = readDraw(f);
            if (const Json* c = f.get("children")) {
                const std::string at = f.at("children");
                requireArray(*c, at);
                for (std::size_t i = 0; i < c->size(); ++i) node.children.push_back(readNode((*c)[i], element(at, i)));
            }
            break;
        }
        case NodeType::Shape:
            node.draw = readDraw(f);
            break;
        case NodeType::Clip:
            node.draw = readDraw(f);
            readClip(f, node.clip);
            break;
        case NodeType::Text:
            readText(f, node.text);
            break;
        case NodeType::Bitmap:
            readBitmap(f, node.bitmap);
            break;
        case NodeType::Use: {
            node.use = toString(f.require("use"), f.at("use"));
            if (node.use.empty()) fail(f.at("use"), "the symbol name is empty");
            break;
        }
        }
        f.finish();
        return node;
    }

private:
    static bool interactive(NodeType t) { return t != NodeType::Shape && t != NodeType::Bitmap; }
    static bool container(NodeType t) { return t == NodeType::Sprite || t == NodeType::Clip || t == NodeType::Use; }

    void readCommon(Fields& f, Node& n) {
        n.name = f.string("name");
        n.x = f.number("x");
        n.y = f.number("y");
        n.scaleX = f.number("scaleX");
        n.scaleY = f.number("scaleY");
        n.rotation = f.number("rotation");
        n.alpha = f.number("alpha", 0, 1);
        n.visible = f.boolean("visible");
        n.cacheAsBitmap = f.boolean("cacheAsBitmap");
        if (interactive(n.type)) n.mouseEnabled = f.boolean("mouseEnabled");
        if (container(n.type)) n.mouseChildren = f.boolean("mouseChildren");
        if (const Json* list = f.get("filters")) {
            const std::string at = f.at("filters");
            requireArray(*list, at);
            FilterList filters;
            for (std::size_t i = 0; i < list->size(); ++i) filters.push_back(readFilter((*list)[i], element(at, i)));
            n.filters = std::move(filters);
        }
        if (const Json* ct = f.get("colorTransform")) n.colorTransform = readColorTransform(*ct, f.at("colorTransform"));
    }

    void readText(Fields& f, TextDesc& t) {
        const bool plain = f.has("text"), html = f.has("htmlText");
        if (plain && html) fail(f.where(), "a text has \"text\" or \"htmlText\", not both");
        if (plain) t.text = *f.string("text");
        if (html) {
            t.text = *f.string("htmlText");
            t.html = true;
        }
        if (const Json* fmt = f.get("format")) t.format = readTextFormat(*fmt, f.at("format"));
        t.width = f.number("width", 0, 100000);
        t.height = f.number("height", 0, 100000);
        if (const Json* a = f.get("autoSize"))
            t.autoSize = toChoice<TextAutoSize>(*a, f.at("autoSize"),
                                                {{"none", TextAutoSize::None},
                                                 {"left", TextAutoSize::Left},
                                                 {"center", TextAutoSize::Center},
                                                 {"right", TextAutoSize::Right}});
        f.boolean("wordWrap", t.wordWrap);
        f.boolean("multiline", t.multiline);
        f.boolean("embedFonts", t.embedFonts);
        f.boolean("selectable", t.selectable);
    }

    void readBitmap(Fields& f, BitmapDesc& b) {
        const bool src = f.has("src"), data = f.has("data");
        if (src == data) fail(f.where(), "a bitmap needs either \"src\" (a picture file) or \"data\" (base64), not both");
        if (src) {
            b.src = *f.string("src");
            if (b.src.empty()) fail(f.at("src"), "the picture path is empty");
        } else {
            std::string_view text = toString(*f.get("data"), f.at("data"));
            // A data URL's header may stay in front of the base64 text.
            if (text.starts_with("data:")) {
                const auto comma = text.find(',');
                if (comma == std::string_view::npos || text.substr(0, comma).find(";base64") == std::string_view::npos)
                    fail(f.at("data"), "a data URL here must be base64 (data:image/png;base64,...)");
                text.remove_prefix(comma + 1);
            }
            auto bytes = decodeBase64(text);
            if (!bytes || bytes->empty()) fail(f.at("data"), "the embedded picture is not valid base64");
            b.data = std::move(*bytes);
        }
        f.boolean("smoothing", b.smoothing);
    }

    void readClip(Fields& f, ClipDesc& clip) {
        f.boolean("autoPlay", clip.autoPlay);
        const std::string at = f.at("frames");
        const Json& frames = requireArray(f.require("frames"), at);
        if (frames.empty()) fail(at, "a clip needs at least one frame");

        std::map<std::string, std::size_t> ids;
        struct Ref {
            std::size_t frame;
            std::string id;
            std::string where;
        };
        std::vector<Ref> refs;
        std::set<std::string> labels;
        int next = 1;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            Fields ff(frames[i], element(at, i), "a frame");
            FrameDesc frame;
            frame.first = next;
            if (auto label = ff.string("label")) {
                if (!label->empty() && !labels.insert(*label).second)
                    fail(ff.at("label"), "the label " + inQuotes(*label) + " is on an earlier frame already");
                frame.label = *label;
            }
            if (const Json* d = ff.get("duration")) frame.duration = toInt(*d, ff.at("duration"), 1, kMaxFrames);
            ff.boolean("stop", frame.stop);
            next += frame.duration;
            if (next - 1 > kMaxFrames) fail(ff.where(), "a clip has at most " + std::to_string(kMaxFrames) + " frames");
            if (const Json* children = ff.get("children")) {
                const std::string cat = ff.at("children");
                requireArray(*children, cat);
                for (std::size_t k = 0; k < children->size(); ++k) {
                    const Json& c = (*children)[k];
                    const std::string where = element(cat, k);
                    if (c.is_string()) {
                        refs.push_back(Ref{i, c.get<std::string>(), where});
                        continue;
                    }
                    std::string id;
                    clip.parts.push_back(readNode(c, where, &id));
                    const std::size_t part = clip.parts.size() - 1;
                    if (!id.empty() && !ids.emplace(id, part).second)
                        fail(member(where, "id"), "the id " + inQuotes(id) + " is used by another child of this clip");
                    frame.show.push_back(part);
                }
            }
            ff.finish();
            clip.frames.push_back(std::move(frame));
        }
        clip.totalFrames = next - 1;
        for (const auto& ref : refs) {
            const auto it = ids.find(ref.id);
            if (it == ids.end()) fail(ref.where, "no child of this clip has the id " + inQuotes(ref.id));
            clip.frames[ref.frame].show.push_back(it->second);
        }
        for (auto& frame : clip.frames) {
            auto sorted = frame.show;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                fail(at, "a frame lists the same child twice");
            frame.show = std::move(sorted);  // stacking follows the parts' order
        }
    }
};

// Checks every "use" of the library: the symbol exists, no symbol uses
// itself, nesting stays within kMaxUseDepth and no instance grows past
// kMaxNodesPerSymbol nodes. Fills SymbolDesc::nodeCount.
class UseCheck {
public:
    explicit UseCheck(LibraryDesc& lib) : lib_(lib), state_(lib.symbols.size()), depth_(lib.symbols.size()) {
        for (std::size_t i = 0; i < lib.symbols.size(); ++i) index_.emplace(lib.symbols[i].name, i);
    }

    void run() {
        for (std::size_t i = 0; i < lib_.symbols.size(); ++i) visit(i);
    }

private:
    enum State { Unvisited, Visiting, Done };

    void visit(std::size_t i) {
        if (state_[i] == Done) return;
        state_[i] = Visiting;
        path_.push_back(i);
        int depth = 0;
        auto& sym = lib_.symbols[i];
        sym.nodeCount = count(sym.root, depth, sym.name);
        depth_[i] = depth;
        path_.pop_back();
        state_[i] = Done;
    }

    std::size_t count(const Node& n, int& depth, const std::string& symbol) {
        std::size_t c = 1;
        if (n.type == NodeType::Use) {
            const auto it = index_.find(n.use);
            if (it == index_.end()) fail(n.where, "uses " + inQuotes(n.use) + ", which this library does not define");
            const std::size_t j = it->second;
            if (state_[j] == Visiting) {
                std::string cycle;
                const auto from = std::find(path_.begin(), path_.end(), j);
                for (auto k = from; k != path_.end(); ++k) cycle += lib_.symbols[*k].name + " -> ";
                fail(n.where, "symbols use each other in a circle: " + cycle + n.use);
            }
            visit(j);
            if (depth_[j] + 1 > kMaxUseDepth)
                fail(n.where, "symbols nest deeper than " + std::to_string(kMaxUseDepth) + " uses");
            depth = std::max(depth, depth_[j] + 1);
            c = lib_.symbols[j].nodeCount;  // the use becomes the used symbol's root
        }
        auto add = [&](const Node& child) {
            c += count(child, depth, symbol);
            if (c > kMaxNodesPerSymbol)
                fail(n.where, "an instance of " + inQuotes(symbol) + " would have more than " +
                                  std::to_string(kMaxNodesPerSymbol) + " display objects");
        };
        for (const auto& child : n.children) add(child);
        for (const auto& part : n.clip.parts) add(part);
        return c;
    }

    LibraryDesc& lib_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::vector<State> state_;
    std::vector<int> depth_;
    std::vector<std::size_t> path_;
};

LibraryDesc readLibrary(const Json& top) {
    Fields f(top, "", "a symbol library");
    LibraryDesc lib;
    const Json* version = f.get("version");
    if (!version) fail("", "missing \"version\" (this reader understands version " + std::to_string(kFormatVersion) + ")");
    if (!version->is_number() || version->get<double>() != std::floor(version->get<double>()) ||
        version->get<double>() < 1)
        fail("version", "expected a whole number");
    if (version->get<double>() > kFormatVersion)
        fail("version", "version " + std::to_string(version->get<std::int64_t>()) +
                            " is newer than this reader understands (" + std::to_string(kFormatVersion) + ")");
    lib.version = version->get<int>();
    if (auto name = f.string("name")) lib.name = *name;
    const Json& symbols = f.require("symbols");
    if (!symbols.is_object()) fail("symbols", std::string("expected an object of named symbols, found ") + kindOf(symbols));
    Reader reader;
    for (const auto& [name, value] : symbols.items()) {
        const std::string where = "symbols[" + inQuotes(name) + "]";
        if (name.empty()) fail(where, "a symbol needs a name");
        SymbolDesc sym;
        sym.name = name;
        sym.root = reader.readNode(value, where);
        if (sym.root.type != NodeType::Sprite && sym.root.type != NodeType::Clip && sym.root.type != NodeType::Use)
            fail(where, std::string("a symbol is a sprite, a clip or a use; put this ") + nodeTypeName(sym.root.type) +
                            " into a sprite's children");
        lib.symbols.push_back(std::move(sym));
    }
    f.finish();
    UseCheck(lib).run();
    return lib;
}

} // namespace

SkinResult<LibraryDesc> parseLibrary(std::string_view text, const std::string& fileName) {
    auto json = rt::json::parse(text);
    if (!json) return SkinError{fileName, "", "malformed JSON at " + json.error().describe()};
    try {
        return readLibrary(*json);
    } catch (const Failure& f) {
        return SkinError{fileName, f.where, f.message};
    } catch (const std::exception& e) {
        // nlohmann conversions that slipped past the checks above.
        return SkinError{fileName, "", std::string("unreadable library: ") + e.what()};
    }
}

} // namespace rt::skins
