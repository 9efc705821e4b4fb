#!/usr/bin/python3
"""Writes the pictures of the area and level selection screens for every
shipped area (PNG, pycairo) and the level icon markers (LSIcon.skin).

Usage: /usr/bin/python3 tools/art/gamecomponents/selection_art.py deploy/subApplications/Quarklab/ui [areas]

Pictures: areaImage_N (card), areaCircle_N (number bubble), areaBg_N
(level screen background), areaIcon_N (area title icon) for N = 1..areas,
and areaLock, unlockNowButton, backButton, scrollArrow (pointing right),
AreaSelectLogo, starsCounter, flask, flask_locked, stars_1 to stars_3."""
import argparse
import json
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(__file__))
from ui_art import bevel_panel, gloss, linear, rgb, rounded  # noqa: E402

AREAS = [("#2A78E8", "#62B2FF"), ("#2C9A3E", "#8BE36A"), ("#7C45D6", "#B98AF5"), ("#D8344A", "#FF6F7F"),
         ("#E07000", "#FFE04A"), ("#0A8A8A", "#7CF6FF"), ("#B0104A", "#FFC2D6"), ("#3A1C71", "#8DA6FF")]


def new(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return s, cairo.Context(s)


def title(ctx, text, cx, y, size, fill=("#FFF59A", "#FFB300"), outline="#7A3300"):
    ctx.select_font_face("Roboto Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    e = ctx.text_extents(text)
    x = cx - e.width / 2 - e.x_bearing
    ctx.move_to(x, y + 3)
    ctx.set_source_rgba(*rgb("#05081E", 0.6))
    ctx.show_text(text)
    ctx.move_to(x, y)
    ctx.text_path(text)
    ctx.set_source(linear(y - size, y, [(0, fill[0]), (1, fill[1])]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(outline))
    ctx.set_line_width(1.5)
    ctx.stroke()


def atom(ctx, cx, cy, r, colour):
    for angle in (0, math.pi / 3, -math.pi / 3):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(angle)
        ctx.scale(1, 0.36)
        ctx.arc(0, 0, r, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(1, 1, 1, 0.75)
        ctx.set_line_width(3)
        ctx.stroke()
    g = cairo.RadialGradient(cx - r * 0.12, cy - r * 0.12, 1, cx, cy, r * 0.3)
    g.add_color_stop_rgba(0, *rgb("#FFFFFF"))
    g.add_color_stop_rgba(1, *rgb(colour))
    ctx.arc(cx, cy, r * 0.28, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()


def reactor(ctx, cx, cy, r, colour):
    """A glowing core in two shield rings with the three warning blades."""
    for rr, alpha in ((r, 0.35), (r * 0.72, 0.6)):
        ctx.arc(cx, cy, rr, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, alpha)
        ctx.set_line_width(5)
        ctx.stroke()
    for k in range(3):
        a = -math.pi / 2 + k * 2 * math.pi / 3
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, r * 0.6, a - 0.45, a + 0.45)
        ctx.close_path()
        ctx.set_source_rgba(*rgb("#FFE04A", 0.9))
        ctx.fill()
    g = cairo.RadialGradient(cx, cy, 1, cx, cy, r * 0.22)
    g.add_color_stop_rgba(0, *rgb("#FFFFFF"))
    g.add_color_stop_rgba(1, *rgb(colour))
    ctx.arc(cx, cy, r * 0.22, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()


def garden(ctx, cx, cy, r, colour):
    """A sprout of two leaves, each leaf carrying a small molecule."""
    ctx.move_to(cx, cy + r)
    ctx.curve_to(cx - 6, cy + r * 0.3, cx + 6, cy - r * 0.1, cx, cy - r * 0.35)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(6)
    ctx.stroke()
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(cx, cy - r * 0.05)
        ctx.scale(sgn, 1)
        ctx.move_to(0, 0)
        ctx.curve_to(r * 0.25, -r * 0.7, r * 0.95, -r * 0.55, r * 0.95, -r * 0.1)
        ctx.curve_to(r * 0.7, r * 0.2, r * 0.2, r * 0.2, 0, 0)
        ctx.restore()
        ctx.set_source(linear(cy - r * 0.7, cy + r * 0.2, [(0, "#FFFFFF"), (1, colour)]))
        ctx.fill()
        for dx, dy in ((0.55, -0.35), (0.75, -0.2)):
            ctx.arc(cx + sgn * r * dx, cy + r * dy, 7, 0, 2 * math.pi)
            ctx.set_source_rgba(*rgb("#2C9A3E"))
            ctx.fill()


def vault(ctx, cx, cy, r, colour):
    """A dark matter swirl behind a round vault door's bolts."""
    for arm in range(3):
        ctx.new_path()
        for i in range(50):
            t = i / 49
            a = arm * 2 * math.pi / 3 + t * 4.0
            rr = 8 + t * r * 0.85
            x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.set_source_rgba(*rgb(colour, 0.85))
        ctx.set_line_width(9)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    ctx.arc(cx, cy, r * 0.25, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#05081E"))
    ctx.fill()
    for k in range(8):
        a = k * math.pi / 4
        ctx.arc(cx + r * math.cos(a), cy + r * math.sin(a), 7, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.fill()


def spark(ctx, cx, cy, r, colour):
    """A lightning bolt between two electrode balls."""
    for sx in (-1, 1):
        ctx.arc(cx + sx * r * 0.8, cy + sx * r * 0.55, 16, 0, 2 * math.pi)
        ctx.set_source(linear(cy - r, cy + r, [(0, "#FFFFFF"), (1, colour)]))
        ctx.fill()
    pts = [(-0.55, -0.45), (0.05, -0.15), (-0.15, 0.0), (0.55, 0.45), (-0.05, 0.12), (0.15, -0.02)]
    ctx.move_to(cx + pts[0][0] * r, cy + pts[0][1] * r)
    for x, y in pts[1:]:
        ctx.line_to(cx + x * r, cy + y * r)
    ctx.close_path()
    ctx.set_source_rgba(*rgb("#FFF59A"))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.set_line_width(3)
    ctx.stroke()


def crystal(ctx, cx, cy, r, colour):
    """A hexagonal crystal lattice: nodes joined by bonds."""
    nodes = [(cx, cy)] + [(cx + r * 0.75 * math.cos(k * math.pi / 3), cy + r * 0.75 * math.sin(k * math.pi / 3))
                          for k in range(6)]
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(5)
    for k in range(1, 7):
        ctx.move_to(*nodes[0])
        ctx.line_to(*nodes[k])
        ctx.move_to(*nodes[k])
        ctx.line_to(*nodes[1 + k % 6])
    ctx.stroke()
    for x, y in nodes:
        ctx.arc(x, y, 14, 0, 2 * math.pi)
        ctx.set_source(linear(y - 14, y + 14, [(0, "#FFFFFF"), (1, colour)]))
        ctx.fill()


def helix(ctx, cx, cy, r, colour):
    """A double helix with its rungs."""
    for phase, col in ((0, "#FFFFFF"), (math.pi, colour)):
        ctx.new_path()
        for i in range(60):
            t = i / 59
            y = cy - r + 2 * r * t
            x = cx + r * 0.45 * math.sin(t * 2 * math.pi * 1.5 + phase)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.set_source_rgba(*rgb(col, 0.95))
        ctx.set_line_width(7)
        ctx.stroke()
    for i in range(1, 9):
        t = i / 9
        y = cy - r + 2 * r * t
        dx = r * 0.45 * math.sin(t * 2 * math.pi * 1.5)
        ctx.move_to(cx - dx, y)
        ctx.line_to(cx + dx, y)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(3)
        ctx.stroke()


# One motif per area card and title icon, in area order.
MOTIFS = [atom, reactor, garden, vault, spark, crystal, helix]


def motif(ctx, n, cx, cy, r, colour):
    MOTIFS[(n - 1) % len(MOTIFS)](ctx, cx, cy, r, colour)


def area_image(path, n, colours):
    W, H = 340, 300
    s, ctx = new(W, H)
    bevel_panel(ctx, 6, 6, W - 12, H - 12, 28, "#160A45", "#241266", "#8DA6FF", colours[1], colours[0])
    motif(ctx, n, W / 2, H / 2 - 22, 80, colours[1])
    gloss(ctx, 24, 14, W - 48, 16, 8, 0.3)
    s.write_to_png(path)


CIRCLE = 72  # the number bubble's size


def area_circle(path, n):
    S = CIRCLE
    s, ctx = new(S, S)
    ctx.arc(S / 2, S / 2, S / 2 - 1, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.fill()
    ctx.arc(S / 2, S / 2, S / 2 - 5, 0, 2 * math.pi)
    ctx.set_source(linear(5, S - 5, [(0, "#FFF59A"), (1, "#FFB300")]))
    ctx.fill()
    s.write_to_png(path)


def area_bg(path, colours):
    W, H = 768, 1280
    s, ctx = new(W, H)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(linear(0, H, [(0, "#0B1A4A"), (0.55, colours[0]), (1, "#3A1C71")]))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.06)
    ctx.set_line_width(1)
    for x in range(0, W, 48):
        ctx.move_to(x, 0)
        ctx.line_to(x, H)
    for y in range(0, H, 48):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
    ctx.stroke()
    for i in range(40):
        x, y, r = (i * 173) % W, (i * 311) % H, 2 + (i * 7) % 9
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(colours[1], 0.18))
        ctx.fill()
    s.write_to_png(path)


def area_icon(path, n, colours):
    W, H = 180, 140
    s, ctx = new(W, H)
    motif(ctx, n, W / 2, H / 2, 58, colours[1])
    s.write_to_png(path)


def simple(path, w, h, draw):
    s, ctx = new(w, h)
    draw(ctx, w, h)
    s.write_to_png(path)


def lock(ctx, w, h):
    # the card's own rounded panel (area_image), so no corner shows past it,
    # less the number bubble in its top right corner (area_circle, at the
    # card's right edge), whose number stays readable on a locked card
    ctx.save()
    rounded(ctx, 6, 6, w - 12, h - 12, 28)
    ctx.clip()
    ctx.rectangle(0, 0, w, h)
    ctx.new_sub_path()
    ctx.arc(w - CIRCLE / 2, CIRCLE / 2, CIRCLE / 2, 0, 2 * math.pi)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.set_source_rgba(*rgb("#05081E", 0.55))
    ctx.fill()
    ctx.restore()
    # above the card's unlock button and its "Need N more" line
    cx, cy = w / 2, h / 2 - 30
    ctx.arc(cx, cy - 18, 30, math.pi, 0)
    ctx.set_source_rgba(*rgb("#D8D8E0"))
    ctx.set_line_width(12)
    ctx.stroke()
    rounded(ctx, cx - 46, cy - 18, 92, 76, 14)
    ctx.set_source(linear(cy - 18, cy + 58, [(0, "#FFE04A"), (1, "#E07000")]))
    ctx.fill()
    ctx.arc(cx, cy + 14, 9, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.fill()


def pill(label, top, bottom, outline):
    def draw(ctx, w, h):
        bevel_panel(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2, outline, bottom, "#FFFFFF", top, bottom)
        gloss(ctx, 16, 8, w - 32, 10, 5, 0.45)
        ctx.select_font_face("Roboto Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(h * 0.42)
        e = ctx.text_extents(label)
        ctx.move_to(w / 2 - e.width / 2 - e.x_bearing, h / 2 + e.height / 2)
        ctx.set_source_rgba(1, 1, 1)
        ctx.show_text(label)
    return draw


def back_button(ctx, w, h):
    bevel_panel(ctx, 2, 2, w - 4, h - 4, 20, "#2E0F5C", "#5B2AA8", "#E6D4FF", "#B98AF5", "#7C45D6")
    ctx.move_to(w * 0.62, h * 0.26)
    ctx.line_to(w * 0.36, h * 0.5)
    ctx.line_to(w * 0.62, h * 0.74)
    ctx.set_source_rgba(1, 1, 1)
    ctx.set_line_width(8)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def arrow(ctx, w, h):
    ctx.move_to(6, 10)
    ctx.line_to(w - 6, h / 2)
    ctx.line_to(6, h - 10)
    ctx.close_path()
    ctx.set_source(linear(0, h, [(0, "#FFF59A"), (1, "#FFB300")]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#7A3300"))
    ctx.set_line_width(4)
    ctx.stroke()


def logo(ctx, w, h):
    title(ctx, "CHOOSE YOUR LAB", w / 2, h * 0.72, 64)


# The stars counter stands one picture height below the top of the area
# screen, under the sound toggle: the picture is that much taller than its
# badge, which sits at its bottom, so the badge clears the toggle.
STARS_COUNTER_TOP = 20


def stars_counter(ctx, w, h):
    top = STARS_COUNTER_TOP
    bevel_panel(ctx, 2, top + 2, w - 4, h - top - 4, 22, "#160A45", "#241266", "#8DA6FF", "#2346B8", "#3A1C71")
    star_shape(ctx, (h - top) / 2 + 4, top + (h - top) / 2, (h - top) * 0.34, True)


def star_shape(ctx, cx, cy, r, lit):
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        (ctx.move_to if i == 0 else ctx.line_to)(cx + rr * math.cos(a), cy + rr * math.sin(a))
    ctx.close_path()
    ctx.set_source(linear(cy - r, cy + r, [(0, "#FFF59A"), (1, "#FFB300")]) if lit else cairo.SolidPattern(*rgb("#0B1A4A", 0.5)))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#7A3300" if lit else "#6C5BD6"))
    ctx.set_line_width(2.5)
    ctx.stroke()


def flask(locked):
    def draw(ctx, w, h):
        cx = w / 2
        ctx.move_to(cx - 14, 6)
        ctx.line_to(cx - 14, 44)
        ctx.curve_to(cx - 70, 64, cx - 62, h - 6, cx, h - 6)
        ctx.curve_to(cx + 62, h - 6, cx + 70, 64, cx + 14, 44)
        ctx.line_to(cx + 14, 6)
        ctx.close_path()
        ctx.set_source_rgba(*rgb("#CFE0FF", 0.35))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb("#8A8A96" if locked else "#FFFFFF"))
        ctx.set_line_width(4)
        ctx.stroke()
        ctx.save()
        ctx.rectangle(0, 70, w, h)
        ctx.clip()
        ctx.move_to(cx - 14, 44)
        ctx.curve_to(cx - 66, 64, cx - 58, h - 10, cx, h - 10)
        ctx.curve_to(cx + 58, h - 10, cx + 66, 64, cx + 14, 44)
        ctx.close_path()
        ctx.set_source(linear(70, h, [(0, "#B4B4BE"), (1, "#6E6E7A")]) if locked
                       else linear(70, h, [(0, "#7CF6FF"), (1, "#1A6BE0")]))
        ctx.fill()
        ctx.restore()
        if locked:
            rounded(ctx, cx + 20, 20, 30, 26, 6)
            ctx.set_source_rgba(*rgb("#FFB300"))
            ctx.fill()
            ctx.arc(cx + 35, 20, 9, math.pi, 0)
            ctx.set_source_rgba(*rgb("#D8D8E0"))
            ctx.set_line_width(4)
            ctx.stroke()
    return draw


def stars(n):
    def draw(ctx, w, h):
        for i in range(3):
            star_shape(ctx, w / 2 + (i - 1) * 34, h / 2 + (4 if i != 1 else -2), 15, i < n)
    return draw


def ls_icon():
    def shape(name, draw, **kw):
        d = {"type": "shape", "name": name, "draw": draw}
        d.update(kw)
        return d
    return {"version": 1, "name": "LSIcon", "symbols": {
        "friendHolder": {"type": "sprite", "comment": "A friend on a level: picture and name, about 110 x 40.",
                         "children": [
                             shape("plate", [{"roundRect": [0, 0, 110, 40, 14], "fill": {"color": "#FFFBE6", "alpha": 0.92},
                                              "line": {"width": 2, "color": "#7A3300"}}]),
                             {"type": "sprite", "name": "petHolder_mc", "x": 5, "y": 5, "children": [
                                 # a player's silhouette until the friend's picture covers it
                                 shape("frame", [{"roundRect": [-1, -1, 32, 32, 6], "fill": "#6C5BD6"},
                                                 {"circle": [15, 11, 7], "fill": "#D9D2FF"},
                                                 {"path": "M 4 30 Q 4 19 15 19 Q 26 19 26 30 Z",
                                                  "fill": "#D9D2FF"}])]},
                             {"type": "text", "name": "name_txt", "x": 40, "y": 8, "width": 66, "height": 24, "text": "",
                              "format": {"font": "Impact", "size": 16, "color": "#241266"}}]},
        "friendRequestMarker": {"type": "clip", "comment": "Gifts waiting: a parcel; frame 2 adds the note.", "frames": [
            {"label": "idle", "stop": True, "children": [
                {"type": "sprite", "id": "gift", "name": "gift", "children": [
                    shape("box", [{"roundRect": [0, 20, 60, 44, 8], "fill": "#D8344A", "line": {"width": 3, "color": "#5C0A16"}}]),
                    shape("ribbon", [{"rect": [25, 20, 10, 44], "fill": "#FFE04A"}, {"rect": [0, 36, 60, 8], "fill": "#FFE04A"}]),
                    shape("bow", [{"ellipse": [12, 4, 18, 18], "fill": "#FFE04A"}, {"ellipse": [30, 4, 18, 18], "fill": "#FFE04A"}])]}]},
            {"label": "over", "stop": True, "children": ["gift",
                {"type": "text", "name": "desc_txt", "x": -30, "y": 66, "width": 120, "height": 24, "text": "Gifts waiting!",
                 "format": {"font": "Impact", "size": 16, "color": "#FFFFFF", "align": "center"}}]}]},
    }}


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    parser.add_argument("count", nargs="?", type=int, default=4, help="number of areas (default: %(default)s)")
    args = parser.parse_args()
    out, count = args.out, args.count
    os.makedirs(out, exist_ok=True)
    for n in range(1, count + 1):
        colours = AREAS[(n - 1) % len(AREAS)]
        area_image(os.path.join(out, f"areaImage_{n}.png"), n, colours)
        area_circle(os.path.join(out, f"areaCircle_{n}.png"), n)
        area_bg(os.path.join(out, f"areaBg_{n}.png"), colours)
        area_icon(os.path.join(out, f"areaIcon_{n}.png"), n, colours)
    simple(os.path.join(out, "areaLock.png"), 340, 300, lock)
    simple(os.path.join(out, "unlockNowButton.png"), 200, 60, pill("UNLOCK NOW", "#8BE36A", "#2C9A3E", "#0D4A1C"))
    simple(os.path.join(out, "backButton.png"), 90, 90, back_button)
    simple(os.path.join(out, "scrollArrow.png"), 70, 110, arrow)
    simple(os.path.join(out, "AreaSelectLogo.png"), 600, 120, logo)
    simple(os.path.join(out, "starsCounter.png"), 200, 80 + STARS_COUNTER_TOP, stars_counter)
    simple(os.path.join(out, "flask.png"), 150, 160, flask(False))
    simple(os.path.join(out, "flask_locked.png"), 150, 160, flask(True))
    for n in (1, 2, 3):
        simple(os.path.join(out, f"stars_{n}.png"), 120, 44, stars(n))
    with open(os.path.join(out, "LSIcon.skin"), "w") as f:
        json.dump(ls_icon(), f, indent=1)
        f.write("\n")
