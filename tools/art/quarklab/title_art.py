#!/usr/bin/python3
"""Writes the pictures of the game's title screen and loading bar into the
game's ui/ folder, drawn at the 768 x 1280 design size: the backdrop
"splash" (shared by the title and the loading bar, which scale it alike
both ways to cover the screen: what matters lies in the band a square
screen keeps, and its lower third stays plain for the buttons and the bar), the disabled play picture, the social
connect and disconnect pictures, the instructions picture, and the symbol
library "button" whose class "playButton2" is the four-state play button.

Usage: /usr/bin/python3 tools/art/quarklab/title_art.py deploy/subApplications/Quarklab/ui
Rerun asset_maps.py afterwards so the maps list the files."""
import argparse
import json
import math
import os
import random
import sys

import cairo

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "gamecomponents"))
sys.path.insert(0, os.path.join(here, "..", "ui"))
from ui_art import bevel_panel, gloss, linear, rgb, rounded  # noqa: E402
import component_skins as cs  # noqa: E402

W, H = 768, 1280
FONT = "Roboto Condensed"

YELLOW = ("#7A3300", "#E07000", "#FFF59A", "#FFE04A", "#FFB300")
BLUE = ("#0A2466", "#1F5FD1", "#CDE6FF", "#62B2FF", "#2A78E8")
PURPLE = ("#2E0F5C", "#5B2AA8", "#E6D4FF", "#B98AF5", "#7C45D6")
GREY = ("#3C3C46", "#6E6E7A", "#D8D8E0", "#B4B4BE", "#8E8E9A")


def save(surf, path):
    surf.write_to_png(path)


def centred_text(ctx, text, cx, cy, size, colour="#FFFFFF", shadow="#05081E"):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.set_source_rgba(*rgb(shadow, 0.85))
    ctx.move_to(x, y + 3)
    ctx.show_text(text)
    ctx.set_source_rgba(*rgb(colour))
    ctx.move_to(x, y)
    ctx.show_text(text)


def pill_picture(path, w, h, palette, text, size, shadow):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w + 8, h + 8)
    ctx = cairo.Context(surf)
    ctx.translate(4, 2)
    o, d, l, t, b = palette
    bevel_panel(ctx, 0, 0, w, h, h / 2, o, d, l, t, b)
    gloss(ctx, h * 0.3, h * 0.1, w - h * 0.6, h * 0.26, h * 0.13, 0.35)
    centred_text(ctx, text, w / 2, h / 2 + 1, size, shadow=shadow)
    save(surf, path)


