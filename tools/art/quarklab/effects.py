#!/usr/bin/python3
"""Writes the effect sprite sheets of Quarklab and their frame descriptions
(sharedAssets/animations/*.png and *.xml).

Usage: /usr/bin/python3 tools/art/quarklab/effects.py deploy/subApplications/Quarklab

A sheet holds its frames left to right, top to bottom; each description
lists one SubTexture (x, y, width, height) per frame, in frame order. The
two force-cage effects share one sheet: the single cage breaking on the
first row, the outer layer of a double cage breaking off on the second.
The game shows the frames unscaled on every screen: cell effects are 96
pixels square, a little more than a phone's cell, so their shards fly past
its edge; the blast beams are stretched to the screen's width or height."""
import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import Rng, jagged_ring, radial, rounded_rect, save_png, soft_blob, surface  # noqa: E402

CYAN = (0.45, 0.95, 1)


def additive(ctx):
    ctx.set_operator(cairo.OPERATOR_ADD)


def ease_out(t):
    return 1 - (1 - t) ** 2


def shards(ctx, t, seed, count, reach, colour, size):
    rng = Rng(seed)
    for _ in range(count):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.05, 0.18) + ease_out(t) * reach * rng.uniform(0.7, 1.1)
        spin = rng.uniform(-6, 6) * t + rng.uniform(0, math.pi)
        length = size * rng.uniform(0.6, 1.2)
        x, y = 0.5 + d * math.cos(a), 0.5 + d * math.sin(a) + 0.12 * t * t
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(spin)
        ctx.move_to(-length / 2, 0)
        ctx.line_to(length / 2, 0)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        alpha = max(0.0, 1 - t ** 1.5)
        ctx.set_line_width(size * 0.45)
        ctx.set_source_rgba(*colour, alpha * 0.35)
        ctx.stroke_preserve()
        ctx.set_line_width(size * 0.18)
        ctx.set_source_rgba(0.92, 1, 1, alpha)
        ctx.stroke()
        ctx.restore()


def cage_frame(ctx, t, strength):
    if strength == 1:
        # the whole cage flashes and bursts into shards
        if t < 0.5:
            a = 1 - t * 2
            rounded_rect(ctx, 0.18 - t * 0.1, 0.18 - t * 0.1, 0.64 + t * 0.2, 0.64 + t * 0.2, 0.1)
            ctx.set_line_width(0.04)
            ctx.set_source_rgba(*CYAN, a)
            ctx.stroke()
        soft_blob(ctx, 0.5, 0.5, 0.2 + 0.25 * t, (0.7, 1, 1), 0.9 * (1 - t))
        shards(ctx, t, 7, 14, 0.36, CYAN, 0.12)
    else:
        # the outer layer cracks and falls away; a ring of light stays
        ctx.arc(0.5, 0.5, 0.3 + 0.16 * ease_out(t), 0, 2 * math.pi)
        ctx.set_line_width(0.05 * (1 - t) + 0.005)
        ctx.set_source_rgba(*CYAN, 1 - t)
        ctx.stroke()
        soft_blob(ctx, 0.5, 0.5, 0.3, (0.6, 1, 1), 0.5 * (1 - t))
        shards(ctx, t, 19, 9, 0.3, CYAN, 0.1)


def smoke_frame(ctx, t):
    rng = Rng(3)
    for _ in range(9):
        a = rng.uniform(0, 2 * math.pi)
        d = 0.08 + ease_out(t) * rng.uniform(0.18, 0.3)
        r = 0.1 + 0.1 * t + rng.uniform(0, 0.06)
        x, y = 0.5 + d * math.cos(a), 0.5 + d * math.sin(a) - 0.08 * t
        alpha = (1 - t) ** 1.3
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, x - r * 0.3, y - r * 0.4, r, [(0, (0.95, 0.95, 1, alpha * 0.95)),
                                                                   (0.6, (0.7, 0.72, 0.8, alpha * 0.8)),
                                                                   (1, (0.5, 0.52, 0.6, 0))]))
        ctx.fill()
    additive(ctx)
    soft_blob(ctx, 0.5, 0.5, 0.18 + 0.1 * t, (1, 1, 1), 0.5 * max(0, 1 - 2 * t))


