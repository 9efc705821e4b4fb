#!/usr/bin/env python3
"""Writes the level preview art (see docs/SKIN_FORMAT.md):
levelPreview.skin with the popup symbol "levelPreview" (the asset and
class the game asks for), booster.skin
with the icon holder "boosterHolder_mc", and one two-frame icon file per
pre-game booster and for the friend-help bonus under boosters/ (frame 1
selected, frame 2 idle; the icon is the symbol named after the file).

Usage: python3 tools/art/gamecomponents/preview_art.py deploy/subApplications/Quarklab/ui"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from result_art import CREAM, FRAME, PURPLE, YELLOW, button, grad, panel, shape, stars_clip, stars_row, text  # noqa: E402

W, H = 640, 960


def badge(name, x, y, field, colour):
    return {"type": "sprite", "name": name, "x": x, "y": y, "mouseEnabled": False, "children": [
        shape("disc", [{"circle": [16, 16, 16], "fill": colour, "line": {"width": 2, "color": "#FFFFFF"}}]),
        text(field, 0, 4, 32, 24, 16, "0")]}


def holder():
    return {"type": "sprite", "comment": "The booster icon holder, 96 x 96: icon, count badge, bonus badge.", "children": [
        shape("plate", [{"roundRect": [0, 0, 96, 96, 20], "fill": {"color": "#0B1A4A", "alpha": 0.55},
                         "line": {"width": 2, "color": "#8DA6FF"}}]),
        {"type": "sprite", "name": "boostIcon_holder", "x": 8, "y": 8},
        badge("boostImg_mc", 66, -6, "num_txt", "#B3233A"),
        badge("bonusMarker", 66, -6, "qty_txt", "#2C9A3E"),
    ]}


def slot(i):
    # Four slots whose icons (96 x 96 at 1.3 times) make a row centred under
    # PLAY; the preview centres a shorter row the same way.
    return {"type": "sprite", "name": f"boost{i}", "x": 60 + (i - 1) * 132, "y": 700}


def level_preview():
    return {"type": "sprite", "comment": "The level preview popup, 640 x 960.", "children": [
        {"type": "sprite", "name": "blocker_mc", "children": [
            shape("shade", [{"rect": [0, 0, W, H], "fill": {"color": "#05081E", "alpha": 0.6}}])]},
        panel("background", 0, 0, W, H, 36, *FRAME),
        # "LEVEL 1-1" as one heading: the label ends and the number starts
        # at the middle, a space apart.
        text("level_txt", 100, 20, 210, 50, 36, "LEVEL", color="#FFF59A", align="right"),
        text("levelInfo_txt", 322, 20, 200, 50, 36, "1-1", color="#FFF59A", align="left"),
        # The three score targets in a row, labelled at its left, each under
        # the star it earns. The stars not earned yet show as empty slots:
        # the preview hides stars_mc on a level without stars.
        {"type": "sprite", "name": "starSlots", "x": 175, "y": 72, "mouseEnabled": False,
         "children": stars_row(0)},
        stars_clip(175, 72),
        text("target_txt", 40, 182, 110, 26, 18, "TARGET", align="left"),
        text("stars1_txt", 150, 182, 120, 26, 18, ""),
        text("stars2_txt", 280, 182, 120, 26, 18, ""),
        text("stars3_txt", 410, 182, 120, 26, 18, ""),
        text("goal_txt", 40, 218, 560, 32, 24, "GOAL"),
        text("description_txt", 40, 250, 560, 60, 22, ""),
        {"type": "sprite", "name": "previewImageBackdrop_mc", "x": 120, "y": 318, "children": [
            shape("frame", [{"roundRect": [0, 0, 400, 250, 18], "fill": {"color": "#0B1A4A", "alpha": 0.7},
                             "line": {"width": 3, "color": "#8DA6FF"}}])]},
        {"type": "sprite", "name": "previewHolder_mc", "x": 120, "y": 318},
        # The best score under its label, with the friend who made it: a
        # player who has not scored yet sees the dash.
        text("top_txt", 40, 574, 560, 28, 22, "TOP"),
        text("name_txt", 40, 602, 560, 24, 18, ""),
        text("hs_txt", 40, 624, 560, 26, 20, "-"),
        text("booster_txt", 40, 656, 560, 36, 24, "BOOSTERS"),
        *[slot(i) for i in range(1, 5)],
        text("vessaCoins", 440, 24, 160, 40, 24, "0"),
        panel("buyPointsButton", 560, 70, 60, 40, 18, *CREAM),
        button("play_btn", 170, 840, 300, 80, "PLAY", *YELLOW),
        {"type": "sprite", "name": "close_btn", "x": 584, "y": 12, "children": [
            shape("outline", [{"circle": [22, 22, 22], "fill": "#5C0A16"}]),
            shape("fill", [{"circle": [22, 22, 18], "fill": grad(["#FF6F7F", "#D8344A"])}]),
            shape("cross", [{"path": "M 14 14 L 30 30 M 30 14 L 14 30", "line": {"width": 5, "color": "#FFFFFF", "caps": "round"}}])]},
    ]}


def icon(colour, mark):
    def face(selected):
        kids = [shape("body", [{"circle": [40, 40, 34], "fill": grad(["#FFFFFF", colour]),
                                "line": {"width": 3, "color": "#2E0F5C"}}]),
                shape("mark", [{"path": mark, "line": {"width": 6, "color": "#2E0F5C", "caps": "round"}}])]
        if selected:
            kids.insert(0, shape("glow", [{"circle": [40, 40, 40], "fill": {"color": "#FFF59A", "alpha": 0.9}}]))
        return kids
    return {"type": "clip", "frames": [
        {"label": "selected", "stop": True, "children": face(True)},
        {"label": "idle", "stop": True, "children": face(False)}]}


ICONS = {
    "BoosterSwapIcon": ("#62B2FF", "M 22 34 L 58 34 L 50 26 M 58 46 L 22 46 L 30 54"),
    "BoosterBreakIcon": ("#FF6F7F", "M 28 24 L 52 56 M 52 24 L 28 56"),
    "Booster5MovesIcon": ("#8BE36A", "M 40 24 L 40 56 M 24 40 L 56 40"),
    "Booster5SecIcon": ("#FFE04A", "M 40 22 L 40 40 L 54 48"),
    "FriendBonusIcon": ("#B98AF5", "M 26 44 Q 40 60 54 44 M 30 30 L 30 32 M 50 30 L 50 32"),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    out = parser.parse_args().out
    write(os.path.join(out, "levelPreview.skin"),
          {"version": 1, "name": "levelPreview", "symbols": {"levelPreview": level_preview()}})
    write(os.path.join(out, "booster.skin"),
          {"version": 1, "name": "booster", "symbols": {"boosterHolder_mc": holder()}})
    for name, (colour, mark) in ICONS.items():
        write(os.path.join(out, "boosters", name + ".skin"),
              {"version": 1, "name": name, "symbols": {name: icon(colour, mark)}})
