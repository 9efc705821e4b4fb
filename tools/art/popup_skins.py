#!/usr/bin/env python3
"""Writes the popup symbol libraries (PiecedPopup.skin, NimboW.skin).

Usage: python3 tools/art/popup_skins.py deploy/utilities/assets"""
import argparse
import json, os, sys

K = 0.5523  # cubic approximation of a quarter circle
PARTS = ["outline", "bevelDark", "bevelLight", "fill"]


def n(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


def path(cmds):
    out = []
    for c in cmds:
        out.append(c[0] + " " + " ".join(str(n(v)) for v in c[1:]))
    return " ".join(out) + " Z"


def corner_path(kind, c, il, it, r, ext):
    """The part of a rounded layer inside a c x c corner piece; the layer
    lies il from the corner's outer vertical edge and it from its outer
    horizontal edge, with radius r. The piece reaches ext further along its
    side, under the side piece, so no seam opens between them."""
    r = max(r, 1)
    ex, ey = il, it
    cx, cy = ex + r, ey + r
    e = c + ext
    cmds = [("M", ex, e), ("L", ex, cy), ("C", ex, cy - K * r, cx - K * r, ey, cx, ey), ("L", c, ey), ("L", c, e)]
    out = []
    for cmd in cmds:
        co = list(cmd[1:])
        for i in range(0, len(co), 2):
            if kind in ("TR", "BR"):
                co[i] = c - co[i]
            if kind in ("BL", "BR"):
                co[i + 1] = c - co[i + 1]
        out.append((cmd[0], *co))
    return path(out)


def shape(name, draw, **kw):
    d = {"type": "shape", "name": name, "draw": draw}
    d.update(kw)
    return d


# Pieces overlap where they meet, so anti-aliased edges never sit side by
# side (which lets the background show through as a hairline). The layout
# moves and stretches pieces by their bounds: corners reach OV further along
# their side (the bottom corners upwards, which the side height rule counts
# in), top and bottom edges and the fill start OV1 inside the left column,
# the sides start OV1 below the top row, and the bottom edge reaches OV up
# under the fill.
OV, OV1 = 2, 1
HIDE = 2


def nine_piece(name, x, y, W, H, c, R, insets, colors, extras=None):
    """A nine-piece frame sprite. insets[part] = (left, top, right, bottom)."""
    children = []
    def rect_path(x0_, y0_, x1_, y1_):
        return path([("M", x0_, y0_), ("L", x1_, y0_), ("L", x1_, y1_), ("L", x0_, y1_)])

    def layers(pn, x0, y0, pw, ph, up=0):
        # Only the fill reaches a piece's inner edges: every layer below it
        # is cut back to a band that ends HIDE px under the fill, so where
        # two pieces meet, the upper one's anti-aliased edge has nothing but
        # the fill colour over the lower one's fill.
        shapes = []
        fl, ft, fr, fb = insets["fill"]
        for part in PARTS:
            if pn == "F" and part != "fill":
                continue
            l, t, r, b = insets[part]
            lower = part != "fill"
            if pn in ("TL", "TR", "BL", "BR"):
                il = l if pn in ("TL", "BL") else r
                it = t if pn in ("TL", "TR") else b
                d = corner_path(pn, c, il, it, R - max(il, it) if part != "outline" else R, OV)
                if lower:
                    hl = (fl if pn in ("TL", "BL") else fr) + HIDE
                    ht = (ft if pn in ("TL", "TR") else fb) + HIDE
                    d += " " + corner_path(pn, c, hl, ht, R - max(hl, ht), OV)
                shapes.append(shape(part, [{"path": d, "fill": colors[part]}]))
            else:
                # the layer's rectangle in frame coordinates, cut to the piece
                ix0, iy0 = max(l, x0), max(t, y0 - up)
                ix1, iy1 = min(W - r, x0 + pw), min(H - b, y0 + ph)
                d = rect_path(ix0 - x0, iy0 - y0, ix1 - x0, iy1 - y0)
                if lower:
                    hx0, hy0 = max(fl + HIDE, ix0), max(ft + HIDE, iy0)
                    hx1, hy1 = min(W - fr - HIDE, ix1), min(H - fb - HIDE, iy1)
                    if hx1 > hx0 and hy1 > hy0:
                        d += " " + rect_path(hx0 - x0, hy0 - y0, hx1 - x0, hy1 - y0)
                shapes.append(shape(part, [{"path": d, "fill": colors[part]}]))
        if extras and pn in extras:
            shapes.extend(extras[pn](pw, ph))
        return {"type": "sprite", "name": pn, "x": n(x0), "y": n(y0), "mouseEnabled": False,
                "mouseChildren": False, "children": shapes}
    mid_w = W - 2 * c + 2 * OV1   # T, B and F span from c - OV1 to W - c + OV1
    side_h = H - 2 * c - 2 * OV1  # L and R span from c + OV1 to H - c - OV1
    pieces = {
        "F": (c - OV1, c - OV1, mid_w, H - c - (c - OV1)),
        "T": (c - OV1, 0, mid_w, c),
        "B": (c - OV1, H - c, mid_w, c),
        "L": (0, c + OV1, c, side_h),
        "R": (W - c, c + OV1, c, side_h),
        "TL": (0, 0, c, c), "TR": (W - c, 0, c, c), "BL": (0, H - c, c, c), "BR": (W - c, H - c, c, c),
    }
    for pn in ["F", "T", "B", "L", "R", "TL", "TR", "BL", "BR"]:
        x0, y0, pw, ph = pieces[pn]
        children.append(layers(pn, x0, y0, pw, ph, up=OV if pn == "B" else 0))
    return {"type": "sprite", "name": name, "x": x, "y": y, "children": children}


def grad(stops, angle=90):
    return {"gradient": "linear", "angle": angle, "stops": stops}


# --- the default panel ---------------------------------------------------------------
# Stretched to the screen width and grown by the title's and the prompt's
# heights, so it is drawn to scale well: a cream header band for the dark
# title and a night-blue body for the white prompt, no round details that
# the uneven scaling would squash.
# The service scales the panel up a little after stretching it to the
# screen (on a 768 x 1280 screen by 1280 / 1232), so the drawn plate stands
# IX in from the symbol's sides: a clear box keeps the symbol's full size
# and the plate ends inside the screen's edges.
PW, PH = 700, 130
IX = 26
BAND = 35  # bottom of the header band


def message_box():
    body = grad([{"color": "#2346B8", "at": 0}, {"color": "#28308F", "at": 0.55}, {"color": "#3A1C71", "at": 1}])
    band = grad([{"color": "#FFFBE6", "at": 0}, {"color": "#FFEFA8", "at": 0.7}, {"color": "#FFE07A", "at": 1}])
    r = 24
    x0, x1 = IX, PW - IX  # the plate's sides
    w = x1 - x0
    top_band = path([("M", x0 + 6, BAND), ("L", x0 + 6, 6 + r - 6),
                     ("C", x0 + 6, 6 + (r - 6) * (1 - K), x0 + 6 + (r - 6) * (1 - K), 6, x0 + 6 + r - 6, 6),
                     ("L", x1 - 6 - (r - 6), 6), ("C", x1 - 6 - (r - 6) * (1 - K), 6, x1 - 6, 6 + (r - 6) * (1 - K), x1 - 6, 6 + r - 6),
                     ("L", x1 - 6, BAND)])
    grid = []
    for gx in range(x0 + 50, x1, 50):
        grid.append(f"M {gx} {BAND + 6} L {gx} {PH - 12}")
    for gy in (60, 85, 110):
        grid.append(f"M {x0 + 14} {gy} L {x1 - 14} {gy}")
    sparkles = []
    for (sx, sy, a) in [(38, 70, 0.55), (72, 102, 0.35), (614, 62, 0.5), (642, 96, 0.35), (590, 112, 0.3), (96, 58, 0.3)]:
        sparkles.append({"circle": [sx + (IX if sx < PW / 2 else 0), sy, 1.6], "fill": {"color": "#CFE0FF", "alpha": a}})
    return {
        "type": "sprite",
        "comment": "The default popup panel. The code stretches it to the screen width and grows it by the heights of the title and the prompt; the plate stands in from the clear box's sides.",
        "filters": [{"type": "dropShadow", "distance": 6, "angle": 90, "color": "#05081E", "alpha": 0.55, "blur": 16, "quality": 2}],
        "children": [
            shape("layoutBox", [{"rect": [0, 0, PW, PH], "fill": {"color": "#000000", "alpha": 0}}]),
            shape("outline", [{"roundRect": [x0, 0, w, PH, r + 2], "fill": "#160A45"}]),
            shape("bevelDark", [{"roundRect": [x0 + 3, 5, w - 6, PH - 8, r], "fill": "#241266"}]),
            shape("bevelLight", [{"roundRect": [x0 + 3, 3, w - 6, PH - 11, r], "fill": "#8DA6FF"}]),
            shape("fill", [{"roundRect": [x0 + 6, 6, w - 12, PH - 14, r - 3], "fill": body}]),
            shape("labGrid", [{"path": " ".join(grid), "line": {"width": 1, "color": "#A9C1FF", "alpha": 0.13}}]),
            shape("bodyGlow", [{"roundRect": [x0 + 6, PH - 60, w - 12, 52, r - 3],
                                "fill": grad([{"color": "#7A4DFF", "alpha": 0, "at": 0}, {"color": "#7A4DFF", "alpha": 0.28, "at": 1}])}]),
            shape("sparkles", sparkles),
            shape("headerBand", [{"path": top_band, "fill": band}]),
            shape("headerGloss", [{"roundRect": [x0 + 22, 8, w - 44, 9, 4], "fill": {"color": "#FFFFFF", "alpha": 0.55}}]),
            shape("headerRule", [{"rect": [x0 + 6, BAND, w - 12, 2.5], "fill": "#F0A800"},
                                 {"rect": [x0 + 6, BAND + 2.5, w - 12, 2], "fill": {"color": "#0B1A4A", "alpha": 0.35}}]),
        ],
    }


def pill_button(name, outline, dark, light, fill_stops, comment):
    W, H = 130, 44
    panel = {"type": "sprite", "id": "panel", "name": "face", "children": [
        shape("outline", [{"roundRect": [0, 0, W, H, H], "fill": outline}]),
        shape("bevelDark", [{"roundRect": [2, 4, W - 4, H - 6, H - 6], "fill": dark}]),
        shape("bevelLight", [{"roundRect": [2, 2, W - 4, H - 8, H - 8], "fill": light}]),
        shape("fill", [{"roundRect": [4, 5, W - 8, H - 12, H - 12], "fill": grad(fill_stops)}]),
        shape("gloss", [{"roundRect": [14, 6, W - 28, 11, 11], "fill": {"color": "#FFFFFF", "alpha": 0.5}}]),
    ]}
    # The buttons stand half over the panel's lower edge: a soft shadow
    # lifts them off the plate there.
    return {
        "type": "clip", "comment": comment,
        "filters": [{"type": "dropShadow", "distance": 3, "angle": 90, "color": "#05081E", "alpha": 0.6, "blur": 5, "quality": 2}],
        "frames": [
            {"label": "up", "stop": True, "children": [panel]},
            {"label": "over", "children": ["panel", shape("hoverGlow", [{"roundRect": [4, 5, W - 8, H - 12, H - 12], "fill": {"color": "#FFFFFF", "alpha": 0.22}}])]},
            {"label": "down", "children": ["panel", shape("pressShade", [{"roundRect": [2, 2, W - 4, H - 4, H - 4], "fill": {"color": "#1A0030", "alpha": 0.2}}])]},
            {"label": "disabled", "children": ["panel", shape("disabledVeil", [{"roundRect": [0, 0, W, H, H], "fill": {"color": "#8A8A96", "alpha": 0.7}}])]},
        ]}


def icon_window():
    c = 29
    return {
        "type": "sprite", "comment": "The frame of a popup's icon: a medallion whose centre holds a 28 x 28 icon placed at (15, 15).",
        "mouseEnabled": False, "mouseChildren": False,
        "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#1A0030", "alpha": 0.5, "blur": 4}],
        "children": [
            {"type": "sprite", "name": "windowIcon", "children": [
                shape("outline", [{"circle": [c, c, 23], "fill": "#4A006C"}]),
                shape("bevelDark", [{"circle": [c, c + 1, 21], "fill": "#7D00B7"}]),
                shape("bevelLight", [{"circle": [c, c - 1, 21], "fill": "#C037FF"}]),
                shape("fill", [{"circle": [c, c, 19.5], "fill": "#8E00D0"}]),
            ]},
            {"type": "sprite", "name": "panelIcon", "children": [
                shape("outline", [{"circle": [c, c, 17], "fill": "#650101"}]),
                shape("bevelDark", [{"circle": [c, c + 0.5, 16], "fill": "#FFBB00"}]),
                shape("bevelLight", [{"circle": [c, c - 0.5, 16], "fill": "#FFFFFF"}]),
                shape("fill", [{"circle": [c, c, 15], "fill": "#FFFF88"}]),
            ]},
            shape("ringGloss", [{"ellipse": [c - 14, c - 21, 28, 8], "fill": {"color": "#FFFFFF", "alpha": 0.35}}]),
        ]}


