#!/usr/bin/python3
"""Writes the pictures around the board of Quarklab for every resolution
variant: the quit button, the score meter (background, mask, fill, the
three target stars), the number panel (its background, the MOVES and TIME
titles), the booster slot, the flask counter's background and digits, and
the mascot's comment panels and pictures.

Usage: /usr/bin/python3 tools/art/quarklab/ingame_art.py deploy/subApplications/Quarklab

Sizes are given for the 768 x 1280 design screen of the 2@ map and scaled by
SCALE for the other variants. The sound buttons are drawn here per variant
as well (the game component library's single-size ones stay in ui/ for its
own uses; the maps list these first). The map without prefix serves the web page,
whose 650 x 650 stage shows its pictures at 0.57 of their size: it takes the
2@ sizes, so that the number panel ends above the board there.
The flask digits run from 0 to the largest flask quantity of the levels in
data/gameInfo.json."""
import argparse
import json
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import linear, radial, rgb, rounded_rect, save_png, star_points, polygon, surface  # noqa: E402

# The smaller of the width and height ratios to 768 x 1280, so that the
# quit button and the number panel stay above the board on every screen.
# The design screens' widths of the maps (screenResX): the map without
# prefix (the web page) takes base, the 1@ to 4@ maps their own folder.
MAP_WIDTH = {"base": 1137, "1": 320, "2": 768, "3": 1080, "4": 1536}
SCALE = {"base": 1.0, "1": 480 / 1280, "2": 1.0, "3": 1080 / 768, "4": 2048 / 1280}
FONT = "Roboto Condensed"
NIGHT = "#0B1A4A"
VIOLET = "#3A1C71"
OUTLINE = "#050A26"

MASCOT_IN_GAME = ["InGame%02d" % i for i in range(1, 7)]
MASCOT_END = ["EndLevel%02d" % i for i in range(1, 9)]


def names(max_flask):
    """Every picture this generator writes, for the asset maps."""
    return (["closeButton", "soundOnButton", "soundOffButton", "MeterBackground", "MeterMask", "MeterFill", "TargetStar0", "TargetStar1",
             "TargetStar2", "scoreBackground", "movesText", "timeText", "BlankBooster", "BeakerCountBackground"] +
            ["FlaskNum%d" % n for n in range(max_flask + 1)] +
            ["CommentTopBg", "CommentBottomBg", "CommentEndLevelBg", "commentEndPanelCloseBtn"] +
            MASCOT_IN_GAME + MASCOT_END)


def max_flask_quantity(out_root):
    with open(os.path.join(out_root, "data", "gameInfo.json")) as f:
        info = json.load(f)
    top = 0
    for area in info.get("areas", []):
        for level in area.get("levels", []):
            for d in level.get("dropers") or []:
                top = max(top, int(d.get("quantity", 0)))
    return top


def canvas(w, h, s):
    W, H = max(1, int(round(w * s))), max(1, int(round(h * s)))
    surf, ctx = surface(W, H)
    ctx.scale(W / w, H / h)
    return surf, ctx


def bevel_panel(ctx, x, y, w, h, r, top, bottom, alpha=1.0, edge="#8FB8FF"):
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source_rgba(*rgb(OUTLINE, alpha))
    ctx.fill()
    rounded_rect(ctx, x + 3, y + 3, w - 6, h - 6, max(1, r - 3))
    ctx.set_source(linear(0, y, 0, y + h, [(0, rgb(top, alpha)), (1, rgb(bottom, alpha))]))
    ctx.fill()
    rounded_rect(ctx, x + 4.5, y + 4.5, w - 9, h - 9, max(1, r - 4))
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb(edge, 0.55))
    ctx.stroke()


def text(ctx, label, cx, cy, size, colour="#FFFFFF", shadow=OUTLINE, outline=0.0):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(label)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y + size * 0.07)
    ctx.text_path(label)
    ctx.set_source_rgba(*rgb(shadow, 0.9))
    if outline:
        ctx.set_line_width(outline)
        ctx.stroke_preserve()
    ctx.fill()
    ctx.move_to(x, y)
    ctx.text_path(label)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()


