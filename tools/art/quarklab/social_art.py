#!/usr/bin/python3
"""Writes the pictures and the skin of the game's social screens into the
game's ui/ folder, drawn at the 768 x 1280 design size:

- the friend-help dialog: its panel "helpFriendsBG", title "helpFriendsTitle",
  close button "helpFriendsCloseBtn", the buttons "helpFriendSendBtn" and
  "helpFriendSendAllBtn", one row's plate "helpFriendsItem", the check box
  "helpFriendsCheckBox" with its mark "helpFriendsCheckMark", the friends'
  bonus icons "BoosterExtraMove_On/_Off" (move levels) and
  "BoosterHeadstart_On/_Off" (time levels), and the avatar's frame "petFrame"
  and round mask "petMask";
- the feature preview: the symbol library "DiscoveryPopup" whose class
  "SpeechBubbleBg" is the speech bubble with the children titleTxt,
  descriptionTxt, imageHolder and btnHolder, and the feature pictures named
  by the game definitions ("featureForceCage", ...), drawn from the board's
  own pictures in art/2;
- the pictures of the wall posts (share/areaUnlocked.png, levelPassed.png,
  highScore.png), which the posts name under the launcher's shareImgURL.

Usage: /usr/bin/python3 tools/art/quarklab/social_art.py deploy/subApplications/Quarklab
Rerun asset_maps.py afterwards so the maps list the files."""
import argparse
import json
import math
import os
import sys

import cairo

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "gamecomponents"))
sys.path.insert(0, here)
from ui_art import bevel_panel, gloss, linear, rgb, rounded  # noqa: E402
from title_art import BLUE, GREY, PURPLE, YELLOW, FONT, centred_text, pill_picture  # noqa: E402

NAVY = "#0F1F4D"
FEATURES = {  # picture name -> board pictures drawn on a cell, front last
    "featureForceCage": ["BlueAtom", "ForceCage1"],
    "featureSmoke": ["Smoke1"],
    "featureRadiation": ["Radiation1Tile", "GreenAtom"],
    "featureFlask": ["DropFlask1"],
    "featureSlime": ["PinkAtom", "Slime1"],
}


def surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    return surf, cairo.Context(surf)


def dialog_panel(path, w=640, h=900):
    surf, ctx = surface(w, h)
    bevel_panel(ctx, 4, 4, w - 8, h - 10, 40, "#1F3F99", "#2A4FB8", "#9CC8FF", "#3A6FE0", "#2247A8")
    # the rows' paper
    rounded(ctx, 24, 118, w - 48, h - 240, 26)
    ctx.set_source(linear(118, h - 122, [(0, "#F4F8FF"), (1, "#DCE8FA")]))
    ctx.fill_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgba(*rgb(NAVY, 0.6))
    ctx.stroke()
    gloss(ctx, 40, 10, w - 80, 34, 16, 0.3)
    surf.write_to_png(path)


def title_picture(path, w=380, h=56):
    surf, ctx = surface(w, h)
    centred_text(ctx, "HELP YOUR FRIENDS!", w / 2, h / 2, 38, "#FFF59A", "#05081E")
    surf.write_to_png(path)