def atom(ctx, cx, cy, r, colour):
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.95)
    g.add_color_stop_rgba(0.35, *rgb(colour))
    g.add_color_stop_rgba(1, *rgb(colour, 0.55))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.5)
    ctx.scale(1.6, 0.55)
    ctx.arc(0, 0, r, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_line_width(3)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.stroke()


def flask(ctx, cx, top, r, liquid):
    neck = r * 0.34
    by = top + r * 1.5
    ctx.move_to(cx - neck, top)
    ctx.line_to(cx - neck, by - r * 0.8)
    ctx.arc_negative(cx, by, r, -math.pi / 2 - 0.35, -math.pi / 2 + 0.35 - 2 * math.pi)
    ctx.line_to(cx + neck, top)
    ctx.close_path()
    path = ctx.copy_path()
    ctx.set_source_rgba(0.8, 0.9, 1, 0.18)
    ctx.fill()
    ctx.save()
    ctx.append_path(path)
    ctx.clip()
    ctx.rectangle(cx - r, by - r * 0.15, 2 * r, 2 * r)
    ctx.set_source(linear(by - r * 0.15, by + r, [(0, liquid), (1, "#1B0E4A")]))
    ctx.fill()
    ctx.restore()
    ctx.append_path(path)
    ctx.set_line_width(5)
    ctx.set_source_rgba(0.9, 0.96, 1, 0.85)
    ctx.stroke()
    ctx.rectangle(cx - neck - 8, top - 10, 2 * neck + 16, 14)
    ctx.set_source_rgba(0.9, 0.96, 1, 0.9)
    ctx.fill()


def splash(path):
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
    ctx = cairo.Context(surf)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(linear(0, H, [(0, "#0B1A4A"), (1, "#3A1C71")]))
    ctx.fill()
    # faint lab grid
    ctx.set_line_width(1)
    ctx.set_source_rgba(0.55, 0.7, 1, 0.07)
    for x in range(0, W + 1, 48):
        ctx.move_to(x + 0.5, 0)
        ctx.line_to(x + 0.5, H)
    for y in range(0, H + 1, 48):
        ctx.move_to(0, y + 0.5)
        ctx.line_to(W, y + 0.5)
    ctx.stroke()
    rnd = random.Random(4265)
    for _ in range(40):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(4, 18)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(0.7, 0.85, 1, rnd.uniform(0.04, 0.1))
        ctx.fill()
    # glow behind the title
    g = cairo.RadialGradient(W / 2, 370, 20, W / 2, 370, 360)
    g.add_color_stop_rgba(0, 0.45, 0.6, 1, 0.35)
    g.add_color_stop_rgba(1, 0.45, 0.6, 1, 0)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()
    # flasks and atoms of the lab
    # Everything that matters lies between y 230 and 780: the band that a
    # square screen keeps when the picture covers it (the buttons go below).
    flask(ctx, 170, 500, 90, "#3DDC84")
    flask(ctx, 600, 470, 105, "#FF5FA2")
    flask(ctx, 384, 550, 75, "#62B2FF")
    for cx, cy, r, c in [(130, 210, 34, "#3D8BFF"), (640, 190, 30, "#FFD23F"), (300, 130, 22, "#B36BFF"),
                         (520, 670, 26, "#FF8A3D"), (90, 730, 24, "#3DDC84"), (690, 750, 28, "#3D8BFF")]:
        atom(ctx, cx, cy, r, c)
    # the title
    centred_text(ctx, "QUARKLAB", W / 2, 340, 128, colour="#FFE04A", shadow="#7A3300")
    centred_text(ctx, "MATCH THE ATOMS!", W / 2, 432, 40)
    save(surf, path)


def fit_gloss(button, w, h):
    """The shared pill's gloss runs almost end to end and so pokes out of
    the round ends; the play button's sits inside the straight top of the
    pill: inset by 0.3 of the height, 0.1 down, ends as round as it is tall."""
    gh = h * 0.26
    for state in button["children"]:
        for child in state.get("children", []):
            if child.get("name") == "gloss":
                down = 1 if state["name"] == "skinDown" else 0
                child["draw"][0]["roundRect"] = [h * 0.3, h * 0.1 + down, w - h * 0.6, gh, gh / 2]
    return button


def button_skin(path):
    play = fit_gloss(cs.pill_button(300, 100, cs.YELLOW, "PLAY", 46, "#5A2400", "The title's play button."), 300, 100)
    lib = {"version": 1, "name": "button",
           "_about": "Written by tools/art/quarklab/title_art.py; playButton2 is the title's play button.",
           "symbols": {"playButton2": play,
                       # the feature preview's close button; the game writes its label
                       "qlb.playButton": fit_gloss(cs.pill_button(260, 86, cs.YELLOW, "OK", 40, "#5A2400",
                                                                  "The feature preview's button."), 260, 86)}}
    with open(path, "w") as f:
        json.dump(lib, f, indent=1)
        f.write("\n")


def main(out):
    os.makedirs(out, exist_ok=True)
    splash(os.path.join(out, "splash.png"))
    pill_picture(os.path.join(out, "DisabledPlayButton.png"), 300, 100, GREY, "PLAY", 46, "#3C3C46")
    pill_picture(os.path.join(out, "FBConnect.png"), 300, 76, BLUE, "CONNECT", 34, "#0A2466")
    pill_picture(os.path.join(out, "FBDisconnect.png"), 300, 76, BLUE, "DISCONNECT", 34, "#0A2466")
    pill_picture(os.path.join(out, "instructionButton.png"), 300, 76, PURPLE, "HOW TO PLAY", 34, "#2E0F5C")
    button_skin(os.path.join(out, "button.skin"))
    print("wrote the title pictures and button.skin")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab/ui",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
