#!/usr/bin/env python3
"""Writes the symbol libraries of the general component library: the
standard loading bar, the standard skins and the button skin files.

Usage: python3 tools/art/ui/component_skins.py deploy/utilities/assets

Every button skin has the four state children skinOff, skinOver, skinDown
and skinDisabled, each drawn from the four tintable parts outline,
bevelDark, bevelLight and fill (the colour styler recolours them); gloss,
icons and shading sit in other, untinted children."""
import argparse
import json, os, sys

PARTS = ["outline", "bevelDark", "bevelLight", "fill"]
STATES = ["skinOff", "skinOver", "skinDown", "skinDisabled"]

# outline, bevelDark, bevelLight, fill top, fill bottom
YELLOW = ("#7A3300", "#E07000", "#FFF59A", "#FFE04A", "#FFB300")
PURPLE = ("#2E0F5C", "#5B2AA8", "#E6D4FF", "#B98AF5", "#7C45D6")
BLUE = ("#0A2466", "#1F5FD1", "#CDE6FF", "#62B2FF", "#2A78E8")
GREEN = ("#0D4A1C", "#2C9A3E", "#DDFFC8", "#8BE36A", "#3DB54A")
RED = ("#5C0A16", "#B3233A", "#FFD0D6", "#FF6F7F", "#D8344A")
GREY = ("#3C3C46", "#6E6E7A", "#D8D8E0", "#B4B4BE", "#8E8E9A")


def grad(stops, angle=90):
    return {"gradient": "linear", "angle": angle, "stops": stops}


def shape(name, draw, **kw):
    d = {"type": "shape", "name": name, "draw": draw}
    d.update(kw)
    return d


def lighter(c, amount):
    r, g, b = int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)
    f = lambda v: max(0, min(255, int(round(v + (255 - v) * amount if amount > 0 else v * (1 + amount)))))
    return "#%02X%02X%02X" % (f(r), f(g), f(b))


def state_colors(palette, state):
    o, d, l, f1, f2 = palette
    if state == "skinOver":
        return (o, lighter(d, 0.15), l, lighter(f1, 0.35), lighter(f2, 0.25))
    if state == "skinDown":
        return (o, lighter(d, -0.25), lighter(l, -0.15), lighter(f2, -0.05), lighter(f1, -0.1))
    if state == "skinDisabled":
        return GREY
    return palette


def rounded_layers(x, y, w, h, r, colors, down=False):
    """The four parts of a bevelled rounded panel of the given box."""
    o, d, l, f1, f2 = colors
    dy = 1 if down else 0
    return [
        shape("outline", [{"roundRect": [x, y, w, h, r], "fill": o}]),
        shape("bevelDark", [{"roundRect": [x + 2, y + 4 + dy, w - 4, h - 6 - dy, max(r - 2, 0)], "fill": d}]),
        shape("bevelLight", [{"roundRect": [x + 2, y + 2 + dy, w - 4, h - 7, max(r - 2, 0)], "fill": l}]),
        shape("fill", [{"roundRect": [x + 4, y + 4 + dy, w - 8, h - 10, max(r - 4, 0)], "fill": grad([f1, f2])}]),
    ]


def circle_layers(cx, cy, rad, colors, down=False):
    o, d, l, f1, f2 = colors
    dy = 1 if down else 0
    return [
        shape("outline", [{"circle": [cx, cy, rad], "fill": o}]),
        shape("bevelDark", [{"circle": [cx, cy + 1 + dy, rad - 2], "fill": d}]),
        shape("bevelLight", [{"circle": [cx, cy - 1 + dy, rad - 2.5], "fill": l}]),
        shape("fill", [{"circle": [cx, cy + dy, rad - 4], "fill": grad([f1, f2])}]),
    ]


def gloss_rect(x, y, w, h, r, alpha=0.45):
    return shape("gloss", [{"roundRect": [x, y, w, h, r], "fill": {"color": "#FFFFFF", "alpha": alpha}}])


def four_states(make_state, palette):
    """make_state(state, colors, down) gives the children of one state."""
    out = []
    for s in STATES:
        out.append({"type": "sprite", "name": s, "visible": s == "skinOff",
                    "children": make_state(s, state_colors(palette, s), s == "skinDown")})
    return out


