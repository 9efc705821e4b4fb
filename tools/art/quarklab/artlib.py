"""Drawing helpers shared by the Quarklab art generators (python3-cairo)."""
import math
import os

import cairo


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return s, cairo.Context(s)


def radial(cx, cy, r0, fx, fy, r1, stops):
    g = cairo.RadialGradient(fx, fy, r0, cx, cy, r1)
    for at, colour in stops:
        g.add_color_stop_rgba(at, *colour)
    return g


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for at, colour in stops:
        g.add_color_stop_rgba(at, *colour)
    return g


def rounded_polygon(ctx, pts, r):
    """A closed polygon whose corners are rounded with radius r (about)."""
    n = len(pts)
    def towards(a, b, d):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1
        d = min(d, length / 2)
        return (a[0] + dx / length * d, a[1] + dy / length * d)
    starts = []
    for i in range(n):
        p, prev, nxt = pts[i], pts[i - 1], pts[(i + 1) % n]
        starts.append((towards(p, prev, r), p, towards(p, nxt, r)))
    ctx.new_sub_path()
    ctx.move_to(*starts[0][2])
    for i in range(1, n + 1):
        a, p, b = starts[i % n]
        ctx.line_to(*a)
        # a quadratic corner written as a cubic
        c1 = (a[0] + 2 / 3 * (p[0] - a[0]), a[1] + 2 / 3 * (p[1] - a[1]))
        c2 = (b[0] + 2 / 3 * (p[0] - b[0]), b[1] + 2 / 3 * (p[1] - b[1]))
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], b[0], b[1])
    ctx.close_path()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def regular(cx, cy, r, n, rot_deg):
    return [(cx + r * math.cos(math.radians(rot_deg + i * 360 / n)),
             cy + r * math.sin(math.radians(rot_deg + i * 360 / n))) for i in range(n)]


def star_points(cx, cy, ro, ri, n=5, rot_deg=-90):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot_deg + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_points(cx, cy, r, steps=120):
    """A plump, rounded heart around (cx, cy) of about radius r."""
    raw = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        raw.append((x, y))
    # plumper than the classic curve: pull every point towards a circle
    out = []
    for x, y in raw:
        d = math.hypot(x, y + 1.5) or 1
        k = 0.72
        x2 = x * k + (x / d) * 16 * (1 - k)
        y2 = (y + 1.5) * k + ((y + 1.5) / d) * 16 * (1 - k)
        out.append((x2, y2))
    xs = [p[0] for p in out]
    ys = [p[1] for p in out]
    w = max(xs) - min(xs)
    h = max(ys) - min(ys)
    s = 2 * r / max(w, h)
    mx = (max(xs) + min(xs)) / 2
    my = (max(ys) + min(ys)) / 2
    return [(cx + (x - mx) * s, cy + (y - my) * s) for x, y in out]


def polygon(ctx, pts):
    ctx.new_sub_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def soft_blob(ctx, cx, cy, r, colour, alpha):
    """A glow: a radial fade from colour at alpha to nothing."""
    ctx.set_source(radial(cx, cy, 0, cx, cy, r, [(0, colour[:3] + (alpha,)), (1, colour[:3] + (0,))]))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def jagged_ring(ctx, cx, cy, r, amp, spikes, phase=0.0):
    pts = []
    for i in range(spikes * 2):
        a = phase + math.pi * i / spikes
        rr = r + (amp if i % 2 == 0 else -amp)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(ctx, pts)


class Rng:
    """A small deterministic random source, so every run writes the same art."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()


def save_png(surf, path, quality="80-98"):
    """Writes the picture as a palette PNG (pngquant keeps the alpha), so
    the soft glows of the art stay small on disk."""
    import subprocess
    tmp = path + ".tmp.png"
    surf.write_to_png(tmp)
    subprocess.run(["pngquant", "--quality", quality, "--speed", "1", "--strip", "--force",
                    "--output", path, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    # A library, not a generator: it answers --help and refuses arguments.
    import argparse
    argparse.ArgumentParser(description=__doc__ + " It is imported by the generators and writes nothing itself.",
                            ).parse_args()
