#!/usr/bin/python3
"""Writes the board pictures of Quarklab for every resolution variant:
pieces, flasks, the singularity, cells, the hint cell, blockers, the
power-up overlays and the booster buttons.

Usage: /usr/bin/python3 tools/art/quarklab/board_art.py deploy/subApplications/Quarklab

Every picture of one variant is drawn on the same cell size (one board cell
of that variant's design screen), so pieces and cells line up when they are
centred on a cell; blockers and overlays are drawn for the screen the variant serves
(UNSCALED_SIZE). Booster buttons are BOOSTER_SCALE cells wide."""
import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import (Rng, heart_points, jagged_ring, linear, polygon, radial, regular, rgb,  # noqa: E402
                    rounded_polygon, rounded_rect, save_png, soft_blob, star_points, surface)

# Resolution variant folder -> cell size in pixels. The design screens are
# 1137x1137 (no prefix), 320x480 (1@), 768x1280 (2@), 1080x1920 (3@) and
# 1536x2048 (4@); a board nine cells wide fits each of them.
VARIANTS = {"base": 76, "1": 34, "2": 80, "3": 112, "4": 152}
# The game draws blockers and the power-up overlays at their pictures' own
# size, while cells and pieces are scaled from the design screen to the real
# one. A device picks the variant whose design height is nearest its screen,
# so there the two agree closely; the map without prefix serves the web
# page, whose 650 x 650 stage scales a 76-pixel cell to 43: its unscaled
# pictures are drawn at that size.
UNSCALED_SIZE = {"base": 44}
BOOSTER_SCALE = 1.5

# colour -> (highlight, body, shade, rim)
PIECES = {
    "BlueAtom": ("#B8E4FF", "#2E8CFF", "#0C3FA8", "#061F5E"),
    "GreenAtom": ("#C8FFB8", "#34C93F", "#117A22", "#073F10"),
    "PurpleAtom": ("#E8C8FF", "#9A4CFF", "#5016A8", "#2A0760"),
    "PinkAtom": ("#FFD2EA", "#FF58AE", "#B81C6C", "#640A38"),
    "YellowAtom": ("#FFF8C0", "#FFD11C", "#C98600", "#6E4600"),
    "OrangeAtom": ("#FFD8AE", "#FF7E1A", "#C0420A", "#6A2000"),
}

FLASKS = {"DropFlask1": ("#FF4D5E", "#A0102A"), "DropFlask2": ("#2EE6D6", "#0A7F8C"),
          "DropFlask3": ("#B6F03A", "#4E8A0A")}


def piece_outline(ctx, kind):
    """The silhouette of a piece in unit space (a cell is 1 x 1)."""
    c = 0.5
    if kind == "BlueAtom":
        ctx.new_sub_path()
        ctx.arc(c, c, 0.39, 0, 2 * math.pi)
        ctx.close_path()
    elif kind == "GreenAtom":
        rounded_polygon(ctx, regular(c, c, 0.465, 6, -90), 0.045)
    elif kind == "PurpleAtom":
        rounded_polygon(ctx, [(c, 0.06), (0.88, c), (c, 0.94), (0.12, c)], 0.08)
    elif kind == "PinkAtom":
        polygon(ctx, heart_points(c, 0.51, 0.41))
    elif kind == "YellowAtom":
        rounded_polygon(ctx, star_points(c, 0.53, 0.46, 0.24), 0.05)
    elif kind == "OrangeAtom":
        rounded_polygon(ctx, [(c, 0.08), (0.93, 0.86), (0.07, 0.86)], 0.1)


def glossy(ctx, outline, colours, centre=(0.5, 0.5), radius=0.42):
    hi, body, shade, rim = (rgb(c) for c in colours)
    cx, cy = centre
    # soft shadow under the piece
    ctx.save()
    ctx.translate(0, 0.035)
    outline(ctx)
    ctx.set_source_rgba(0, 0, 0.08, 0.35)
    ctx.fill()
    ctx.restore()
    # rim, then the body a little inside it
    outline(ctx)
    ctx.set_source_rgba(*rim)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.set_source(radial(cx, cy, 0, cx - radius * 0.35, cy - radius * 0.4, radius * 1.25,
                          [(0, hi), (0.35, body), (0.82, shade), (1, rim)]))
    ctx.paint()
    # a light bounce at the bottom
    ctx.set_source(radial(cx, cy + radius * 0.9, 0, cx, cy + radius * 0.9, radius * 0.7,
                          [(0, hi[:3] + (0.35,)), (1, hi[:3] + (0,))]))
    ctx.paint()
    ctx.restore()
    outline(ctx)
    ctx.set_line_width(0.03)
    ctx.set_source_rgba(*rim[:3], 0.9)
    ctx.stroke()


