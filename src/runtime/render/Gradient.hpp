#pragma once
// Gradient styles and their cairo patterns, shared by vector fills, line
// gradients and the art loader.
//
// A gradient is defined in the unit gradient box, which spans -819.2..819.2
// on both axes: a linear gradient runs from x = -819.2 (ratio 0) to
// x = 819.2 (ratio 255); a radial one from the centre (ratio 0) to the
// circle of radius 819.2 (ratio 255). The style's matrix maps that box into
// the shape's coordinates; createGradientBox() builds the usual matrix.

#include <cstdint>
#include <vector>

#include "runtime/geom/Geom.hpp"
#include "runtime/render/CairoHandles.hpp"

namespace rt {

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };

inline constexpr double kGradientBoxHalf = 819.2;

struct GradientStyle {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors; // 0xRRGGBB
    std::vector<double> alphas;        // 0..1
    std::vector<double> ratios;        // 0..255, one per colour, ascending
    Matrix matrix;                     // unit box -> shape space
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0;        // radial only: -1..1 along the box's x axis
    bool operator==(const GradientStyle&) const = default;
};

// The matrix that fits the unit gradient box to a width x height box whose
// top-left corner is (tx, ty), rotated by `rotation` radians about its centre.
Matrix createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

// A new pattern for the style, never null. Stops use the shortest of the
// colour, alpha and ratio lists; no stops give a transparent pattern, a
// matrix that cannot be inverted a solid one of the last colour.
PatternPtr createGradientPattern(const GradientStyle& style);

// True when m is finite and invertible, so cairo can place a pattern with it.
bool usableMatrix(const Matrix& m);

// A solid pattern of colour 0xRRGGBB with alpha 0..1.
PatternPtr createSolidPattern(std::uint32_t rgb, double alpha);

} // namespace rt