def label(x, y, w, h, size, text, shadow="#5A2400"):
    return {"type": "text", "name": "labelText", "x": x, "y": y, "width": w, "height": h, "text": text,
            "mouseEnabled": False,
            "format": {"font": "Impact", "size": size, "color": "#FFFFFF", "align": "center"},
            "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": shadow, "alpha": 0.9, "blur": 2}]}


def pill_button(w, h, palette, text, size, shadow, comment):
    r = h / 2

    def st(s, colors, down):
        kids = rounded_layers(0, 0, w, h, r, colors, down)
        if s != "skinDisabled":
            kids.append(gloss_rect(10, 5 + (1 if down else 0), w - 20, h * 0.28, h * 0.14,
                                   0.5 if s == "skinOver" else 0.4))
        return kids
    return {"type": "sprite", "comment": comment,
            "filters": [{"type": "dropShadow", "distance": 3, "angle": 90, "color": "#05081E", "alpha": 0.45, "blur": 4}],
            "children": four_states(st, palette) + [label(0, (h - size * 1.3) / 2, w, size * 1.4, size, text, shadow)]}


def icon_button(rad, palette, icon, comment, with_label=False):
    c = rad

    def st(s, colors, down):
        kids = circle_layers(c, c, rad, colors, down)
        if s != "skinDisabled":
            kids.append(shape("gloss", [{"ellipse": [c - rad * 0.55, c - rad * 0.8, rad * 1.1, rad * 0.5],
                                         "fill": {"color": "#FFFFFF", "alpha": 0.4}}]))
        kids.append(icon(c, c + (1 if down else 0), rad, s == "skinDisabled"))
        return kids
    children = four_states(st, palette)
    if with_label:
        children.append(label(0, c - 8, 2 * c, 18, 11, ""))
    return {"type": "sprite", "comment": comment,
            "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#05081E", "alpha": 0.45, "blur": 3}],
            "children": children}


def cross_icon(cx, cy, rad, disabled):
    k = rad * 0.38
    line = {"width": rad * 0.26, "color": "#E0E0E0" if disabled else "#FFFFFF", "caps": "round"}
    return shape("cross", [{"path": f"M {cx - k:.2f} {cy - k:.2f} L {cx + k:.2f} {cy + k:.2f} M {cx + k:.2f} {cy - k:.2f} L {cx - k:.2f} {cy + k:.2f}",
                            "line": line}])


def arrow_icon(direction):
    def icon(cx, cy, rad, disabled):
        k = rad * 0.42
        pts = {"up": [[cx, cy - k], [cx + k, cy + k * 0.6], [cx - k, cy + k * 0.6]],
               "down": [[cx, cy + k], [cx - k, cy - k * 0.6], [cx + k, cy - k * 0.6]],
               "left": [[cx - k, cy], [cx + k * 0.6, cy - k], [cx + k * 0.6, cy + k]],
               "right": [[cx + k, cy], [cx - k * 0.6, cy + k], [cx - k * 0.6, cy - k]]}[direction]
        return shape("arrow", [{"polygon": pts, "fill": "#E0E0E0" if disabled else "#FFFFFF",
                                "line": {"width": 1, "color": "#00000055"[:7], "alpha": 0.35}}])
    return icon


def speaker_icon(cx, cy, rad, disabled):
    col = "#E0E0E0" if disabled else "#FFFFFF"
    s = rad * 0.32
    body = f"M {cx - 2.2 * s:.2f} {cy - 0.7 * s:.2f} L {cx - 1.2 * s:.2f} {cy - 0.7 * s:.2f} L {cx:.2f} {cy - 1.6 * s:.2f} L {cx:.2f} {cy + 1.6 * s:.2f} L {cx - 1.2 * s:.2f} {cy + 0.7 * s:.2f} L {cx - 2.2 * s:.2f} {cy + 0.7 * s:.2f} Z"
    waves = f"M {cx + 0.7 * s:.2f} {cy - 0.8 * s:.2f} Q {cx + 1.4 * s:.2f} {cy:.2f} {cx + 0.7 * s:.2f} {cy + 0.8 * s:.2f} M {cx + 1.3 * s:.2f} {cy - 1.5 * s:.2f} Q {cx + 2.5 * s:.2f} {cy:.2f} {cx + 1.3 * s:.2f} {cy + 1.5 * s:.2f}"
    return {"type": "sprite", "name": "speaker", "children": [
        shape("body", [{"path": body, "fill": col}]),
        shape("waves", [{"path": waves, "line": {"width": rad * 0.1, "color": col, "caps": "round"}}])]}


