#!/usr/bin/python3
"""Generates the art, sounds and asset map of the sample arcade game Atom
Catch into deploy/subApplications/AtomCatch (the outputs are committed).

Usage: /usr/bin/python3 tools/art/atomcatch/generate.py [OUT_DIR]

The screens are vector symbol libraries (.skin, see docs/SKIN_FORMAT.md) in
the art direction's look: night-blue to violet lab backdrops with a faint
grid and bubbles, glossy atoms, a round-bottom flask, bold yellow titles.
The sounds reuse the synthesis of the Quarklab generator (lame encodes)."""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "quarklab"))
import sounds as synth  # noqa: E402

W, H = 800, 600
NIGHT, VIOLET = "#0B1A4A", "#3A1C71"


def text(name, value, x, y, w, h, size, color="#FFFFFF", align="center", shadow=True, wrap=False):
    node = {"type": "text", "x": x, "y": y, "width": w, "height": h, "text": value, "mouseEnabled": False,
            "format": {"font": "Impact", "size": size, "color": color, "bold": True, "align": align}}
    if name:
        node["name"] = name
    if wrap:
        node["wordWrap"] = True
        node["multiline"] = True
    if shadow:
        node["filters"] = [{"type": "dropShadow", "distance": 3, "angle": 90, "color": "#05081E", "alpha": 0.8,
                            "blur": 3}]
    return node


def backdrop():
    """The lab backdrop: gradient, grid, bubbles."""
    draw = [{"rect": [0, 0, W, H], "fill": {"gradient": "linear", "angle": 90, "stops": [NIGHT, VIOLET]}}]
    for x in range(0, W + 1, 40):
        draw.append({"rect": [x, 0, 1, H], "fill": {"color": "#8FA8FF", "alpha": 0.06}})
    for y in range(0, H + 1, 40):
        draw.append({"rect": [0, y, W, 1], "fill": {"color": "#8FA8FF", "alpha": 0.06}})
    for i in range(22):
        cx = (i * 137 + 53) % W
        cy = (i * i * 71 + 29) % H
        r = 6 + (i * 11) % 22
        draw.append({"circle": [cx, cy, r], "fill": {"color": "#B9C8FF", "alpha": 0.05 + 0.015 * (i % 4)}})
        draw.append({"circle": [cx - r * 0.35, cy - r * 0.35, r * 0.25], "fill": {"color": "#FFFFFF", "alpha": 0.08}})
    return {"type": "shape", "name": "backdrop", "draw": draw}


def atom(colour, rim, size=22, star=False):
    """A glossy atom centred on (0, 0) with an orbit ring and a nucleus mark."""
    d = [{"circle": [2, 4, size], "fill": {"color": "#05081E", "alpha": 0.35}},
         {"circle": [0, 0, size], "fill": {"gradient": "radial", "focal": -0.5, "angle": 225,
                                           "stops": ["#FFFFFF", colour, rim]},
          "line": {"width": 2, "color": rim}},
         {"ellipse": [-size - 6, -7, 2 * size + 12, 14], "line": {"width": 2.5, "color": "#FFFFFF", "alpha": 0.55}},
         {"circle": [-size * 0.35, -size * 0.4, size * 0.28], "fill": {"color": "#FFFFFF", "alpha": 0.7}}]
    if star:
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = 9 if k % 2 == 0 else 4
            pts.append([round(r * math.cos(a), 2), round(r * math.sin(a), 2)])
        d.append({"polygon": pts, "fill": "#FFF6C0", "line": {"width": 1, "color": "#B86E00"}})
    else:
        d.append({"circle": [0, 0, 5], "fill": "#E8F0FF"})
    children = [{"type": "shape", "draw": d}]
    if star:
        children[0]["filters"] = [{"type": "glow", "color": "#FFD84A", "alpha": 0.8, "blur": 10, "strength": 2}]
    return {"type": "sprite", "mouseEnabled": False, "children": children}


def flask(scale=1.0):
    """A round-bottom flask; its rim's centre is (0, 0)."""
    s = scale

    def p(x, y):
        return [round(x * s, 2), round(y * s, 2)]
    body = "M {} {} L {} {} C {} {} {} {} {} {} C {} {} {} {} {} {} L {} {} Z".format(
        *p(-18, 0), *p(-18, 28), *p(-66, 40), *p(-70, 96), *p(0, 100), *p(70, 96), *p(66, 40), *p(18, 28), *p(18, 0))
    liquid = "M {} {} C {} {} {} {} {} {} C {} {} {} {} {} {} C {} {} {} {} {} {} Z".format(
        *p(-60, 62), *p(-20, 52), *p(20, 72), *p(60, 62), *p(66, 90), *p(20, 98), *p(0, 98), *p(-30, 98),
        *p(-66, 90), *p(-60, 62))
    return {"type": "sprite", "mouseEnabled": False, "children": [
        {"type": "shape", "draw": [
            {"ellipse": p(-62, 92) + [124 * s, 20 * s], "fill": {"color": "#05081E", "alpha": 0.35}},
            {"path": body, "fill": {"color": "#CFE8FF", "alpha": 0.28}, "line": {"width": 3, "color": "#E8F4FF"}},
            {"path": liquid, "fill": {"gradient": "linear", "angle": 90, "stops": ["#4DF2C8", "#0E9E8A"]}},
            {"ellipse": p(-34, 40) + [18 * s, 36 * s], "fill": {"color": "#FFFFFF", "alpha": 0.35}},
            {"roundRect": p(-24, -6) + [48 * s, 10 * s, 4 * s], "fill": "#E8F4FF",
             "line": {"width": 1.5, "color": "#7FA6D8"}}]}]}


