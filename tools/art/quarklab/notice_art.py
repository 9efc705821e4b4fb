#!/usr/bin/python3
"""Writes the pictures of the game's share and invite prompt into the game's
ui/ folder, drawn at the 768 x 1280 design size: the prompt's panel
"AchievementShareBG" with its title band across the top, the description
panel "AchievementShareInnerBG", the strip of tape pinned on that panel's
top edge "AchievementShareTape", and the two button pictures
"AchievementShareCancelBtn" and "AchievementShareFBShareBtn". The prompt
lays them out itself (the description panel and the buttons under it on the
prompt's panel).

The sizes go with the layout values of ShareData in data/configInfo.json
(innerBGVerticalMultiplier puts the description panel's top under the
title band) and the in-game mascot pictures (130 px at this size): the
mascot stands half out of the panel's left edge (iconHorizontalMultiplier
0.5) beside the title band, so the title, centred on the panel right of
the mascot, lands on the prompt's middle.

Usage: /usr/bin/python3 tools/art/quarklab/notice_art.py deploy/subApplications/Quarklab/ui
Rerun asset_maps.py afterwards so the maps list the files."""
import argparse
import os
import sys

import cairo

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "gamecomponents"))
sys.path.insert(0, here)
from ui_art import bevel_panel, gloss, linear, rgb, rounded  # noqa: E402
from title_art import GREY, YELLOW, pill_picture  # noqa: E402


# The prompt's panel: everything of the prompt but the mascot stands on it.
# The title band runs across its top; the description panel's top is at
# PANEL_H x innerBGVerticalMultiplier (ShareData), and the buttons under
# the description panel end BOTTOM_MARGIN above the panel's bottom edge.
PANEL_W, PANEL_H, BAND_H = 520, 420, 68
INNER_TOP, INNER_H, BUTTON_H, BUFFER = 90, 200, 84, 10
BOTTOM_MARGIN = PANEL_H - (INNER_TOP + INNER_H + 2 * BUFFER + BUTTON_H)


def share_panel(path, w=PANEL_W, h=PANEL_H):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    bevel_panel(ctx, 2, 2, w - 4, h - 6, 30, "#160A45", "#241266", "#8DA6FF", "#2346B8", "#3A1C71")
    # a pale label band: the title is written on it in the configured blue
    bevel_panel(ctx, 14, 12, w - 28, BAND_H - 10, 22, "#1F5FD1", "#9CC8FF", "#FFFFFF", "#FFFFFF", "#D6E7FF")
    gloss(ctx, 32, 17, w - 64, (BAND_H - 10) * 0.3, 8, 0.5)
    surf.write_to_png(path)


def inner_panel(path, w=370, h=INNER_H):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    rounded(ctx, 6, 8, w - 12, h - 12, 26)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill()
    rounded(ctx, 0, 0, w - 6, h - 8, 26)
    ctx.set_source(linear(0, h, [(0, "#FFFFFF"), (1, "#E4ECF8")]))
    ctx.fill_preserve()
    ctx.set_line_width(5)
    ctx.set_source_rgba(*rgb("#2A78E8"))
    ctx.stroke()
    # faint lab grid paper
    ctx.save()
    rounded(ctx, 8, 8, w - 22, h - 24, 20)
    ctx.clip()
    ctx.set_line_width(1)
    ctx.set_source_rgba(0.16, 0.47, 0.91, 0.10)
    for x in range(8, w, 28):
        ctx.move_to(x + 0.5, 0)
        ctx.line_to(x + 0.5, h)
    for y in range(8, h, 28):
        ctx.move_to(0, y + 0.5)
        ctx.line_to(w, y + 0.5)
    ctx.stroke()
    ctx.restore()
    surf.write_to_png(path)


def tape(path, w=150, h=40):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.move_to(6, 4)
    for i in range(7):  # torn ends
        ctx.line_to(w - 6 + (4 if i % 2 else 0), 4 + i * (h - 8) / 6)
    for i in range(7):
        ctx.line_to(6 - (4 if i % 2 else 0), h - 4 - i * (h - 8) / 6)
    ctx.close_path()
    ctx.set_source_rgba(1.0, 0.93, 0.55, 0.82)
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(0.6, 0.45, 0.05, 0.5)
    ctx.stroke()
    surf.write_to_png(path)


def main(out):
    os.makedirs(out, exist_ok=True)
    assert BOTTOM_MARGIN >= 16, "the buttons reach the panel's edge"
    share_panel(os.path.join(out, "AchievementShareBG.png"))
    inner_panel(os.path.join(out, "AchievementShareInnerBG.png"))
    tape(os.path.join(out, "AchievementShareTape.png"))
    pill_picture(os.path.join(out, "AchievementShareCancelBtn.png"), 220, 76, GREY, "NOT NOW", 32, "#3C3C46")
    pill_picture(os.path.join(out, "AchievementShareFBShareBtn.png"), 220, 76, YELLOW, "SHARE", 34, "#7A3300")
    print("wrote the share prompt pictures")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab/ui",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