def next_arrow():
    """The next arrow, drawn above and to the left of its origin: a fat
    right-pointing arrow in a bevel, 64 x 52, its tip at x 0."""
    W, H = 64, 52

    def pts(inset, dx=0, dy=0):
        # arrow outline from x -W..0, y -H..0, shrunk by inset
        x0, y0 = -W + inset, -H + inset
        x1, y1 = -inset, -inset
        mid = (y0 + y1) / 2
        shaft_t, shaft_b = y0 + (y1 - y0) * 0.28, y0 + (y1 - y0) * 0.72
        neck = x0 + (x1 - x0) * 0.5
        return [[x0 + dx, shaft_t + dy], [neck + dx, shaft_t + dy], [neck + dx, y0 + dy], [x1 + dx, mid + dy],
                [neck + dx, y1 + dy], [neck + dx, shaft_b + dy], [x0 + dx, shaft_b + dy]]

    def st(s, colors, down):
        o, d, l, f1, f2 = colors
        dy = 1 if down else 0
        kids = [shape("outline", [{"polygon": pts(0, 0, dy), "fill": o}]),
                shape("bevelDark", [{"polygon": pts(3, 0, 1 + dy), "fill": d}]),
                shape("bevelLight", [{"polygon": pts(3, 0, -1 + dy), "fill": l}]),
                shape("fill", [{"polygon": pts(5.5, 0, dy), "fill": grad([f1, f2])}])]
        if s != "skinDisabled":
            kids.append(shape("gloss", [{"rect": [-W + 8, -H + H * 0.31 + dy, W * 0.42, H * 0.1],
                                         "fill": {"color": "#FFFFFF", "alpha": 0.45}}]))
        return kids
    return {"type": "sprite",
            "comment": "Next arrow, drawn above and to the left of its origin; the previous arrow is the same skin turned 180 degrees.",
            "filters": [{"type": "dropShadow", "distance": 2, "angle": 90, "color": "#05081E", "alpha": 0.45, "blur": 3}],
            "children": four_states(st, YELLOW)}


def panel_skin(w, h, palette, comment, r=10):
    return {"type": "sprite", "comment": comment, "children": rounded_layers(0, 0, w, h, r, palette)}


def loading_bar():
    """LoadingBar: a track with the clip _preloader whose frames 1..45 fill
    the bar in 45 steps; frame 46 (nothing to load yet) shows a dim track
    with three waiting dots."""
    W, H, PAD = 300, 30, 5
    inner = W - 2 * PAD
    frames = []
    for i in range(1, 46):
        fw = inner * i / 45
        frames.append({"stop": True, "children": [
            shape("bar", [{"roundRect": [PAD, PAD, fw, H - 2 * PAD, (H - 2 * PAD) / 2],
                           "fill": grad(["#7CF6FF", "#1FB4FF", "#1A6BE0"])},
                          {"roundRect": [PAD + 3, PAD + 2, max(fw - 6, 0.5), 5, 2.5],
                           "fill": {"color": "#FFFFFF", "alpha": 0.55}}])]})
    frames.append({"label": "empty", "stop": True, "children": [
        shape("waiting", [{"circle": [W / 2 + dx, H / 2, 3.2], "fill": {"color": "#A9C1FF", "alpha": a}}
                          for dx, a in ((-14, 0.9), (0, 0.6), (14, 0.35))])]})
    return {"type": "sprite", "comment": "The standard loading bar, 300 x 30.",
            "children": [
                shape("outline", [{"roundRect": [0, 0, W, H, H / 2], "fill": "#160A45"}]),
                shape("bevelDark", [{"roundRect": [2, 3, W - 4, H - 4, H / 2 - 2], "fill": "#3A1C71"}]),
                shape("bevelLight", [{"roundRect": [2, 2, W - 4, H - 5, H / 2 - 2], "fill": "#6C5BD6"}]),
                shape("fill", [{"roundRect": [PAD, PAD, inner, H - 2 * PAD, (H - 2 * PAD) / 2], "fill": "#0B1A4A"}]),
                {"type": "clip", "name": "_preloader", "frames": frames},
                shape("trackGloss", [{"roundRect": [10, 3, W - 20, 4, 2], "fill": {"color": "#FFFFFF", "alpha": 0.25}}]),
            ]}


