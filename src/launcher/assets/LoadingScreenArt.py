#!/usr/bin/env python3
# Writes LoadingScreen.skin, the splash and loading-screen art of the
# launchers (symbols BG_Blue, MagicDorvel, LoadingText, BarFrame, Bar and
# ErrorPanel), as vector shapes. Edit here, then run
#   python3 src/launcher/assets/LoadingScreenArt.py > src/launcher/assets/LoadingScreen.skin
# and look at the symbols with build/bin/skinview.
import json, math

def rr(x, y, w, h, r): return [x, y, w, h, r]

def lin(stops, angle=90, box=None):
    g = {"gradient": "linear", "angle": angle, "stops": stops}
    if box: g["box"] = box
    return g

def rad(stops, box=None, focal=None):
    g = {"gradient": "radial", "stops": stops}
    if box: g["box"] = box
    if focal is not None: g["focal"] = focal
    return g

def col(c, a): return {"color": c, "alpha": a}

def star4(cx, cy, r, thin=0.28):
    t = r * thin
    return ("M %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Z" % (
        cx, cy - r, cx + t, cy - t, cx + r, cy, cx + t, cy + t, cx, cy + r,
        cx - t, cy + t, cx - r, cy, cx - t, cy - t, cx, cy - r))

def star5(cx, cy, ro, ri, rot=-90):
    pts = []
    for i in range(10):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 36)
        pts.append([round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)])
    return pts

def hexagon(cx, cy, r):
    return [[round(cx + r * math.cos(math.radians(60 * i + 30)), 2), round(cy + r * math.sin(math.radians(60 * i + 30)), 2)] for i in range(6)]

# ---------------------------------------------------------------- background
W, H = 320, 480
bg = []
bg.append({"type": "shape", "name": "wall", "draw": [
    {"rect": [0, 0, W, H], "fill": lin([{"color": "#0B1A4A", "at": 0}, {"color": "#1B1D5E", "at": 0.45},
                                         {"color": "#2C1D69", "at": 0.8}, {"color": "#3A1C71", "at": 1}])}]})
bg.append({"type": "shape", "name": "light", "draw": [
    {"ellipse": [0, 20, 320, 280], "fill": rad([col("#7399FF", 0.35), col("#7399FF", 0)])}]})
# faint lab grid
grid = [{"rect": [x - 0.3, 0, 0.6, H], "fill": col("#8CB3FF", 0.08)} for x in range(16, W, 24)] + \
       [{"rect": [0, y - 0.3, W, 0.6], "fill": col("#8CB3FF", 0.08)} for y in range(16, H, 24)]
bg.append({"type": "shape", "name": "grid", "draw": grid})
# lit glass board across the middle: the tip is dark text, so every screen
# shape puts it on this pale band (web square about 200-280, tall tablets
# about 290-345, phones about 330-400 of the 480 units)
BT, BB, FADE = 182, 418, 12
def band_stop(c, a, at): return {"color": c, "alpha": a, "at": round(at, 4)}
span = BB - BT
bg.append({"type": "shape", "name": "lightBoard", "draw": [
    {"rect": [0, BT, W, span], "fill": lin([band_stop("#BFE3FF", 0, 0), band_stop("#BFE3FF", 0.96, FADE / span),
                                             band_stop("#E6F6FF", 0.97, 0.5),
                                             band_stop("#C9D9FF", 0.96, 1 - FADE / span), band_stop("#C9D9FF", 0, 1)])},
    {"rect": [0, BT + FADE - 1, W, 1.4], "fill": col("#7FF3FF", 0.9)},
    {"rect": [0, BB - FADE - 0.4, W, 1.4], "fill": col("#B9A8FF", 0.9)}]
    + [{"rect": [x - 0.3, BT + FADE, 0.6, span - 2 * FADE], "fill": col("#3F6FC0", 0.10)} for x in range(16, W, 24)]
    + [{"rect": [0, y - 0.3, W, 0.6], "fill": col("#3F6FC0", 0.10)} for y in range(16, H, 24) if BT + FADE < y < BB - FADE]})
