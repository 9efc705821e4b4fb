#!/usr/bin/python3
"""Writes the files the level preview loads by path: one booster icon per
pre-game booster and friends' bonus item, drawn on the board's booster
button plate (board_art.draw_booster), and one level picture per level
picture name of the game definitions (a small view of that level's board).
The numbers on the icons are what the shipped configuration's BoostData
gives: a pre-game booster's own amount on its "icon" symbol, the friends'
bonus amount on the "bonus" symbol of the same file (the preview shows that
one in the bonus slot).

Usage: /usr/bin/python3 tools/art/quarklab/preview_files.py deploy/subApplications/Quarklab

Outputs, under sharedAssets/:
  boosterIcons/<item name>/icon.skin  the two-frame icon "icon" (frame 1
                                      selected, frame 2 idle) over
                                      idle.png and selected.png beside it,
                                      and for a friends' bonus item the
                                      two-frame "bonus" over bonus_idle.png
                                      and bonus_selected.png
  levelData/<picture name>            400 x 250 PNG per `preview` name"""
import argparse
import json
import math
import os
import sys

import cairo

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import board_art  # noqa: E402
from artlib import linear, radial, rounded_rect, save_png, soft_blob, surface  # noqa: E402

ICON_SIZE = 80

OUTLINE = (0.08, 0.1, 0.35, 1)
WHITE = (1, 1, 1, 1)


def label(ctx, text, cx, cy, size, colour=WHITE, shadow=OUTLINE):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y + 0.02)
    ctx.text_path(text)
    ctx.set_source_rgba(*shadow)
    ctx.set_line_width(0.05)
    ctx.stroke_preserve()
    ctx.fill()
    ctx.move_to(x, y)
    ctx.text_path(text)
    ctx.set_source_rgba(*colour)
    ctx.fill()


# The numbers shown on the icons, set from the configuration by main().
AMOUNTS = {"Head Start": 5, "Bonus Time": 15}