def panel(x, y, w, h, fill="#4B2A9B"):
    """A bevelled rounded panel (fill, light bevel, dark bevel, outline)."""
    return {"type": "sprite", "x": x, "y": y, "children": [
        {"type": "shape", "name": "bevelDark", "draw": [{"roundRect": [0, 6, w, h, 30], "fill": "#1E0B45"}]},
        {"type": "shape", "name": "fill", "draw": [{"roundRect": [0, 0, w, h, 30], "fill": fill}]},
        {"type": "shape", "name": "bevelLight",
         "draw": [{"roundRect": [10, 8, w - 20, 54, 22], "fill": {"color": "#FFFFFF", "alpha": 0.12}}]},
        {"type": "shape", "name": "outline", "draw": [{"roundRect": [0, 0, w, h, 30],
                                                       "line": {"width": 2.5, "color": "#1E0B45"}}]}]}


def library(name, symbols):
    return {"version": 1, "name": name, "symbols": symbols}


def splash():
    kids = [backdrop()]
    # falling atoms and the flask, the game in one picture
    for i, (x, y, gold) in enumerate([(150, 190, False), (640, 150, True), (560, 300, False), (230, 330, False),
                                      (690, 380, False), (110, 420, True)]):
        a = atom("#FFC21A" if gold else "#3FA0FF", "#9A5A00" if gold else "#123C9E", star=gold)
        a.update({"x": x, "y": y})
        kids.append(a)
    f = flask(1.15)
    f.update({"x": 400, "y": 300})
    kids.append(f)
    kids.append(text("gameTitle", "ATOM CATCH", 0, 40, W, 110, 84, "#FFE14D"))
    kids.append(text("gameTagline", "Catch the falling atoms before the clock runs out!", 100, 150, 600, 40, 22,
                     "#C9D6FF"))
    # The holders of the device buttons (the web buttons are the library's).
    for k, y in enumerate((400, 470, 540), start=1):
        kids.append({"type": "sprite", "name": "btnHolder%d" % k, "x": 275, "y": y})
    return library("AtomCatchSplash", {"splashScreen": {"type": "sprite", "children": kids}})


def cell(i, picture):
    kids = [panel(0, 0, 560, 150, "#5B36B8")]
    kids.append({"type": "shape", "draw": [{"roundRect": [10, 10, 176, 130, 18], "fill": {"color": "#0B1A4A", "alpha": 0.7}}]})
    kids.extend(picture)
    kids.append({"type": "text", "name": "cellText", "x": 196, "y": 12, "width": 352, "height": 126, "wordWrap": True,
                 "multiline": True, "mouseEnabled": False,
                 "format": {"font": "Impact", "size": 22, "color": "#FFFFFF", "align": "left"}})
    return {"type": "sprite", "children": kids}


def instructions():
    kids = [backdrop(), text("howToTitle", "HOW TO PLAY", 0, 20, W, 60, 48, "#FFE14D")]
    kids.append({"type": "text", "name": "instructionsTopText", "x": 100, "y": 84, "width": 600, "height": 44,
                 "wordWrap": True, "multiline": True, "mouseEnabled": False,
                 "format": {"font": "Impact", "size": 22, "color": "#FFFFFF", "align": "center"}})
    kids.append({"type": "text", "name": "instructionsBottomText", "x": 100, "y": 128, "width": 600, "height": 44,
                 "wordWrap": True, "multiline": True, "mouseEnabled": False,
                 "format": {"font": "Impact", "size": 18, "color": "#FFE14D", "align": "center"}})
    a = atom("#3FA0FF", "#123C9E")
    a.update({"x": 98, "y": 40})
    f = flask(0.7)
    f.update({"x": 98, "y": 72})
    g = atom("#FFC21A", "#9A5A00", star=True)
    g.update({"x": 98, "y": 75})
    symbols = {"instructionsScreen": {"type": "sprite", "children": kids},
               "InstructionsCell0": cell(0, [f, a]),
               "InstructionsCell1": cell(1, [g])}
    return library("AtomCatchInstructions", symbols)


