#!/usr/bin/python3
"""Writes the symbol libraries of the game's how-to-play pages into the
game's ui/ folder: "instructions_Web.skin" and "instructions_Mobile.skin".
Each has the holder class named like the file (the page backdrop; on the web
with the heading field "instructionsTopText" and a spare
"instructionsBottomText" that the game takes off) and the four cells
"quarklab.InstructionsCell0" to "quarklab.InstructionsCell3". Web cells are
panels of 470 x 150 (two fit a page of the 650 x 650 web page) with the text field "cellText" that the game fills from
its localized texts; device cells are full 768 x 1280 pages that carry their
own words.

Usage: /usr/bin/python3 tools/art/quarklab/instructions_art.py deploy/subApplications/Quarklab/ui
Rerun asset_maps.py afterwards so the maps list the files."""
import argparse
import base64
import io
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import board_art  # noqa: E402

W, H = 768, 1280
FONT = "Roboto Condensed"

TIPS = [
    ("MATCH THREE", "Swap two neighbouring atoms to line up three or more of one colour."),
    ("BIG MATCHES", "Four or five in a line make special atoms that clear whole rows and columns."),
    ("DROP THE FLASKS", "Clear the atoms under a flask until it reaches the bottom of the lab."),
    ("REACH THE GOAL", "Meet the level's goal before the moves run out to earn up to three stars."),
]


def shape(name, draw):
    return {"type": "shape", "name": name, "draw": draw}


def backdrop(w, h):
    return shape("backdrop", [{"rect": [0, 0, w, h], "fill": {"gradient": "linear", "angle": 90,
                                                            "stops": ["#0B1A4A", "#3A1C71"]}}])


def picture(surf, cx, cy, size, name):
    """A board picture (a cairo surface of size x size) centred on cx, cy,
    carried inside the skin as PNG bytes."""
    png = io.BytesIO()
    surf.write_to_png(png)
    return {"type": "bitmap", "name": name, "x": round(cx - size / 2, 2), "y": round(cy - size / 2, 2),
            "smoothing": True, "data": "data:image/png;base64," + base64.b64encode(png.getvalue()).decode("ascii")}


def illustration(i, cx, cy, s):
    """The picture of tip i centred on cx, cy at scale s, drawn with the
    board's own pieces, flask and power-up overlay."""
    size = round(58 * s)
    gap = 62 * s
    pieces, draw = [], []
    if i == 0:
        for k, kind in enumerate(["BlueAtom", "BlueAtom", "PinkAtom", "BlueAtom"]):
            pieces.append(picture(board_art.draw_piece(size, kind), cx + (k - 1.5) * gap, cy, size, kind))
        draw.append({"path": f"M {cx + 0.5 * gap - 10 * s} {cy - 44 * s} Q {cx + gap} {cy - 80 * s} {cx + 1.5 * gap} {cy - 44 * s}",
                     "line": {"width": 5 * s, "color": "#2A78E8", "caps": "round"}})
        draw.append({"polygon": [cx + 1.5 * gap - 12 * s, cy - 52 * s, cx + 1.5 * gap + 6 * s, cy - 38 * s,
                                 cx + 1.5 * gap - 14 * s, cy - 34 * s], "fill": "#2A78E8"})
    elif i == 1:
        for k in range(5):
            pieces.append(picture(board_art.draw_piece(size, "YellowAtom"), cx + (k - 2) * gap, cy, size, "YellowAtom"))
        pieces.append(picture(board_art.draw_overlay(size, "PUStaticEffectBlastH"), cx, cy, size, "PUStaticEffectBlastH"))
    elif i == 2:
        big = round(130 * s)
        pieces.append(picture(board_art.draw_flask(big, "DropFlask2", 2), cx, cy, big, "DropFlask2"))
        draw.append({"polygon": [cx + 90 * s, cy - 20 * s, cx + 120 * s, cy - 20 * s, cx + 105 * s, cy + 20 * s],
                     "fill": "#2A78E8"})
        draw.append({"rect": [cx + 99 * s, cy - 60 * s, 12 * s, 42 * s], "fill": "#2A78E8"})
    else:
        for k in range(3):
            x = cx + (k - 1) * 80 * s
            pts = []
            for j in range(10):
                rad = (34 if j % 2 == 0 else 14) * s
                a = -math.pi / 2 + j * math.pi / 5
                pts += [round(x + rad * math.cos(a), 2), round(cy + rad * math.sin(a), 2)]
            draw.append({"polygon": pts, "fill": "#FFD23C" if k < 2 else "#6E6E7A",
                         "line": {"width": 3 * s, "color": "#7A3300"}})
    return {"type": "sprite", "name": "illustration", "children": pieces + ([shape("marks", draw)] if draw else [])}