def scroll_bg(w, h, comment):
    return {"type": "sprite", "comment": comment, "children": [
        shape("outline", [{"roundRect": [0, 0, w, h, min(w, h) / 2], "fill": "#160A45"}]),
        shape("bevelDark", [{"roundRect": [1, 2, w - 2, h - 3, min(w, h) / 2 - 1], "fill": "#3A1C71"}]),
        shape("bevelLight", [{"roundRect": [1, 1, w - 2, h - 3, min(w, h) / 2 - 1], "fill": "#5B45B8"}]),
        shape("fill", [{"roundRect": [3, 3, w - 6, h - 6, min(w, h) / 2 - 3], "fill": "#24186B"}])]}


def mobile_button(palette, comment):
    W, H = 250, 80

    def st(s, colors, down):
        kids = rounded_layers(0, 0, W, H, 28, colors, down)
        if s != "skinDisabled":
            kids.append(gloss_rect(18, 8, W - 36, 20, 10, 0.45))
        return kids
    return {"type": "sprite", "comment": comment,
            "filters": [{"type": "dropShadow", "distance": 4, "angle": 90, "color": "#05081E", "alpha": 0.5, "blur": 6}],
            "children": four_states(st, palette)}


def checkbox(radio):
    def st(s, colors, down):
        if radio:
            return circle_layers(11, 11, 11, colors, down)
        return rounded_layers(0, 0, 22, 22, 5, colors, down)
    return {"type": "sprite", "comment": "22 x 22 " + ("radio button" if radio else "check box") + ".",
            "children": four_states(st, BLUE) + [
                shape("mark", [{"circle": [11, 11, 4.5], "fill": "#FFFFFF"}] if radio else
                      [{"path": "M 5 11 L 9.5 16 L 17 6", "line": {"width": 3, "color": "#FFFFFF", "caps": "round"}}],
                      visible=False)]}


def bubble(w, h, tip, comment):
    body = f"M 10 0 L {w - 10} 0 Q {w} 0 {w} 10 L {w} {h - 10} Q {w} {h} {w - 10} {h} L {w / 2 + tip} {h} L {w / 2} {h + tip} L {w / 2 - tip} {h} L 10 {h} Q 0 {h} 0 {h - 10} L 0 10 Q 0 0 10 0 Z"
    return {"type": "sprite", "comment": comment, "children": [
        shape("outline", [{"path": body, "fill": "#7A3300"}]),
        {"type": "shape", "name": "fill", "x": 2, "y": 2, "scaleX": (w - 4) / w, "scaleY": (h - 4) / h,
         "draw": [{"path": body, "fill": "#FFF6C8"}]}]}