# bubbles
bub = []
for (x, y, r) in [(24, 60, 9), (58, 132, 5), (290, 40, 7), (270, 170, 12), (30, 250, 13), (120, 300, 4),
                  (205, 250, 6), (300, 330, 9), (70, 400, 7), (160, 440, 10), (250, 420, 5), (12, 460, 6),
                  (140, 24, 4), (190, 96, 3), (96, 206, 3)]:
    bub.append({"circle": [x, y, r], "fill": rad([col("#FFFFFF", 0.05), col("#FFFFFF", 0.28)]),
                "line": {"width": 0.8, "color": "#FFFFFF", "alpha": 0.55}})
    bub.append({"circle": [x - r * 0.35, y - r * 0.35, max(1, r * 0.28)], "fill": col("#FFFFFF", 0.8)})
bg.append({"type": "shape", "name": "bubbles", "draw": bub})

# small glossy atoms floating about
def atom(name, x, y, s, body, dark, shape):
    d = []
    if shape == "circle":
        d.append({"circle": [0, 0, 10], "fill": rad([body, dark], box=[-12, -12, 24, 24], focal=-0.4)})
    elif shape == "hex":
        d.append({"polygon": hexagon(0, 0, 10.5), "fill": rad([body, dark], box=[-12, -12, 24, 24], focal=-0.4)})
    elif shape == "diamond":
        d.append({"polygon": [[0, -11], [10, 0], [0, 11], [-10, 0]], "fill": rad([body, dark], box=[-12, -12, 24, 24], focal=-0.4)})
    elif shape == "star":
        d.append({"polygon": star5(0, 0, 11.5, 5.5), "fill": rad([body, dark], box=[-12, -12, 24, 24], focal=-0.4)})
    d.append({"ellipse": [-12, -4, 24, 8], "line": {"width": 1.2, "color": "#FFFFFF", "alpha": 0.7}})
    d.append({"ellipse": [-6, -7, 6, 4], "fill": col("#FFFFFF", 0.85)})
    return {"type": "shape", "name": name, "x": x, "y": y, "scaleX": s, "scaleY": s, "rotation": -15, "alpha": 0.8, "draw": d}

bg.append({"type": "sprite", "name": "atoms", "children": [
    atom("atomBlue", 42, 96, 0.9, "#8FD0FF", "#1F5FD0", "circle"),
    atom("atomGreen", 282, 96, 0.8, "#A8F59A", "#1E9E3A", "hex"),
    atom("atomPurple", 214, 452, 0.9, "#E2B6FF", "#7A2FC9", "diamond"),
    atom("atomYellow", 22, 118, 0.85, "#FFF3A0", "#E0A800", "star"),
]})
# lab glassware along the bottom
glass = []
def flask(x, base, w, h):
    neck = w * 0.22
    return ("M %g %g L %g %g L %g %g Q %g %g %g %g L %g %g Q %g %g %g %g L %g %g L %g %g Z" % (
        x - neck, base - h, x - neck, base - h * 0.55, x - w / 2, base - h * 0.12, x - w / 2 - 2, base, x - w / 2 + 6, base,
        x + w / 2 - 6, base, x + w / 2 + 2, base, x + w / 2, base - h * 0.12, x + neck, base - h * 0.55, x + neck, base - h))
glass.append({"path": flask(40, 478, 46, 70), "fill": col("#FFFFFF", 0.22), "line": {"width": 1.2, "color": "#FFFFFF", "alpha": 0.5}})
glass.append({"path": flask(280, 478, 38, 58), "fill": col("#FFFFFF", 0.22), "line": {"width": 1.2, "color": "#FFFFFF", "alpha": 0.5}})
for i, x in enumerate([96, 112, 128]):
    glass.append({"roundRect": [x - 5, 420 + i * 6, 10, 58 - i * 6, 5], "fill": col("#FFFFFF", 0.22), "line": {"width": 1, "color": "#FFFFFF", "alpha": 0.5}})
glass.append({"rect": [84, 446, 56, 4], "fill": col("#FFFFFF", 0.35)})
glass.append({"rect": [0, 476, W, 4], "fill": col("#FFFFFF", 0.3)})
bg.append({"type": "shape", "name": "glassware", "draw": glass})
BG = {"type": "sprite", "children": bg}

