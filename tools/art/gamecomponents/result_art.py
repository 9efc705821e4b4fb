#!/usr/bin/env python3
"""Writes the result art of the game's win or lose popup: the symbol
libraries success.skin (symbol "success") and failure.skin (symbol
"failure"), one file each so that the game's asset maps list them under the
names the win or lose component asks for (see docs/SKIN_FORMAT.md).
Instance names are the contract with the result screen of the game
component library and the game's result screen.

Usage: /usr/bin/python3 tools/art/gamecomponents/result_art.py deploy/subApplications/Quarklab/ui"""
import argparse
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


def stars_row(lit):
    return [star(f"star{i + 1}", 70 + i * 110, 60 - (14 if i == 1 else 0), 46, i < lit) for i in range(3)]


def stars_clip(x, y, counts=(1, 2, 3)):
    """Frame n shows the n-th count lit; a frame number beyond the last
    shows the last frame."""
    frames = [{"label": f"stars{n}", "stop": True, "children": stars_row(n)} for n in counts]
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
    # One row each across the whole plate: the first four under "FRIENDS",
    # the next four under "MORE FRIENDS" (shown only when there are more).
    y = PANEL_Y + 34 + i * 31 + (26 if i >= 4 else 0)
    return {"type": "sprite", "name": f"TopScoreEntry{i}", "x": PANEL_X + 16, "y": y, "children": [
        shape("plate", [{"roundRect": [0, 0, PANEL_W - 32, 30, 10], "fill": {"color": "#FFFFFF", "alpha": 0.55}}]),
        text("rank_txt", 4, 3, 30, 26, 18, str(i + 1), color="#7A3300", shadow=False),
        {"type": "sprite", "name": "petHolder_mc", "x": 40, "y": 0, "children": [
            # A friend's picture covers the frame; until one comes (or where
            # none does) a player's silhouette shows in it.
            shape("frame", [{"roundRect": [0, 0, 30, 30, 6], "fill": "#6C5BD6"},
                            {"circle": [15, 11, 7], "fill": "#D9D2FF"},
                            {"path": "M 4 30 Q 4 19 15 19 Q 26 19 26 30 Z", "fill": "#D9D2FF"}]),
            {"type": "sprite", "name": "holder_mc"}]},
        text("name_txt", 80, 3, 300, 26, 18, "Friend", color="#241266", align="left", shadow=False),
        text("score_txt", 384, 3, PANEL_W - 32 - 384 - 8, 26, 18, "0", color="#7A3300", align="right", shadow=False),
    ]}


PANEL_X, PANEL_Y, PANEL_W, PANEL_H = 40, 478, 560, 318
INK = "#0B1A4A"


def score_board():
    """The plate with this play's score, the best score and the rank, in
    three columns under the report line."""
    x, y, w, h = 40, 262, 560, 196
    kids = [
        shape("plate", [{"roundRect": [x, y, w, h, 26], "fill": {"color": "#05081E", "alpha": 0.38},
                         "line": {"width": 2, "color": "#8DA6FF", "alpha": 0.55}}]),
        shape("divider", [{"path": "M %d %d L %d %d" % (x + 30, y + 52, x + w - 30, y + 52),
                           "line": {"width": 2, "color": "#8DA6FF", "alpha": 0.45}},
                          {"path": "M %d %d L %d %d" % (x + 187, y + 66, x + 187, y + h - 18),
                           "line": {"width": 2, "color": "#8DA6FF", "alpha": 0.3}},
                          {"path": "M %d %d L %d %d" % (x + 373, y + 66, x + 373, y + h - 18),
                           "line": {"width": 2, "color": "#8DA6FF", "alpha": 0.3}}]),
    ]
    fields = [text("report_txt", x, y + 12, w, 34, 24, "YOUR SCORE", color="#FFE04A")]
    for i, (label, value, extra, sample) in enumerate((("t_score_txt", "score_txt", "won_txt", "0"),
                                                       ("t_best_txt", "best_txt", "reward_txt", "0"),
                                                       ("t_rank_txt", "rank_txt", "cost_txt", "--"))):
        cx = x + i * 186
        fields += [text(label, cx, y + 66, 188, 28, 20, label[2:-4].upper(), color="#BFD0FF"),
                   text(value, cx, y + 98, 188, 52, 40, sample, color="#FFF59A"),
                   text(extra, cx, y + 152, 188, 28, 18, "", color="#BFD0FF")]
    return kids + fields


