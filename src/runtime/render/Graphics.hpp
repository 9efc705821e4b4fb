#pragma once
// A recorder of vector drawing commands (fills, gradient and bitmap fills,
// lines, curves, shapes) that replays into cairo at any scale.
//
// Drawing follows the classic pen model: moveTo/lineTo/curveTo move a pen;
// between beginFill*() and endFill() (or the next beginFill*()) the pen's
// sub-paths make one fill, filled with the even-odd rule unless drawPath()
// asks for non-zero; each sub-path of a fill closes itself, and that closing
// edge is not stroked. While a line style is set, each segment is stroked
// with it. Shapes (drawRect, drawCircle, ...) are closed sub-paths that leave
// the pen at their start. Within one fill its strokes paint above it; later
// fills paint above earlier ones.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Gradient.hpp"

namespace rt {

enum class CapsStyle { Round, None, Square };
enum class JointStyle { Round, Miter, Bevel };
// Normal: the thickness scales with the shape; None: it stays in device
// pixels whatever the transform.
enum class LineScaleMode { Normal, None };
enum class Winding { EvenOdd, NonZero };

// Commands of drawPath(), with the number of coordinates each takes.
enum class PathCommand : int {
    NoOp = 0,        // 0
    MoveTo = 1,      // 2: x y
    LineTo = 2,      // 2: x y
    CurveTo = 3,     // 4: control x y, anchor x y (quadratic)
    WideMoveTo = 4,  // 4: the first two are ignored
    WideLineTo = 5,  // 4: the first two are ignored
    CubicCurveTo = 6 // 6: control 1, control 2, anchor
};

class Graphics {
public:
    static constexpr double kNoLine = std::numeric_limits<double>::quiet_NaN();

    Graphics() = default;
    Graphics(const Graphics&) = default;
    Graphics(Graphics&& other) noexcept; // leaves other empty
    Graphics& operator=(const Graphics& other);
    Graphics& operator=(Graphics&& other) noexcept;

    // Fills. Each closes the fill in progress first.
    void beginFill(std::uint32_t color, double alpha = 1.0);
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = Matrix{},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);
    void beginGradientFill(const GradientStyle& style);
    // The bitmap (an image surface; a reference is kept) is placed by matrix
    // and tiled when repeat is set, otherwise its edge pixels extend.
    void beginBitmapFill(cairo_surface_t* bitmap, const Matrix& matrix = Matrix{}, bool repeat = true,
                         bool smooth = false);
    void endFill();

    // Lines. A thickness of NaN (or lineStyle()) ends lines; 0 is a hairline
    // of one device pixel; thicknesses are clamped to 0..255.
    void lineStyle(double thickness = kNoLine, std::uint32_t color = 0, double alpha = 1.0,
                   LineScaleMode scaleMode = LineScaleMode::Normal, CapsStyle caps = CapsStyle::Round,
                   JointStyle joints = JointStyle::Round, double miterLimit = 3);
    // Paints the current line (thickness and caps from lineStyle) with a gradient.
    void lineGradientStyle(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = Matrix{},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);

    // Pen.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);

    // Shapes. Negative sizes are drawn from the other side.
    void drawRect(double x, double y, double width, double height);
    // Corner ellipses of ellipseWidth x ellipseHeight (NaN height = width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Commands with their coordinates (see PathCommand); data running short
    // ends the path. The winding applies to the current fill.
    void drawPath(const std::vector<int>& commands, const std::vector<double>& data,
                  Winding winding = Winding::EvenOdd);
    // A closed polygon through the points.
    void drawPolygon(const std::vector<Point>& points);

    // Removes everything and ends the fill and the line style.
    void clear();

    // Replays into cr in its current user space; leaves cr's state as it was.
    void draw(cairo_t* cr) const;
    // Local bounds of fills and strokes (strokes grown by half their
    // thickness); an empty Rect when nothing is drawn.
    Rect bounds() const;
    // True when (x, y) in local coordinates is inside a fill (whatever its
    // alpha) or on a stroke. Hairlines and unscaled lines hit as wide as
    // their device width taken in local units (1 for a hairline).
    bool hitTest(double x, double y) const;
    // Nothing that paints or hits has been recorded.
    bool empty() const;
    // Grows on every change; copies carry it and assignments increase it.
    std::uint64_t revision() const { return revision_; }

private:
    // A path of move, line, cubic and close operations.
    struct Path {
        enum class Op : std::uint8_t { Move, Line, Cubic, Close };
        std::vector<Op> ops;
        std::vector<Point> pts; // 1 per Move and Line, 3 per Cubic, 0 per Close
        bool drawsSomething() const;
    };
    struct FillStyle {
        enum class Kind { Solid, Gradient, Bitmap } kind = Kind::Solid;
        std::uint32_t color = 0;
        double alpha = 1;
        GradientStyle gradient;
        SharedSurface bitmap;
        Matrix matrix;
        bool repeat = true, smooth = false;
    };
    struct LineStyle {
        double thickness = 0;
        std::uint32_t color = 0;
        double alpha = 1;
        LineScaleMode scaleMode = LineScaleMode::Normal;
        CapsStyle caps = CapsStyle::Round;
        JointStyle joints = JointStyle::Round;
        double miterLimit = 3;
        std::optional<GradientStyle> gradient;
    };
    struct StrokeRun {
        LineStyle style;
        Path path;
    };
    // One fill (or none) with the strokes drawn while it was open or after it.
    struct Layer {
        std::optional<FillStyle> fill;
        Winding winding = Winding::EvenOdd;
        Path fillPath;
        std::vector<StrokeRun> strokes;
    };

    struct PathOps; // path building, replay and extents
    struct Paint;   // cairo sources and stroking
    void touch() { ++revision_; }
    void openFill(FillStyle style);
    void beginSegment(); // starts the fill and stroke sub-paths at the pen when needed
    void closeShape(Point start);
    bool drawing() const { return c_.fillOpen || c_.line.has_value(); }

    // Everything recorded, plus the pen; kept together so that assignments
    // copy it in one go.
    struct Content {
        std::vector<Layer> layers;
        std::optional<LineStyle> line;
        Point pen{};
        Point fillStart{};           // start of the open fill's current sub-path
        bool fillOpen = false;       // the last layer's fill takes new sub-paths
        bool fillSubpath = false;    // the open fill has a sub-path in progress
        bool strokeRun = false;      // the last layer's last stroke run takes new segments
        bool strokeSubpath = false;  // that run has a sub-path in progress
    };
    Content c_;
    std::uint64_t revision_ = 0;
    mutable std::uint64_t boundsRevision_ = ~std::uint64_t{0};
    mutable Rect bounds_{};
};

} // namespace rt