def standard_skins():
    sym = {}
    sym["YellowStandardBtnSkin"] = pill_button(140, 36, YELLOW, "", 18, "#6A2A00", "Main action, 140 x 36.")
    sym["GreenStandardBtnSkin"] = pill_button(140, 36, GREEN, "", 18, "#0D3A14", "Confirming action, 140 x 36.")
    sym["BlueStandardBtnSkin"] = pill_button(140, 36, BLUE, "", 18, "#0A1E55", "Secondary action, 140 x 36.")
    sym["CloseBtnSkin"] = icon_button(16, RED, cross_icon, "Close, 32 x 32.")
    sym["CloseBtnSkin28"] = icon_button(14, RED, cross_icon, "Close, 28 x 28.")
    sym["ScrollUpBtnSkin"] = icon_button(10, PURPLE, arrow_icon("up"), "Scroll up, 20 x 20.")
    sym["ScrollDownBtnSkin"] = icon_button(10, PURPLE, arrow_icon("down"), "Scroll down, 20 x 20.")
    sym["ScrollLeftBtnSkin"] = icon_button(10, PURPLE, arrow_icon("left"), "Scroll left, 20 x 20.")
    sym["ScrollRightBtnSkin"] = icon_button(10, PURPLE, arrow_icon("right"), "Scroll right, 20 x 20.")
    sym["ScrollBackgroundSkin"] = scroll_bg(20, 120, "Vertical scroll track, 20 x 120.")
    sym["ScrollBackgroundSkinH"] = scroll_bg(120, 20, "Horizontal scroll track, 120 x 20.")

    def slider(w, h):
        def st(s, colors, down):
            return rounded_layers(0, 0, w, h, min(w, h) / 2, colors, down)
        return {"type": "sprite", "comment": f"Scroll thumb, {w} x {h}.", "children": four_states(st, YELLOW)}
    sym["ScrollSliderBtnSkin"] = slider(20, 40)
    sym["ScrollSliderBtnSkinH"] = slider(40, 20)
    sym["DropDownLabelButtonSkin"] = pill_button(160, 28, BLUE, "", 14, "#0A1E55", "Combo box label, 160 x 28.")
    sym["DropDownButtonSkin"] = icon_button(14, BLUE, arrow_icon("down"), "Combo box opener, 28 x 28.")
    sym["ComboBoxPanelCut"] = panel_skin(160, 120, ("#0A2466", "#1F5FD1", "#CDE6FF", "#F4F8FF", "#DCE8FF"),
                                         "Combo box list panel, 160 x 120.", 8)
    sym["CheckBoxDefaultSkin"] = checkbox(False)
    sym["RadioButtonDefaultSkin"] = checkbox(True)
    sym["ErrorBubbleSkin"] = bubble(180, 60, 10, "Error bubble, 180 x 60 plus its tip.")
    sym["SKIN_TIP"] = bubble(120, 40, 8, "Tool tip, 120 x 40 plus its tip.")
    sym["Yellow_UI_Btn_Skin_Mobile"] = mobile_button(YELLOW, "Device push button, main action, 250 x 80.")
    sym["Blue_UI_Btn_Skin_Mobile"] = mobile_button(BLUE, "Device push button, secondary action, 250 x 80.")
    return {"version": 1, "name": "StandardSkins",
            "comment": "The standard skins of the general component library.", "symbols": sym}


def lib(name, symbols, comment):
    return {"version": 1, "name": name, "comment": comment, "symbols": symbols}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="output folder")
    out = parser.parse_args().out
    write(os.path.join(out, "StandardLoadingbar.skin"),
          lib("StandardLoadingbar", {"LoadingBar": loading_bar()}, "The standard loading bar."))
    write(os.path.join(out, "standardSkins", "StandardSkins.skin"), standard_skins())
    write(os.path.join(out, "StandardButton.skin"),
          lib("StandardButton", {"StandardButton.Skin": pill_button(180, 40, YELLOW, "", 20, "#6A2A00",
                                                                     "The standard labelled button, 180 x 40.")},
              "The standard labelled button."))
    write(os.path.join(out, "StandardUIButtons.skin"),
          lib("StandardUIButtons", {
              "StandardUIButtons.Skin": pill_button(140, 36, PURPLE, "", 18, "#2A0040", "Default button, 140 x 36."),
              "Skin": {"use": "StandardUIButtons.Skin"}}, "The default button skin file."))
    write(os.path.join(out, "closeButton", "CloseButton.skin"),
          lib("CloseButton", {"CloseButton.Skin": icon_button(20, RED, cross_icon, "Close button, 40 x 40.")},
              "The close button."))
    write(os.path.join(out, "nextPreviousButton", "NextPreviousButton.skin"),
          lib("NextPreviousButton", {"Skin": next_arrow()}, "The page arrow of the instructions screen."))
    write(os.path.join(out, "soundButton", "SoundButton.skin"),
          lib("SoundButton", {"Skin": icon_button(22, PURPLE, speaker_icon, "Sound button, 44 x 44.")},
              "The sound button."))
    write(os.path.join(out, "inventoryBar", "InventoryBarScrollerButton.skin"),
          lib("InventoryBarScrollerButton", {"Skin": icon_button(15, PURPLE, arrow_icon("right"),
                                                                 "Inventory bar scroller, 30 x 30.")},
              "The inventory bar's scroll button."))