def beam_frame(ctx, t, w, h):
    """A horizontal energy beam across a w x h frame (pixels)."""
    grow = min(1, t * 4)
    fade = 1 - max(0, (t - 0.35) / 0.65)
    thick = h * (0.12 + 0.22 * grow) * (0.4 + 0.6 * fade)
    cy = h / 2
    glow = min(thick * 1.6, h / 2 - 1)  # the glow fades out inside the frame
    additive(ctx)
    g = cairo.LinearGradient(0, cy - glow, 0, cy + glow)
    g.add_color_stop_rgba(0, 0.2, 0.6, 1, 0)
    g.add_color_stop_rgba(0.5, 0.3, 0.8, 1, 0.75 * fade)
    g.add_color_stop_rgba(1, 0.2, 0.6, 1, 0)
    ctx.rectangle(0, cy - glow, w, glow * 2)
    ctx.set_source(g)
    ctx.fill()
    g = cairo.LinearGradient(0, cy - thick / 2, 0, cy + thick / 2)
    g.add_color_stop_rgba(0, 0.7, 1, 1, 0)
    g.add_color_stop_rgba(0.5, 1, 1, 1, fade)
    g.add_color_stop_rgba(1, 0.7, 1, 1, 0)
    ctx.rectangle(0, cy - thick / 2, w, thick)
    ctx.set_source(g)
    ctx.fill()
    # crackling arcs along the beam
    rng = Rng(int(t * 1000) + 5)
    for k in range(2):
        ctx.move_to(0, cy)
        x = 0
        while x < w:
            x += w / 24
            ctx.line_to(x, cy + rng.uniform(-1, 1) * min(thick * 0.7, glow * 0.8))
        ctx.set_line_width(max(1, h * 0.018))
        ctx.set_source_rgba(0.8, 1, 1, 0.8 * fade)
        ctx.stroke()


def vortex(ctx, c, r, t, turns, colour, alpha):
    for arm in range(5):
        ctx.new_path()
        for i in range(50):
            u = i / 49
            a = arm * 2 * math.pi / 5 + u * turns + t * 6
            rr = r * (0.05 + 0.95 * u)
            x, y = c + rr * math.cos(a), c + rr * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(r * 0.12)
        ctx.set_source_rgba(*colour, alpha * 0.35)
        ctx.stroke_preserve()
        ctx.set_line_width(r * 0.04)
        ctx.set_source_rgba(1, 0.9, 1, alpha)
        ctx.stroke()


def singularity_frame(ctx, t, big=False):
    c = 0.5
    purple = (0.7, 0.3, 1)
    if t < 0.55:
        u = t / 0.55
        r = 0.42 * (1 - 0.7 * u)
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source(radial(c, c, 0, c, c, r, [(0, (0, 0, 0.05, 0.95)), (0.7, (0.2, 0.05, 0.4, 0.8)),
                                                  (1, (0.6, 0.3, 1, 0))]))
        ctx.fill()
        additive(ctx)
        vortex(ctx, c, r * 1.1, t, 3.5, purple, 0.9)
    else:
        u = (t - 0.55) / 0.45
        additive(ctx)
        soft_blob(ctx, c, c, 0.12 + 0.2 * u, (1, 0.85, 1), 1 - u)
        for k, delay in enumerate((0, 0.25) if big else (0,)):
            v = max(0, u - delay) / (1 - delay)
            if v <= 0:
                continue
            ctx.arc(c, c, 0.08 + 0.38 * ease_out(v), 0, 2 * math.pi)
            ctx.set_line_width(0.06 * (1 - v) + 0.004)
            ctx.set_source_rgba(0.85, 0.55, 1, 1 - v)
            ctx.stroke()
    if big:
        rng = Rng(int(t * 100) + 9)
        additive(ctx)
        for _ in range(5):
            a = rng.uniform(0, 2 * math.pi)
            ctx.move_to(c, c)
            d = 0
            x, y = c, c
            while d < 0.45 * min(1, t * 2.5):
                d += 0.05
                a += rng.uniform(-0.5, 0.5)
                x, y = c + d * math.cos(a), c + d * math.sin(a)
                ctx.line_to(x, y)
            ctx.set_line_width(0.012)
            ctx.set_source_rgba(0.9, 0.8, 1, max(0, 1 - t))
            ctx.stroke()


def explosion_frame(ctx, t, scale=1.0, seed=1):
    c = 0.5
    additive(ctx)
    core = (0.1 + 0.25 * ease_out(min(1, t * 2))) * scale
    fade = 1 - t
    soft_blob(ctx, c, c, min(core * 1.8, 0.49), (1, 0.45, 0.05), 0.8 * fade)
    soft_blob(ctx, c, c, core, (1, 0.95, 0.6), fade)
    jagged_ring(ctx, c, c, (0.12 + 0.3 * ease_out(t)) * scale, 0.04 * scale, 12, t * 2)
    ctx.set_line_width(0.03 * fade * scale + 0.003)
    ctx.set_source_rgba(1, 0.8, 0.25, fade)
    ctx.stroke()
    rng = Rng(seed)
    for _ in range(16):
        a = rng.uniform(0, 2 * math.pi)
        d = (0.05 + ease_out(t) * rng.uniform(0.25, 0.45)) * scale
        x, y = c + d * math.cos(a), c + d * math.sin(a)
        soft_blob(ctx, x, y, 0.03 * scale, (1, 0.9, 0.4), fade)