# --- the pieced panel ------------------------------------------------------------------
# windowParts: the purple frame (header band on top), panelParts: the cream
# panel of the message. Rest sizes: the smallest message (300 wide, one line).
WW, WH, WC, WR = 356, 172, 28, 24
PX, PY, PPW, PPH, PC, PR = 14, 48, 328, 110, 14, 12


def pieced_panel():
    window_insets = {"outline": (0, 0, 0, 0), "bevelDark": (3, 6, 3, 3), "bevelLight": (3, 3, 3, 8), "fill": (6, 6, 6, 8)}
    panel_insets = {"outline": (0, 0, 0, 0), "bevelDark": (2, 4, 2, 2), "bevelLight": (2, 2, 2, 5), "fill": (4, 4, 4, 5)}
    window_colors = {"outline": "#4A006C", "bevelDark": "#7D00B7", "bevelLight": "#C037FF", "fill": "#8E00D0"}
    panel_colors = {"outline": "#650101", "bevelDark": "#FFBB00", "bevelLight": "#FFFFFF", "fill": "#FFFF88"}

    def window_fill_shade(pw, ph):
        return [shape("shade", [{"rect": [0, 0, pw, ph], "fill": grad([{"color": "#FFFFFF", "alpha": 0.16, "at": 0},
                                                                      {"color": "#FFFFFF", "alpha": 0, "at": 0.35},
                                                                      {"color": "#1A0030", "alpha": 0.18, "at": 1}])}])]

    def window_top_gloss(pw, ph):
        return [shape("gloss", [{"rect": [0, 7, pw, 6], "fill": {"color": "#FFFFFF", "alpha": 0.28}}])]

    def panel_fill_shade(pw, ph):
        return [shape("shade", [{"rect": [0, 0, pw, ph], "fill": grad([{"color": "#FFFFFF", "alpha": 0.5, "at": 0},
                                                                      {"color": "#FFFFFF", "alpha": 0, "at": 0.3},
                                                                      {"color": "#FF9900", "alpha": 0.1, "at": 1}])}])]

    window = nine_piece("windowParts", 0, 0, WW, WH, WC, WR, window_insets, window_colors)
    panel = nine_piece("panelParts", PX, PY, PPW, PPH, PC, PR, panel_insets, panel_colors)
    return {
        "type": "sprite",
        "comment": "The general popup layout: header over the purple window frame, msg inside the cream panel frame; both frames stretch around the message.",
        "filters": [{"type": "dropShadow", "distance": 5, "angle": 90, "color": "#05081E", "alpha": 0.5, "blur": 12, "quality": 2}],
        "children": [
            window,
            panel,
            {"type": "text", "name": "header", "x": 54, "y": 9, "width": 260, "height": 34, "text": "Header",
             "format": {"font": "Impact", "size": 24, "color": "#FFFF88", "letterSpacing": 1},
             "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#2A0040", "alpha": 0.9, "blur": 2, "strength": 2}]},
            {"type": "text", "name": "msg", "x": PX + 12, "y": PY + 12, "width": 300, "height": 26, "text": "Message",
             "format": {"font": "Impact", "size": 18, "color": "#000099", "align": "center"}},
        ]}


