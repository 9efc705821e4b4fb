#include "runtime/display/SceneDump.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Stage.hpp"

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

// Pointer input reaches the object: it and every container above it let
// the pointer through, all of them are shown, and it listens for a pointer
// event (or shows a hand cursor, as buttons do).
bool receivesPointer(const DisplayObject& o) {
    auto* interactive = const_cast<DisplayObject&>(o).asInteractive();
    if (!interactive || !interactive->mouseEnabled() || !o.visible()) return false;
    for (const DisplayObjectContainer* p = o.parent(); p; p = p->parent())
        if (!p->mouseChildren() || !p->visible()) return false;
    if (interactive->wantsHandCursor()) return true;
    for (const char* type : {MouseEvent::CLICK, MouseEvent::DOUBLE_CLICK, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,
                             MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT,
                             MouseEvent::MOUSE_WHEEL, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT})
        if (o.hasEventListener(type)) return true;
    return false;
}

void dumpOne(const DisplayObject& o, const DisplayObject& space, int depth, std::ostream& out) {
    Description d;
    o.describe(d);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << d.className;
    if (!o.name().empty()) out << " name=" << o.name();
    const Rect b = o.boundsInParent();
    out << " x=" << shortNumber(o.x()) << " y=" << shortNumber(o.y()) << " w=" << shortNumber(b.width)
        << " h=" << shortNumber(b.height);
    // An object with nothing to show gives its origin, with no size.
    Rect s = o.getBounds(&space);
    if (s.width == 0 && s.height == 0) {
        const Point origin = space.globalToLocal(o.localToGlobal(Point{0, 0}));
        s = Rect{origin.x, origin.y, 0, 0};
    }
    out << " stage=" << shortNumber(s.x) << ',' << shortNumber(s.y) << ',' << shortNumber(s.width) << ','
        << shortNumber(s.height);
    if (o.scaleX() != 1 || o.scaleY() != 1) out << " scale=" << shortNumber(o.scaleX()) << ',' << shortNumber(o.scaleY());
    if (o.rotation() != 0) out << " rotation=" << shortNumber(o.rotation());
    if (!o.visible()) out << " visible=0";
    if (const auto* i = const_cast<DisplayObject&>(o).asInteractive(); i && !i->mouseEnabled()) out << " mouse=0";
    if (receivesPointer(o)) out << " pointer=1";
    if (o.alpha() != 1) out << " alpha=" << shortNumber(o.alpha());
    if (!d.frameLabel.empty()) out << " label=" << d.frameLabel;
    for (const auto& [key, value] : d.extra) out << ' ' << key << '=' << value;
    if (!d.text.empty()) out << " text=" << quoted(d.text);
    out << '\n';
    if (const auto* c = o.asContainer())
        for (const auto& child : c->children()) dumpOne(*child, space, depth + 1, out);
}

} // namespace

void dumpScene(const DisplayObject& root, std::ostream& out) {
    // Bounds are given in the stage's space; off a stage, in that of the
    // topmost object above the root.
    const DisplayObject* space = root.stage();
    if (!space) {
        space = &root;
        while (space->parent()) space = space->parent();
    }
    dumpOne(root, *space, 0, out);
}

std::string dumpScene(const DisplayObject& root) {
    std::ostringstream s;
    dumpScene(root, s);
    return s.str();
}

} // namespace rt
