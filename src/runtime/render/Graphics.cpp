/*
 * Records drawing calls as layers of path data and replays them through cairo for painting, bounds
 * and hit tests. Each fill opens a layer; segments go into its fill path and, when a line style is
 * set, also into a stroke run that keeps a copy of that style. Pen moves are only remembered:
 * beginSegment() writes the starting point once a segment needs it, so it must run before the pen
 * changes. The flags in the shared content say whether the newest layer, run and sub-path can
 * still be extended. bounds() is cached by revision number, so changes to the content have to be
 * followed by a new revision.
 */
#include "runtime/render/Graphics.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace rt {

namespace {

// Control distance of a cubic quarter ellipse.
constexpr double kArc = 0.5522847498307936;

// Drawing calls test all their coordinates at once, so one NaN or infinite value drops the whole
// call instead of leaving half a shape behind.
bool finite(std::initializer_list<double> vs) {
    return std::all_of(vs.begin(), vs.end(), [](double v) { return std::isfinite(v); });
}

// NaN means opaque here, unlike clamp01() in the gradient code, which turns NaN into 0. Other
// values are limited: 1.5 becomes 1 and -2 becomes 0.
double clampAlpha(double a) { return std::isnan(a) ? 1 : std::clamp(a, 0.0, 1.0); }

// Running min/max that, unlike Rect::united, keeps zero-width extents (a
// horizontal hairline still has bounds).
struct Extent {
    double l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    // The first point sets all four sides. Without the flag, the initial zeros would wrongly pull
    // the origin into the extent of a shape lying far from it.
    void add(Point p) {
        if (!any) {
            l = r = p.x;
            t = b = p.y;
            any = true;
            return;
        }
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    // Adds two opposite corners pushed outwards by grow. An empty extent must be skipped, or its
    // zero sides would count as a real point at the origin.
    void add(const Extent& e, double grow) {
        if (!e.any) return;
        add(Point{e.l - grow, e.t - grow});
        add(Point{e.r + grow, e.b + grow});
    }
};

// The extremes of one coordinate of a cubic over 0 < t < 1.
template <class F>
void cubicExtremes(double p0, double p1, double p2, double p3, F&& at) {
    // These are the coefficients of the derivative divided by 3, a*t^2 + b*t + c, whose roots are
    // the turning points. For 0, 3, 3, 0 they are a = 0, b = -6, c = 3, so the linear case below
    // yields t = 0.5, where the curve reaches 2.25.
    const double a = p3 - 3 * p2 + 3 * p1 - p0, b = 2 * (p2 - 2 * p1 + p0), c = p1 - p0;
    auto take = [&](double t) {
        // Turning points outside the open interval lie off the drawn piece, and the end points at
        // t = 0 and t = 1 are added by the caller.
        if (t > 0 && t < 1) at(t);
    };
    // With a near zero the quadratic formula would divide by almost nothing, so the derivative is
    // treated as a line. If b vanishes too, the coordinate runs evenly and has no inner extreme.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) take(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    // No real root means that this coordinate only rises or only falls, so the end points already
    // bound it.
    if (disc < 0) return;
    const double sq = std::sqrt(disc);
    take((-b + sq) / (2 * a));
    take((-b - sq) / (2 * a));
}

// Evaluates the curve with the Bernstein weights, which sum to 1; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return Point{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

cairo_line_cap_t capOf(CapsStyle c) {
    switch (c) {
    case CapsStyle::None: return CAIRO_LINE_CAP_BUTT;
    case CapsStyle::Square: return CAIRO_LINE_CAP_SQUARE;
    case CapsStyle::Round: break;
    }
    // Round serves both its own case and a value outside the enum, which is why the case breaks
    // out of the switch instead of returning.
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(JointStyle j) {
    switch (j) {
    case JointStyle::Miter: return CAIRO_LINE_JOIN_MITER;
    case JointStyle::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    case JointStyle::Round: break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

} // namespace

// ---- paths -----------------------------------------------------------------

struct Graphics::PathOps {
    static void move(Path& p, Point a) {
        p.ops.push_back(Path::Op::Move);
        p.pts.push_back(a);
    }
    static void line(Path& p, Point a) {
        p.ops.push_back(Path::Op::Line);
        p.pts.push_back(a);
    }
    static void cubic(Path& p, Point c1, Point c2, Point a) {
        p.ops.push_back(Path::Op::Cubic);
        p.pts.insert(p.pts.end(), {c1, c2, a});
    }
    static void close(Path& p) { p.ops.push_back(Path::Op::Close); }

    static void replay(cairo_t* cr, const Path& p) {
        // Drops whatever path the context still holds, which would otherwise be filled or stroked
        // together with this one.
        cairo_new_path(cr);
        std::size_t i = 0;
        for (Path::Op op : p.ops) {
            switch (op) {
            case Path::Op::Move: cairo_move_to(cr, p.pts[i].x, p.pts[i].y), ++i; break;
            case Path::Op::Line: cairo_line_to(cr, p.pts[i].x, p.pts[i].y), ++i; break;
            case Path::Op::Cubic:
                cairo_curve_to(cr, p.pts[i].x, p.pts[i].y, p.pts[i + 1].x, p.pts[i + 1].y, p.pts[i + 2].x,
                               p.pts[i + 2].y);
                i += 3;
                break;
            case Path::Op::Close: cairo_close_path(cr); break;
            }
        }
    }

    // Finds the tight box of the path's geometry without stroke width. Control points are not
    // added themselves, since a curve usually stays well inside them.
    static Extent extent(const Path& p) {
        Extent e;
        std::size_t i = 0;
        Point last{};
        for (Path::Op op : p.ops) {
            switch (op) {
            case Path::Op::Move: last = p.pts[i++]; break; // a move alone paints nothing
            case Path::Op::Line:
                e.add(last);
                last = p.pts[i++];
                e.add(last);
                break;
            case Path::Op::Cubic: {
                const Point p0 = last, p1 = p.pts[i], p2 = p.pts[i + 1], p3 = p.pts[i + 2];
                e.add(p0);
                e.add(p3);
                auto at = [&](double t) { e.add(cubicAt(p0, p1, p2, p3, t)); };
                // The x and y extremes occur at different t, so each axis is searched on its own;
                // adding the full curve point each time is harmless because it lies on the curve.
                cubicExtremes(p0.x, p1.x, p2.x, p3.x, at);
                cubicExtremes(p0.y, p1.y, p2.y, p3.y, at);
                last = p3;
                i += 3;
                break;
            }
            // A close returns to a point already counted. The last point need not be reset,
            // because recording starts a new sub-path with a move after each close.
            case Path::Op::Close: break;
            }
        }
        return e;
    }
};

// Moves and closes alone leave no mark, so a path needs at least one line or cubic to be worth
// replaying.
bool Graphics::Path::drawsSomething() const {
    return std::any_of(ops.begin(), ops.end(), [](Op o) { return o == Op::Line || o == Op::Cubic; });
}

// ---- patterns ----------------------------------------------------------------

namespace {

// The caller must have checked the matrix with usableMatrix() first, as the bitmap fill does,
// because the inverse is taken here without a test.
cairo_matrix_t inverseOf(const Matrix& m) {
    const Matrix inv = m.inverted();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    return cm;
}

} // namespace

struct Graphics::Paint {
    static PatternPtr fill(const FillStyle& f) {
        switch (f.kind) {
        case FillStyle::Kind::Solid: return createSolidPattern(f.color, f.alpha);
        case FillStyle::Kind::Gradient: return createGradientPattern(f.gradient);
        case FillStyle::Kind::Bitmap: {
            // A missing bitmap or unusable matrix paints transparent, whereas a gradient with an
            // unusable matrix falls back to its last colour.
            if (!f.bitmap || !usableMatrix(f.matrix)) return createSolidPattern(0, 0);
            PatternPtr p(cairo_pattern_create_for_surface(f.bitmap.get()));
            const cairo_matrix_t cm = inverseOf(f.matrix);
            cairo_pattern_set_matrix(p.get(), &cm);
            cairo_pattern_set_extend(p.get(), f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(p.get(), f.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            return p;
        }
        }
        return createSolidPattern(0, 0);
    }

    // Strokes the current path of cr with the line style.
    static void stroke(cairo_t* cr, const LineStyle& l) {
        // A gradient takes precedence over the plain colour and alpha. The source must be set
        // before the matrix is replaced below, because cairo ties a pattern to the user space in
        // force at cairo_set_source().
        PatternPtr src = l.gradient ? createGradientPattern(*l.gradient) : createSolidPattern(l.color, l.alpha);
        cairo_set_source(cr, src.get());
        cairo_set_line_cap(cr, capOf(l.caps));
        cairo_set_line_join(cr, joinOf(l.joints));
        cairo_set_miter_limit(cr, l.miterLimit);
        // Thickness 0 is a hairline of one device pixel at whatever scale, and LineScaleMode::None
        // keeps its given thickness in device pixels. Other strokes scale with the context:
        // thickness 2 at scale 3 is 6 pixels wide.
        const bool devicePixels = l.thickness == 0 || l.scaleMode == LineScaleMode::None;
        if (devicePixels) {
            // cairo keeps the path in device space and reads the width in
            // the user space of the stroke: identity makes it device pixels.
            cairo_save(cr);
            cairo_identity_matrix(cr);
        }
        cairo_set_line_width(cr, l.thickness == 0 ? 1.0 : l.thickness);
        cairo_stroke(cr);
        if (devicePixels) cairo_restore(cr);
    }

    // The width a stroke hits or bounds with in local units.
    static double localWidth(const LineStyle& l) { return l.thickness == 0 ? 1.0 : l.thickness; }
};

// ---- recording ----------------------------------------------------------------

Graphics::Graphics(Graphics&& other) noexcept : c_(std::exchange(other.c_, Content{})), revision_(other.revision_) {
    other.touch();
}

Graphics& Graphics::operator=(const Graphics& other) {
    if (this != &other) {
        // The new revision exceeds both old ones, so it differs from what either object had: 3
        // assigned from 7 gives 8. Bounds cached here for the old content are therefore not
        // reused.
        const std::uint64_t rev = std::max(revision_, other.revision_) + 1;
        c_ = other.c_;
        revision_ = rev;
    }
    return *this;
}

Graphics& Graphics::operator=(Graphics&& other) noexcept {
    if (this != &other) {
        const std::uint64_t rev = std::max(revision_, other.revision_) + 1;
        c_ = std::exchange(other.c_, Content{});
        revision_ = rev;
        other.touch();
    }
    return *this;
}

void Graphics::openFill(FillStyle style) {
    // The previous fill ends first so that the pen returns to the start of its open sub-path
    // before the new layer begins.
    endFill();
    Layer layer;
    layer.fill = std::move(style);
    c_.layers.push_back(std::move(layer));
    c_.fillOpen = true;
    c_.fillSubpath = false;
    // Ends the stroke run, so following strokes are recorded in the new layer and painted above
    // its fill. The line style itself stays in force.
    c_.strokeRun = false;
    touch();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    FillStyle f;
    // Drops bits above the 24 colour bits: 0xFF112233 becomes 0x112233. Opacity comes from alpha
    // alone.
    f.color = color & 0xFFFFFF;
    f.alpha = clampAlpha(alpha);
    openFill(std::move(f));
}

void Graphics::beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    beginGradientFill(
        GradientStyle{type, std::move(colors), std::move(alphas), std::move(ratios), matrix, spread, focalPointRatio});
}

void Graphics::beginGradientFill(const GradientStyle& style) {
    FillStyle f;
    f.kind = FillStyle::Kind::Gradient;
    f.gradient = style;
    openFill(std::move(f));
}

void Graphics::beginBitmapFill(cairo_surface_t* bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    FillStyle f;
    f.kind = FillStyle::Kind::Bitmap;
    // A null surface or one in an error state leaves the bitmap unset. The fill still opens and
    // records its path, but is painted transparent.
    if (bitmap && cairo_surface_status(bitmap) == CAIRO_STATUS_SUCCESS) f.bitmap = shareSurface(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    openFill(std::move(f));
}

void Graphics::endFill() {
    // Makes repeated calls harmless and lets openFill() call this without checking.
    if (!c_.fillOpen) return;
    c_.fillOpen = false;
    if (c_.fillSubpath) {
        // The fill closes itself; the pen returns to where its sub-path began.
        c_.pen = c_.fillStart;
        c_.fillSubpath = false;
        // The pen has jumped, so a stroke going on must start a new sub-path there instead of
        // continuing from its old end.
        c_.strokeSubpath = false;
    }
    touch();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, LineScaleMode scaleMode,
                         CapsStyle caps, JointStyle joints, double miterLimit) {
    // NaN switches lines off. Thickness 0 does not: it selects the hairline.
    if (std::isnan(thickness)) {
        c_.line.reset();
    } else {
        LineStyle l;
        l.thickness = std::clamp(thickness, 0.0, 255.0);
        l.color = color & 0xFFFFFF;
        l.alpha = clampAlpha(alpha);
        l.scaleMode = scaleMode;
        l.caps = caps;
        l.joints = joints;
        l.miterLimit = std::isnan(miterLimit) ? 3 : std::clamp(miterLimit, 1.0, 255.0);
        // Replaces the whole style, so a gradient set by an earlier lineGradientStyle() is gone
        // and has to be set again.
        c_.line = std::move(l);
    }
    // The next segment opens a new run with the new style; runs already recorded keep their own
    // copies.
    c_.strokeRun = false;
    touch();
}

void Graphics::lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    // A gradient only refines an existing line style, so lineStyle() has to come first; without
    // one the call does nothing.
    if (!c_.line) return;
    c_.line->gradient =
        GradientStyle{type, std::move(colors), std::move(alphas), std::move(ratios), matrix, spread, focalPointRatio};
    c_.strokeRun = false;
    touch();
}

// Prepares the open fill and the current line to receive a segment starting at the pen. For
// moveTo(5, 5) then lineTo(10, 5), it writes the move to (5, 5) and the caller appends the line to
// (10, 5). Afterwards the callers may use the last layer and its last run without checking.
void Graphics::beginSegment() {
    if (c_.fillOpen && !c_.fillSubpath) {
        PathOps::move(c_.layers.back().fillPath, c_.pen);
        c_.fillSubpath = true;
        c_.fillStart = c_.pen;
    }
    if (c_.line) {
        if (!c_.strokeRun) {
            // Lines drawn before any fill need a layer to live in; this one has no fill and
            // carries strokes only.
            if (c_.layers.empty()) c_.layers.emplace_back();
            c_.layers.back().strokes.push_back(StrokeRun{*c_.line, {}});
            c_.strokeRun = true;
            // A new run has an empty path, so it needs its own starting move even when the
            // previous run was in the middle of a sub-path.
            c_.strokeSubpath = false;
        }
        if (!c_.strokeSubpath) {
            PathOps::move(c_.layers.back().strokes.back().path, c_.pen);
            c_.strokeSubpath = true;
        }
    }
}

void Graphics::moveTo(double x, double y) {
    if (!finite({x, y})) return;
    c_.pen = {x, y};
    // Nothing is written yet: clearing both flags makes the next segment begin at the new pen
    // position. Several moves in a row thus leave no trace but the last.
    c_.fillSubpath = false;
    c_.strokeSubpath = false;
    touch();
}

void Graphics::lineTo(double x, double y) {
    if (!finite({x, y})) return;
    if (drawing()) {
        beginSegment();
        if (c_.fillOpen) PathOps::line(c_.layers.back().fillPath, {x, y});
        if (c_.line) PathOps::line(c_.layers.back().strokes.back().path, {x, y});
    }
    // The pen advances even when nothing is being recorded, so a later fill or line starts from
    // the right place.
    c_.pen = {x, y};
    touch();
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    if (!finite({controlX, controlY, anchorX, anchorY})) return;
    // The quadratic as the cubic with control points 2/3 of the way to its control.
    const Point p0 = c_.pen;
    // With pen 0, control 3 and anchor 6 on one axis, the cubic controls become 2 and 4. The cubic
    // method then does the recording and moves the pen.
    cubicCurveTo(p0.x + 2.0 / 3 * (controlX - p0.x), p0.y + 2.0 / 3 * (controlY - p0.y),
                 anchorX + 2.0 / 3 * (controlX - anchorX), anchorY + 2.0 / 3 * (controlY - anchorY), anchorX, anchorY);
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY) {
    if (!finite({c1x, c1y, c2x, c2y, anchorX, anchorY})) return;
    if (drawing()) {
        beginSegment();
        if (c_.fillOpen) PathOps::cubic(c_.layers.back().fillPath, {c1x, c1y}, {c2x, c2y}, {anchorX, anchorY});
        if (c_.line)
            PathOps::cubic(c_.layers.back().strokes.back().path, {c1x, c1y}, {c2x, c2y}, {anchorX, anchorY});
    }
    c_.pen = {anchorX, anchorY};
    touch();
}

// Ends a shape that has come back to its start. The stroke gets an explicit close so that its ends
// meet in a join instead of two caps; the fill needs none, because cairo closes sub-paths when
// filling. Shapes call moveTo() first, so the stroke flag refers to their own path.
void Graphics::closeShape(Point start) {
    if (c_.line && c_.strokeSubpath) PathOps::close(c_.layers.back().strokes.back().path);
    c_.strokeSubpath = false;
    c_.fillSubpath = false;
    c_.pen = start;
    touch();
}

void Graphics::drawRect(double x, double y, double width, double height) {
    // Checked up front because the single calls below would each skip only their own bad point: a
    // NaN width would still draw the left side.
    if (!finite({x, y, width, height})) return;
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
    closeShape({x, y});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // A NaN height means corners as high as they are wide.
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    if (!finite({x, y, width, height, ellipseWidth, ellipseHeight})) return;
    // Turns a negative size into the same box measured from its other edge: x = 10 with width -4
    // becomes x = 6 with width 4. The radius limits below need sizes that are not negative.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    // The ellipse sizes are full diameters, limited to the box so that opposite corners cannot
    // overlap. An ellipse width of 20 in a box 10 wide gives rx = 5, leaving no straight part
    // along the top.
    const double rx = std::min(std::abs(ellipseWidth), width) / 2, ry = std::min(std::abs(ellipseHeight), height) / 2;
    if (rx <= 0 || ry <= 0) return drawRect(x, y, width, height);
    const double r = x + width, b = y + height, kx = rx * kArc, ky = ry * kArc;
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    closeShape({x + rx, y});
}

void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void Graphics::drawEllipse(double x, double y, double width, double height) {
    if (!finite({x, y, width, height})) return;
    const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry, kx = rx * kArc, ky = ry * kArc;
    // Starts at the right-hand point and makes four quarter arcs by way of the bottom, left and
    // top, with y pointing down. Each arc ends where the next begins, so the outline is
    // continuous.
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    closeShape({cx + rx, cy});
}

void Graphics::drawPath(const std::vector<int>& commands, const std::vector<double>& data, Winding winding) {
    // The winding belongs to the whole layer, so it also governs sub-paths recorded earlier in the
    // same fill. Without an open fill it has no effect.
    if (c_.fillOpen) c_.layers.back().winding = winding;
    std::size_t i = 0;
    // Tells whether n more numbers remain. Data that runs out ends the path at that command,
    // keeping what has been drawn so far.
    auto has = [&](std::size_t n) { return i + n <= data.size(); };
    for (int cmd : commands) {
        switch (static_cast<PathCommand>(cmd)) {
        case PathCommand::NoOp: break;
        case PathCommand::MoveTo:
            if (!has(2)) return touch();
            moveTo(data[i], data[i + 1]);
            // The index advances even if moveTo() ignored a non-finite point, which keeps later
            // commands aligned with their numbers.
            i += 2;
            break;
        case PathCommand::LineTo:
            if (!has(2)) return touch();
            lineTo(data[i], data[i + 1]);
            i += 2;
            break;
        case PathCommand::CurveTo:
            if (!has(4)) return touch();
            curveTo(data[i], data[i + 1], data[i + 2], data[i + 3]);
            i += 4;
            break;
        case PathCommand::WideMoveTo:
            if (!has(4)) return touch();
            // The wide forms carry four numbers, of which the first two are skipped; the target is
            // the second pair.
            moveTo(data[i + 2], data[i + 3]);
            i += 4;
            break;
        case PathCommand::WideLineTo:
            if (!has(4)) return touch();
            lineTo(data[i + 2], data[i + 3]);
            i += 4;
            break;
        case PathCommand::CubicCurveTo:
            if (!has(6)) return touch();
            cubicCurveTo(data[i], data[i + 1], data[i + 2], data[i + 3], data[i + 4], data[i + 5]);
            i += 6;
            break;
        default: break; // unknown commands are skipped
        }
    }
    touch();
}

void Graphics::drawPolygon(const std::vector<Point>& points) {
    // A single point has no side to draw, so neither the pen nor the path changes.
    if (points.size() < 2) return;
    const Point start = points.front();
    moveTo(start.x, start.y);
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
    lineTo(start.x, start.y);
    closeShape(start);
}

void Graphics::clear() {
    // Line style, open fill and pen position live in the content as well, so they are reset
    // together with the layers.
    c_ = Content{};
    touch();
}

// ---- output ----------------------------------------------------------------

void Graphics::draw(cairo_t* cr) const {
    if (!cr || c_.layers.empty()) return;
    cairo_save(cr);
    // Later layers cover earlier ones, and within a layer the strokes lie over the fill. A fill
    // that has not been ended is painted too.
    for (const Layer& layer : c_.layers) {
        if (layer.fill && layer.fillPath.drawsSomething()) {
            PathOps::replay(cr, layer.fillPath);
            cairo_set_fill_rule(cr, layer.winding == Winding::NonZero ? CAIRO_FILL_RULE_WINDING
                                                                       : CAIRO_FILL_RULE_EVEN_ODD);
            PatternPtr src = Paint::fill(*layer.fill);
            cairo_set_source(cr, src.get());
            cairo_fill(cr);
        }
        for (const StrokeRun& run : layer.strokes) {
            if (!run.path.drawsSomething()) continue;
            PathOps::replay(cr, run.path);
            Paint::stroke(cr, run.style);
        }
    }
    // cairo_restore() brings back the source, fill rule and line settings but not the path, so
    // that is cleared separately.
    cairo_new_path(cr);
    cairo_restore(cr);
}

Rect Graphics::bounds() const {
    // The cached rectangle holds as long as the revision it was computed for is current.
    if (boundsRevision_ == revision_) return bounds_;
    Extent all;
    for (const Layer& layer : c_.layers) {
        if (layer.fill) all.add(PathOps::extent(layer.fillPath), 0);
        // Half the thickness lies on each side of the path: a line from (0, 0) to (10, 0) of
        // thickness 4 gives a box from (-2, -2) to (12, 2). A hairline adds nothing here.
        for (const StrokeRun& run : layer.strokes)
            all.add(PathOps::extent(run.path), run.style.thickness / 2);
    }
    bounds_ = all.any ? Rect{all.l, all.t, all.r - all.l, all.b - all.t} : Rect{};
    boundsRevision_ = revision_;
    return bounds_;
}

bool Graphics::hitTest(double x, double y) const {
    if (!finite({x, y}) || empty()) return false;
    // Cheap rejection; hairlines hit one local unit wide, so allow that much.
    const Rect b = bounds().inflated(1, 1);
    if (x < b.left() || x > b.right() || y < b.top() || y > b.bottom()) return false;

    // One scratch context per thread: cairo answers containment exactly,
    // with its own fill rules, caps and joins.
    thread_local SurfacePtr surface = makeImageSurface(1, 1);
    // One pixel is enough, because cairo's containment tests ignore the surface's size and
    // clipping. Being shared by later calls, the context has its matrix, tolerance, path and rules
    // set anew where they matter.
    thread_local ContextPtr cr(cairo_create(surface.get()));
    cairo_t* c = cr.get();
    // The identity makes user space equal to the local units of x, y and the recorded paths.
    cairo_identity_matrix(c);
    // Finer than cairo's default of 0.1, so curves are flattened more closely and hits near their
    // edges are more exact.
    cairo_set_tolerance(c, 0.01);
    bool hit = false;
    for (const Layer& layer : c_.layers) {
        if (layer.fill && layer.fillPath.drawsSomething()) {
            PathOps::replay(c, layer.fillPath);
            cairo_set_fill_rule(c, layer.winding == Winding::NonZero ? CAIRO_FILL_RULE_WINDING
                                                                      : CAIRO_FILL_RULE_EVEN_ODD);
            if (cairo_in_fill(c, x, y)) hit = true;
        }
        for (const StrokeRun& run : layer.strokes) {
            // A hit in the fill settles the answer, so the strokes of this layer need no replay.
            if (hit) break;
            if (!run.path.drawsSomething()) continue;
            PathOps::replay(c, run.path);
            cairo_set_line_width(c, Paint::localWidth(run.style));
            cairo_set_line_cap(c, capOf(run.style.caps));
            cairo_set_line_join(c, joinOf(run.style.joints));
            cairo_set_miter_limit(c, run.style.miterLimit);
            if (cairo_in_stroke(c, x, y)) hit = true;
        }
        if (hit) break;
    }
    cairo_new_path(c);
    return hit;
}

// Uses the same conditions as draw(): a fill that was opened but received no segment still counts
// as empty.
bool Graphics::empty() const {
    return std::none_of(c_.layers.begin(), c_.layers.end(), [](const Layer& l) {
        return (l.fill && l.fillPath.drawsSomething()) ||
               std::any_of(l.strokes.begin(), l.strokes.end(),
                           [](const StrokeRun& r) { return r.path.drawsSomething(); });
    });
}

} // namespace rt
