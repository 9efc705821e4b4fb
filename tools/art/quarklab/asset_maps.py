#!/usr/bin/python3
"""Writes the asset maps of Quarklab (assetMap.json and 1@ to 4@), the
effect-sheet map sharedAssets/blitting@assetMap.json and the symbol library
skins/gameAssets.skin (the flask pieces of the game screen, as vectors).

Usage: /usr/bin/python3 tools/art/quarklab/asset_maps.py deploy/subApplications/Quarklab

The lists below are the contract with the game's code: asset ids, picture
names and class names. The pictures in ui/ (another generator's) are listed
as they are found: rerun this script when that folder changes."""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_art import FLASKS, PIECES  # noqa: E402
import ingame_art  # noqa: E402
import social_art  # noqa: E402

GAME = "Quarklab"

# map prefix -> (art folder, design width, design height)
VARIANTS = {"": ("base", 1137, 1137), "1@": ("1", 320, 480), "2@": ("2", 768, 1280),
            "3@": ("3", 1080, 1920), "4@": ("4", 1536, 2048)}

BOARD_PICTURES = (list(PIECES) + list(FLASKS) + ["Singularity"] +
                  ["EmptyTile", "BlankTile", "Radiation1Tile", "Radiation2Tile", "HighlightedTile"] +
                  ["ForceCage1", "ForceCage2", "Slime1", "Slime2", "Smoke1", "Smoke2"] +
                  ["PUStaticEffectBlastH", "PUStaticEffectBlastV", "PUStaticEffectBlastUnstable"] +
                  ["Booster%s_%s" % (k, s) for k in ("Swap", "Break", "5Moves", "5Sec") for s in ("On", "Off")])

# The pictures around the board (ingame_art.py), per variant like the board's.
def ingame_pictures(out_root):
    return ingame_art.names(ingame_art.max_flask_quantity(out_root))


SOUNDS = (["bgMusic", "boostUsed", "buttonSFX"] + ["cascade" + c for c in "ABCDEFGHIJ"] +
          ["comboBlastBlast", "comboBlastSingularity", "comboBlastUnstable", "comboSingularitySingularity",
           "comboUnstableUnstable", "destroyAtoms", "destroyForceCage", "destroySmoke", "levelComplete",
           "levelLose", "levelStart", "moveFall", "moveSwap", "noMatch", "selectAtom", "star1", "star2", "star3",
           "triggerBlast", "triggerSingularity"])

DATA = [("configInfo", "data/configInfo.json"), ("gameInfo", "data/gameInfo.json"),
        ("commentsData", "data/comments.json"), ("transText", "data/US_EN/arcade_game_quarklab.xml")]

# the game's module file, built into the application folder beside the maps
CONTENT = [("content", "Quarklab.so")]

# effect set: (sheet id, sheet file, description id, description file)
EFFECTS = [
    ("destroyForceCageSheet", "destroy_forceCage.png", "destroyForceCage1Desc", "destroy_forceCage1.xml"),
    ("destroyForceCageSheet", "destroy_forceCage.png", "destroyForceCage2Desc", "destroy_forceCage2.xml"),
    ("destroySmokeSheet", "destroy_smoke.png", "destroySmokeDesc", "destroy_smoke.xml"),
    ("triggerBlastHSheet", "trigger_blastHorizontal.png", "triggerBlastHDesc", "trigger_blastHorizontal.xml"),
    ("triggerBlastVSheet", "trigger_blastVertical.png", "triggerBlastVDesc", "trigger_blastVertical.xml"),
    ("triggerSingularitySheet", "trigger_singularity.png", "triggerSingularityDesc", "trigger_singularity.xml"),
    ("triggerUnstableSheet", "trigger_unstable.png", "triggerUnstableDesc", "trigger_unstable.xml"),
    ("triggerComboBlastUnstableSheet", "trigger_comboBlastUnstable.png", "triggerComboBlastUnstableDesc",
     "trigger_comboBlastUnstable.xml"),
    ("triggerComboSingularitySingularitySheet", "trigger_comboSingularitySingularity.png",
     "triggerComboSingularitySingularityDesc", "trigger_comboSingularitySingularity.xml"),
    ("triggerComboUnstableUnstableSheet", "trigger_comboUnstableUnstable.png", "triggerComboUnstableUnstableDesc",
     "trigger_comboUnstableUnstable.xml"),
]