def outline(kind, cx, cy, r):
    """The silhouette of an atom as the board draws it: blue circle, green
    hexagon, purple diamond, pink heart, yellow star, orange triangle."""
    def ring(n, rr, rot):
        return [[round(cx + rr * math.cos(math.radians(rot + i * 360 / n)), 2),
                 round(cy + rr * math.sin(math.radians(rot + i * 360 / n)), 2)] for i in range(n)]
    if kind == "blue":
        return {"circle": [cx, cy, r]}
    if kind == "green":
        return {"polygon": ring(6, r * 1.08, -90)}
    if kind == "purple":
        return {"polygon": ring(4, r * 1.15, -90)}
    if kind == "yellow":
        return {"polygon": star_points(cx, cy + r * 0.08, r * 1.15)}
    if kind == "orange":
        return {"polygon": ring(3, r * 1.2, -90)}
    pts = []
    for i in range(48):
        t = 2 * math.pi * i / 48
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append([round(cx + x * r / 15, 2), round(cy + (y + 2) * r / 15, 2)])
    return {"polygon": pts}


def atom(kind, cx, cy, r, top, bottom, rim):
    """A small glossy atom with its orbit ring, for the decoration."""
    body = outline(kind, cx, cy, r)
    body.update({"fill": {"gradient": "radial", "box": [cx - r, cy - r, 2 * r, 2 * r], "focal": -0.4,
                          "angle": 225, "stops": [top, bottom]},
                 "line": {"width": 2, "color": rim}})
    return {"type": "sprite", "name": "atom" + kind.title(), "children": [
        shape("orbit", [{"ellipse": [cx - r * 1.6, cy - r * 0.5, r * 3.2, r], "line": {"width": 2, "color": "#FFFFFF",
                                                                                     "alpha": 0.5}}]),
        shape("body", [body]),
        shape("glint", [{"ellipse": [cx - r * 0.5, cy - r * 0.55, r * 0.45, r * 0.3],
                         "fill": {"color": "#FFFFFF", "alpha": 0.8}}]),
    ]}


def lab_scene():
    """What shows where the friends' list goes when there is none: a golden
    prize flask bubbling on a lab shelf among the six atoms."""
    x, y, w, h = PANEL_X, PANEL_Y, PANEL_W, PANEL_H
    cx, by, r = x + w / 2, y + 182, 92
    neck = 30
    top = y + 36
    # the board's flask outline (needs pycairo, as asset_maps.py's imports do)
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quarklab"))
    from asset_maps import flask_path  # noqa: E402
    glass = flask_path(cx, top, by, r, neck)
    liquid_top = by - 18
    la = math.asin((liquid_top - by) / (r - 6))
    pts = []
    for i in range(33):
        t = la + (math.pi - 2 * la) * i / 32
        pts.append([round(cx + (r - 6) * math.cos(t), 2), round(by + (r - 6) * math.sin(t), 2)])
    bubbles = [(cx - 28, by + 20, 9), (cx + 22, by + 38, 6), (cx + 4, by - 4, 7), (cx - 6, by - 52, 6),
               (cx + 10, top - 20, 5), (cx - 12, top - 6, 6)]
    # the board's six atoms, in its colours
    atoms = [("blue", x + 70, y + 92, 22, "#B8E4FF", "#2E8CFF", "#061F5E"),
             ("green", x + 118, y + 206, 18, "#C8FFB8", "#34C93F", "#073F10"),
             ("purple", x + 62, y + 262, 16, "#E8C8FF", "#9A4CFF", "#2A0760"),
             ("pink", x + w - 70, y + 88, 20, "#FFD2EA", "#FF58AE", "#640A38"),
             ("yellow", x + w - 112, y + 212, 19, "#FFF8C0", "#FFD11C", "#6E4600"),
             ("orange", x + w - 58, y + 266, 16, "#FFD8AE", "#FF7E1A", "#6A2000")]
    sparkles = [(x + 160, y + 60), (x + w - 160, y + 52), (x + 196, y + 272), (x + w - 206, y + 280)]
    kids = [
        shape("glow", [{"ellipse": [cx - 190, y + 20, 380, 290], "fill": {"gradient": "radial", "stops": [
            {"color": "#FFE04A", "alpha": 0.28}, {"color": "#FFE04A", "alpha": 0}]}}]),
        shape("shelf", [{"roundRect": [x + 40, by + r - 6, w - 80, 16, 8],
                         "fill": grad(["#8DA6FF", "#3A4FA8"]), "line": {"width": 2, "color": INK}}]),
        shape("glass", [{"path": glass, "fill": {"color": "#CCEBFF", "alpha": 0.22}}]),
        shape("liquid", [{"polygon": pts, "fill": {"gradient": "radial", "box": [cx - r, by - r, 2 * r, 2 * r],
                                                   "focal": -0.4, "angle": 225,
                                                   "stops": ["#FFF59A", "#FFD23A", "#E08A00"]}}]),
        shape("bubbles", [{"circle": [bx, byy, br], "fill": {"color": "#FFFFFF", "alpha": 0.55},
                           "line": {"width": 1.5, "color": "#FFFFFF", "alpha": 0.8}} for bx, byy, br in bubbles]),
        shape("outline", [{"path": glass, "line": {"width": 5, "color": INK}},
                          {"path": glass, "line": {"width": 2, "color": "#EAF8FF"}}]),
        shape("lip", [{"roundRect": [cx - neck - 8, top - 10, 2 * neck + 16, 14, 6],
                       "fill": grad(["#F2FAFF", "#8CB3E6"]), "line": {"width": 2.5, "color": INK}}]),
        shape("gloss", [{"path": "M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx - 62, by - 10, cx - 62, by - 50, cx - 30, by - 70),
                         "line": {"width": 6, "color": "#FFFFFF", "alpha": 0.5, "caps": "round"}}]),
    ]
    kids += [atom(*a_) for a_ in atoms]
    kids.append(shape("sparkles", [{"polygon": star_points(sx, sy, 9), "fill": {"color": "#FFFFFF", "alpha": 0.85}}
                                   for sx, sy in sparkles]))
    return {"type": "sprite", "name": "labScene", "mouseEnabled": False, "children": kids}


