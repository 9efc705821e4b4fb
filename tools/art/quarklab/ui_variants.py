#!/usr/bin/python3
"""Writes the resolution variants of the game's ui/ folder: ui/1, ui/3 and
ui/4, for the 1@, 3@ and 4@ asset maps (320 x 480, 1080 x 1920 and
1536 x 2048). Every generator of ui/ draws at the 768 x 1280 design size of
the 2@ map; a map scales its pictures from its own design size to the
screen, so each variant holds the same art at that variant's size, by the
factor that ingame_art.py uses for the pictures around the board (the
smaller of the width and height ratios to 768 x 1280):

- pictures (PNG) are drawn again at that size by the generators that made
  them (their drawing, at the design size, goes through a context scaled
  by the factor onto a surface that much larger); a picture that none of
  them writes is resampled with cairo's best filter;
- symbol libraries (.skin) keep their vectors: every symbol's top-level
  children (or each frame's, for a clip) have their position and scale
  multiplied, so the instance names that the code looks for stay where
  they were.

The folder ui/boosters (icon files loaded by path, sized by the level
preview's own fit) is not a map entry and has no variants.

Usage: /usr/bin/python3 tools/art/quarklab/ui_variants.py deploy/subApplications/Quarklab
Run it after every generator that writes into ui/, and asset_maps.py after it."""
import argparse
import json
import os
import runpy
import shutil
import sys
import tempfile

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from artlib import save_png  # noqa: E402
from ingame_art import SCALE  # noqa: E402

VARIANTS = ("1", "3", "4")

# The generators that write pictures into ui/, with their arguments: "ui"
# is the folder they write to, "root" the game folder above it.
PICTURE_GENERATORS = [
    ("quarklab/title_art.py", ["ui"]),
    ("quarklab/notice_art.py", ["ui"]),
    ("quarklab/social_art.py", ["root"]),
    ("gamecomponents/ui_art.py", ["ui"]),
    ("gamecomponents/selection_art.py", ["ui", "areas"]),
]


class _Scaled:
    """Stands in for cairo while a generator draws a variant: every new
    surface is k times as large, and a context on one of them starts
    scaled by k, so the drawing's own numbers stay those of the design
    size. Pictures read from files keep their size."""

    def __init__(self, k):
        self.k = k
        self.surfaces = {}
        self.real_surface, self.real_context = cairo.ImageSurface, cairo.Context
        outer = self

        class Surface:
            create_from_png = staticmethod(cairo.ImageSurface.create_from_png)

            def __new__(cls, fmt, w, h):
                s = outer.real_surface(fmt, max(1, round(w * k)), max(1, round(h * k)))
                outer.surfaces[id(s)] = s
                return s

        def context(surface):
            ctx = outer.real_context(surface)
            if id(surface) in outer.surfaces:
                ctx.scale(k, k)
            return ctx

        self.surface, self.context = Surface, context

    def __enter__(self):
        cairo.ImageSurface, cairo.Context = self.surface, self.context
        return self

    def __exit__(self, *exc):
        cairo.ImageSurface, cairo.Context = self.real_surface, self.real_context
        self.surfaces.clear()


def drawn_at(root, variant, k, work):
    """Runs every picture generator into a scratch copy of the game folder
    at k times the design size; gives the folder its ui/ pictures are in."""
    # The board pictures that some of them show, at the variant's size too.
    os.makedirs(os.path.join(work, "art"))
    os.symlink(os.path.abspath(os.path.join(root, "art", variant)), os.path.join(work, "art", "2"))
    ui = os.path.join(work, "ui")
    os.makedirs(ui)
    areas = len([f for f in os.listdir(os.path.join(root, "ui")) if f.startswith("areaBg_") and f.endswith(".png")])
    values = {"ui": ui, "root": work, "areas": str(areas)}
    argv = sys.argv
    try:
        for script, args in PICTURE_GENERATORS:
            sys.argv = [script] + [values[a] for a in args]
            with _Scaled(k):
                runpy.run_path(os.path.join(ART, script), run_name="__main__")
    finally:
        sys.argv = argv
    return ui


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


# Empty holders that the code fills with art of the same variant (already
# at its size): they move with the rest but keep their own scale, or that
# art would be scaled twice. The level preview's booster slots receive the
# holder class of booster.skin, which is itself a variant; the feature
# preview's holders receive its picture and its button, both taken at the
# screen's size.
PLACED_AT_SIZE = {"levelPreview.skin": {"boost1", "boost2", "boost3", "boost4"},
                  "DiscoveryPopup.skin": {"imageHolder", "btnHolder"}}


# Children whose scale the code sets back to 1 before it measures them (the
# level preview's blocker, which the preview fits to the screen with the
# rest): their own children are scaled instead, so they keep the variant's
# size at scale 1.
SCALE_RESET = {"levelPreview.skin": {"blocker_mc"}}


def scale_node(node, k, keep_scale=(), reset=()):
    if not isinstance(node, dict):
        return  # a frame's reference to a child by id
    for axis in ("x", "y"):
        if axis in node:
            node[axis] = round(node[axis] * k, 3)
    if node.get("name") in keep_scale:
        return
    if node.get("name") in reset:
        for child in node.get("children", []):
            scale_node(child, k)
        return
    for axis in ("scaleX", "scaleY"):
        node[axis] = round(node.get(axis, 1) * k, 4)


# Popups that the game fits to the screen only by shrinking them (the
# result): a variant draws them for the tallest screen that loads it, so a
# screen between two variants' sizes shows them shrunk to fit rather than
# small. The 1@ map serves screens up to midway between its 480 and the
# 2@ map's 1280 (the asset loader picks the nearest).
SHRINK_FITTED = {"success.skin", "failure.skin"}
TALLEST_SCREEN = {"1": (480 + 1280) / 2}


def scaled_skin(src, dst, k, variant=None):
    if os.path.basename(src) in SHRINK_FITTED and variant in TALLEST_SCREEN:
        k = max(k, TALLEST_SCREEN[variant] / 1280)
    with open(src) as f:
        library = json.load(f)
    keep = PLACED_AT_SIZE.get(os.path.basename(src), set())
    reset = SCALE_RESET.get(os.path.basename(src), set())
    for symbol in library["symbols"].values():
        if "use" in symbol:
            continue
        for child in symbol.get("children", []):
            scale_node(child, k, keep, reset)
        for frame in symbol.get("frames", []):
            for child in frame.get("children", []):
                scale_node(child, k, keep, reset)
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
        work = tempfile.mkdtemp(prefix="ui_variants-")
        try:
            drawn = drawn_at(root, variant, k, work)
            for name in names:
                if name.endswith(".skin"):
                    scaled_skin(os.path.join(ui, name), os.path.join(out, name), k, variant)
                elif os.path.exists(os.path.join(drawn, name)):
                    shutil.copyfile(os.path.join(drawn, name), os.path.join(out, name))
                else:
                    print("ui_variants.py: %s is resampled (no generator draws it)" % name)
                    scaled_png(os.path.join(ui, name), os.path.join(out, name), k)
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", help="the game folder (deploy/subApplications/Quarklab)")
    main(parser.parse_args().root)