def cap_path(side, top, bottom, x_inner=20, reach=0):
    r = (bottom - top) / 2
    cy = (top + bottom) / 2
    k = K * r
    if side == "left":
        return path([("M", x_inner + reach, top), ("L", x_inner + reach, bottom), ("L", x_inner, bottom),
                     ("C", x_inner - k, bottom, x_inner - r, cy + k, x_inner - r, cy),
                     ("C", x_inner - r, cy - k, x_inner - k, top, x_inner, top)])
    return path([("M", -reach, top), ("L", -reach, bottom), ("L", 0, bottom), ("C", k, bottom, r, cy + k, r, cy),
                 ("C", r, cy - k, k, top, 0, top)])


BH = 40
LAYERS = {"outline": (0, BH), "bevelDark": (3, BH - 2), "bevelLight": (2, BH - 5), "fill": (5, BH - 6)}
BCOL = {"outline": "#660000", "bevelDark": "#FF7700", "bevelLight": "#FFFF00", "fill": "#FFCC00"}


def button_piece(kind):
    parts = []
    ftop, fbottom = LAYERS["fill"]
    for part in PARTS:
        top, bottom = LAYERS[part]
        lower = part != "fill"
        if kind == "stretch":
            d = path([("M", 0, top), ("L", 10, top), ("L", 10, bottom), ("L", 0, bottom)])
            if lower:
                d += " " + path([("M", 0, ftop + HIDE), ("L", 10, ftop + HIDE), ("L", 10, fbottom - HIDE), ("L", 0, fbottom - HIDE)])
        else:
            # the caps reach under the stretching piece, so no seam shows
            d = cap_path(kind, top, bottom, reach=OV)
            if lower:
                d += " " + cap_path(kind, ftop + HIDE, fbottom - HIDE, reach=OV)
        parts.append(shape(part, [{"path": d, "fill": BCOL[part]}]))
    # A band of gloss across the three pieces, rounded at the button's ends.
    if kind == "stretch":
        gloss_draw = {"rect": [0, 7, 10, 8]}
    elif kind == "left":
        gloss_draw = {"path": path([("M", 20, 7), ("L", 20, 15), ("L", 13, 15), ("C", 10.8, 15, 9, 13.2, 9, 11),
                                    ("C", 9, 8.8, 10.8, 7, 13, 7)])}
    else:
        gloss_draw = {"path": path([("M", 0, 7), ("L", 0, 15), ("L", 7, 15), ("C", 9.2, 15, 11, 13.2, 11, 11),
                                    ("C", 11, 8.8, 9.2, 7, 7, 7)])}
    gloss_draw["fill"] = {"color": "#FFFFFF", "alpha": 0.45}
    gloss = shape("gloss", [gloss_draw])
    panel = {"type": "sprite", "id": "panel", "name": "mcPanel", "children": parts + [gloss]}
    w = 20 if kind != "stretch" else 10
    x0 = 0
    veil = lambda color, alpha, name: shape(name, [
        {"path": cap_path(kind, 0, BH), "fill": {"color": color, "alpha": alpha}}] if kind != "stretch" else
        [{"rect": [0, 0, 10, BH], "fill": {"color": color, "alpha": alpha}}])
    return {"type": "clip", "frames": [
        {"label": "up", "stop": True, "children": [panel]},
        {"label": "over", "children": ["panel", veil("#FFFFFF", 0.25, "hoverGlow")]},
        {"label": "down", "children": ["panel", veil("#5A1A00", 0.22, "pressShade")]},
        {"label": "disabled", "children": ["panel", veil("#8A8A96", 0.75, "disabledVeil")]},
    ]}