def success():
    hs = panel("hsBG_mc", PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 24, *CREAM)
    hs["children"].append(text("rankLabel", 16, 6, PANEL_W - 32, 28, 22, "FRIENDS", color="#7A3300", shadow=False))
    hs["children"].append(text("rankLabel2", 16, 34 + 4 * 31 - 2, PANEL_W - 32, 28, 20, "MORE FRIENDS",
                               color="#7A3300", shadow=False))
    return {"type": "sprite", "comment": "The win popup, 640 x 900.", "children": [
        backdrop(),
        text("title_txt", 40, 24, 560, 60, 48, "LEVEL COMPLETE!", color="#FFF59A"),
        stars_clip(155, 92),
        text("status_txt", 40, 208, 560, 44, 32, "WELL DONE!"),
        *score_board(),
        lab_scene(),
        hs,
        *[score_entry(i) for i in range(8)],
        button("ButtonKeepPlaying", 170, 814, 300, 70, "KEEP PLAYING", *YELLOW),
    ]}


def check_clip():
    return {"type": "clip", "name": "check_mc", "x": 16, "y": 20, "frames": [
        {"label": "pass", "stop": True, "children": [
            shape("badge", [{"circle": [24, 24, 24], "fill": "#2C9A3E"}]),
            shape("tick", [{"path": "M 12 25 L 21 34 L 37 14", "line": {"width": 6, "color": "#FFFFFF", "caps": "round"}}])]},
        {"label": "fail", "stop": True, "children": [
            shape("badge", [{"circle": [24, 24, 24], "fill": "#B3233A"}]),
            shape("cross", [{"path": "M 14 14 L 34 34 M 34 14 L 14 34", "line": {"width": 6, "color": "#FFFFFF", "caps": "round"}}])]},
    ]}


def condition(i):
    row = panel(f"condition{i}", 40, 250 + i * 108, 560, 92, 22, *CREAM)
    row["children"].append(check_clip())
    row["children"].append(text("condition_txt", 84, 24, 460, 44, 24, "Goal", color="#241266", align="left", shadow=False))
    return row


def failure():
    return {"type": "sprite", "comment": "The lose popup, 640 x 900.", "children": [
        backdrop(),
        text("title_txt", 40, 24, 560, 60, 48, "SO CLOSE!", color="#FFC2D6"),
        # After a loss no star is lit, whatever frame is asked for.
        stars_clip(155, 92, counts=(0,)),
        text("goals_txt", 40, 206, 560, 36, 24, "HOW YOU DID", color="#BFD0FF"),
        condition(0),
        condition(1),
        text("offer_txt", 40, 492, 560, 40, 28, "Keep going with a little extra?", color="#FFF59A"),
        button("ButtonBuy", 120, 552, 400, 84, "BUY EXTRA", *YELLOW),
        button("ButtonTry", 170, 680, 300, 70, "TRY AGAIN", *PURPLE),
        text("hint_txt", 40, 782, 560, 60, 20, "Every try gets you closer.\nYou've got this!",
             color="#BFD0FF"),
    ]}


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    old = os.path.join(out, "ResultArt.skin")  # the earlier single library
    if os.path.exists(old):
        os.remove(old)
    for name, symbol, about in (("success", success(), "The game's win popup for the result screen."),
                                ("failure", failure(), "The game's lose popup for the result screen.")):
        with open(os.path.join(out, name + ".skin"), "w") as f:
            json.dump({"version": 1, "name": name, "comment": about, "symbols": {name: symbol}}, f, indent=1)
            f.write("\n")