def cross_frame(ctx, t):
    fade = 1 - t
    grow = min(1, t * 3)
    additive(ctx)
    for horizontal in (True, False):
        thick = (0.04 + 0.09 * grow) * (0.4 + 0.6 * fade)
        if horizontal:
            g = cairo.LinearGradient(0, 0.5 - thick, 0, 0.5 + thick)
        else:
            g = cairo.LinearGradient(0.5 - thick, 0, 0.5 + thick, 0)
        g.add_color_stop_rgba(0, 0.3, 0.8, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 1, fade)
        g.add_color_stop_rgba(1, 0.3, 0.8, 1, 0)
        if horizontal:
            ctx.rectangle(0, 0.5 - thick, 1, thick * 2)
        else:
            ctx.rectangle(0.5 - thick, 0, thick * 2, 1)
        ctx.set_source(g)
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    explosion_frame(ctx, t, 0.8, 4)


# name -> (frame width, frame height, frames, columns, painter(ctx, t) in unit space or pixels)
def unit(painter):
    return lambda ctx, t, w, h: (ctx.scale(w, h), painter(ctx, t))


SETS = [
    ("trigger_blastHorizontal", 256, 96, 10, 2, lambda ctx, t, w, h: beam_frame(ctx, t, w, h)),
    ("trigger_blastVertical", 96, 256, 10, 5,
     lambda ctx, t, w, h: (ctx.translate(w, 0), ctx.rotate(math.pi / 2), beam_frame(ctx, t, h, w))),
    ("destroy_smoke", 96, 96, 10, 5, unit(smoke_frame)),
    ("trigger_singularity", 192, 192, 12, 4, unit(lambda ctx, t: singularity_frame(ctx, t))),
    ("trigger_unstable", 192, 192, 10, 5, unit(lambda ctx, t: explosion_frame(ctx, t))),
    ("trigger_comboBlastUnstable", 224, 224, 12, 4, unit(cross_frame)),
    ("trigger_comboSingularitySingularity", 240, 240, 14, 5, unit(lambda ctx, t: singularity_frame(ctx, t, True))),
    ("trigger_comboUnstableUnstable", 240, 240, 12, 4,
     unit(lambda ctx, t: (explosion_frame(ctx, t, 1.0, 2), explosion_frame(ctx, min(1, t * 1.2), 0.6, 8)))),
]

CAGE_FRAMES = 10
CAGE_SIZE = 96


def frame_t(i, frames):
    # the last frame is shown for one effect tick only: let it be almost gone
    return i / (frames - 1) * 0.96 + 0.02


def write_description(path, image, rects):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<frames image="%s">' % image]
    for i, (x, y, w, h) in enumerate(rects):
        lines.append('  <SubTexture name="frame%02d" x="%d" y="%d" width="%d" height="%d"/>' % (i, x, y, w, h))
    lines.append("</frames>")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def render_grid(w, h, frames, cols, painter, row_offset=0, sheet=None):
    rows = (frames + cols - 1) // cols
    rects = []
    for i in range(frames):
        x, y = (i % cols) * w, (row_offset + i // cols) * h
        ctx = cairo.Context(sheet)
        ctx.rectangle(x, y, w, h)
        ctx.clip()
        ctx.translate(x, y)
        painter(ctx, frame_t(i, frames), w, h)
        rects.append((x, y, w, h))
    return rects, rows


def main(out_root):
    out = os.path.join(out_root, "sharedAssets", "animations")
    os.makedirs(out, exist_ok=True)
    # the shared force-cage sheet: one row per effect
    sheet, _ = surface(CAGE_SIZE * CAGE_FRAMES, CAGE_SIZE * 2)
    for strength in (1, 2):
        rects, _ = render_grid(CAGE_SIZE, CAGE_SIZE, CAGE_FRAMES, CAGE_FRAMES,
                               unit(lambda ctx, t, s=strength: cage_frame(ctx, t, s)), strength - 1, sheet)
        write_description(os.path.join(out, "destroy_forceCage%d.xml" % strength), "destroy_forceCage.png", rects)
    save_png(sheet, os.path.join(out, "destroy_forceCage.png"), "75-98")
    for name, w, h, frames, cols, painter in SETS:
        rows = (frames + cols - 1) // cols
        sheet, _ = surface(w * cols, h * rows)
        rects, _ = render_grid(w, h, frames, cols, painter, 0, sheet)
        save_png(sheet, os.path.join(out, name + ".png"), "75-98")
        write_description(os.path.join(out, name + ".xml"), name + ".png", rects)
    print("wrote %d sheets" % (len(SETS) + 1))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