# ---------------------------------------------------------------- logo
LW = 200
cx, cy = 100, 62
fur = lin(["#FFC46B", "#F5861F"], 90, [56, 20, 88, 80])
outline = {"width": 3, "color": "#7A3200", "joints": "round"}
cat = []
# ears
for s in (-1, 1):

    cat.append({"path": "M %g %g L %g %g Q %g %g %g %g L %g %g Z" % (cx + s * 40, cy - 4, cx + s * 36, cy - 46, cx + s * 35, cy - 51, cx + s * 30, cy - 47, cx + s * 8, cy - 30),
                "fill": fur, "line": outline})
    cat.append({"path": "M %g %g L %g %g L %g %g Z" % (cx + s * 33, cy - 14, cx + s * 32, cy - 38, cx + s * 15, cy - 27), "fill": "#FF9DB8"})
# head
cat.append({"ellipse": [cx - 44, cy - 36, 88, 76], "fill": fur, "line": outline})
# forehead stripes
cat.append({"path": "M %g %g Q %g %g %g %g M %g %g Q %g %g %g %g M %g %g Q %g %g %g %g" % (
    cx - 12, cy - 35, cx - 9, cy - 27, cx - 6, cy - 33, cx - 2, cy - 36, cx, cy - 26, cx + 2, cy - 36, cx + 12, cy - 35, cx + 9, cy - 27, cx + 6, cy - 33),
    "line": {"width": 2.5, "color": "#C65A00", "caps": "round"}})
# muzzle
cat.append({"ellipse": [cx - 22, cy + 8, 44, 28], "fill": "#FFF1DE"})
# cheeks
cat.append({"ellipse": [cx - 36, cy + 10, 14, 9], "fill": col("#FF6F91", 0.45)})
cat.append({"ellipse": [cx + 22, cy + 10, 14, 9], "fill": col("#FF6F91", 0.45)})
# goggles strap and lenses
cat.append({"path": "M %g %g Q %g %g %g %g" % (cx - 43, cy - 12, cx, cy - 24, cx + 43, cy - 12), "line": {"width": 6, "color": "#2B3A7A", "caps": "none"}})
for s in (-1, 1):
    gx = cx + s * 17
    cat.append({"circle": [gx, cy - 12, 13], "fill": "#2B3A7A"})
    cat.append({"circle": [gx, cy - 12, 10], "fill": rad(["#E9FFFF", "#5FE3F2", "#1497C9"], box=[gx - 10, cy - 22, 20, 20], focal=-0.5)})
    cat.append({"ellipse": [gx - 6, cy - 19, 6, 4], "fill": col("#FFFFFF", 0.9)})
# eyes
for s in (-1, 1):
    ex = cx + s * 16
    cat.append({"ellipse": [ex - 7, cy + 2, 14, 15], "fill": "#FFFFFF", "line": {"width": 1.5, "color": "#7A3200"}})
    cat.append({"ellipse": [ex - 4 + s, cy + 5, 8, 11], "fill": "#1B2240"})
    cat.append({"circle": [ex - 1 + s, cy + 8, 2], "fill": "#FFFFFF"})
# nose and mouth
cat.append({"polygon": [[cx - 5, cy + 19], [cx + 5, cy + 19], [cx, cy + 24]], "fill": "#E8547A", "line": {"width": 1, "color": "#9C2A4A"}})
cat.append({"path": "M %g %g Q %g %g %g %g Q %g %g %g %g" % (cx - 9, cy + 26, cx - 4, cy + 31, cx, cy + 25, cx + 4, cy + 31, cx + 9, cy + 26),
            "line": {"width": 2, "color": "#7A3200", "caps": "round"}})
# whiskers
wh = []
for s in (-1, 1):
    for dy, ey in ((18, 14), (23, 24)):
        wh.append("M %g %g L %g %g" % (cx + s * 22, cy + dy, cx + s * 50, cy + ey))
cat.append({"path": " ".join(wh), "line": {"width": 1.6, "color": "#7A3200", "alpha": 0.8, "caps": "round"}})