def orbit_mark(ctx, kind, colours):
    """The atom's nucleus and one orbit, inside the piece."""
    hi = rgb(colours[0])
    ctx.save()
    piece_outline(ctx, kind)
    ctx.clip()
    cy = 0.56 if kind in ("OrangeAtom",) else 0.53 if kind == "YellowAtom" else 0.5
    ctx.translate(0.5, cy)
    ctx.rotate(math.radians(-28))
    ctx.scale(1, 0.38)
    ctx.arc(0, 0, 0.22, 0, 2 * math.pi)
    ctx.restore()
    ctx.save()
    ctx.set_line_width(0.022)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.stroke()
    ctx.restore()
    # nucleus
    ctx.set_source(radial(0.5, cy, 0, 0.48, cy - 0.02, 0.07, [(0, (1, 1, 1, 0.95)), (0.6, hi[:3] + (0.8,)),
                                                           (1, hi[:3] + (0,))]))
    ctx.arc(0.5, cy, 0.07, 0, 2 * math.pi)
    ctx.fill()
    # electron on the orbit
    a = math.radians(-28)
    ex, ey = 0.5 + 0.22 * math.cos(2.2) * math.cos(a) - 0.22 * 0.38 * math.sin(2.2) * math.sin(a), \
        cy + 0.22 * math.cos(2.2) * math.sin(a) + 0.22 * 0.38 * math.sin(2.2) * math.cos(a)
    soft_blob(ctx, ex, ey, 0.045, (1, 1, 1), 0.95)