def generic_button():
    left = button_piece("left")
    left.update({"name": "mcPanelLeft", "x": 0})
    stretch = button_piece("stretch")
    stretch.update({"name": "mcPanelStretch", "x": 20})
    right = button_piece("right")
    right.update({"name": "mcPanelRight", "x": 30})
    return {"type": "sprite", "comment": "The stretch button: the middle piece takes the label's width + 2.",
            "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#2A0040", "alpha": 0.45, "blur": 3}],
            "children": [left, stretch, right,
                         {"type": "text", "name": "tfLabel", "x": 19, "y": 6, "width": 12, "height": 28, "text": "",
                          "mouseEnabled": False,
                          "format": {"font": "Impact", "size": 20, "color": "#000099", "letterSpacing": 0.5}}]}


def pieced_popup():
    return {"version": 1, "name": "PiecedPopup",
            "comment": "Popup art of the dialogue service: the default panel with its two buttons, the pieced panel of the general layout, the stretch button and the icon frame.",
            "symbols": {
                "messageBox_Mobile": message_box(),
                "buttonYellow": pill_button("buttonYellow", "#8A4B00", "#E07800", "#FFF3A0",
                                            [{"color": "#FFE866", "at": 0}, {"color": "#FFC21A", "at": 0.6}, {"color": "#FFAA00", "at": 1}],
                                            "OK and Yes: 130 x 44, drawn to be scaled to 150 x 44."),
                "buttonPurple": pill_button("buttonPurple", "#3D1470", "#8B4FD8", "#F6EBFF",
                                            [{"color": "#E8D2FF", "at": 0}, {"color": "#C9A2FA", "at": 0.6}, {"color": "#B68AF3", "at": 1}],
                                            "No and Cancel: 130 x 44, drawn to be scaled to 150 x 44."),
                "IconWindow": icon_window(),
                "GenericButton": generic_button(),
                "messageBox_Pieced": pieced_panel(),
            }}


