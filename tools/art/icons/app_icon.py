"""The application icon: the lab cat with its goggles and an atom orbit on a
night-blue to violet tile, drawn as vectors at every size of the icon theme
(hicolor) and as a scalable SVG.

    python3 tools/art/icons/app_icon.py [OUT_DIR]   (default packaging/icons)

Writes OUT_DIR/hicolor/NxN/apps/ID.png for each size and
OUT_DIR/hicolor/scalable/apps/ID.svg. Small sizes leave out the fine
detail (whiskers, stripes, bubbles) so the face stays readable.
"""
import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quarklab"))
from artlib import rgb, rounded_rect  # noqa: E402  (the shared drawing helpers)

APP_ID = "com.dorvel.DorvelCat"
# Every size of the icon theme that desktops ask for.
SIZES = (16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512)


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for at, colour in stops:
        g.add_color_stop_rgba(at, *rgb(colour) if isinstance(colour, str) else colour)
    return g


def radial(cx, cy, r, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, 0, cx, cy, r)
    for at, colour in stops:
        g.add_color_stop_rgba(at, *rgb(colour) if isinstance(colour, str) else colour)
    return g


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def fill_stroke(ctx, fill, line=None, width=0.0):
    ctx.set_source(fill) if isinstance(fill, cairo.Pattern) else ctx.set_source_rgba(*fill)
    if line is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_source_rgba(*line)
    ctx.set_line_width(width)
    ctx.stroke()