def highlight(ctx, kind):
    ctx.save()
    piece_outline(ctx, kind)
    ctx.clip()
    ctx.translate(0.36, 0.27)
    ctx.rotate(math.radians(-35))
    ctx.scale(1, 0.55)
    ctx.set_source(radial(0, 0, 0, 0, 0, 0.17, [(0, (1, 1, 1, 0.85)), (0.6, (1, 1, 1, 0.35)), (1, (1, 1, 1, 0))]))
    ctx.arc(0, 0, 0.17, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def draw_piece(S, kind):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    colours = PIECES[kind]
    glossy(ctx, lambda c: piece_outline(c, kind), colours,
           centre=(0.5, 0.58 if kind == "OrangeAtom" else 0.5))
    orbit_mark(ctx, kind, colours)
    highlight(ctx, kind)
    return s


def flask_outline(ctx, variant):
    # round bottom, a neck and a lip
    ctx.new_sub_path()
    bx, by, br = 0.5, 0.63, 0.29
    nw = 0.075 if variant != 2 else 0.065
    top = 0.17
    a = math.asin(nw / br)
    ctx.move_to(bx - nw, top)
    ctx.line_to(bx - nw, by - br * math.cos(a))
    ctx.arc_negative(bx, by, br, -math.pi / 2 - a, -math.pi / 2 + a - 2 * math.pi)
    ctx.line_to(bx + nw, top)
    ctx.close_path()


def draw_flask(S, kind, variant):
    liquid, deep = FLASKS[kind]
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    bx, by, br = 0.5, 0.63, 0.29
    # shadow
    ctx.set_source(radial(0.5, 0.94, 0, 0.5, 0.94, 0.3, [(0, (0, 0, 0.1, 0.45)), (1, (0, 0, 0.1, 0))]))
    ctx.save()
    ctx.translate(0.5, 0.94)
    ctx.scale(1, 0.22)
    ctx.arc(0, 0, 0.3, 0, 2 * math.pi)
    ctx.restore()
    ctx.fill()
    # glass back
    flask_outline(ctx, variant)
    ctx.set_source_rgba(0.8, 0.92, 1, 0.28)
    ctx.fill()
    # liquid: the lower part of the bulb
    level = [0.56, 0.5, 0.6][variant - 1]
    ctx.save()
    flask_outline(ctx, variant)
    ctx.clip()
    ctx.rectangle(0, level, 1, 1)
    ctx.set_source(radial(bx, by, 0, bx - 0.1, by - 0.08, br, [(0, rgb(liquid)), (0.75, rgb(liquid)),
                                                           (1, rgb(deep))]))
    ctx.fill()
    # liquid surface
    ctx.save()
    ctx.translate(bx, level)
    ctx.scale(1, 0.16)
    ctx.arc(0, 0, 0.3, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*rgb(liquid)[:3], 1)
    ctx.fill()
    ctx.save()
    ctx.translate(bx, level)
    ctx.scale(1, 0.16)
    ctx.arc(0, 0, 0.3, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(0.012)
    ctx.stroke()
    # bubbles
    for (x, y, r) in [[(0.42, 0.74, 0.03), (0.56, 0.68, 0.02), (0.6, 0.8, 0.025)],
                      [(0.4, 0.66, 0.025), (0.55, 0.76, 0.035), (0.47, 0.84, 0.018)],
                      [(0.44, 0.7, 0.022), (0.58, 0.74, 0.028), (0.5, 0.82, 0.02), (0.36, 0.8, 0.015)]][variant - 1]:
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.set_line_width(0.008)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
    ctx.restore()
    # glass outline and gloss
    flask_outline(ctx, variant)
    ctx.set_source_rgba(0.06, 0.12, 0.3, 0.9)
    ctx.set_line_width(0.04)
    ctx.stroke_preserve()
    ctx.set_source_rgba(0.92, 0.98, 1, 0.95)
    ctx.set_line_width(0.018)
    ctx.stroke()
    ctx.save()
    flask_outline(ctx, variant)
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.set_line_width(0.03)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.arc(bx, by, br - 0.06, math.radians(200), math.radians(245))
    ctx.stroke()
    ctx.move_to(0.45, 0.22)
    ctx.line_to(0.45, 0.32)
    ctx.set_line_width(0.018)
    ctx.stroke()
    ctx.restore()
    # lip
    rounded_rect(ctx, 0.39, 0.12, 0.22, 0.07, 0.03)
    ctx.set_source(linear(0, 0.12, 0, 0.19, [(0, (0.95, 0.98, 1, 1)), (1, (0.55, 0.7, 0.9, 1))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.06, 0.12, 0.3, 0.9)
    ctx.set_line_width(0.02)
    ctx.stroke()
    # a stopper in the variant's colour
    rounded_rect(ctx, 0.42, 0.05, 0.16, 0.08, 0.025)
    ctx.set_source(linear(0, 0.05, 0, 0.13, [(0, rgb(liquid)), (1, rgb(deep))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.06, 0.12, 0.3, 0.9)
    ctx.set_line_width(0.018)
    ctx.stroke()
    return s


def draw_singularity(S):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    c, r = 0.5, 0.41
    soft_blob(ctx, c, c, 0.5, (0.75, 0.35, 1), 0.55)
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source(radial(c, c, 0, c, c, r, [(0, (0.02, 0, 0.06, 1)), (0.55, (0.1, 0.02, 0.22, 1)),
                                              (0.86, (0.35, 0.08, 0.6, 1)), (1, (0.95, 0.7, 1, 1))]))
    ctx.fill()
    # swirl arms
    ctx.save()
    ctx.arc(c, c, r - 0.01, 0, 2 * math.pi)
    ctx.clip()
    for arm in range(4):
        ctx.new_path()
        for i in range(60):
            t = i / 59
            a = arm * math.pi / 2 + t * 4.2
            rr = 0.03 + t * (r - 0.04)
            x, y = c + rr * math.cos(a), c + rr * math.sin(a)
            ctx.line_to(x, y) if i else ctx.move_to(x, y)
        ctx.set_line_width(0.035)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_source_rgba(0.85, 0.55, 1, 0.5)
        ctx.stroke_preserve()
        ctx.set_line_width(0.012)
        ctx.set_source_rgba(1, 0.9, 1, 0.8)
        ctx.stroke()
    ctx.restore()
    # the bright edge
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_line_width(0.03)
    ctx.set_source_rgba(1, 0.85, 1, 0.95)
    ctx.stroke()
    soft_blob(ctx, c, c, 0.09, (0, 0, 0), 0.9)
    highlight_circle(ctx, c, c, r)
    return s


def highlight_circle(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx - r * 0.35, cy - r * 0.55)
    ctx.rotate(math.radians(-30))
    ctx.scale(1, 0.5)
    ctx.set_source(radial(0, 0, 0, 0, 0, r * 0.4, [(0, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0))]))
    ctx.arc(0, 0, r * 0.4, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def cell_panel(ctx, fill_top, fill_bottom, edge):
    rounded_rect(ctx, 0.03, 0.03, 0.94, 0.94, 0.16)
    ctx.set_source(linear(0, 0, 0, 1, [(0, fill_top), (1, fill_bottom)]))
    ctx.fill_preserve()
    ctx.set_line_width(0.025)
    ctx.set_source_rgba(*edge)
    ctx.stroke()
    # inner top light
    rounded_rect(ctx, 0.07, 0.06, 0.86, 0.3, 0.12)
    ctx.set_source(linear(0, 0.06, 0, 0.36, [(0, (1, 1, 1, 0.09)), (1, (1, 1, 1, 0))]))
    ctx.fill()


def draw_tile(S, kind):
    s, ctx = surface(S, S)
    if kind == "EmptyTile":
        return s  # a hole in the board shows nothing
    ctx.scale(S, S)
    if kind == "HighlightedTile":
        soft_blob(ctx, 0.5, 0.5, 0.62, (1, 0.95, 0.6), 0.45)
        cell_panel(ctx, (0.55, 0.7, 1, 0.62), (0.36, 0.45, 0.95, 0.62), (1, 0.97, 0.75, 0.95))
        rounded_rect(ctx, 0.08, 0.08, 0.84, 0.84, 0.12)
        ctx.set_line_width(0.02)
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.stroke()
        return s
    cell_panel(ctx, (0.1, 0.16, 0.42, 0.62), (0.05, 0.08, 0.27, 0.68), (0.55, 0.65, 1, 0.28))
    if kind.startswith("Radiation"):
        strong = kind == "Radiation2Tile"
        ctx.save()
        rounded_rect(ctx, 0.03, 0.03, 0.94, 0.94, 0.16)
        ctx.clip()
        soft_blob(ctx, 0.5, 0.5, 0.75 if strong else 0.62, (0.75, 1, 0.15), 1.0 if strong else 0.62)
        trefoil(ctx, 0.5, 0.5, 0.34, (0.25, 0.35, 0.0, 0.55 if strong else 0.35))
        ctx.restore()
        rounded_rect(ctx, 0.03, 0.03, 0.94, 0.94, 0.16)
        ctx.set_line_width(0.045 if strong else 0.03)
        ctx.set_source_rgba(0.85, 1, 0.3, 1 if strong else 0.75)
        ctx.stroke()
    return s


def trefoil(ctx, cx, cy, r, colour):
    ctx.set_source_rgba(*colour)
    for k in range(3):
        a0 = math.radians(-90 + k * 120 - 30)
        a1 = math.radians(-90 + k * 120 + 30)
        ctx.new_sub_path()
        ctx.arc(cx, cy, r, a0, a1)
        ctx.arc_negative(cx, cy, r * 0.3, a1, a0)
        ctx.close_path()
    ctx.fill()
    ctx.arc(cx, cy, r * 0.18, 0, 2 * math.pi)
    ctx.fill()


def draw_cage(S, strength):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    thick = 0.05 if strength == 1 else 0.085
    cyan = (0.45, 0.95, 1)
    rounded_rect(ctx, 0.04, 0.04, 0.92, 0.92, 0.14)
    ctx.set_source_rgba(*cyan, 0.14 if strength == 1 else 0.24)
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, 0.04, 0.04, 0.92, 0.92, 0.14)
    ctx.clip()
    # the lattice: two diagonal sets of bars
    for pass_, (w, a) in enumerate([(thick * 2.2, 0.18), (thick, 0.75), (thick * 0.35, 0.95)]):
        ctx.set_line_width(w)
        colour = cyan if pass_ < 2 else (0.9, 1, 1)
        ctx.set_source_rgba(*colour, a)
        step = 0.25 if strength == 1 else 0.2
        k = -1.0
        while k <= 2.0:
            ctx.move_to(k, 0)
            ctx.line_to(k + 1, 1)
            ctx.move_to(k + 1, 0)
            ctx.line_to(k, 1)
            k += step * 1.414
        ctx.stroke()
    ctx.restore()
    # frame
    for w, a, colour in [(thick * 2.6, 0.22, cyan), (thick * 1.2, 0.95, cyan), (thick * 0.4, 1, (0.92, 1, 1))]:
        rounded_rect(ctx, 0.06, 0.06, 0.88, 0.88, 0.13)
        ctx.set_line_width(w)
        ctx.set_source_rgba(*colour, a)
        ctx.stroke()
    if strength == 2:
        rounded_rect(ctx, 0.16, 0.16, 0.68, 0.68, 0.08)
        ctx.set_line_width(0.035)
        ctx.set_source_rgba(0.7, 1, 1, 0.8)
        ctx.stroke()
        for (x, y) in [(0.1, 0.1), (0.9, 0.1), (0.1, 0.9), (0.9, 0.9)]:
            ctx.arc(x, y, 0.065, 0, 2 * math.pi)
            ctx.set_source(radial(x, y, 0, x - 0.02, y - 0.02, 0.065, [(0, (1, 1, 1, 1)), (0.6, cyan + (1,)),
                                                                   (1, (0.1, 0.5, 0.7, 1))]))
            ctx.fill()
    # gloss
    ctx.save()
    rounded_rect(ctx, 0.04, 0.04, 0.92, 0.92, 0.14)
    ctx.clip()
    ctx.move_to(0.04, 0.04)
    ctx.line_to(0.7, 0.04)
    ctx.line_to(0.04, 0.5)
    ctx.close_path()
    ctx.set_source(linear(0, 0, 0.4, 0.4, [(0, (1, 1, 1, 0.28)), (1, (1, 1, 1, 0))]))
    ctx.fill()
    ctx.restore()
    return s


def draw_slime(S, variant):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    rng = Rng(11 + variant)
    light, body, dark = ((0.75, 1, 0.45), (0.35, 0.85, 0.12), (0.1, 0.45, 0.05)) if variant == 1 else \
        ((0.7, 1, 0.7), (0.15, 0.75, 0.35), (0.03, 0.38, 0.15))

    def shape(c):
        c.new_sub_path()
        top = 0.05
        band = 0.3 if variant == 1 else 0.38
        c.move_to(0.05, top + 0.08)
        c.curve_to(0.05, top, 0.1, top, 0.2, top)
        c.line_to(0.8, top)
        c.curve_to(0.9, top, 0.95, top, 0.95, top + 0.08)
        # drips along the bottom edge of the band, right to left
        drips = [(0.86, 0.48), (0.68, 0.66), (0.5, 0.42), (0.32, 0.72), (0.15, 0.52)] if variant == 1 else \
            [(0.85, 0.74), (0.63, 0.56), (0.42, 0.8), (0.22, 0.62), (0.1, 0.5)]
        c.line_to(0.95, band)
        x_prev = 0.95
        for (x, depth) in drips:
            w = 0.055 + 0.02 * rng.next()
            c.curve_to(x_prev - 0.03, band + 0.02, x + w + 0.02, band, x + w, band + 0.06)
            c.line_to(x + w * 0.9, depth - w)
            c.arc(x, depth - w, w * 0.95, 0, math.pi)
            c.line_to(x - w, band + 0.06)
            x_prev = x - w
        c.curve_to(x_prev - 0.03, band, 0.07, band + 0.02, 0.05, band)
        c.close_path()
    ctx.save()
    ctx.translate(0, 0.02)
    shape(ctx)
    ctx.set_source_rgba(0, 0.1, 0, 0.3)
    ctx.fill()
    ctx.restore()
    rng.state = 11 + variant
    shape(ctx)
    ctx.set_source(linear(0, 0, 0, 1, [(0, light + (0.88,)), (0.35, body + (0.85,)), (1, dark + (0.9,))]))
    ctx.fill_preserve()
    ctx.set_line_width(0.02)
    ctx.set_source_rgba(*dark, 0.9)
    ctx.stroke()
    # shine and bubbles
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(0.16, 0.11)
    ctx.line_to(0.5, 0.11)
    ctx.set_line_width(0.035)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.stroke()
    for (x, y, r) in [(0.7, 0.18, 0.035), (0.3, 0.22, 0.025), (0.82, 0.3, 0.02)]:
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(0.01)
        ctx.stroke()
    return s


def draw_smoke(S, strength):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    rng = Rng(5 + strength)
    puffs = [(0.3, 0.62, 0.24), (0.7, 0.62, 0.24), (0.5, 0.45, 0.28), (0.28, 0.36, 0.18), (0.72, 0.36, 0.18),
             (0.5, 0.72, 0.22)]
    if strength == 2:
        puffs += [(0.18, 0.52, 0.16), (0.82, 0.52, 0.16), (0.5, 0.22, 0.18)]
    base = (0.62, 0.66, 0.74) if strength == 1 else (0.45, 0.48, 0.56)
    # shadow then puffs, each a shaded ball
    for (x, y, r) in puffs:
        ctx.arc(x, y + 0.03, r, 0, 2 * math.pi)
        ctx.set_source_rgba(0.05, 0.05, 0.12, 0.3)
        ctx.fill()
    for (x, y, r) in sorted(puffs, key=lambda p: p[1]):
        jitter = rng.uniform(-0.04, 0.04)
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source(radial(x, y, 0, x - r * 0.35, y - r * 0.45, r * 1.05,
                              [(0, (0.97, 0.97, 1, 1)), (0.45, tuple(min(1, b + 0.12 + jitter) for b in base) + (1,)),
                               (1, tuple(b * 0.62 for b in base) + (1,))]))
        ctx.fill()
    if strength == 2:
        # the second layer: a darker band of puffs across the middle
        for (x, y, r) in [(0.3, 0.55, 0.14), (0.5, 0.6, 0.16), (0.7, 0.55, 0.14)]:
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source(radial(x, y, 0, x - r * 0.3, y - r * 0.4, r, [(0, (0.6, 0.62, 0.7, 1)),
                                                                       (1, (0.22, 0.23, 0.3, 1))]))
            ctx.fill()
    return s


def energy_bar(ctx, horizontal):
    if not horizontal:
        ctx.translate(0.5, 0.5)
        ctx.rotate(math.pi / 2)
        ctx.translate(-0.5, -0.5)
    # glow, then the bar, then the core
    ctx.save()
    ctx.translate(0.5, 0.5)
    ctx.scale(1, 0.28)
    ctx.set_source(radial(0, 0, 0, 0, 0, 0.52, [(0, (0.6, 1, 1, 0.7)), (1, (0.3, 0.8, 1, 0))]))
    ctx.arc(0, 0, 0.52, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, 0.02, 0.41, 0.96, 0.18, 0.09)
    ctx.set_source(linear(0, 0.41, 0, 0.59, [(0, (0.55, 0.95, 1, 0.95)), (0.5, (1, 1, 1, 1)),
                                              (1, (0.2, 0.7, 1, 0.95))]))
    ctx.fill_preserve()
    ctx.set_line_width(0.02)
    ctx.set_source_rgba(0.05, 0.35, 0.7, 0.9)
    ctx.stroke()
    # arrow heads at both ends
    for sgn in (-1, 1):
        x = 0.5 + sgn * 0.47
        ctx.move_to(x, 0.5)
        ctx.line_to(x - sgn * 0.14, 0.34)
        ctx.line_to(x - sgn * 0.14, 0.66)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.05, 0.35, 0.7, 0.9)
        ctx.set_line_width(0.02)
        ctx.stroke()
    # sparks along the bar
    for x in (0.3, 0.5, 0.7):
        soft_blob(ctx, x, 0.5, 0.05, (1, 1, 1), 0.9)


def draw_overlay(S, kind):
    s, ctx = surface(S, S)
    ctx.scale(S, S)
    if kind == "PUStaticEffectBlastH":
        energy_bar(ctx, True)
    elif kind == "PUStaticEffectBlastV":
        energy_bar(ctx, False)
    else:
        jagged_ring(ctx, 0.5, 0.5, 0.44, 0.045, 14, 0.1)
        jagged_ring(ctx, 0.5, 0.5, 0.38, 0.03, 14, 0.32)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_source_rgba(1, 0.55, 0.1, 0.55)
        ctx.fill()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        for w, colour in [(0.07, (1, 0.4, 0.05, 0.45)), (0.03, (1, 0.85, 0.2, 1)), (0.012, (1, 1, 0.9, 1))]:
            jagged_ring(ctx, 0.5, 0.5, 0.43, 0.045, 14, 0.1)
            ctx.set_line_width(w)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_source_rgba(*colour)
            ctx.stroke()
        for k in range(6):
            a = k * math.pi / 3 + 0.2
            soft_blob(ctx, 0.5 + 0.43 * math.cos(a), 0.5 + 0.43 * math.sin(a), 0.06, (1, 0.95, 0.6), 0.9)
    return s


def booster_icon(ctx, kind):
    white = (1, 1, 1, 1)
    outline = (0.08, 0.1, 0.35, 1)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    if kind == "Swap":
        # two atoms trading places along two curved arrows
        for (x, y, light, dark) in [(0.3, 0.66, (0.75, 0.9, 1), (0.15, 0.45, 1)), (0.7, 0.34, (1, 0.95, 0.6), (1, 0.7, 0.05))]:
            ctx.arc(x, y, 0.11, 0, 2 * math.pi)
            ctx.set_source(radial(x, y, 0, x - 0.04, y - 0.04, 0.11, [(0, light + (1,)), (1, dark + (1,))]))
            ctx.fill_preserve()
            ctx.set_source_rgba(*outline)
            ctx.set_line_width(0.025)
            ctx.stroke()
        for a0, a1 in ((200, 290), (20, 110)):
            r = 0.27
            t0, t1 = math.radians(a0), math.radians(a1)
            ctx.new_path()
            ctx.arc(0.5, 0.5, r, t0, t1 - 0.12)
            for w, colour in [(0.1, outline), (0.05, white)]:
                ctx.set_line_width(w)
                ctx.set_source_rgba(*colour)
                ctx.stroke_preserve()
            ctx.new_path()
            px, py = 0.5 + r * math.cos(t1 - 0.12), 0.5 + r * math.sin(t1 - 0.12)
            tx, ty = -math.sin(t1 - 0.12), math.cos(t1 - 0.12)
            nx, ny = math.cos(t1 - 0.12), math.sin(t1 - 0.12)
            ctx.move_to(px + tx * 0.11, py + ty * 0.11)
            ctx.line_to(px + nx * 0.075, py + ny * 0.075)
            ctx.line_to(px - nx * 0.075, py - ny * 0.075)
            ctx.close_path()
            ctx.set_source_rgba(*outline)
            ctx.set_line_width(0.05)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*white)
            ctx.fill()
    elif kind == "Break":
        # an atom under a hammer
        ctx.arc(0.42, 0.6, 0.15, 0, 2 * math.pi)
        ctx.set_source(radial(0.42, 0.6, 0, 0.37, 0.55, 0.15, [(0, (0.8, 0.95, 1, 1)), (1, (0.15, 0.45, 1, 1))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(0.03)
        ctx.stroke()
        for (x0, y0, x1, y1) in [(0.22, 0.44, 0.16, 0.38), (0.24, 0.78, 0.17, 0.84), (0.6, 0.8, 0.66, 0.87)]:
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            ctx.set_line_width(0.035)
            ctx.set_source_rgba(1, 0.95, 0.5, 1)
            ctx.stroke()
        ctx.save()
        ctx.translate(0.62, 0.38)
        ctx.rotate(math.radians(40))
        rounded_rect(ctx, -0.035, -0.02, 0.07, 0.32, 0.03)
        ctx.set_source_rgba(0.65, 0.4, 0.2, 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(0.025)
        ctx.stroke()
        rounded_rect(ctx, -0.15, -0.12, 0.3, 0.13, 0.03)
        ctx.set_source(linear(0, -0.12, 0, 0.01, [(0, (0.95, 0.97, 1, 1)), (1, (0.5, 0.55, 0.65, 1))]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.stroke()
        ctx.restore()
    else:
        label = "+5" if kind == "5Moves" else "+15"
        if kind == "5Sec":
            # a stopwatch behind the label
            ctx.arc(0.5, 0.55, 0.27, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.95)
            ctx.fill_preserve()
            ctx.set_source_rgba(*outline)
            ctx.set_line_width(0.04)
            ctx.stroke()
            rounded_rect(ctx, 0.44, 0.17, 0.12, 0.08, 0.02)
            ctx.fill()
            ctx.arc(0.5, 0.55, 0.27, math.radians(-90), math.radians(0))
            ctx.line_to(0.5, 0.55)
            ctx.close_path()
            ctx.set_source_rgba(0.35, 0.75, 1, 0.6)
            ctx.fill()
            text_colour, shadow = outline, (1, 1, 1, 0)
            size = 0.19
        else:
            text_colour, shadow = white, outline
            size = 0.36
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        ext = ctx.text_extents(label)
        x = 0.5 - ext.width / 2 - ext.x_bearing
        y = (0.6 if kind == "5Moves" else 0.55) - ext.height / 2 - ext.y_bearing
        if shadow[3] > 0:
            ctx.move_to(x, y + 0.025)
            ctx.text_path(label)
            ctx.set_source_rgba(*shadow)
            ctx.set_line_width(0.06)
            ctx.stroke_preserve()
            ctx.fill()
        ctx.move_to(x, y)
        ctx.text_path(label)
        ctx.set_source_rgba(*text_colour)
        ctx.fill()


def draw_booster(S, kind, on):
    size = int(round(S * BOOSTER_SCALE))
    s, ctx = surface(size, size)
    ctx.scale(size, size)
    c, r = 0.5, 0.44
    if on:
        soft_blob(ctx, c, c, 0.5, (1, 0.9, 0.3), 0.6)
    top, bottom = ((0.62, 0.4, 1), (0.3, 0.1, 0.7)) if on else ((0.62, 0.62, 0.66), (0.32, 0.32, 0.38))
    ctx.arc(c, c + 0.02, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0.1, 0.4)
    ctx.fill()
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*((1, 0.85, 0.2) if on else (0.75, 0.75, 0.78)), 1)
    ctx.fill()
    ctx.arc(c, c, r - 0.04, 0, 2 * math.pi)
    ctx.set_source(linear(0, c - r, 0, c + r, [(0, top + (1,)), (1, bottom + (1,))]))
    ctx.fill()
    ctx.save()
    ctx.arc(c, c, r - 0.04, 0, 2 * math.pi)
    ctx.clip()
    ctx.save()
    ctx.translate(c, c - 0.24)
    ctx.scale(1, 0.45)
    ctx.arc(0, 0, 0.32, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.22)
    ctx.fill()
    ctx.restore()
    ctx.push_group()
    booster_icon(ctx, kind)
    icon = ctx.pop_group()
    if not on:
        # a greyed icon: paint it, then wash it with grey
        ctx.push_group()
        ctx.set_source(icon)
        ctx.paint()
        ctx.set_operator(cairo.OPERATOR_HSL_SATURATION)
        ctx.set_source_rgba(0.5, 0.5, 0.5, 1)
        ctx.paint()
        ctx.set_operator(cairo.OPERATOR_OVER)
        grey = ctx.pop_group()
        ctx.save()
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.clip()
        ctx.set_source(grey)
        ctx.paint_with_alpha(0.75)
        ctx.restore()
    else:
        ctx.set_source(icon)
        ctx.paint()
    return s


def main(out_root):
    written = 0
    for folder, S in VARIANTS.items():
        B = UNSCALED_SIZE.get(folder, S)
        out = os.path.join(out_root, "art", folder)
        os.makedirs(out, exist_ok=True)
        pics = {}
        for kind in PIECES:
            pics[kind] = draw_piece(S, kind)
        for i, kind in enumerate(FLASKS, start=1):
            pics[kind] = draw_flask(S, kind, i)
        pics["Singularity"] = draw_singularity(S)
        for kind in ("EmptyTile", "BlankTile", "Radiation1Tile", "Radiation2Tile", "HighlightedTile"):
            pics[kind] = draw_tile(S, kind)
        pics["ForceCage1"] = draw_cage(B, 1)
        pics["ForceCage2"] = draw_cage(B, 2)
        pics["Slime1"] = draw_slime(B, 1)
        pics["Slime2"] = draw_slime(B, 2)
        pics["Smoke1"] = draw_smoke(B, 1)
        pics["Smoke2"] = draw_smoke(B, 2)
        for kind in ("PUStaticEffectBlastH", "PUStaticEffectBlastV", "PUStaticEffectBlastUnstable"):
            pics[kind] = draw_overlay(B, kind)
        for kind in ("Swap", "Break", "5Moves", "5Sec"):
            pics["Booster%s_On" % kind] = draw_booster(S, kind, True)
            pics["Booster%s_Off" % kind] = draw_booster(S, kind, False)
        for name, surf in pics.items():
            save_png(surf, os.path.join(out, name + ".png"))
            written += 1
    print("wrote %d pictures" % written)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