def head_start(ctx, amount=None):
    # a running start: an arrow leaving speed lines, the moves it adds on top
    for i, y in enumerate((0.42, 0.55, 0.68)):
        ctx.move_to(0.14, y)
        ctx.line_to(0.3 - i * 0.03, y)
        ctx.set_line_width(0.045)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(1, 0.95, 0.6, 0.9)
        ctx.stroke()
    ctx.move_to(0.34, 0.38)
    ctx.line_to(0.62, 0.38)
    ctx.line_to(0.62, 0.26)
    ctx.line_to(0.86, 0.55)
    ctx.line_to(0.62, 0.84)
    ctx.line_to(0.62, 0.72)
    ctx.line_to(0.34, 0.72)
    ctx.close_path()
    ctx.set_source(linear(0, 0.26, 0, 0.84, [(0, (0.7, 1, 0.6, 1)), (1, (0.13, 0.6, 0.2, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(0.035)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    label(ctx, "+%d" % (AMOUNTS["Head Start"] if amount is None else amount), 0.56, 0.55, 0.2)


def bonus_time(ctx, amount=None):
    # the extra-time button's stopwatch, with a plus
    ctx.arc(0.5, 0.55, 0.27, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(0.04)
    ctx.stroke()
    rounded_rect(ctx, 0.44, 0.17, 0.12, 0.08, 0.02)
    ctx.fill()
    ctx.arc(0.5, 0.55, 0.27, math.radians(-90), math.radians(90))
    ctx.line_to(0.5, 0.55)
    ctx.close_path()
    ctx.set_source_rgba(1, 0.8, 0.2, 0.7)
    ctx.fill()
    seconds = AMOUNTS["Bonus Time"] if amount is None else amount
    label(ctx, "+%d" % seconds, 0.5, 0.57, 0.2 if seconds < 10 else 0.17)


def friends_badge(ctx):
    """The friends' bonus mark: two small heads in a pink disc at the top
    left, so the bonus slot never looks like the booster it adds to."""
    ctx.arc(0.24, 0.24, 0.17, 0, 2 * math.pi)
    ctx.set_source_rgba(*OUTLINE)
    ctx.fill()
    ctx.arc(0.24, 0.24, 0.145, 0, 2 * math.pi)
    ctx.set_source(linear(0, 0.1, 0, 0.38, [(0, (1, 0.65, 0.85, 1)), (1, (0.85, 0.2, 0.55, 1))]))
    ctx.fill()
    for cx, r in ((0.2, 0.045), (0.29, 0.04)):
        ctx.arc(cx, 0.2, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.arc(cx, 0.32, r * 1.5, math.pi, 2 * math.pi)
        ctx.fill()


def singularity(ctx):
    # the board's singularity piece, a size smaller
    piece = board_art.draw_singularity(200)
    ctx.save()
    ctx.translate(0.15, 0.15)
    ctx.scale(0.7 / 200, 0.7 / 200)
    ctx.set_source_surface(piece, 0, 0)
    ctx.paint()
    ctx.restore()


def blast_off(ctx):
    # a blue atom with the horizontal blast's energy bar across it
    ctx.arc(0.5, 0.5, 0.2, 0, 2 * math.pi)
    ctx.set_source(radial(0.5, 0.5, 0, 0.44, 0.44, 0.2, [(0, (0.8, 0.95, 1, 1)), (1, (0.15, 0.45, 1, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(0.03)
    ctx.stroke()
    ctx.save()
    ctx.translate(0.1, 0.1)
    ctx.scale(0.8, 0.8)
    board_art.energy_bar(ctx, True)
    ctx.restore()


GLYPHS = {"Head Start": head_start, "Bonus Time": bonus_time, "Singular Singularity": singularity,
          "Blast Off": blast_off}


def bonus_glyph(kind, amount):
    def draw(ctx):
        GLYPHS[kind](ctx, amount)
        friends_badge(ctx)
    return draw


def plate(kind, selected, glyph=None):
    """The board's lit booster button with the item's glyph; selected adds
    a gold ring."""
    original = board_art.booster_icon
    draw = glyph or GLYPHS[kind]
    board_art.booster_icon = lambda ctx, _kind: draw(ctx)
    try:
        button = board_art.draw_booster(ICON_SIZE / board_art.BOOSTER_SCALE, kind, True)
    finally:
        board_art.booster_icon = original
    if not selected:
        return button
    s, ctx = surface(ICON_SIZE, ICON_SIZE)
    ctx.set_source_surface(button, 0, 0)
    ctx.paint()
    ctx.scale(ICON_SIZE, ICON_SIZE)
    ctx.arc(0.5, 0.5, 0.47, 0, 2 * math.pi)
    ctx.set_line_width(0.06)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    # a green tick badge at the bottom right
    ctx.arc(0.8, 0.8, 0.17, 0, 2 * math.pi)
    ctx.set_source_rgba(0.05, 0.3, 0.1, 1)
    ctx.fill()
    ctx.arc(0.8, 0.8, 0.14, 0, 2 * math.pi)
    ctx.set_source(linear(0, 0.66, 0, 0.94, [(0, (0.55, 0.9, 0.4, 1)), (1, (0.17, 0.6, 0.24, 1))]))
    ctx.fill()
    ctx.move_to(0.72, 0.8)
    ctx.line_to(0.78, 0.86)
    ctx.line_to(0.88, 0.74)
    ctx.set_line_width(0.04)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    return s


def icon_skin(with_bonus=False):
    def frame(lab, src):
        return {"label": lab, "stop": True, "children": [{"type": "bitmap", "name": "face", "src": src,
                                                          "smoothing": True}]}
    symbols = {"icon": {"type": "clip", "frames": [frame("selected", "selected.png"),
                                                   frame("idle", "idle.png")]}}
    if with_bonus:
        symbols["bonus"] = {"type": "clip", "frames": [frame("selected", "bonus_selected.png"),
                                                       frame("idle", "bonus_idle.png")]}
    return {"version": 1, "name": "icon",
            "_about": "Written by tools/art/quarklab/preview_files.py; a booster of the level preview.",
            "symbols": symbols}


def booster_items(game_info, config):
    items = []
    for name, profile in game_info.get("boostsProfiles", {}).items():
        if name.startswith("preGame"):
            items += profile
    details = config.get("FriendRequestDetails", {})
    items += [details.get("bonusMove", ""), details.get("bonusTime", "")]
    out = []
    for item in items:
        if item and item not in out:
            out.append(item)
    return out


def level_picture(path, board, index):
    W, H = 400, 250
    s, ctx = surface(W, H)
    rounded_rect(ctx, 0, 0, W, H, 18)
    ctx.set_source(linear(0, 0, 0, H, [(0, (0.04, 0.1, 0.29, 1)), (1, (0.23, 0.11, 0.44, 1))]))
    ctx.fill()
    rows = [r.split(",") for r in board]
    n_rows, n_cols = len(rows), max(len(r) for r in rows)
    cell = min((W - 40) / n_cols, (H - 24) / n_rows)
    x0, y0 = (W - cell * n_cols) / 2, (H - cell * n_rows) / 2
    colours = [v for v in board_art.PIECES.values()]
    for j, row in enumerate(rows):
        for i, v in enumerate(row):
            v = v.strip()
            if v in ("", "0"):
                continue
            x, y = x0 + i * cell, y0 + j * cell
            rounded_rect(ctx, x + 1, y + 1, cell - 2, cell - 2, cell * 0.2)
            glow = v in ("1", "2")
            ctx.set_source_rgba(*((0.7, 0.9, 0.2, 0.55) if glow else (0.55, 0.65, 1, 0.22)))
            ctx.fill()
            hi, body, shade, _rim = colours[(i * 7 + j * 3 + index) % len(colours)]
            cx, cy, r = x + cell / 2, y + cell / 2, cell * 0.32
            ctx.arc(cx, cy, r, 0, 2 * math.pi)
            ctx.set_source(radial(cx, cy, 0, cx - r * 0.3, cy - r * 0.3, r,
                                  [(0, board_art.rgb(hi)), (0.6, board_art.rgb(body)), (1, board_art.rgb(shade))]))
            ctx.fill()
    ctx.set_source_rgba(0.55, 0.65, 1, 0.9)
    ctx.set_line_width(3)
    rounded_rect(ctx, 1.5, 1.5, W - 3, H - 3, 17)
    ctx.stroke()
    save_png(s, path)


def main(out_root):
    with open(os.path.join(out_root, "data", "gameInfo.json")) as f:
        game_info = json.load(f)
    with open(os.path.join(out_root, "data", "configInfo.json")) as f:
        config = json.load(f)
    shared = os.path.join(out_root, "sharedAssets")
    boost = config["BoostData"]
    AMOUNTS["Head Start"] = int(boost["AddMove"])
    AMOUNTS["Bonus Time"] = int(boost["AddTime"])
    details = config.get("FriendRequestDetails", {})
    bonuses = {details.get("bonusMove"): int(boost["BonusMove"]), details.get("bonusTime"): int(boost["BonusTime"])}
    icons = 0
    for item in booster_items(game_info, config):
        if item not in GLYPHS:
            raise SystemExit("no booster glyph for %r" % item)
        folder = os.path.join(shared, "boosterIcons", item)
        os.makedirs(folder, exist_ok=True)
        save_png(plate(item, False), os.path.join(folder, "idle.png"))
        save_png(plate(item, True), os.path.join(folder, "selected.png"))
        if item in bonuses:
            glyph = bonus_glyph(item, bonuses[item])
            save_png(plate(item, False, glyph), os.path.join(folder, "bonus_idle.png"))
            save_png(plate(item, True, glyph), os.path.join(folder, "bonus_selected.png"))
        with open(os.path.join(folder, "icon.skin"), "w") as f:
            json.dump(icon_skin(item in bonuses), f, indent=1)
            f.write("\n")
        icons += 1
    pictures = {}
    for area in game_info["areas"]:
        for level in area["levels"]:
            name = level["preview"].rsplit("/", 1)[-1]
            # The picture is shared by every area's level of that name: the
            # first area's board is drawn.
            pictures.setdefault(name, (level["board"], level["id"]))
    folder = os.path.join(shared, "levelData")
    os.makedirs(folder, exist_ok=True)
    for name, (board, index) in pictures.items():
        level_picture(os.path.join(folder, name), board, index)
    print("wrote %d booster icons and %d level pictures" % (icons, len(pictures)))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
