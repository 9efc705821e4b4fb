// Symbol libraries: filters, colour transforms and vector drawing.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/skins/SkinReading.hpp"

namespace rt::skins::reading {

// --- filters and colour transforms ----------------------------------------------

constexpr double kMaxBlur = 255;

template <class F>
void readBlur(Fields& f, F& filter) {
    // The shorthand goes first so that a single axis can override it: "blur" 4 with "blurY" 8
    // gives 4 across and 8 down.
    if (auto b = f.number("blur", 0, kMaxBlur)) filter.blurX = filter.blurY = *b;
    f.number("blurX", filter.blurX, 0, kMaxBlur);
    f.number("blurY", filter.blurY, 0, kMaxBlur);
    if (const Json* q = f.get("quality")) filter.quality = toInt(*q, f.at("quality"), 1, 3);
}

// Each branch starts from its filter's own defaults and asks only for the fields that type knows.
// The shared finish() must therefore come after the branch has asked for all of them.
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
    // Both ranges are symmetric, so negative multipliers and offsets are accepted, and
    // alphaMultiplier is not confined to 0..1.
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
    // Seeding from the first point rather than from zero keeps the origin out of the box: (10, 20)
    // and (30, 5) give x 10, y 5, width 20, height 15.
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
    // The origin has to move while w is still negative: x 10 with width -4 becomes x 6 with width
    // 4, the same area.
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
        // Three stops default to 0, 0.5 and 1. A single stop is handled apart because n - 1 would
        // be a division by zero.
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
        // Equal positions pass, which allows a hard edge between two colours. Default positions
        // are compared too: with three stops, a first one at 0.8 makes a second without "at" fail,
        // since it sits at 0.5.
        if (!stops.empty() && s.at < stops.back().at) fail(at, "gradient stops must go in ascending \"at\" order");
        stops.push_back(s);
    }
    return stops;
}