def entry(name, source):
    return {"AssetName": name, "Source": GAME + "/" + source}


def ui_pictures(out_root):
    """The game component library's pictures and symbol libraries of the
    game (ui/, drawn by tools/art/gamecomponents/), listed under their file
    names' stems."""
    folder = os.path.join(out_root, "ui")
    if not os.path.isdir(folder):
        return []
    return sorted(f for f in os.listdir(folder) if f.endswith((".png", ".skin")))


def build_fits(prefix, name):
    """Symbol libraries of one build only ("_Web" for the unprefixed web map,
    "_Mobile" for the devices' maps): both name their classes alike, and
    every loaded library shares one class space."""
    stem = os.path.splitext(name)[0]
    if name.endswith(".skin") and stem.endswith("_Web"):
        return prefix == ""
    if name.endswith(".skin") and stem.endswith("_Mobile"):
        return prefix != ""
    return True


def ui_source(out_root, folder, name):
    """A ui/ file as the variant's map lists it: its copy at the variant's
    size (ui/1, ui/3, ui/4, by ui_variants.py) where there is one."""
    if os.path.exists(os.path.join(out_root, "ui", folder, name)):
        return "ui/%s/%s" % (folder, name)
    return "ui/" + name


def game_map(prefix, ui, ingame, out_root):
    folder, w, h = VARIANTS[prefix]
    return {
        "SubAppName": GAME, "SubAppId": "4265", "LayoutId": "1", "LayoutPosition": "MAIN_POS",
        "screenResX": str(w), "screenResY": str(h),
        "AssetMap": {
            "Content": [entry(n, s) for n, s in CONTENT],
            "Skin": [entry(p, "art/%s/%s.png" % (folder, p)) for p in BOARD_PICTURES] +
                    [entry(p, "art/%s/%s.png" % (folder, p)) for p in ingame] +
                    [entry("gameAssets", "skins/gameAssets.skin")] +
                    [entry(os.path.splitext(f)[0], ui_source(out_root, folder, f)) for f in ui
                     if build_fits(prefix, f) and os.path.splitext(f)[0] not in ingame],
            "Text": [entry(n, s) for n, s in DATA],
            "Sound": [entry(s, "sounds/%s.mp3" % s) for s in SOUNDS],
        },
    }


def blitting_map():
    sheets, descs = [], []
    for sheet, sheet_file, desc, desc_file in EFFECTS:
        if sheet not in [e["AssetName"] for e in sheets]:
            sheets.append(entry(sheet, "sharedAssets/animations/" + sheet_file))
        descs.append(entry(desc, "sharedAssets/animations/" + desc_file))
    return {"SubAppName": GAME, "SubAppId": "4246", "LayoutId": "1", "LayoutPosition": "MAIN_POS",
            "AssetMap": {"Content": [], "Skin": sheets, "Text": descs, "Sound": []}}


# ------------------------------------------------------------ flask symbols
def flask_path(cx, top, bulb_cy, r, neck):
    a = math.asin(neck / r)
    # the bulb as four cubic arcs from the neck's left foot round to its right foot
    start = -math.pi / 2 - a
    sweep = -(2 * math.pi - 2 * a)
    parts = ["M %g %g" % (cx - neck, top), "L %g %g" % (cx - neck, bulb_cy - r * math.cos(a))]
    steps = 4
    for i in range(steps):
        t0 = start + sweep * i / steps
        t1 = start + sweep * (i + 1) / steps
        k = 4 / 3 * math.tan((t1 - t0) / 4)
        p0 = (cx + r * math.cos(t0), bulb_cy + r * math.sin(t0))
        p3 = (cx + r * math.cos(t1), bulb_cy + r * math.sin(t1))
        c1 = (p0[0] - k * r * math.sin(t0), p0[1] + k * r * math.cos(t0))
        c2 = (p3[0] + k * r * math.sin(t1), p3[1] - k * r * math.cos(t1))
        parts.append("C %.2f %.2f %.2f %.2f %.2f %.2f" % (c1 + c2 + p3))
    parts.append("L %g %g Z" % (cx + neck, top))
    return " ".join(parts)