orbit_back = {"type": "shape", "name": "orbit", "x": cx, "y": cy + 4, "rotation": -16, "draw": [
    {"ellipse": [-78, -22, 156, 44], "line": {"width": 3, "color": "#FFFFFF", "alpha": 0.9}},
    {"ellipse": [-78, -22, 156, 44], "line": {"width": 7, "color": "#7FF3FF", "alpha": 0.35}},
    {"circle": [74, -8, 6], "fill": rad(["#FFFFFF", "#5FE3F2", "#118BC0"], box=[68, -14, 12, 12], focal=-0.5)},
    {"circle": [-70, 12, 5], "fill": rad(["#FFFFFF", "#FFB3F0", "#C02FA8"], box=[-75, 7, 10, 10], focal=-0.5)}]}
logo_children = [
    {"type": "shape", "name": "halo", "draw": [{"ellipse": [0, 0, LW, 134], "fill": rad([col("#FFFFFF", 0.55), col("#FFFFFF", 0.18), col("#FFFFFF", 0)])}]},
    orbit_back,
    {"type": "shape", "name": "mascot", "draw": cat,
     "filters": [{"type": "dropShadow", "distance": 3, "angle": 90, "color": "#0B2A66", "alpha": 0.35, "blur": 4}]},
    {"type": "shape", "name": "sparkles", "draw": [
        {"path": star4(24, 26, 9), "fill": "#FFF7B0"}, {"path": star4(176, 20, 11), "fill": "#FFFFFF"},
        {"path": star4(186, 92, 7), "fill": "#FFF7B0"}, {"path": star4(14, 88, 6), "fill": "#FFFFFF"}]},
    {"type": "sprite", "name": "wordmark", "y": 104, "children": [
        {"type": "shape", "name": "ribbon", "draw": [
            {"roundRect": [8, 4, 184, 44, 22], "fill": "#14307A"},
            {"roundRect": [11, 6, 178, 38, 19], "fill": lin(["#FFE04A", "#FFB300"])},
            {"roundRect": [20, 8, 160, 12, 6], "fill": col("#FFFFFF", 0.4)}],
         "filters": [{"type": "dropShadow", "distance": 3, "angle": 90, "color": "#0B2A66", "alpha": 0.45, "blur": 3}]},
        {"type": "text", "name": "title", "x": 0, "y": 2, "width": LW, "height": 44, "text": "DORVEL CAT", "mouseEnabled": False,
         "format": {"font": "Impact", "size": 32, "color": "#FFFFFF", "align": "center", "letterSpacing": 1},
         "filters": [{"type": "glow", "color": "#8A3B00", "alpha": 1, "blur": 2.5, "strength": 8},
                     {"type": "dropShadow", "distance": 2, "angle": 90, "color": "#5A2400", "alpha": 0.6, "blur": 1}]}]},
]
# The splash scales the logo with a background stretched to one and a half
# screen widths and stands it on the screen's middle line: on the tallest
# screens for their width (a 1536 x 2008 tablet, 7.2 times) the whole cat,
# ears included, must stay below the top edge, so the logo is drawn at
# LOGO_SCALE of its 200-unit design (under 1004 / 7.2 units tall).
LOGO_SCALE = 0.8
LOGO = {"type": "sprite", "children": [{"type": "sprite", "name": "art", "scaleX": LOGO_SCALE, "scaleY": LOGO_SCALE,
                                        "children": logo_children}]}

# ---------------------------------------------------------------- caption
CAPTION = {"type": "sprite", "children": [
    {"type": "text", "name": "caption", "width": 160, "height": 30, "text": "LOADING...", "mouseEnabled": False,
     "format": {"font": "Impact", "size": 22, "color": "#FFFFFF", "align": "center", "letterSpacing": 2},
     "filters": [{"type": "glow", "color": "#14307A", "alpha": 1, "blur": 3, "strength": 12},
                 {"type": "dropShadow", "distance": 2, "angle": 90, "color": "#0B1A4A", "alpha": 0.7, "blur": 2}]}]}