FillDesc readFill(const Json& v, const std::string& where) {
    FillDesc fill;
    // Anything but an object is taken as a bare colour, giving a solid fill with the default alpha
    // of 1.
    if (!v.is_object()) {
        fill.color = toColor(v, where);
        return fill;
    }
    Fields f(v, where, "a fill");
    // The presence of "gradient" selects the branch, and each branch reads only its own fields.
    // Opacity of a gradient is given per stop, so "alpha" on the fill itself is read for solid
    // fills only.
    if (const Json* g = f.get("gradient")) {
        fill.kind = toChoice<FillDesc::Kind>(*g, f.at("gradient"),
                                             {{"linear", FillDesc::Kind::Linear}, {"radial", FillDesc::Kind::Radial}});
        fill.stops = readStops(f.require("stops"), f.at("stops"));
        f.number("angle", fill.angle, -3600, 3600);
        // Without a box the field stays unset, which stands for the bounds of the filled item;
        // those are not known here, as readDrawItem computes them.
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
    // The range is the one Graphics::lineStyle clamps thicknesses to; 0 is allowed and means a
    // hairline.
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
    // A miter's length is never less than the line width, so a limit below 1 would have no
    // meaning.
    f.number("miterLimit", line.miterLimit, 1, 255);
    if (const Json* s = f.get("scaleMode"))
        line.scales = toChoice<bool>(*s, f.at("scaleMode"), {{"normal", true}, {"none", false}});
    f.finish();
    return line;
}

// "M x y L x y Q cx cy x y C c1x c1y c2x c2y x y Z": absolute commands;
// a command's numbers may repeat (after M the repeats are lines).
std::vector<PathOp> readPath(const std::string& text, const std::string& where) {
    // The loop keeps the last command letter in command and appends one op per round. A letter
    // replaces it; a number reuses it. "M 0 0 10 0 10 10 Z" yields Move (0, 0), Line (10, 0), Line
    // (10, 10), Close.
    std::vector<PathOp> ops;
    std::size_t pos = 0;
    char command = 0;
    auto skipSpace = [&] {
        // Commas count as spaces, so "10,20" and "10 20" read alike. The cast is needed because
        // isspace is undefined for negative char values.
        while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ','))
            ++pos;
    };
    auto readNumber = [&]() -> double {
        skipSpace();
        // from_chars does not accept a leading plus sign, so it is skipped by hand.
        if (pos < text.size() && text[pos] == '+') ++pos;
        double d = 0;
        const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), d);
        // from_chars also parses "inf" and "nan" successfully, hence the separate finiteness test.
        if (ec != std::errc{} || !std::isfinite(d))
            fail(where, "path: expected a number at character " + std::to_string(pos + 1) + " after " +
                            std::string(1, command));
        pos = static_cast<std::size_t>(end - text.data());
        return d;
    };
    auto readPoint = [&] {
        // x is read into a variable first so that the order of the two reads, each of which
        // advances pos, is plain. The Q and C cases below name their control points for the same
        // reason.
        const double x = readNumber();
        return Point{x, readNumber()};
    };
    skipSpace();
    if (pos >= text.size()) fail(where, "path is empty");
    while (true) {
        // Skipping before the end test lets trailing spaces or commas finish the path instead of
        // starting another round that expects a number.
        skipSpace();
        if (pos >= text.size()) break;
        const char c = text[pos];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // strchr would also match the terminating zero, but isalpha has already ruled that
            // character out.
            if (!std::strchr("MLQCZ", c))
                fail(where, std::string("path: unknown command ") + c + " (M, L, Q, C and Z, in capitals)");
            command = c;
            ++pos;
            if (ops.empty() && c != 'M') fail(where, "path must begin with M");
            // Z takes no numbers, so it skips the switch. command stays 'Z', which makes a number
            // straight after it an error, while a new letter such as L may follow.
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
            // Set only after the point has been read, so an error within the first pair still
            // names M, and one in a later pair names L.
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
    // The first element decides the form: [[0, 0], [10, 0], [0, 10]] or flat [0, 0, 10, 0, 0, 10].
    // Every later element is read in that same form.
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
    // An empty list takes the flat branch and passes the even-count test, so this is where it is
    // refused.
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
    // The scan goes on after a match in order to catch a second geometry. Keys are tried in table
    // order, not file order, so the message for "circle" plus "rect" names "rect" first.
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
        // numbers() is told the count it must deliver, and the fixed indices below rely on it.
        // args keeps the signs as written; only bounds is normalised.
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
        // The box around the circle: centre (50, 40) and radius 10 give x 40, y 30 and 20 by 20.
        item.bounds = Rect{item.args[0] - item.args[2], item.args[1] - item.args[2], 2 * item.args[2], 2 * item.args[2]};
        break;
    case G::Polygon:
        item.points = readPolygon(g, at);
        item.bounds = boundsOf(item.points);
        break;
    case G::Path: {
        item.path = readPath(toString(g, at), at);
        // Control points are included, so the box encloses every curve but may be larger than the
        // drawn outline: a quadratic from (0, 0) by (5, 10) to (10, 0) gets height 10, though the
        // curve only reaches 5.
        std::vector<Point> all;
        for (const auto& op : item.path) all.insert(all.end(), op.points.begin(), op.points.end());
        item.bounds = boundsOf(all);
        break;
    }
    }
    // Left out, the winding stays even-odd. This check needs the geometry, so it follows the scan
    // above.
    if (const Json* w = f.get("winding")) {
        if (item.geometry != G::Path && item.geometry != G::Polygon)
            fail(f.at("winding"), "only paths and polygons have a winding");
        item.nonZero = toChoice<bool>(*w, f.at("winding"), {{"evenOdd", false}, {"nonZero", true}});
    }
    if (const Json* fill = f.get("fill")) item.fill = readFill(*fill, f.at("fill"));
    if (const Json* line = f.get("line")) item.line = readLine(*line, f.at("line"));
    // An item with neither would paint nothing, so it is reported rather than kept.
    if (!item.fill && !item.line) fail(where, "a drawing needs a \"fill\", a \"line\" or both");
    f.finish();
    return item;
}

std::vector<DrawItem> readDraw(Fields& f) {
    std::vector<DrawItem> items;
    if (const Json* d = f.get("draw")) {
        const std::string at = f.at("draw");
        requireArray(*d, at);
        // Items keep the order of the file, and each gets its index in its location for error
        // messages. A missing "draw" gives an empty list, not an error.
        for (std::size_t i = 0; i < d->size(); ++i) items.push_back(readDrawItem((*d)[i], element(at, i)));
    }
    return items;
}

} // namespace rt::skins::reading
