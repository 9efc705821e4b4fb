#include "runtime/render/Gradient.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace rt {

namespace {

double channel(std::uint32_t rgb, int shift) { return ((rgb >> shift) & 0xFF) / 255.0; }

double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

cairo_extend_t extendOf(SpreadMethod s) {
    switch (s) {
    case SpreadMethod::Reflect: return CAIRO_EXTEND_REFLECT;
    case SpreadMethod::Repeat: return CAIRO_EXTEND_REPEAT;
    case SpreadMethod::Pad: break;
    }
    return CAIRO_EXTEND_PAD;
}

} // namespace

bool usableMatrix(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) return false;
    return m.invertible() && std::isfinite(1 / m.determinant());
}

Matrix createGradientBox(double width, double height, double rotation, double tx, double ty) {
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    const double sx = width / (2 * kGradientBoxHalf), sy = height / (2 * kGradientBoxHalf);
    // Rotate the unit box, then stretch it to the box: a ramp turned by 90
    // degrees runs across the height, not the width.
    return Matrix{cs * sx, sn * sy, -sn * sx, cs * sy, tx + width / 2, ty + height / 2};
}

PatternPtr createSolidPattern(std::uint32_t rgb, double alpha) {
    return PatternPtr(
        cairo_pattern_create_rgba(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), clamp01(alpha)));
}

PatternPtr createGradientPattern(const GradientStyle& style) {
    const std::size_t n = std::min({style.colors.size(), style.alphas.size(), style.ratios.size()});
    if (n == 0) return createSolidPattern(0, 0);
    // A degenerate box has no direction to run along; show the end colour.
    const Matrix& m = style.matrix;
    if (!usableMatrix(m))
        return createSolidPattern(style.colors[n - 1], style.alphas[n - 1]);

    PatternPtr p;
    if (style.type == GradientType::Linear) {
        p.reset(cairo_pattern_create_linear(-kGradientBoxHalf, 0, kGradientBoxHalf, 0));
    } else {
        // cairo wants the focal point strictly inside the outer circle.
        const double focal = std::clamp(std::isnan(style.focalPointRatio) ? 0 : style.focalPointRatio, -0.99, 0.99);
        p.reset(cairo_pattern_create_radial(focal * kGradientBoxHalf, 0, 0, 0, 0, kGradientBoxHalf));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double r = std::isnan(style.ratios[i]) ? 0 : std::clamp(style.ratios[i], 0.0, 255.0);
        const std::uint32_t c = style.colors[i];
        cairo_pattern_add_color_stop_rgba(p.get(), r / 255.0, channel(c, 16), channel(c, 8), channel(c, 0),
                                          clamp01(style.alphas[i]));
    }
    cairo_pattern_set_extend(p.get(), extendOf(style.spread));
    // cairo's pattern matrix maps user space into pattern space: the inverse.
    const Matrix inv = m.inverted();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(p.get(), &cm);
    return p;
}

} // namespace rt
