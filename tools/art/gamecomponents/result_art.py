#!/usr/bin/env python3
"""Writes the result art of the game's win or lose popup, the symbol
library ResultArt.skin with the symbols "success" and "failure" (see
docs/SKIN_FORMAT.md). Instance names are the contract with the result
screen of the game component library.

Usage: python3 tools/art/gamecomponents/result_art.py deploy/subApplications/Quarklab/ui"""
import json
import math
import os
import sys

W, H = 640, 900


def grad(stops, angle=90):
    return {"gradient": "linear", "angle": angle, "stops": stops}


def shape(name, draw, **kw):
    d = {"type": "shape", "name": name, "draw": draw}
    d.update(kw)
    return d


def text(name, x, y, w, h, size, value, color="#FFFFFF", align="center", shadow=True, bold=False):
    t = {"type": "text", "name": name, "x": x, "y": y, "width": w, "height": h, "text": value,
         "mouseEnabled": False,
         "format": {"font": "Impact", "size": size, "color": color, "align": align, "bold": bold}}
    if shadow:
        t["filters"] = [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#05081E", "alpha": 0.8, "blur": 2}]
    return t


def panel(name, x, y, w, h, r, colors, top, bottom):
    o, d, l = colors
    return {"type": "sprite", "name": name, "x": x, "y": y, "children": [
        shape("outline", [{"roundRect": [0, 0, w, h, r], "fill": o}]),
        shape("bevelDark", [{"roundRect": [3, 5, w - 6, h - 8, r - 3], "fill": d}]),
        shape("bevelLight", [{"roundRect": [3, 3, w - 6, h - 9, r - 3], "fill": l}]),
        shape("fill", [{"roundRect": [6, 6, w - 12, h - 14, r - 6], "fill": grad([top, bottom])}]),
    ]}


def star_points(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append([round(cx + rr * math.cos(a), 2), round(cy + rr * math.sin(a), 2)])
    return pts


def star(name, cx, cy, r, lit):
    fill = grad(["#FFF59A", "#FFB300"]) if lit else {"color": "#0B1A4A", "alpha": 0.55}
    line = {"width": 3, "color": "#7A3300" if lit else "#6C5BD6"}
    kids = [shape("body", [{"polygon": star_points(cx, cy, r), "fill": fill, "line": line}])]
    if lit:
        kids.append(shape("glint", [{"ellipse": [cx - r * 0.42, cy - r * 0.55, r * 0.3, r * 0.22],
                                     "fill": {"color": "#FFFFFF", "alpha": 0.85}}]))
    return {"type": "sprite", "name": name, "children": kids}


def stars_clip(x, y):
    frames = []
    for n in (1, 2, 3):
        frames.append({"label": f"stars{n}", "stop": True, "children": [
            star(f"star{i + 1}", 70 + i * 110, 60 - (14 if i == 1 else 0), 46, i < n) for i in range(3)]})
    return {"type": "clip", "name": "stars_mc", "x": x, "y": y, "frames": frames}


def button(name, x, y, w, h, label, colors, top, bottom):
    b = panel(name, x, y, w, h, h / 2, colors, top, bottom)
    b["children"].append(shape("gloss", [{"roundRect": [16, 8, w - 32, h * 0.28, h * 0.14],
                                          "fill": {"color": "#FFFFFF", "alpha": 0.45}}]))
    b["children"].append(text("label", 0, (h - 40) / 2, w, 44, 30, label))
    b["filters"] = [{"type": "dropShadow", "distance": 4, "angle": 90, "color": "#05081E", "alpha": 0.5, "blur": 6}]
    return b


YELLOW = (("#7A3300", "#E07000", "#FFF59A"), "#FFE04A", "#FFB300")
PURPLE = (("#2E0F5C", "#5B2AA8", "#E6D4FF"), "#B98AF5", "#7C45D6")
FRAME = (("#160A45", "#241266", "#8DA6FF"), "#2346B8", "#3A1C71")
CREAM = (("#7A3300", "#FFBB00", "#FFFFFF"), "#FFFBE6", "#FFE07A")


def backdrop():
    return panel("background", 0, 0, W, H, 36, *FRAME)


def score_entry(i):
    col, row = divmod(i, 4)
    x, y = 40 + 22 + col * 272, 480 + 58 + row * 62  # over the panel at (40, 480)
    return {"type": "sprite", "name": f"TopScoreEntry{i}", "x": x, "y": y, "children": [
        shape("plate", [{"roundRect": [0, 0, 244, 54, 14], "fill": {"color": "#FFFFFF", "alpha": 0.55}}]),
        text("rank_txt", 4, 12, 30, 30, 22, str(i + 1), color="#7A3300", shadow=False),
        {"type": "sprite", "name": "petHolder_mc", "x": 38, "y": 12, "children": [
            shape("frame", [{"roundRect": [-2, -2, 34, 34, 6], "fill": "#6C5BD6"}]),
            {"type": "sprite", "name": "holder_mc"}]},
        text("name_txt", 76, 4, 164, 26, 18, "Friend", color="#241266", align="left", shadow=False),
        text("score_txt", 76, 26, 164, 26, 18, "0", color="#7A3300", align="left", shadow=False),
    ]}


def success():
    hs = panel("hsBG_mc", 40, 480, 560, 320, 24, *CREAM)
    hs["children"].append(text("rankLabel", 24, 14, 264, 34, 22, "FRIENDS", color="#7A3300", shadow=False))
    hs["children"].append(text("rankLabel2", 304, 14, 264, 34, 22, "MORE FRIENDS", color="#7A3300", shadow=False))
    return {"type": "sprite", "comment": "The win popup, 640 x 900.", "children": [
        backdrop(),
        text("title_txt", 40, 24, 560, 60, 48, "LEVEL COMPLETE!", color="#FFF59A"),
        stars_clip(155, 96),
        text("status_txt", 40, 226, 560, 36, 26, ""),
        text("report_txt", 40, 262, 560, 36, 22, ""),
        text("score_txt", 40, 300, 560, 50, 40, "0", color="#FFF59A"),
        text("t_score_txt", 40, 352, 180, 28, 18, "SCORE"),
        text("t_best_txt", 230, 352, 180, 28, 18, "BEST"),
        text("t_rank_txt", 420, 352, 180, 28, 18, "RANK"),
        text("won_txt", 40, 380, 180, 36, 26, ""),
        text("best_txt", 230, 380, 180, 36, 26, ""),
        text("rank_txt", 420, 380, 180, 36, 26, ""),
        text("reward_txt", 40, 420, 380, 32, 22, ""),
        text("cost_txt", 420, 420, 180, 32, 22, ""),
        hs,
        *[score_entry(i) for i in range(8)],
        button("ButtonKeepPlaying", 170, 814, 300, 70, "KEEP PLAYING", *YELLOW),
    ]}


def check_clip():
    return {"type": "clip", "name": "check_mc", "x": 16, "y": 14, "frames": [
        {"label": "pass", "stop": True, "children": [
            shape("badge", [{"circle": [24, 24, 24], "fill": "#2C9A3E"}]),
            shape("tick", [{"path": "M 12 25 L 21 34 L 37 14", "line": {"width": 6, "color": "#FFFFFF", "caps": "round"}}])]},
        {"label": "fail", "stop": True, "children": [
            shape("badge", [{"circle": [24, 24, 24], "fill": "#B3233A"}]),
            shape("cross", [{"path": "M 14 14 L 34 34 M 34 14 L 14 34", "line": {"width": 6, "color": "#FFFFFF", "caps": "round"}}])]},
    ]}


def condition(i):
    row = panel(f"condition{i}", 40, 300 + i * 110, 560, 90, 22, *CREAM)
    row["children"].append(check_clip())
    row["children"].append(text("condition_txt", 84, 24, 460, 44, 24, "Goal", color="#241266", align="left", shadow=False))
    return row


def failure():
    return {"type": "sprite", "comment": "The lose popup, 640 x 900.", "children": [
        backdrop(),
        text("title_txt", 40, 24, 560, 60, 48, "OUT OF MOVES", color="#FFC2D6"),
        stars_clip(155, 96),
        condition(0),
        condition(1),
        text("offer_txt", 40, 560, 560, 40, 26, "Keep going with a little extra?"),
        button("ButtonBuy", 120, 620, 400, 80, "BUY EXTRA", *YELLOW),
        button("ButtonTry", 170, 740, 300, 70, "TRY AGAIN", *PURPLE),
    ]}


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "ResultArt.skin"), "w") as f:
        json.dump({"version": 1, "name": "ResultArt",
                   "comment": "The game's win and lose popups for the result screen.",
                   "symbols": {"success": success(), "failure": failure()}}, f, indent=1)
        f.write("\n")