# ---------------------------------------------------------------- bar frame and bar
FW, FH, M = 400, 60, 16
FRAME = {"type": "sprite", "children": [
    {"type": "shape", "name": "outline", "draw": [{"roundRect": [0, 0, FW, FH, FH], "fill": "#12306E"}],
     },
    {"type": "shape", "name": "bevel", "draw": [{"roundRect": [3, 3, FW - 6, FH - 6, FH - 6], "fill": lin(["#FFFFFF", "#BFE4FF", "#7FB8EC"])}]},
    {"type": "shape", "name": "track", "draw": [
        {"roundRect": [M - 5, M - 5, FW - 2 * M + 10, FH - 2 * M + 10, FH - 2 * M + 10], "fill": "#12306E"},
        {"roundRect": [M - 3, M - 3, FW - 2 * M + 6, FH - 2 * M + 6, FH - 2 * M + 6], "fill": lin(["#081634", "#173E7E"])}]},
    {"type": "shape", "name": "gloss", "draw": [{"roundRect": [34, 5, FW - 68, 6, 6], "fill": col("#FFFFFF", 0.75)}]},
]}
BW, BH = FW - 2 * M, FH - 2 * M
stripes = " ".join("M %d 0 L %d 0 L %d %d L %d %d Z" % (x, x + 10, x + 10 - BH // 2, BH, x - BH // 2, BH) for x in range(28, BW - 23, 22))
BAR = {"type": "sprite", "children": [
    {"type": "shape", "name": "fill", "draw": [{"roundRect": [0, 0, BW, BH, BH], "fill": lin(["#D9FF6E", "#63D93A", "#2FA52A"])}]},
    {"type": "shape", "name": "stripes", "draw": [{"path": stripes, "fill": col("#FFFFFF", 0.18)}]},
    {"type": "shape", "name": "gloss", "draw": [{"roundRect": [6, 3, BW - 12, BH * 0.36, BH * 0.36], "fill": col("#FFFFFF", 0.5)}]},
]}

# ---------------------------------------------------------------- error panel
EW, EH = 440, 214
ERR = {"type": "sprite", "children": [
    {"type": "shape", "name": "panel", "draw": [
        {"roundRect": [0, 0, EW, EH, 36], "fill": "#12306E"},
        {"roundRect": [4, 4, EW - 8, EH - 8, 32], "fill": lin(["#FFFFFF", "#E4F3FF"])},
        {"path": "M 4 68 L 4 36 Q 4 4 36 4 L %d 4 Q %d 4 %d 36 L %d 68 Z" % (EW - 36, EW - 4, EW - 4, EW - 4),
         "fill": lin(["#FF8A5C", "#E2452F"])},
        {"roundRect": [20, 10, EW - 40, 14, 7], "fill": col("#FFFFFF", 0.35)}],
     "filters": [{"type": "dropShadow", "distance": 6, "angle": 90, "color": "#0B1A4A", "alpha": 0.45, "blur": 10}]},
    {"type": "shape", "name": "icon", "x": 40, "y": 36, "draw": [
        {"circle": [0, 0, 21], "fill": "#FFFFFF"},
        {"circle": [0, 0, 17], "fill": "#E2452F"},
        {"roundRect": [-3, -12, 6, 15, 3], "fill": "#FFFFFF"},
        {"circle": [0, 9, 3.2], "fill": "#FFFFFF"}]},
    {"type": "text", "name": "title", "x": 70, "y": 14, "width": EW - 90, "height": 44, "text": "Oops!", "mouseEnabled": False,
     "format": {"font": "Impact", "size": 30, "color": "#FFFFFF", "align": "left"},
     "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#7A1A0A", "alpha": 0.7, "blur": 1}]},
    {"type": "text", "name": "message", "x": 28, "y": 84, "width": EW - 56, "height": EH - 104, "text": "", "mouseEnabled": False,
     "wordWrap": True, "multiline": True,
     "format": {"font": "_sans", "size": 20, "color": "#1B2A4A", "align": "center", "leading": 4}},
]}

lib = {"version": 1, "name": "LoadingScreen",
       "comment": "Splash and loading-screen art of the launchers: background, logo, caption, progress bar in its frame, and the panel of a start-up error.",
       "symbols": {"BG_Blue": BG, "MagicDorvel": LOGO, "LoadingText": CAPTION, "BarFrame": FRAME, "Bar": BAR, "ErrorPanel": ERR}}
print(json.dumps(lib, indent=1))
