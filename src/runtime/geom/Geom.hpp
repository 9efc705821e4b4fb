/*
 * Does the box and transform arithmetic of the display tree on plain values. Rect works from its
 * edges, Matrix composes by product, and mapRect joins the two by sending a box's corners through
 * apply(). The operations return new values and leave their operands as they were, so there is no
 * state to keep in step.
 */
#pragma once
// Points, rectangles and 2-D affine matrices of the display tree.
// A matrix maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).

#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Half-open: x = 0 with width 10 holds 0 but not 10, so boxes sharing an edge never both claim
    // a point.
    bool contains(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(const Rect& o) const {
        // Without these tests a default Rect would stretch the union to the origin.
        if (empty()) return o;
        if (o.empty()) return *this;
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return Rect{l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rect intersected(const Rect& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Boxes that merely touch give the zero Rect, not one at the shared edge.
        if (r <= l || b <= t) return Rect{};
        return Rect{l, t, r - l, b - t};
    }
    // Each side moves, hence the doubled size; negative amounts shrink and may leave a box that
    // empty() reports.
    Rect inflated(double dx, double dy) const { return Rect{x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
    bool operator==(const Rect&) const = default;
};

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return Matrix{sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return Matrix{cs, sn, -sn, cs, 0, 0};
    }

    // this applied first, then o.
    Matrix then(const Matrix& o) const {
        // Order matters: scaling(2, 2).then(translation(10, 0)) takes x = 1 to 12, the reverse
        // order to 22.
        return Matrix{a * o.a + b * o.c,           a * o.b + b * o.d,
                      c * o.a + d * o.c,           c * o.b + d * o.d,
                      tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Point apply(Point p) const { return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since a distance does not shift with the origin.
    Point applyDelta(Point p) const { return Point{a * p.x + c * p.y, b * p.x + d * p.y}; }
    double determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12; }
    Matrix inverted() const {
        const double det = determinant();
        // A nearly flat matrix cannot be divided by its determinant; only its translation is
        // undone.
        if (std::abs(det) <= 1e-12) return Matrix{1, 0, 0, 1, -tx, -ty};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is sent through the inverse and negated: scale 2 with tx 10 gives 0.5 and -5,
        // so 12 returns to 1.
        return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Bounds of a rectangle after this transform.
    Rect mapRect(const Rect& r) const {
        if (r.empty()) return Rect{};
        // Rotation or skew can make any corner the outermost, so all four are mapped.
        const Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                            apply({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return Rect{l, t, rr - l, bb - t};
    }
    bool operator==(const Matrix&) const = default;
};

} // namespace rt