def round_button(ctx, size, face, deep, mark):
    c = size / 2
    ctx.arc(c, c, c - 1, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.fill()
    ctx.arc(c, c, c - 5, 0, 2 * math.pi)
    ctx.set_source(radial(c * 0.8, c * 0.6, 1, c, c, c, [(0, rgb(face)), (1, rgb(deep))]))
    ctx.fill()
    ctx.arc(c, c * 0.8, c * 0.62, math.pi * 1.1, math.pi * 1.9)
    ctx.set_line_width(size * 0.06)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.stroke()
    if mark == "x":
        d = size * 0.19
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for colour, width, dy in ((OUTLINE, size * 0.16, 2), ("#FFFFFF", size * 0.1, 0)):
            ctx.move_to(c - d, c - d + dy)
            ctx.line_to(c + d, c + d + dy)
            ctx.move_to(c + d, c - d + dy)
            ctx.line_to(c - d, c + d + dy)
            ctx.set_line_width(width)
            ctx.set_source_rgba(*rgb(colour, 0.9 if colour == OUTLINE else 1))
            ctx.stroke()


def speaker(ctx, size, muted):
    u = size / 96
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    pts = [(26, 40), (38, 40), (52, 28), (52, 68), (38, 56), (26, 56)]
    for colour, width, dy in ((OUTLINE, 7, 2), ("#FFFFFF", 0, 0)):
        polygon(ctx, [(x * u, (y + dy) * u) for x, y in pts])
        ctx.set_source_rgba(*rgb(colour, 0.9 if width else 1))
        if width:
            ctx.set_line_width(width * u)
            ctx.stroke_preserve()
        ctx.fill()
    if muted:
        for colour, width in ((OUTLINE, 10), ("#FF7A8A", 6)):
            ctx.move_to(60 * u, 38 * u)
            ctx.line_to(76 * u, 58 * u)
            ctx.move_to(76 * u, 38 * u)
            ctx.line_to(60 * u, 58 * u)
            ctx.set_line_width(width * u)
            ctx.set_source_rgba(*rgb(colour))
            ctx.stroke()
    else:
        for r in (12, 22):
            for colour, width in ((OUTLINE, 8), ("#FFFFFF", 4.5)):
                ctx.arc(54 * u, 48 * u, r * u, -0.8, 0.8)
                ctx.set_line_width(width * u)
                ctx.set_source_rgba(*rgb(colour))
                ctx.stroke()


def gold_star(ctx, cx, cy, r, tint):
    pts = star_points(cx, cy, r, r * 0.48)
    polygon(ctx, pts)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(r * 0.22)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    ctx.set_source(radial(cx - r * 0.3, cy - r * 0.4, 1, cx, cy, r, [(0, rgb("#FFF6B0")), (0.55, rgb(tint)),
                                                                       (1, rgb("#C77A00"))]))
    ctx.fill()
    ctx.arc(cx - r * 0.28, cy - r * 0.3, r * 0.14, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()


# ------------------------------------------------------------------ mascot
# The lab's mascot: a round-bottom flask with a face, goggles on its neck and
# little arms. mood: happy, wink, wow, laugh, cool, think, cheer, sad,
# curious (looking aside with a raised brow and a smile), gentle (content
# closed eyes, a small smile). wave: -1 or 1 raises that arm alone.
LIQUIDS = ["#2EE6D6", "#FF58AE", "#B6F03A", "#FFD11C", "#9A4CFF", "#2E8CFF", "#FF7E1A", "#34C93F"]


def mascot(ctx, w, h, mood, liquid, arms_up=False, sparkles=False, wave=0, look_side=1):
    cx = w / 2
    r = min(w, h) * 0.34
    by = h * 0.6
    neck = r * 0.36
    top = by - r * 1.55
    if sparkles:
        for i, (sx, sy) in enumerate(((0.14, 0.2), (0.86, 0.24), (0.1, 0.62), (0.9, 0.6))):
            gold_star(ctx, w * sx, h * sy, r * (0.16 if i % 2 else 0.12), "#FFD11C")
    # arms
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for side in (-1, 1):
        sx = cx + side * r * 0.92
        ex = cx + side * r * 1.35
        ey = by - r * (1.05 if arms_up or wave == side else -0.15)
        for colour, width in ((OUTLINE, r * 0.2), ("#EAF6FF", r * 0.12)):
            ctx.move_to(sx, by - r * 0.1)
            ctx.curve_to(sx + side * r * 0.2, by - r * 0.1, ex, ey + r * 0.3, ex, ey)
            ctx.set_line_width(width)
            ctx.set_source_rgba(*rgb(colour))
            ctx.stroke()
        ctx.arc(ex, ey, r * 0.13, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb("#EAF6FF"))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(r * 0.05)
        ctx.stroke()
    # glass body
    a = math.asin(neck / r)
    ctx.move_to(cx - neck, top)
    ctx.line_to(cx - neck, by - r * math.cos(a))
    ctx.arc_negative(cx, by, r, -math.pi / 2 - a, -math.pi / 2 + a - 2 * math.pi)
    ctx.line_to(cx + neck, top)
    ctx.close_path()
    path = ctx.copy_path()
    ctx.set_source_rgba(*rgb("#CCEBFF", 0.35))
    ctx.fill()
    # liquid filling the bulb up to just below the middle
    ctx.save()
    ctx.append_path(path)
    ctx.clip()
    ctx.rectangle(0, by - r * 0.25, w, h)
    ctx.set_source(radial(cx - r * 0.3, by, 1, cx, by, r * 1.1, [(0, rgb("#FFFFFF", 0.9)), (0.25, rgb(liquid)),
                                                                  (1, rgb(liquid, 0.85))]))
    ctx.fill()
    ctx.restore()
    ctx.append_path(path)
    ctx.set_line_width(r * 0.09)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.stroke_preserve()
    ctx.set_line_width(r * 0.035)
    ctx.set_source_rgba(*rgb("#EAF8FF"))
    ctx.stroke()
    # lip and goggles band
    rounded_rect(ctx, cx - neck * 1.5, top - r * 0.16, neck * 3, r * 0.2, r * 0.08)
    ctx.set_source(linear(0, top - r * 0.16, 0, top + r * 0.04, [(0, rgb("#F2FAFF")), (1, rgb("#8CB3E6"))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(r * 0.04)
    ctx.stroke()
    # face on the glass above the liquid
    ey = by - r * 0.55
    dx = r * 0.36
    er = r * 0.17
    for side in (-1, 1):
        x = cx + side * dx
        if mood == "cool":
            continue
        if (mood == "wink" and side == 1) or mood in ("laugh", "cheer", "gentle"):
            ctx.arc(x, ey + er * 0.3, er, math.pi * 1.1, math.pi * 1.9)
            ctx.set_line_width(r * 0.07)
            ctx.set_source_rgba(*rgb(OUTLINE))
            ctx.stroke()
            continue
        ctx.arc(x, ey, er, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill_preserve()
        ctx.set_line_width(r * 0.04)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.stroke()
        look = -er * 0.3 if mood in ("think", "curious") else 0
        aside = er * 0.3 * look_side if mood == "curious" else er * 0.15
        ctx.arc(x + aside, ey + look + er * 0.15, er * 0.55, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.fill()
        ctx.arc(x + aside + er * 0.15, ey + look - er * 0.05, er * 0.18, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        if mood == "curious" and side == look_side:
            # one brow raised: interested, not worried
            ctx.arc(x, ey - er * 0.6, er * 1.1, math.pi * 1.2, math.pi * 1.8)
            ctx.set_line_width(r * 0.05)
            ctx.set_source_rgba(*rgb(OUTLINE))
            ctx.stroke()
        if mood == "sad":
            ctx.move_to(x - side * er * 1.1, ey - er * 1.6)
            ctx.line_to(x + side * er * 0.6, ey - er * 1.2)
            ctx.set_line_width(r * 0.05)
            ctx.stroke()
    if mood == "cool":
        for side in (-1, 1):
            rounded_rect(ctx, cx + side * dx - er * 1.4, ey - er, er * 2.8, er * 1.9, er * 0.6)
            ctx.set_source(linear(0, ey - er, 0, ey + er, [(0, rgb("#2A3A7A")), (1, rgb(OUTLINE))]))
            ctx.fill()
        ctx.move_to(cx - dx + er, ey - er * 0.3)
        ctx.line_to(cx + dx - er, ey - er * 0.3)
        ctx.set_line_width(r * 0.05)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.stroke()
    my = by - r * 0.28
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(r * 0.06)
    if mood == "wow":
        ctx.arc(cx, my - r * 0.02, r * 0.1, 0, 2 * math.pi)
        ctx.fill()
    elif mood == "sad":
        ctx.arc(cx, my + r * 0.08, r * 0.16, math.pi * 1.15, math.pi * 1.85)
        ctx.stroke()
    elif mood == "think":
        ctx.move_to(cx - r * 0.12, my)
        ctx.line_to(cx + r * 0.14, my - r * 0.04)
        ctx.stroke()
    else:
        big = mood in ("laugh", "cheer")
        ctx.arc(cx, my - r * 0.12, r * (0.2 if big else 0.16), math.pi * 0.15, math.pi * 0.85)
        if big:
            ctx.close_path()
            ctx.fill_preserve()
            ctx.set_source_rgba(*rgb("#FF6F8F"))
            ctx.fill()
        else:
            ctx.stroke()
    # cheeks
    for side in (-1, 1):
        ctx.arc(cx + side * dx * 1.55, ey + er * 1.6, er * 0.55, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb("#FF6F8F", 0.45))
        ctx.fill()


def in_game_mascot(path, s, i):
    moods = ["happy", "wink", "wow", "laugh", "cool", "think"]
    surf, ctx = canvas(130, 130, s)
    mascot(ctx, 130, 130, moods[i], LIQUIDS[i])
    save_png(surf, path)


def end_mascot(path, s, i):
    # Any of these is drawn at the end of a level, won or lost: each is
    # friendly, curious or encouraging, never a party and never a long face.
    poses = [("happy", {}), ("wink", {"wave": 1}), ("curious", {}), ("gentle", {"wave": -1}),
             ("happy", {"wave": 1}), ("curious", {"look_side": -1}), ("cool", {}), ("gentle", {})]
    mood, extra = poses[i]
    surf, ctx = canvas(300, 300, s)
    mascot(ctx, 300, 300, mood, LIQUIDS[i], **extra)
    save_png(surf, path)


# ------------------------------------------------------------------ pictures
def edge_band(path, s, h, top, bottom, line_y, w=768):
    """A screen-wide band of the comment panels with a light line along the
    edge that faces the board."""
    surf, ctx = canvas(w, h, s)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(linear(0, 0, 0, h, [(0, rgb(top, 0.96)), (1, rgb(bottom, 0.96))]))
    ctx.fill()
    ctx.rectangle(0, line_y, w, 6)
    ctx.set_source_rgba(*rgb("#8FB8FF", 0.8))
    ctx.fill()
    save_png(surf, path)


def draw_all(folder, s, max_flask):
    def out(name):
        return os.path.join(folder, name + ".png")

    surf, ctx = canvas(96, 96, s)
    round_button(ctx, 96, "#FF7A8A", "#C21E3A", "x")
    save_png(surf, out("closeButton"))

    for name, muted in (("soundOnButton", False), ("soundOffButton", True)):
        surf, ctx = canvas(96, 96, s)
        round_button(ctx, 96, "#B98AF5", "#5B2AA8", None)
        speaker(ctx, 96, muted)
        save_png(surf, out(name))

    surf, ctx = canvas(460, 56, s)
    bevel_panel(ctx, 0, 0, 460, 56, 28, "#1B2D6E", "#0B1438")
    save_png(surf, out("MeterBackground"))
    surf, ctx = canvas(444, 36, s)
    rounded_rect(ctx, 0, 0, 444, 36, 18)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    save_png(surf, out("MeterMask"))
    surf, ctx = canvas(444, 36, s)
    ctx.rectangle(0, 0, 444, 36)
    ctx.set_source(linear(0, 0, 444, 0, [(0, rgb("#2EE6D6")), (0.5, rgb("#34C93F")), (1, rgb("#FFD11C"))]))
    ctx.fill()
    ctx.rectangle(0, 4, 444, 12)
    ctx.set_source(linear(0, 4, 0, 16, [(0, rgb("#FFFFFF", 0.55)), (1, rgb("#FFFFFF", 0.05))]))
    ctx.fill()
    save_png(surf, out("MeterFill"))
    for i, tint in enumerate(("#FFD11C", "#FFC21C", "#FFB01C")):
        size = 36 + 4 * i
        surf, ctx = canvas(size, size, s)
        gold_star(ctx, size / 2, size / 2 + 1, size / 2 - 3, tint)
        save_png(surf, out("TargetStar%d" % i))

    surf, ctx = canvas(720, 150, s)
    bevel_panel(ctx, 0, 0, 720, 150, 34, "#2A2A8C", "#1A1050", alpha=0.88)
    # The score's own title, drawn on the panel where the moves title's
    # picture stands one row lower (right edge at 0.17 of the width, top at
    # the score text's 0.17 of the height): the panel has no picture of its
    # own for it.
    text(ctx, "SCORE", 0.17 * 720 - 56, 0.17 * 150 + 20, 32, colour="#FFD11C")
    save_png(surf, out("scoreBackground"))
    for name, label in (("movesText", "MOVES"), ("timeText", "TIME")):
        surf, ctx = canvas(112, 40, s)
        text(ctx, label, 56, 20, 32, colour="#FFD11C")
        save_png(surf, out(name))

    surf, ctx = canvas(110, 110, s)
    ctx.arc(55, 55, 50, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(OUTLINE, 0.8))
    ctx.fill()
    ctx.arc(55, 55, 45, 0, 2 * math.pi)
    ctx.set_source(radial(55, 40, 4, 55, 55, 45, [(0, rgb("#23337A")), (1, rgb("#0A1236"))]))
    ctx.fill()
    ctx.arc(55, 55, 45, 0, 2 * math.pi)
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb("#8FB8FF", 0.5))
    ctx.stroke()
    save_png(surf, out("BlankBooster"))

    surf, ctx = canvas(150, 96, s)
    bevel_panel(ctx, 0, 0, 150, 96, 30, "#2A2A8C", "#1A1050", alpha=0.92)
    save_png(surf, out("BeakerCountBackground"))
    for n in range(max_flask + 1):
        label = str(n)
        surf, ctx = canvas(24 + 22 * len(label), 48, s)
        text(ctx, label, (24 + 22 * len(label)) / 2, 24, 42, outline=6)
        save_png(surf, out("FlaskNum%d" % n))

    # comment panels: the top one spans the screen under its upper edge, the
    # bottom one over its lower edge; the end-level panel sits in the middle.
    # Each map scales its pictures from its own design screen to the stage
    # (the bands without keeping their aspect), so a band is as wide as its
    # map's design screen to span the stage.
    band = MAP_WIDTH[os.path.basename(folder)] / s
    edge_band(out("CommentTopBg"), s, 170, VIOLET, NIGHT, 164, band)
    edge_band(out("CommentBottomBg"), s, 110, NIGHT, VIOLET, 0, band)
    surf, ctx = canvas(600, 640, s)
    bevel_panel(ctx, 0, 0, 600, 640, 48, "#3A1C71", "#0B1A4A", alpha=0.97)
    save_png(surf, out("CommentEndLevelBg"))
    surf, ctx = canvas(96, 96, s)
    round_button(ctx, 96, "#B98AF5", "#5B2AA8", "x")
    save_png(surf, out("commentEndPanelCloseBtn"))

    for i, name in enumerate(MASCOT_IN_GAME):
        in_game_mascot(out(name), s, i)
    for i, name in enumerate(MASCOT_END):
        end_mascot(out(name), s, i)


def main(out_root):
    top = max_flask_quantity(out_root)
    for folder, s in SCALE.items():
        path = os.path.join(out_root, "art", folder)
        os.makedirs(path, exist_ok=True)
        draw_all(path, s, top)
    print("wrote %d in-game pictures per variant" % len(names(top)))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
