#!/usr/bin/python3
"""Writes the resolution variants of the game's ui/ folder: ui/1, ui/3 and
ui/4, for the 1@, 3@ and 4@ asset maps (320 x 480, 1080 x 1920 and
1536 x 2048). Every generator of ui/ draws at the 768 x 1280 design size of
the 2@ map; a map scales its pictures from its own design size to the
screen, so each variant holds the same art at that variant's size, by the
factor that ingame_art.py uses for the pictures around the board (the
smaller of the width and height ratios to 768 x 1280):

- pictures (PNG) are resampled with cairo's best filter and stored as
  palette PNGs like the others;
- symbol libraries (.skin) keep their vectors: every symbol's top-level
  children (or each frame's, for a clip) have their position and scale
  multiplied, so the instance names that the code looks for stay where
  they were.

The folder ui/boosters (icon files loaded by path, sized by the level
preview's own fit) is not a map entry and has no variants.

Usage: /usr/bin/python3 tools/art/quarklab/ui_variants.py deploy/subApplications/Quarklab
Run it after every generator that writes into ui/, and asset_maps.py after it."""
import json
import os
import shutil
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import save_png  # noqa: E402
from ingame_art import SCALE  # noqa: E402

VARIANTS = ("1", "3", "4")


def scaled_png(src, dst, k):
    img = cairo.ImageSurface.create_from_png(src)
    w, h = max(1, round(img.get_width() * k)), max(1, round(img.get_height() * k))
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(out)
    ctx.scale(w / img.get_width(), h / img.get_height())
    ctx.set_source_surface(img, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    save_png(out, dst)


def scale_node(node, k):
    if not isinstance(node, dict):
        return  # a frame's reference to a child by id
    for axis in ("x", "y"):
        if axis in node:
            node[axis] = round(node[axis] * k, 3)
    for axis in ("scaleX", "scaleY"):
        node[axis] = round(node.get(axis, 1) * k, 4)


def scaled_skin(src, dst, k):
    with open(src) as f:
        library = json.load(f)
    for symbol in library["symbols"].values():
        if "use" in symbol:
            continue
        for child in symbol.get("children", []):
            scale_node(child, k)
        for frame in symbol.get("frames", []):
            for child in frame.get("children", []):
                scale_node(child, k)
    library["_about"] = ("Written by tools/art/quarklab/ui_variants.py from ../%s at %.4g times its size. "
                         % (os.path.basename(src), k)) + library.get("_about", "")
    with open(dst, "w") as f:
        json.dump(library, f, indent=1)
        f.write("\n")


def main(root):
    ui = os.path.join(root, "ui")
    names = sorted(f for f in os.listdir(ui) if f.endswith((".png", ".skin")))
    for variant in VARIANTS:
        k = SCALE[variant]
        out = os.path.join(ui, variant)
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        for name in names:
            if name.endswith(".png"):
                scaled_png(os.path.join(ui, name), os.path.join(out, name), k)
            else:
                scaled_skin(os.path.join(ui, name), os.path.join(out, name), k)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