def close_picture(path, d=68):
    surf, ctx = surface(d, d)
    r = d / 2 - 3
    ctx.arc(d / 2, d / 2 + 1, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.3)
    ctx.fill()
    ctx.arc(d / 2, d / 2, r, 0, 2 * math.pi)
    ctx.set_source(linear(0, d, [(0, "#FF7A7A"), (1, "#C2182B")]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgba(*rgb("#FFFFFF"))
    ctx.stroke()
    ctx.set_line_width(7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    k = r * 0.42
    for a, b in (((-k, -k), (k, k)), ((k, -k), (-k, k))):
        ctx.move_to(d / 2 + a[0], d / 2 + a[1])
        ctx.line_to(d / 2 + b[0], d / 2 + b[1])
    ctx.stroke()
    surf.write_to_png(path)


def row_plate(path, w=580, h=120):
    surf, ctx = surface(w, h)
    rounded(ctx, 3, 5, w - 6, h - 10, 22)
    ctx.set_source(linear(0, h, [(0, "#FFFFFF"), (1, "#E6EEFB")]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source_rgba(*rgb("#2A78E8", 0.8))
    ctx.stroke()
    surf.write_to_png(path)


def check_box(path, d=56):
    surf, ctx = surface(d, d)
    rounded(ctx, 3, 3, d - 6, d - 6, 10)
    ctx.set_source(linear(0, d, [(0, "#FFFFFF"), (1, "#D6E2F5")]))
    ctx.fill_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgba(*rgb(NAVY))
    ctx.stroke()
    surf.write_to_png(path)


def check_mark(path, d=56):
    surf, ctx = surface(d, d)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for width, colour in ((12, "#0E5A1E"), (7, "#3DDC5A")):
        ctx.move_to(d * 0.2, d * 0.52)
        ctx.line_to(d * 0.42, d * 0.74)
        ctx.line_to(d * 0.84, d * 0.22)
        ctx.set_line_width(width)
        ctx.set_source_rgba(*rgb(colour))
        ctx.stroke()
    surf.write_to_png(path)


def bonus_icon(path, text, sub, on, d=80):
    surf, ctx = surface(d, d)
    palette = ("#7A3300", "#E07000", "#FFF59A", "#FFE04A", "#FFB300") if on else GREY
    o, dk, lt, top, bottom = palette
    ctx.arc(d / 2, d / 2, d / 2 - 3, 0, 2 * math.pi)
    ctx.set_source(linear(0, d, [(0, top), (1, bottom)]))
    ctx.fill_preserve()
    ctx.set_line_width(4)
    ctx.set_source_rgba(*rgb(o))
    ctx.stroke()
    centred_text(ctx, text, d / 2, d * 0.42, 30, "#FFFFFF", o)
    centred_text(ctx, sub, d / 2, d * 0.72, 15, "#FFFFFF", o)
    surf.write_to_png(path)


def pet_frame(path, d=100):
    surf, ctx = surface(d, d)
    ctx.arc(d / 2, d / 2, d / 2 - 2, 0, 2 * math.pi)
    ctx.set_source(linear(0, d, [(0, "#62B2FF"), (1, "#1F5FD1")]))
    ctx.fill()
    ctx.arc(d / 2, d / 2, d / 2 - 9, 0, 2 * math.pi)
    ctx.set_source(linear(0, d, [(0, "#CDE6FF"), (1, "#8CB3E6")]))
    ctx.fill()
    # a friendly lab-coat silhouette shows while the picture loads
    ctx.arc(d / 2, d * 0.4, d * 0.16, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#FFFFFF", 0.85))
    ctx.fill()
    ctx.arc(d / 2, d * 0.86, d * 0.3, math.pi, 2 * math.pi)
    ctx.fill()
    surf.write_to_png(path)


def pet_mask(path, d=100):
    surf, ctx = surface(d, d)
    ctx.arc(d / 2, d / 2, d / 2 - 9, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    surf.write_to_png(path)


def text_field(name, x, y, w, h, size, colour, align, bold=True):
    return {"type": "text", "name": name, "x": x, "y": y, "width": w, "height": h, "text": "",
            "multiline": True, "wordWrap": True, "mouseEnabled": False,
            "format": {"font": FONT, "size": size, "color": colour, "align": align, "bold": bold}}


def discovery_popup(path):
    """The speech bubble: 700 wide at the design size; the tail points down
    left, towards the mascot's place beside the board."""
    w, h = 700, 560
    bubble = ("M 40 0 L %d 0 Q %d 0 %d 40 L %d %d Q %d %d %d %d L 150 %d L 70 %d L 96 %d "
              "L 40 %d Q 0 %d 0 %d L 0 40 Q 0 0 40 0 Z" %
              (w - 40, w, w, w, h - 120, w, h - 80, w - 40, h - 80, h - 80, h, h - 80, h - 80, h - 80, h - 120))
    symbol = {"type": "sprite", "children": [
        {"type": "shape", "name": "shadow", "x": 6, "y": 10,
         "draw": [{"path": bubble, "fill": {"color": "#000018", "alpha": 0.35}}]},
        {"type": "shape", "name": "bubble", "draw": [
            {"path": bubble, "fill": {"gradient": "linear", "angle": 90, "stops": ["#FFFFFF", "#E4ECF8"]},
             "line": {"width": 6, "color": "#2A78E8"}}]},
        {"type": "shape", "name": "badge", "draw": [
            {"roundRect": [250, 18, 200, 46, 23], "fill": {"gradient": "linear", "angle": 90,
                                                           "stops": ["#FFE04A", "#FFB300"]},
             "line": {"width": 4, "color": "#7A3300"}}]},
        {"type": "text", "name": "badgeText", "x": 250, "y": 20, "width": 200, "height": 42, "text": "NEW!",
         "mouseEnabled": False, "format": {"font": "Impact", "size": 30, "color": "#FFFFFF", "align": "center"},
         "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#7A3300", "alpha": 0.9,
                      "blur": 2}]},
        text_field("titleTxt", 40, 74, w - 80, 56, 40, "#1A4D8F", "center"),
        {"type": "sprite", "name": "imageHolder", "x": 170, "y": 275},
        text_field("descriptionTxt", 310, 170, 350, 180, 28, "#333333", "left", False),
        {"type": "sprite", "name": "btnHolder", "x": 360, "y": 380},
    ]}
    lib = {"version": 1, "name": "DiscoveryPopup",
           "_about": "Written by tools/art/quarklab/social_art.py; the feature preview's speech bubble.",
           "symbols": {"SpeechBubbleBg": symbol}}
    with open(path, "w") as f:
        json.dump(lib, f, indent=1)
        f.write("\n")


def feature_picture(path, board, layers, d=220):
    surf, ctx = surface(d, d)
    ctx.arc(d / 2, d / 2, d / 2 - 4, 0, 2 * math.pi)
    ctx.set_source(linear(0, d, [(0, "#3A1C71"), (1, "#0B1A4A")]))
    ctx.fill_preserve()
    ctx.set_line_width(6)
    ctx.set_source_rgba(*rgb("#62B2FF"))
    ctx.stroke()
    cell = os.path.join(board, "BlankTile.png")
    for name in ([] if "Tile" in layers[0] else ["BlankTile"]) + layers:
        img = cairo.ImageSurface.create_from_png(os.path.join(board, name + ".png"))
        s = d * 0.62 / max(img.get_width(), img.get_height())
        ctx.save()
        ctx.translate(d / 2 - img.get_width() * s / 2, d / 2 - img.get_height() * s / 2)
        ctx.scale(s, s)
        ctx.set_source_surface(img, 0, 0)
        ctx.paint()
        ctx.restore()
    del cell
    surf.write_to_png(path)


def post_picture(path, headline, palette, w=600, h=315):
    surf, ctx = surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(linear(0, h, [(0, "#0B1A4A"), (1, "#3A1C71")]))
    ctx.fill()
    ctx.set_line_width(1)
    ctx.set_source_rgba(1, 1, 1, 0.06)
    for x in range(0, w, 30):
        ctx.move_to(x + 0.5, 0)
        ctx.line_to(x + 0.5, h)
    for y in range(0, h, 30):
        ctx.move_to(0, y + 0.5)
        ctx.line_to(w, y + 0.5)
    ctx.stroke()
    o, dk, lt, top, bottom = palette
    bevel_panel(ctx, 60, 110, w - 120, 100, 50, o, dk, lt, top, bottom)
    centred_text(ctx, headline, w / 2, 160, 48, "#FFFFFF", o)
    centred_text(ctx, "QUARKLAB", w / 2, 62, 54, "#FFF59A", "#05081E")
    centred_text(ctx, "Come and play in the lab!", w / 2, 262, 28, "#CDE6FF", "#05081E")
    surf.write_to_png(path)


def names():
    """Every ui/ asset this generator writes, for the asset maps."""
    return (["helpFriendsBG", "helpFriendsTitle", "helpFriendsCloseBtn", "helpFriendSendBtn", "helpFriendSendAllBtn",
             "helpFriendsItem", "helpFriendsCheckBox", "helpFriendsCheckMark", "petFrame", "petMask",
             "DiscoveryPopup"] +
            ["Booster%s_%s" % (k, s) for k in ("ExtraMove", "Headstart") for s in ("On", "Off")] + list(FEATURES))


def main(root):
    ui = os.path.join(root, "ui")
    os.makedirs(ui, exist_ok=True)
    dialog_panel(os.path.join(ui, "helpFriendsBG.png"))
    title_picture(os.path.join(ui, "helpFriendsTitle.png"))
    close_picture(os.path.join(ui, "helpFriendsCloseBtn.png"))
    pill_picture(os.path.join(ui, "helpFriendSendBtn.png"), 220, 76, YELLOW, "SEND", 36, "#7A3300")
    pill_picture(os.path.join(ui, "helpFriendSendAllBtn.png"), 250, 76, PURPLE, "SEND TO ALL", 32, "#2E0F5C")
    row_plate(os.path.join(ui, "helpFriendsItem.png"))
    check_box(os.path.join(ui, "helpFriendsCheckBox.png"))
    check_mark(os.path.join(ui, "helpFriendsCheckMark.png"))
    for on in (True, False):
        state = "On" if on else "Off"
        bonus_icon(os.path.join(ui, "BoosterExtraMove_%s.png" % state), "+2", "MOVES", on)
        bonus_icon(os.path.join(ui, "BoosterHeadstart_%s.png" % state), "+8", "SECS", on)
    pet_frame(os.path.join(ui, "petFrame.png"))
    pet_mask(os.path.join(ui, "petMask.png"))
    discovery_popup(os.path.join(ui, "DiscoveryPopup.skin"))
    board = os.path.join(root, "art", "2")
    for name, layers in FEATURES.items():
        feature_picture(os.path.join(ui, name + ".png"), board, layers)
    share = os.path.join(root, "share")
    os.makedirs(share, exist_ok=True)
    post_picture(os.path.join(share, "areaUnlocked.png"), "NEW AREA OPEN!", BLUE)
    post_picture(os.path.join(share, "levelPassed.png"), "LEVEL PASSED!", PURPLE)
    post_picture(os.path.join(share, "highScore.png"), "NEW HIGH SCORE!", YELLOW)
    print("wrote the friend-help, feature preview and wall post pictures")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