# The web page is 650 x 650. The instructions put their cells, two to a
# page, at 90, 190 one under the other (20 apart) and the back-to-menu
# button with the arrows beside it near the page's bottom (its top about
# 530), so a cell is at most 470 wide and 150 high.
PAGE = 650
WEB_CELL_W, WEB_CELL_H = 470, 150


def web_cell(i):
    w, h = WEB_CELL_W, WEB_CELL_H
    title, _ = TIPS[i]
    return {"type": "sprite", "children": [
        shape("panel", [{"roundRect": [0, 0, w, h, 20], "fill": "#F4F8FF", "line": {"width": 4, "color": "#2A78E8"}}]),
        illustration(i, 94, h / 2 + 4, 0.5),
        {"type": "text", "name": "cellTitle", "x": 186, "y": 12, "width": w - 200, "height": 34, "text": title,
         "format": {"font": FONT, "size": 24, "bold": True, "color": "#1A4D8F", "align": "center"}},
        {"type": "text", "name": "cellText", "x": 186, "y": 48, "width": w - 200, "height": h - 56,
         "wordWrap": True, "multiline": True,
         "format": {"font": FONT, "size": 18, "color": "#000000", "align": "center"}}]}


def mobile_cell(i):
    title, words = TIPS[i]
    return {"type": "sprite", "children": [
        backdrop(W, H),
        shape("panel", [{"roundRect": [64, 260, W - 128, 700, 36], "fill": "#F4F8FF", "line": {"width": 6, "color": "#2A78E8"}}]),
        illustration(i, W / 2, 480, 2.0),
        {"type": "text", "name": "cellTitle", "x": 80, "y": 660, "width": W - 160, "height": 70, "text": title,
         "format": {"font": FONT, "size": 52, "bold": True, "color": "#1A4D8F", "align": "center"}},
        {"type": "text", "name": "cellText", "x": 110, "y": 750, "width": W - 220, "height": 180, "text": words,
         "wordWrap": True, "multiline": True,
         "format": {"font": FONT, "size": 36, "color": "#000000", "align": "center"}}]}


def heading(name, y, size, width=W):
    return {"type": "text", "name": name, "x": 40, "y": y, "width": width - 80, "height": size * 1.6,
            "wordWrap": True, "multiline": True,
            "format": {"font": FONT, "size": size, "bold": True, "color": "#FFFFFF", "align": "center"}}


def write(path, name, symbols):
    lib = {"version": 1, "name": name,
           "_about": "Written by tools/art/quarklab/instructions_art.py: the how-to-play pages.",
           "symbols": symbols}
    with open(path, "w") as f:
        json.dump(lib, f, indent=1)
        f.write("\n")


def main(out):
    os.makedirs(out, exist_ok=True)
    web = {"instructions_Web": {"type": "sprite", "children": [
        backdrop(PAGE, PAGE), heading("instructionsTopText", 100, 34, PAGE),
        heading("instructionsBottomText", 560, 24, PAGE)]}}
    for i in range(4):
        web[f"quarklab.InstructionsCell{i}"] = web_cell(i)
    write(os.path.join(out, "instructions_Web.skin"), "instructions_Web", web)
    mobile = {"instructions_Mobile": {"type": "sprite", "children": [backdrop(W, H)]}}
    for i in range(4):
        mobile[f"quarklab.InstructionsCell{i}"] = mobile_cell(i)
    write(os.path.join(out, "instructions_Mobile.skin"), "instructions_Mobile", mobile)
    print("wrote instructions_Web.skin and instructions_Mobile.skin")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab/ui",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