def nimbo_icon():
    c = 14
    orbit = {"width": 1.6, "color": "#2B7BFF"}
    return {"version": 1, "name": "SystemDialogueIcons",
            "comment": "The lab's atom badge shown on pieced popups; the icon is the symbol named after the file.",
            "symbols": {"NimboW": {
                "type": "sprite", "mouseEnabled": False, "mouseChildren": False,
                "children": [
                    shape("orbitA", [{"ellipse": [1, 9, 26, 10], "line": orbit}], rotation=0),
                    {"type": "shape", "name": "orbitB", "x": c, "y": c, "rotation": 60,
                     "draw": [{"ellipse": [-13, -5, 26, 10], "line": orbit}]},
                    {"type": "shape", "name": "orbitC", "x": c, "y": c, "rotation": -60,
                     "draw": [{"ellipse": [-13, -5, 26, 10], "line": orbit}]},
                    shape("nucleus", [{"circle": [c, c, 6.5], "fill": {"gradient": "radial", "box": [c - 9, c - 9, 16, 16], "focal": 0.4, "angle": 225,
                                                                       "stops": [{"color": "#FFF2B0", "at": 0}, {"color": "#FF9F1C", "at": 0.55}, {"color": "#D1460B", "at": 1}]},
                                       "line": {"width": 1, "color": "#8A2A00"}}]),
                    shape("glint", [{"ellipse": [c - 4, c - 5, 4, 3], "fill": {"color": "#FFFFFF", "alpha": 0.85}}]),
                    shape("electronA", [{"circle": [2.5, 14, 2.2], "fill": "#39E5FF", "line": {"width": 0.8, "color": "#0A5A9C"}}]),
                    shape("electronB", [{"circle": [21, 3.5, 2.2], "fill": "#39E5FF", "line": {"width": 0.8, "color": "#0A5A9C"}}]),
                    shape("electronC", [{"circle": [20.5, 24.5, 2.2], "fill": "#39E5FF", "line": {"width": 0.8, "color": "#0A5A9C"}}]),
                ]}}}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    out = parser.parse_args().out
    write(os.path.join(out, "PiecedPopup.skin"), pieced_popup())
    write(os.path.join(out, "SystemDialogueIcons", "NimboW.skin"), nimbo_icon())