def draw(ctx, size):
    """Draws the icon on a canvas of size x size (the design grid is 256)."""
    ctx.scale(size / 256.0, size / 256.0)
    small = size <= 32
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    # The tile: a rounded square with a margin, as the icon theme expects.
    m = 8 if small else 12
    rounded_rect(ctx, m, m, 256 - 2 * m, 256 - 2 * m, 44)
    fill_stroke(ctx, linear(0, m, 0, 256 - m, [(0, "#0B1A4A"), (1, "#3A1C71")]),
                rgb("#8F7BFF", 0.9), 4 if not small else 6)
    if not small:
        for bx, by, br in ((48, 196, 9), (70, 214, 5), (204, 60, 7), (214, 190, 11), (40, 70, 5)):
            ctx.arc(bx, by, br, 0, 2 * math.pi)
            fill_stroke(ctx, rgb("#7FF3FF", 0.16), rgb("#7FF3FF", 0.35), 2)

    cx, cy = 128, 140
    k = 1.35  # the mascot's drawing is scaled up from the loading screen's
    fur = linear(0, cy - 60 * k, 0, cy + 40 * k, [(0, "#FFC46B"), (1, "#F5861F")])
    outline = rgb("#7A3200")
    ow = 3 * k if not small else 8

    # orbit behind the head
    ctx.save()
    ctx.translate(cx, cy + 10)
    ctx.rotate(math.radians(-16))
    ellipse(ctx, 0, 0, 104, 30)
    ctx.set_source_rgba(*rgb("#7FF3FF", 0.35))
    ctx.set_line_width(10 if not small else 14)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb("#FFFFFF", 0.9))
    ctx.set_line_width(4 if not small else 7)
    ctx.stroke()
    ctx.restore()

    # ears
    for s in (-1, 1):
        ctx.move_to(cx + s * 40 * k, cy - 4 * k)
        ctx.line_to(cx + s * 36 * k, cy - 46 * k)
        ctx.curve_to(cx + s * 35.5 * k, cy - 49 * k, cx + s * 33 * k, cy - 50 * k, cx + s * 30 * k, cy - 47 * k)
        ctx.line_to(cx + s * 8 * k, cy - 30 * k)
        ctx.close_path()
        fill_stroke(ctx, fur, outline, ow)
        ctx.move_to(cx + s * 33 * k, cy - 14 * k)
        ctx.line_to(cx + s * 32 * k, cy - 38 * k)
        ctx.line_to(cx + s * 15 * k, cy - 27 * k)
        ctx.close_path()
        fill_stroke(ctx, rgb("#FF9DB8"))

    # head
    ellipse(ctx, cx, cy + 2 * k, 44 * k, 38 * k)
    fill_stroke(ctx, fur, outline, ow)
    if not small:
        ctx.set_source_rgba(*rgb("#C65A00"))
        ctx.set_line_width(2.5 * k)
        for x0, x1 in ((-12, -6), (-2, 2), (12, 6)):
            ctx.move_to(cx + x0 * k, cy - 35 * k)
            ctx.curve_to(cx + x0 * k, cy - 30 * k, cx + x1 * k, cy - 28 * k, cx + x1 * k, cy - 33 * k)
            ctx.stroke()

    # muzzle and cheeks
    ellipse(ctx, cx, cy + 22 * k, 22 * k, 14 * k)
    fill_stroke(ctx, rgb("#FFF1DE"))
    for s in (-1, 1):
        ellipse(ctx, cx + s * 29 * k, cy + 14.5 * k, 7 * k, 4.5 * k)
        fill_stroke(ctx, rgb("#FF6F91", 0.45))

    # goggles: strap and two cyan lenses
    ctx.move_to(cx - 43 * k, cy - 12 * k)
    ctx.curve_to(cx - 20 * k, cy - 20 * k, cx + 20 * k, cy - 20 * k, cx + 43 * k, cy - 12 * k)
    ctx.set_source_rgba(*rgb("#2B3A7A"))
    ctx.set_line_width(6 * k)
    ctx.stroke()
    for s in (-1, 1):
        gx, gy = cx + s * 17 * k, cy - 12 * k
        ctx.arc(gx, gy, 13 * k, 0, 2 * math.pi)
        fill_stroke(ctx, rgb("#2B3A7A"))
        ctx.arc(gx, gy, 10 * k, 0, 2 * math.pi)
        fill_stroke(ctx, radial(gx, gy, 10 * k, [(0, "#E9FFFF"), (0.55, "#5FE3F2"), (1, "#1497C9")],
                                fx=gx - 4 * k, fy=gy - 4 * k))
        ellipse(ctx, gx - 3 * k, gy - 5 * k, 3 * k, 2 * k)
        fill_stroke(ctx, rgb("#FFFFFF", 0.9))

    # eyes
    for s in (-1, 1):
        ex, ey = cx + s * 16 * k, cy + 9.5 * k
        ellipse(ctx, ex, ey, 7 * k, 7.5 * k)
        fill_stroke(ctx, rgb("#FFFFFF"), outline, 1.5 * k if not small else 4)
        ellipse(ctx, ex + s * k, ey + 1.5 * k, 4 * k, 5.5 * k)
        fill_stroke(ctx, rgb("#1B2240"))
        ctx.arc(ex + s * k + 1.5 * k, ey, 1.6 * k, 0, 2 * math.pi)
        fill_stroke(ctx, rgb("#FFFFFF"))

    # nose and mouth
    ctx.move_to(cx - 5 * k, cy + 19 * k)
    ctx.line_to(cx + 5 * k, cy + 19 * k)
    ctx.line_to(cx, cy + 24 * k)
    ctx.close_path()
    fill_stroke(ctx, rgb("#E8547A"), rgb("#9C2A4A"), 1 * k)
    if not small:
        ctx.move_to(cx - 9 * k, cy + 26 * k)
        ctx.curve_to(cx - 6 * k, cy + 30 * k, cx - 2 * k, cy + 30 * k, cx, cy + 25 * k)
        ctx.curve_to(cx + 2 * k, cy + 30 * k, cx + 6 * k, cy + 30 * k, cx + 9 * k, cy + 26 * k)
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(2 * k)
        ctx.stroke()
        ctx.set_source_rgba(*rgb("#7A3200", 0.8))
        ctx.set_line_width(1.6 * k)
        for s in (-1, 1):
            for dy, ey in ((18, 14), (23, 24)):
                ctx.move_to(cx + s * 22 * k, cy + dy * k)
                ctx.line_to(cx + s * 50 * k, cy + ey * k)
                ctx.stroke()

    # the electron in front, top right
    ex, ey = cx + 96, cy - 22
    ctx.arc(ex, ey, 11 if not small else 16, 0, 2 * math.pi)
    fill_stroke(ctx, radial(ex, ey, 12, [(0, "#FFFFFF"), (0.5, "#5FE3F2"), (1, "#118BC0")], fx=ex - 4, fy=ey - 4))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default=os.path.join(here, "..", "..", "..", "packaging", "icons"),
                        help="output folder (default: packaging/icons)")
    out = parser.parse_args().out
    for size in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        s = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        draw(cairo.Context(s), size)
        s.write_to_png(os.path.join(folder, APP_ID + ".png"))
    folder = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    svg = cairo.SVGSurface(os.path.join(folder, APP_ID + ".svg"), 256, 256)
    draw(cairo.Context(svg), 256)
    svg.finish()


if __name__ == "__main__":
    main()
