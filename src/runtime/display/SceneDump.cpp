#include "runtime/display/SceneDump.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace rt {

std::string shortNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Above 2^52 every double is a whole number; rounding there would only
    // overflow to infinity near the top of the range.
    double r = std::fabs(v) < 0x1p52 ? std::round(v * 100) / 100 : v;
    if (r == 0) r = 0;  // no "-0"
    // Room for the largest double written out in full (309 digits).
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2);
    if (res.ec != std::errc{}) res = std::to_chars(buf, buf + sizeof buf, r);
    std::string s(buf, res.ptr);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

namespace {

std::string quoted(const std::string& text) {
    std::string q = "\"";
    for (char ch : text) {
        switch (ch) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        default: q += ch;
        }
    }
    return q + '"';
}

void dumpOne(const DisplayObject& o, int depth, std::ostream& out) {
    Description d;
    o.describe(d);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << d.className;
    if (!o.name().empty()) out << " name=" << o.name();
    const Rect b = o.boundsInParent();
    out << " x=" << shortNumber(o.x()) << " y=" << shortNumber(o.y()) << " w=" << shortNumber(b.width)
        << " h=" << shortNumber(b.height);
    if (!o.visible()) out << " visible=false";
    if (o.alpha() != 1) out << " alpha=" << shortNumber(o.alpha());
    if (!d.frameLabel.empty()) out << " label=" << d.frameLabel;
    for (const auto& [key, value] : d.extra) out << ' ' << key << '=' << value;
    if (!d.text.empty()) out << " text=" << quoted(d.text);
    out << '\n';
    if (const auto* c = o.asContainer())
        for (const auto& child : c->children()) dumpOne(*child, depth + 1, out);
}

} // namespace

void dumpScene(const DisplayObject& root, std::ostream& out) { dumpOne(root, 0, out); }

std::string dumpScene(const DisplayObject& root) {
    std::ostringstream s;
    dumpScene(root, s);
    return s.str();
}

} // namespace rt