def liquid_outline(cx, by, r, level):
    """The part of the bulb's circle below the liquid's level, as points."""
    a = math.asin(max(-1.0, min(1.0, (level - by) / r)))
    pts = []
    for i in range(25):
        t = a + (math.pi - 2 * a) * i / 24
        pts.append([round(cx + r * math.cos(t), 2), round(by + r * math.sin(t), 2)])
    return pts


def flask_symbol(kind, index):
    liquid, deep = FLASKS[kind]
    cx, top, by, r, neck = 32, 11, 40, 18.5, 4.8
    level = [36, 32, 38][index - 1]
    glass = flask_path(cx, top, by, r, neck)
    return {"type": "sprite", "children": [
        {"type": "shape", "name": "shadow", "draw": [
            {"ellipse": [14, 56, 36, 7], "fill": {"gradient": "radial", "stops": [
                {"color": "#000018", "alpha": 0.45}, {"color": "#000018", "alpha": 0}]}}]},
        {"type": "shape", "name": "glass", "draw": [{"path": glass, "fill": {"color": "#CCEBFF", "alpha": 0.3}}]},
        {"type": "shape", "name": "liquid", "draw": [
            {"polygon": liquid_outline(cx, by, r - 1.2, level),
             "fill": {"gradient": "radial", "box": [cx - r, by - r, 2 * r, 2 * r], "focal": -0.4, "angle": 225,
                      "stops": [liquid, liquid, deep]}},
            {"circle": [cx - 6, by + 6, 2], "fill": {"color": "#FFFFFF", "alpha": 0.35}},
            {"circle": [cx + 5, by + 2, 1.4], "fill": {"color": "#FFFFFF", "alpha": 0.35}}]},
        {"type": "shape", "name": "outline", "draw": [
            {"path": glass, "line": {"width": 2.6, "color": "#0F1F4D"}},
            {"path": glass, "line": {"width": 1.1, "color": "#EAF8FF"}}]},
        {"type": "shape", "name": "gloss", "draw": [
            {"path": "M %g %g Q %g %g %g %g" % (cx - 12, by - 6, cx - 12, by - 13, cx - 6, by - 15),
             "line": {"width": 2, "color": "#FFFFFF", "alpha": 0.6}}]},
        {"type": "shape", "name": "lip", "draw": [
            {"roundRect": [cx - 7, top - 4, 14, 4.5, 2], "fill": {"gradient": "linear", "angle": 90,
                                                                  "stops": ["#F2FAFF", "#8CB3E6"]},
             "line": {"width": 1.2, "color": "#0F1F4D"}},
            {"roundRect": [cx - 5, top - 8, 10, 5, 1.6], "fill": {"gradient": "linear", "angle": 90,
                                                                  "stops": [liquid, deep]},
             "line": {"width": 1.1, "color": "#0F1F4D"}}]},
    ]}


def game_assets_skin():
    symbols = {}
    for i, kind in enumerate(FLASKS, start=1):
        symbols[kind] = flask_symbol(kind, i)
    for kind in FLASKS:
        symbols[kind + "Small"] = {"use": kind, "scaleX": 0.5, "scaleY": 0.5}
    return {"version": 1, "name": "gameAssets",
            "_about": "Written by tools/art/quarklab/asset_maps.py; the flask pieces of the game screen.",
            "symbols": symbols}


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main(out_root):
    # The social screens' assets (social_art.py) are listed from ui/ with the others.
    missing = [n for n in social_art.names() if not any(os.path.splitext(f)[0] == n for f in ui_pictures(out_root))]
    if missing:
        sys.exit("asset_maps.py: run social_art.py first, ui/ lacks " + ", ".join(missing))
    for prefix in VARIANTS:
        write_json(os.path.join(out_root, prefix + "assetMap.json"), game_map(prefix, ui_pictures(out_root), ingame_pictures(out_root), out_root))
    write_json(os.path.join(out_root, "sharedAssets", "blitting@assetMap.json"), blitting_map())
    write_json(os.path.join(out_root, "skins", "gameAssets.skin"), game_assets_skin())
    print("wrote %d asset maps and gameAssets.skin" % (len(VARIANTS) + 1))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
