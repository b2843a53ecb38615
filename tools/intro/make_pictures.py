#!/usr/bin/env python3
"""Draws the title's two pictures and writes them as XPM files.

picture1.xpm (331 x 126): a ringed planet with a ship leaving it.
picture2.xpm (431 x 98): an orbital station with a shuttle coming in.

Both use the title's 16-colour palette. The screen they are shown on has
pixels 1.37 times taller than wide (640 x 350 on a 4:3 screen), so round
things are drawn flatter by that factor. The pictures are ORed onto a field
of dots, so black is left black wherever the dots should show through, and
the corners where the title texts fall are kept dark.

    python3 tools/intro/make_pictures.py [output folder]
"""
import math
import os
import random
import sys

ASPECT = 1.37  # pixel height / pixel width on the title's screen

# Palette index -> colour (the EGA values 0,1,2,3,4,5,20,7,56,9,18,27,36,45,54,63).
PALETTE = [
    '#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
    '#555555', '#0000FF', '#00FF00', '#00FFFF', '#FF0000', '#FF00FF', '#FFFF00', '#FFFFFF',
]
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, BBLUE, BGREEN, BCYAN, BRED, BMAGENTA, YELLOW, WHITE = range(8, 16)

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BLACK] * w for _ in range(h)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else BLACK

    def shade(self, x, y, dark, light, t):
        """Ordered dither between two colours, t in 0..1 (1 = light)."""
        level = min(16, max(0, int(t * 16 + 0.5)))
        self.put(x, y, light if BAYER[y % 4][x % 4] < level else dark)

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polygon(self, pts, colour_at):
        """Fills a polygon; colour_at(x, y) gives each pixel's colour."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            xs = []
            for (xa, ya), (xb, yb) in zip(pts, pts[1:] + pts[:1]):
                if (ya <= y + 0.5 < yb) or (yb <= y + 0.5 < ya):
                    xs.append(xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    c = colour_at(x, y)
                    if c is not None:
                        self.put(x, y, c)

    def outline(self, pts, c):
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(a[0], a[1], b[0], b[1], c)

    def ellipse_fill(self, cx, cy, rx, ry, colour_at):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                u, v = (x - cx) / rx, (y - cy) / ry
                if u * u + v * v <= 1.0:
                    c = colour_at(x, y, u, v)
                    if c is not None:
                        self.put(x, y, c)

    def write_xpm(self, path, name):
        keys = '.+@#$%&*=-;>,\')!'
        lines = ['/* XPM */', 'static char *%s[] = {' % name,
                 '"%d %d 16 1",' % (self.w, self.h)]
        for i, col in enumerate(PALETTE):
            lines.append('"%s c %s",' % (keys[i], col))
        rows = ['"%s"' % ''.join(keys[c] for c in row) for row in self.px]
        lines.append(',\n'.join(rows))
        lines.append('};')
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')


def stars(cv, rng, count, keep_clear):
    for _ in range(count):
        x, y = rng.randrange(cv.w), rng.randrange(cv.h)
        if keep_clear(x, y) or cv.get(x, y) != BLACK:
            continue
        cv.put(x, y, rng.choice([GREY, GREY, DGREY, WHITE, BCYAN, YELLOW]))
    for _ in range(count // 25):
        x, y = rng.randrange(3, cv.w - 3), rng.randrange(3, cv.h - 3)
        if keep_clear(x, y):
            continue
        cv.put(x, y, WHITE)
        for d, c in ((1, GREY), (2, DGREY)):
            for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
                if cv.get(x + dx, y + dy) == BLACK:
                    cv.put(x + dx, y + dy, c)


def light_of(u, v, lx=-0.55, ly=-0.45):
    """Lambert light on a sphere point (u, v) with the light from (lx, ly, lz)."""
    w = math.sqrt(max(0.0, 1 - u * u - v * v))
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    return max(0.0, u * lx + v * ly + w * lz)


def dither_levels(x, y, light, levels):
    """Picks from levels (darkest first) by light in 0..1, dithering between
    neighbouring levels."""
    pos = light * (len(levels) - 1)
    low = min(int(pos), len(levels) - 2)
    frac = pos - low
    return levels[low + 1] if BAYER[y % 4][x % 4] < frac * 16 else levels[low]


def planet(cv, cx, cy, r):
    rx, ry = r, r / ASPECT
    # Bands from the top: (start, colours from dark to light).
    bands = [(-1.0, (BLACK, BROWN, YELLOW, YELLOW)), (-0.55, (BLACK, RED, BROWN, BROWN)),
             (-0.3, (BLACK, BROWN, YELLOW, YELLOW)), (-0.05, (BLACK, RED, BRED, BRED)),
             (0.15, (BLACK, BROWN, YELLOW, YELLOW)), (0.45, (BLACK, RED, BROWN, BROWN)),
             (0.7, (BLACK, BROWN, YELLOW, YELLOW))]
    tilt = 0.18

    def colour(x, y, u, v):
        b = v + tilt * u + 0.04 * math.sin(u * 9)
        levels = bands[0][1]
        for start, cols in bands:
            if b >= start:
                levels = cols
        light = light_of(u, v)
        return dither_levels(x, y, min(1.0, light * 1.25), levels)

    cv.ellipse_fill(cx, cy, rx, ry, colour)
    # A storm spot.
    cv.ellipse_fill(cx - r * 0.3, cy + ry * 0.28, r * 0.14, r * 0.07,
                    lambda x, y, u, v: BRED if u * u + v * v < 0.45 else RED)


def rings(cv, cx, cy, r, front):
    """Rings around the planet; front=True draws only the part in front of it."""
    tilt = 0.22
    for k, (scale, c) in enumerate(((1.55, GREY), (1.62, WHITE), (1.7, GREY), (1.78, DGREY),
                                    (1.86, GREY), (1.92, DGREY))):
        rx = r * scale
        ry = rx * tilt / ASPECT * 2.2
        steps = int(rx * 8)
        for i in range(steps):
            a = 2 * math.pi * i / steps
            x = cx + rx * math.cos(a)
            y = cy + ry * math.sin(a) - (x - cx) * 0.12
            in_front = math.sin(a) > 0
            if in_front != front:
                continue
            if not front:
                u, v = (x - cx) / r, (y - cy) / (r / ASPECT)
                if u * u + v * v <= 1.0:
                    continue
            if front and k % 2 == 1 and int(x) % 3 == 0:
                continue
            cv.put(x, y, c)
            cv.put(x, y + 1, c if k in (1, 4) else cv.get(int(x), int(y) + 1))


def ship(cv, x, y, s):
    """A wedge-shaped ship flying to the upper right, nose at (x, y)."""
    ang = math.radians(-18)
    ca, sa = math.cos(ang), math.sin(ang)

    def pt(px, py):
        return (x + (px * ca - py * sa) * s, y + (px * sa + py * ca) * s / ASPECT)

    hull = [pt(0, 0), pt(-14, -5), pt(-40, -7), pt(-46, -4), pt(-46, 4), pt(-40, 7), pt(-14, 5)]
    wing_top = [pt(-20, -5), pt(-38, -22), pt(-44, -22), pt(-38, -6)]
    wing_bottom = [pt(-20, 5), pt(-38, 22), pt(-44, 22), pt(-38, 6)]
    for wing, c in ((wing_top, GREY), (wing_bottom, DGREY)):
        cv.polygon(wing, lambda px, py, c=c: c)
        cv.outline(wing, WHITE if c == GREY else GREY)
    # Engine flames behind the hull.
    for i, (length, c) in enumerate(((26, RED), (19, BRED), (12, YELLOW), (6, WHITE))):
        w = 3.5 - i * 0.6
        flame = [pt(-46, -w), pt(-46 - length, 0), pt(-46, w)]
        cv.polygon(flame, lambda px, py, c=c: c)
    top = y - 2 * s

    def hull_colour(px, py):
        return WHITE if py < top + (px - x) * -0.3 - 1 else (GREY if (px + py) % 7 else DGREY)

    cv.polygon(hull, hull_colour)
    cv.outline(hull, GREY)
    canopy = [pt(-8, -1.5), pt(-15, -3.5), pt(-21, -3), pt(-20, 0)]
    cv.polygon(canopy, lambda px, py: BCYAN if (px + py) % 3 else CYAN)
    stripe_a, stripe_b = pt(-24, 1), pt(-38, 1)
    cv.line(stripe_a[0], stripe_a[1], stripe_b[0], stripe_b[1], BRED)


def picture1(out):
    rng = random.Random(7)
    cv = Canvas(331, 126)
    cx, cy, r = 92, 70, 60

    def keep_clear(x, y):
        return (x > 270 and y < 42) or (x > 220 and 54 < y < 86) or (x > 190 and y > 104)

    stars(cv, rng, 230, keep_clear)
    rings(cv, cx, cy, r, front=False)
    planet(cv, cx, cy, r)
    rings(cv, cx, cy, r, front=True)
    # A small moon.
    cv.ellipse_fill(226, 24, 11, 11 / ASPECT,
                    lambda x, y, u, v: GREY if light_of(u, v) > 0.55 else
                    (DGREY if light_of(u, v) > 0.2 else BLACK))
    ship(cv, 240, 38, 1.35)
    cv.write_xpm(os.path.join(out, 'picture1.xpm'), 'picture1')


def station(cv, cx, cy, r):
    rx, ry = r, r / ASPECT * 0.55  # the wheel is seen from slightly above
    # Solar panels behind the wheel, to both sides of the hub.
    for side in (-1, 1):
        x0, x1 = cx + side * (r + 6), cx + side * (r + 58)
        lo, hi = min(x0, x1), max(x0, x1)
        panel = [(lo, cy - 9), (hi, cy - 13), (hi, cy + 9), (lo, cy + 5)]
        cv.polygon(panel, lambda px, py: BLUE if (px % 8 == 0 or py % 6 == 0) else
                   (BBLUE if (px + py) % 5 else CYAN))
        cv.outline(panel, GREY)
        cv.line(cx + side * r * 0.2, cy - 2, cx + side * (r + 6), cy - 2, GREY)
    # Wheel: a thick elliptical ring, lit from the upper left.
    for y in range(int(cy - ry - 8), int(cy + ry + 9)):
        for x in range(int(cx - rx - 8), int(cx + rx + 9)):
            u, v = (x - cx) / rx, (y - cy) / ry
            d = math.sqrt(u * u + v * v)
            if 0.86 <= d <= 1.0 + 6 / rx:
                a = math.atan2(v, u)
                t = 0.5 - 0.5 * math.cos(a + math.radians(135))
                c = WHITE if t > 0.8 else (GREY if t > 0.3 else DGREY)
                if abs(d - 0.93) < 0.02 and int(math.degrees(a)) % 12 < 4:
                    c = YELLOW  # windows along the rim
                cv.put(x, y, c)
    # Spokes and hub.
    for k in range(6):
        a = math.radians(30 + k * 60)
        cv.line(cx, cy, cx + rx * 0.86 * math.cos(a), cy + ry * 0.86 * math.sin(a), GREY)
    cv.ellipse_fill(cx, cy, 10, 10 / ASPECT,
                    lambda x, y, u, v: BCYAN if light_of(u, v) > 0.6 else CYAN)
    # Docking tower above the hub with a beacon.
    cv.polygon([(cx - 3, cy - 5), (cx + 3, cy - 5), (cx + 3, cy - 34), (cx - 3, cy - 34)],
               lambda px, py: GREY if px < cx + 1 else DGREY)
    cv.line(cx, cy - 35, cx, cy - 40, GREY)
    cv.put(cx, cy - 41, BRED)
    cv.put(cx - 1, cy - 41, RED)
    cv.put(cx + 1, cy - 41, RED)


def shuttle(cv, x, y):
    body = [(x, y), (x + 20, y - 5), (x + 34, y - 4), (x + 36, y), (x + 34, y + 4), (x + 20, y + 5)]
    cv.polygon(body, lambda px, py: WHITE if py < y else GREY)
    cv.outline(body, GREY)
    cv.polygon([(x + 24, y + 4), (x + 32, y + 12), (x + 35, y + 12), (x + 33, y + 4)],
               lambda px, py: DGREY)
    cv.line(x + 31, y - 2, x + 26, y - 2, BCYAN)
    for i, c in enumerate((BCYAN, CYAN, BLUE)):
        cv.line(x - 1 - i * 3, y - 1, x - 1 - i * 3, y + 1, c)


def picture2(out):
    rng = random.Random(11)
    cv = Canvas(431, 98)

    def keep_clear(x, y):
        return x < 95 or y > 84

    # A planet's limb along the bottom edge, lit from the left: oceans,
    # continents, a few clouds and a thin bright atmosphere.
    cx, cy, r = 230, 338, 380
    for y in range(55, 98):
        for x in range(100, 431):
            u, v = (x - cx) / r, (y - cy) / (r / ASPECT)
            d = u * u + v * v
            if d > 1.0:
                continue
            if 1.0 - d < 0.012:
                cv.put(x, y, BCYAN if x < 330 else CYAN)
                continue
            land = math.sin(x / 23.0) + math.sin(y / 6.0 + x / 41.0) + math.sin((x + 2 * y) / 17.0)
            cloud = math.sin(x / 9.0 + y / 3.0) + math.sin(x / 31.0 - y / 5.0)
            light = max(0.0, min(1.0, 1.1 - (x - 100) / 300.0))
            if cloud > 1.55:
                levels = (BLACK, DGREY, GREY, WHITE)
            elif land > 1.1:
                levels = (BLACK, GREEN, GREEN, BGREEN) if land < 2.2 else (BLACK, BROWN, BROWN, YELLOW)
            else:
                levels = (BLACK, BLUE, BLUE, BBLUE)
            cv.put(x, y, dither_levels(x, y, light, levels))
    stars(cv, rng, 260, keep_clear)
    station(cv, 318, 42, 58)
    shuttle(cv, 150, 24)
    cv.write_xpm(os.path.join(out, 'picture2.xpm'), 'picture2')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'data/intro'
    picture1(out)
    picture2(out)


if __name__ == '__main__':
    main()