def won():
    kids = [backdrop()]
    kids.append(panel(36, 180, 348, 200, "#F4F0FF"))
    # the trophy: a gold cup with a flask emblem
    cup = {"type": "shape", "x": 590, "y": 250, "filters": [{"type": "glow", "color": "#FFD84A", "alpha": 0.6,
                                                             "blur": 24, "strength": 2}],
           "draw": [
               {"path": "M -80 -70 L 80 -70 C 80 20 40 50 0 50 C -40 50 -80 20 -80 -70 Z",
                "fill": {"gradient": "linear", "angle": 0, "stops": ["#B86E00", "#FFE27A", "#F7B21B", "#B86E00"]},
                "line": {"width": 3, "color": "#6B3A00"}},
               {"path": "M -80 -50 C -130 -50 -120 10 -60 20", "line": {"width": 10, "color": "#D99100"}},
               {"path": "M 80 -50 C 130 -50 120 10 60 20", "line": {"width": 10, "color": "#D99100"}},
               {"rect": [-14, 50, 28, 50], "fill": "#D99100", "line": {"width": 2, "color": "#6B3A00"}},
               {"roundRect": [-60, 100, 120, 30, 10], "fill": {"gradient": "linear", "angle": 90,
                                                              "stops": ["#FFE27A", "#B86E00"]},
                "line": {"width": 3, "color": "#6B3A00"}},
               {"circle": [0, -20, 26], "fill": {"color": "#FFF6C0", "alpha": 0.9}}]}
    kids.append(cup)
    a = atom("#3FA0FF", "#123C9E")
    a.update({"x": 590, "y": 230})
    kids.append(a)
    for i, (x, y) in enumerate([(470, 160), (720, 190), (690, 390), (470, 380)]):
        s = atom("#FFC21A", "#9A5A00", size=12, star=True)
        s.update({"x": x, "y": y})
        kids.append(s)
    return library("AtomCatchWon", {"gameWonScreen": {"type": "sprite", "children": kids}})


def play_art():
    field = {"type": "sprite", "children": [backdrop(),
             {"type": "shape", "name": "bench", "draw": [
                 {"rect": [0, 560, W, 40], "fill": {"gradient": "linear", "angle": 90, "stops": ["#2A1660", "#140A3A"]}},
                 {"rect": [0, 558, W, 3], "fill": {"color": "#8FA8FF", "alpha": 0.5}}]}]}
    return library("AtomCatchPlay", {"PlayField": field,
                                     "AtomBlue": atom("#3FA0FF", "#123C9E"),
                                     "AtomGold": atom("#FFC21A", "#9A5A00", star=True),
                                     "Flask": flask()})


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def make_sounds(folder):
    """Short effects to the art direction: pops, chimes, a thud, a fanfare
    and a soft descending phrase."""
    s = synth
    effects = {
        "catch": s.mix((0, s.pop(s.midi(79)), 1.0), (0.05, s.pop(s.midi(86), 0.1), 0.5)),
        "golden": s.mix((0, s.bell(s.midi(84), 0.7), 1.0), (0.08, s.bell(s.midi(91), 0.6), 0.6)),
        "miss": s.mix((0, s.tone(150, 0.3, decay=0.08, glide_to=70), 1.0),
                      (0, s.noise(0.18, 11, decay=0.05, lowpass=500), 0.4)),
        "start": s.mix(*[(0.11 * k, s.pop(s.midi(n), 0.16), 1.0) for k, n in enumerate((72, 76, 79, 84))]),
        "won": s.mix(*[(0.14 * k, s.bell(s.midi(n), 0.9), 0.9) for k, n in enumerate((72, 76, 79, 84, 88))]),
        "lost": s.mix(*[(0.22 * k, s.tone(s.midi(n), 0.6, decay=0.25, partials=s.MARIMBA), 0.9)
                        for k, n in enumerate((76, 72, 69, 64))]),
    }
    for name, track in effects.items():
        s.write_mp3(track.normalised(0.8), os.path.join(folder, name + ".mp3"), 96)
    return list(effects)


def main(out):
    for sub in ("skins", "sounds", "data"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    skins = {"splashScreen": splash(), "instructionsScreen": instructions(), "gameWonScreen": won(),
             "playArt": play_art()}
    for name, lib in skins.items():
        write_json(os.path.join(out, "skins", name + ".skin"), lib)
    names = make_sounds(os.path.join(out, "sounds"))
    asset_map = {
        "SubAppName": "AtomCatch", "SubAppId": "4271", "LayoutId": "1", "LayoutPosition": "MAIN_POS",
        "screenResX": "800", "screenResY": "600",
        "AssetMap": {
            "Content": [{"AssetName": "content", "Source": "AtomCatch/AtomCatch.so"}],
            "Skin": [{"AssetName": n, "Source": "AtomCatch/skins/%s.skin" % n} for n in skins],
            "Text": [{"AssetName": "translationText", "Source": "AtomCatch/data/translationText.xml"}],
            "Sound": [{"AssetName": n, "Source": "AtomCatch/sounds/%s.mp3" % n} for n in names]}}
    write_json(os.path.join(out, "assetMap.json"), asset_map)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?",
                        default=os.path.join(HERE, "..", "..", "..", "deploy", "subApplications", "AtomCatch"),
                        help="output folder (default: deploy/subApplications/AtomCatch)")
    main(parser.parse_args().out)
