#!/usr/bin/python3
"""Writes the game component library's pictures of the game: the lives
counter, the sound on and off buttons and the loading logo, as PNG files
drawn at the 768 x 1280 design size.

Usage: /usr/bin/python3 tools/art/gamecomponents/ui_art.py deploy/subApplications/Quarklab/ui

The lives window writes its two texts over "livesCounter": the life count
over the right half from a tenth of the height, the time to the next life
across the whole width from 0.68 of the height; the picture leaves those
places plain."""
import argparse
import math
import os
import sys

import cairo


def rgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def rounded(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def linear(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for at, c in stops:
        g.add_color_stop_rgba(at, *rgb(*c) if isinstance(c, tuple) else rgb(c))
    return g


def bevel_panel(ctx, x, y, w, h, r, outline, dark, light, top, bottom):
    """The UI's bevelled panel: outline, dark and light bevel, fill."""
    rounded(ctx, x, y, w, h, r)
    ctx.set_source_rgba(*rgb(outline))
    ctx.fill()
    rounded(ctx, x + 3, y + 5, w - 6, h - 8, r - 3)
    ctx.set_source_rgba(*rgb(dark))
    ctx.fill()
    rounded(ctx, x + 3, y + 3, w - 6, h - 9, r - 3)
    ctx.set_source_rgba(*rgb(light))
    ctx.fill()
    rounded(ctx, x + 6, y + 6, w - 12, h - 14, r - 6)
    ctx.set_source(linear(y + 6, y + h - 8, [(0, top), (1, bottom)]))
    ctx.fill()


def gloss(ctx, x, y, w, h, r, alpha=0.4):
    rounded(ctx, x, y, w, h, r)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def heart(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.4, cy - s * 0.1, cx - s * 0.7, cy - s * 1.2, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.7, cy - s * 1.2, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


def save(surface, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def lives_counter(path):
    W, H = 240, 120
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    bevel_panel(ctx, 2, 2, W - 4, H - 4, 22, "#160A45", "#241266", "#8DA6FF", "#2346B8", "#3A1C71")
    # the count's plate on the right half, the timer's strip along the bottom:
    # cream plates, so the window's dark texts read on them. The count's one
    # line starts a tenth of the height down (its box's top edge plus the
    # text gutter), so its plate wraps that line rather than reaching down.
    for (x, y, w, h, r) in ((W / 2 + 8, 0.065 * H, W / 2 - 22, 0.385 * H, 14), (14, 0.66 * H, W - 28, 0.26 * H, 12)):
        rounded(ctx, x, y, w, h, r)
        ctx.set_source_rgba(*rgb("#7A3300"))
        ctx.fill()
        rounded(ctx, x + 2, y + 2, w - 4, h - 4, r - 2)
        ctx.set_source(linear(y, y + h, [(0, "#FFFBE6"), (1, "#FFE07A")]))
        ctx.fill()
    # the timer's clock at the strip's left end, clear of the centred time,
    # so the strip reads as the next life's timer also while it shows none
    cx, cy, cr = 34, 0.79 * H, 10
    ctx.arc(cx, cy, cr, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.fill()
    ctx.arc(cx, cy, cr - 2, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#FFFFFF"))
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(2)
    ctx.move_to(cx, cy)
    ctx.line_to(cx, cy - 5.5)
    ctx.move_to(cx, cy)
    ctx.line_to(cx + 4, cy + 1.5)
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.stroke()
    # the life: a glossy heart with an atom's orbit, level with the count
    hy = 36
    heart(ctx, W / 4 + 4, hy, 26)
    g = cairo.RadialGradient(W / 4 - 6, hy - 14, 4, W / 4 + 4, hy, 36)
    g.add_color_stop_rgba(0, *rgb("#FFC2D6"))
    g.add_color_stop_rgba(0.45, *rgb("#FF4F8B"))
    g.add_color_stop_rgba(1, *rgb("#B0104A"))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#6A0026"))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.save()
    ctx.translate(W / 4 + 4, hy - 2)
    ctx.rotate(-0.35)
    ctx.scale(1, 0.35)
    ctx.arc(0, 0, 36, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb("#7CF6FF", 0.85))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.arc(W / 4 - 8, hy - 12, 4.5, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()
    gloss(ctx, 20, 8, W - 40, 10, 5, 0.3)
    save(s, path)


def sound_button(path, on):
    S = 76
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, S, S)
    ctx = cairo.Context(s)
    c = S / 2
    for r, col in ((c - 1, "#2E0F5C"), (c - 4, "#5B2AA8")):
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(col))
        ctx.fill()
    ctx.arc(c, c - 1, c - 5, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#E6D4FF"))
    ctx.fill()
    ctx.arc(c, c, c - 8, 0, 2 * math.pi)
    ctx.set_source(linear(8, S - 8, [(0, "#B98AF5"), (1, "#7C45D6")]))
    ctx.fill()
    ctx.save()
    ctx.translate(c, 18)
    ctx.scale(1, 0.4)
    ctx.arc(0, 0, c - 18, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    # the speaker
    k = 7
    ctx.move_to(c - 2.6 * k, c - 0.9 * k)
    ctx.line_to(c - 1.4 * k, c - 0.9 * k)
    ctx.line_to(c - 0.1 * k, c - 2.1 * k)
    ctx.line_to(c - 0.1 * k, c + 2.1 * k)
    ctx.line_to(c - 1.4 * k, c + 0.9 * k)
    ctx.line_to(c - 2.6 * k, c + 0.9 * k)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(3.2)
    if on:
        for rad in (1.1 * k, 2.0 * k):
            ctx.arc(c - 0.2 * k, c, rad, -0.8, 0.8)
            ctx.set_source_rgba(1, 1, 1)
            ctx.stroke()
    else:
        x0 = c + 0.8 * k
        ctx.move_to(x0, c - 1.0 * k)
        ctx.line_to(x0 + 1.9 * k, c + 1.0 * k)
        ctx.move_to(x0 + 1.9 * k, c - 1.0 * k)
        ctx.line_to(x0, c + 1.0 * k)
        ctx.set_source_rgba(*rgb("#FF6F7F"))
        ctx.stroke()
    save(s, path)


def loading_logo(path):
    W, H = 420, 220
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    # a flask with bubbling liquid over the title
    cx, top = W / 2, 16
    ctx.move_to(cx - 16, top)
    ctx.line_to(cx - 16, top + 46)
    ctx.curve_to(cx - 80, top + 70, cx - 70, top + 150, cx, top + 150)
    ctx.curve_to(cx + 70, top + 150, cx + 80, top + 70, cx + 16, top + 46)
    ctx.line_to(cx + 16, top)
    ctx.close_path()
    ctx.set_source_rgba(*rgb("#CFE0FF", 0.35))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#FFFFFF", 0.9))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.save()
    ctx.rectangle(0, top + 88, W, 80)
    ctx.clip()
    ctx.move_to(cx - 16, top + 46)
    ctx.curve_to(cx - 80, top + 70, cx - 70, top + 146, cx, top + 146)
    ctx.curve_to(cx + 70, top + 146, cx + 80, top + 70, cx + 16, top + 46)
    ctx.close_path()
    ctx.set_source(linear(top + 88, top + 146, [(0, "#7CF6FF"), (1, "#1A6BE0")]))
    ctx.fill()
    ctx.restore()
    for bx, by, br in ((cx - 20, top + 112, 6), (cx + 14, top + 100, 4), (cx + 2, top + 126, 5), (cx - 4, top + 76, 3),
                       (cx + 6, top + 58, 2.5)):
        ctx.arc(bx, by, br, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.75)
        ctx.fill()
    ctx.arc(cx - 30, top + 92, 10, math.pi * 1.1, math.pi * 1.6)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.set_line_width(3)
    ctx.stroke()
    # the title
    ctx.select_font_face("Roboto Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(44)
    text = "QUARKLAB"
    ext = ctx.text_extents(text)
    tx, ty = cx - ext.width / 2 - ext.x_bearing, H - 14
    ctx.move_to(tx, ty + 3)
    ctx.set_source_rgba(*rgb("#05081E", 0.7))
    ctx.show_text(text)
    ctx.move_to(tx, ty)
    ctx.text_path(text)
    ctx.set_source(linear(ty - 34, ty, [(0, "#FFF59A"), (1, "#FFB300")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.set_line_width(1.5)
    ctx.stroke()
    save(s, path)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    out = parser.parse_args().out
    lives_counter(os.path.join(out, "livesCounter.png"))
    sound_button(os.path.join(out, "soundOnButton.png"), True)
    sound_button(os.path.join(out, "soundOffButton.png"), False)
    loading_logo(os.path.join(out, "loading.png"))
