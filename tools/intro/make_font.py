#!/usr/bin/env python3
"""Writes data/intro/triplex.strokes, the title's stroked font.

Each glyph is built here from straight strokes and arcs (arcs become short
straight segments); the written stroke list is the editable source the build
reads. Units: x to the right from the glyph's origin, y up from the
baseline. Capitals are 21 units tall, small letters 14, descenders reach 7
below the baseline and the tallest marks 24 above it.

    python3 tools/intro/make_font.py [output]
"""
import math
import sys

CAP, XH, DESC = 21, 14, -7


def arc(cx, cy, rx, ry, a0, a1, steps=None):
    """Points on an ellipse from angle a0 to a1 (degrees, counter-clockwise)."""
    if steps is None:
        steps = max(2, int(abs(a1 - a0) / 30 * max(1.0, max(rx, ry) / 6)))
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a))))
    out = []
    for p in pts:
        if not out or out[-1] != p:
            out.append(p)
    return out


def dot(x, y):
    return [(x - 1, y), (x + 1, y), (x + 1, y + 2), (x - 1, y + 2), (x - 1, y)]


def bowl_o(l, r, b, t):
    cx, cy = (l + r) / 2, (b + t) / 2
    return arc(cx, cy, (r - l) / 2, (t - b) / 2, 0, 360, 16)


G = {}


def glyph(ch, advance, *strokes):
    G[ord(ch)] = (advance, [list(s) for s in strokes])


# Capitals
glyph('A', 16, [(1, 0), (8, CAP), (15, 0)], [(4, 7), (12, 7)])
glyph('B', 15, [(2, 0), (2, CAP), (9, CAP)] + arc(9, 16, 4, 5, 90, -90)[1:-1] + [(9, 11), (2, 11)],
      [(9, 11)] + arc(9, 5.5, 5, 5.5, 90, -90)[1:-1] + [(9, 0), (2, 0)])
glyph('C', 16, arc(8.5, 10.5, 6.5, 10.5, 40, 320))
glyph('D', 16, [(2, 0), (2, CAP), (7, CAP)] + arc(7, 10.5, 7, 10.5, 90, -90)[1:-1] + [(7, 0), (2, 0)])
glyph('E', 14, [(12, CAP), (2, CAP), (2, 0), (12, 0)], [(2, 11), (9, 11)])
glyph('F', 13, [(12, CAP), (2, CAP), (2, 0)], [(2, 11), (9, 11)])
glyph('G', 17, arc(8.5, 10.5, 6.5, 10.5, 40, 350) + [(15, 9), (15, 8), (10, 8)])
glyph('H', 16, [(2, 0), (2, CAP)], [(14, 0), (14, CAP)], [(2, 11), (14, 11)])
glyph('I', 6, [(3, 0), (3, CAP)])
glyph('J', 12, [(10, CAP), (10, 5)] + arc(5.5, 5, 4.5, 5, 0, -180)[1:] + [(1, 6)])
glyph('K', 15, [(2, 0), (2, CAP)], [(14, CAP), (2, 7)], [(6, 11), (14, 0)])
glyph('L', 13, [(2, CAP), (2, 0), (12, 0)])
glyph('M', 19, [(2, 0), (2, CAP), (9.5, 0), (17, CAP), (17, 0)])
glyph('N', 16, [(2, 0), (2, CAP), (14, 0), (14, CAP)])
glyph('O', 17, bowl_o(1.5, 15.5, 0, CAP))
glyph('P', 15, [(2, 0), (2, CAP), (9, CAP)] + arc(9, 15.5, 5, 5.5, 90, -90)[1:-1] + [(9, 10), (2, 10)])
glyph('Q', 17, bowl_o(1.5, 15.5, 0, CAP), [(10, 5), (16, -2)])
glyph('R', 15, [(2, 0), (2, CAP), (9, CAP)] + arc(9, 15.5, 5, 5.5, 90, -90)[1:-1] + [(9, 10), (2, 10)],
      [(8, 10), (14, 0)])
glyph('S', 15, arc(7.5, 16, 5.5, 5, 20, 270)[:-1] + [(8, 11)] + arc(7.5, 5.5, 6, 5.5, 90, -160)[1:])
glyph('T', 14, [(7, 0), (7, CAP)], [(0, CAP), (14, CAP)])
glyph('U', 16, [(2, CAP), (2, 6)] + arc(8, 6, 6, 6, 180, 360)[1:-1] + [(14, 6), (14, CAP)])
glyph('V', 16, [(1, CAP), (8, 0), (15, CAP)])
glyph('W', 21, [(1, CAP), (5.5, 0), (10.5, 16), (15.5, 0), (20, CAP)])
glyph('X', 15, [(1, CAP), (14, 0)], [(14, CAP), (1, 0)])
glyph('Y', 15, [(1, CAP), (7.5, 11), (14, CAP)], [(7.5, 11), (7.5, 0)])
glyph('Z', 15, [(1, CAP), (14, CAP), (1, 0), (14, 0)])

# Small letters
def bowl(l, r):
    return bowl_o(l, r, 0, XH)


glyph('a', 13, bowl(1, 10), [(11, XH), (11, 0)])
glyph('b', 13, [(2, 24), (2, 0)], bowl(2, 12))
glyph('c', 12, arc(6.5, 7, 5.5, 7, 45, 315))
glyph('d', 13, bowl(1, 11), [(11, 24), (11, 0)])
glyph('e', 12, [(1, 7), (11, 7)] + arc(6, 7, 5, 7, 0, 315)[1:])
glyph('f', 9, [(8, 23)] + arc(6, 20, 2.5, 3, 80, 180)[1:] + [(3.5, 0)], [(1, XH), (8, XH)])
glyph('g', 13, bowl(1, 11), [(11, XH), (11, -2)] + arc(6, -2, 5, 5, 0, -160)[1:])
glyph('h', 13, [(2, 24), (2, 0)], [(2, 9)] + arc(6.5, 9, 4.5, 5, 150, 0)[1:] + [(11, 0)])
glyph('i', 5, [(2.5, XH), (2.5, 0)], dot(2.5, 18))
glyph('j', 6, [(3.5, XH), (3.5, -3)] + arc(1, -3, 2.5, 4, 0, -120)[1:], dot(3.5, 18))
glyph('k', 12, [(2, 24), (2, 0)], [(11, XH), (2, 4)], [(5, 7), (11, 0)])
glyph('l', 5, [(2.5, 24), (2.5, 0)])
glyph('m', 19, [(2, XH), (2, 0)], [(2, 9)] + arc(6, 9, 4, 5, 150, 0)[1:] + [(10, 0)],
      [(10, 9)] + arc(14, 9, 4, 5, 150, 0)[1:] + [(18, 0)])
glyph('n', 13, [(2, XH), (2, 0)], [(2, 9)] + arc(6.5, 9, 4.5, 5, 150, 0)[1:] + [(11, 0)])
glyph('o', 13, bowl(1, 12))
glyph('p', 13, [(2, XH), (2, DESC)], bowl(2, 12))
glyph('q', 13, bowl(1, 11), [(11, XH), (11, DESC)])
glyph('r', 9, [(2, XH), (2, 0)], [(2, 8)] + arc(6, 9, 4, 5, 170, 60)[1:])
glyph('s', 11, arc(5.5, 10.5, 4, 3.5, 20, 270)[:-1] + [(5.5, 7)] + arc(5.5, 3.5, 4.5, 3.5, 90, -160)[1:])
glyph('t', 9, [(4, 19), (4, 3)] + arc(6.5, 3, 2.5, 3, 180, 300)[1:], [(1, XH), (8, XH)])
glyph('u', 13, [(2, XH), (2, 5)] + arc(6.5, 5, 4.5, 5, 180, 330)[1:], [(11, XH), (11, 0)])
glyph('v', 12, [(1, XH), (6, 0), (11, XH)])
glyph('w', 17, [(1, XH), (4.5, 0), (8.5, 10), (12.5, 0), (16, XH)])
glyph('x', 12, [(1, XH), (11, 0)], [(11, XH), (1, 0)])
glyph('y', 12, [(1, XH), (6, 0)], [(11, XH), (4, -5), (1, DESC)])
glyph('z', 12, [(1, XH), (11, XH), (1, 0), (11, 0)])

# Digits
glyph('0', 14, bowl_o(1, 13, 0, CAP), [(3, 3), (11, 18)])
glyph('1', 14, [(3, 17), (7, CAP), (7, 0)], [(3, 0), (11, 0)])
glyph('2', 14, arc(7, 15.5, 5.5, 5.5, 160, -40)[:-1] + [(1, 0), (13, 0)])
glyph('3', 14, arc(7, 16, 5, 5, 150, -90)[:-1] + [(6, 11)], [(7, 11)] + arc(7, 5.5, 6, 5.5, 90, -150)[1:])
glyph('4', 14, [(10, 0), (10, CAP), (1, 6), (13, 6)])
glyph('5', 14, [(12, CAP), (3, CAP), (2, 12)] + arc(7, 7, 6, 7, 130, -150)[1:])
glyph('6', 14, arc(7.5, 15, 5.5, 6.5, 60, 180)[:-1] + arc(7, 7, 6, 7, 180, -180))
glyph('7', 14, [(1, CAP), (13, CAP), (5, 0)])
glyph('8', 14, bowl_o(2, 12, 11, CAP), bowl_o(1, 13, 0, 11))
glyph('9', 14, arc(7, 14, 6, 7, 0, 360), [(13, 14)] + arc(6.5, 6, 6.5, 6, 0, -120)[1:])

# Punctuation and signs
glyph(' ', 9)
glyph('!', 6, [(3, CAP), (3, 7)], dot(3, 0))
glyph('"', 8, [(2, CAP), (2, 16)], [(6, CAP), (6, 16)])
glyph('#', 16, [(6, 22), (4, -1)], [(12, 22), (10, -1)], [(2, 14), (15, 14)], [(1, 7), (14, 7)])
glyph('$', 15, arc(7.5, 15.5, 5.5, 4.5, 20, 270)[:-1] + [(8, 11)] + arc(7.5, 5.5, 6, 5.5, 90, -160)[1:],
      [(7.5, 24), (7.5, -3)])
glyph('%', 18, [(16, CAP), (2, 0)], bowl_o(1, 7, 14, CAP), bowl_o(11, 17, 0, 7))
glyph('&', 16, [(15, 0), (4, 14), (3, 17), (4, 20), (7, 21), (10, 20), (11, 17), (9, 14), (3, 9), (1, 5),
                 (2, 2), (5, 0), (8, 0), (12, 4), (14, 8)])
glyph("'", 4, [(2, CAP), (2, 16)])
glyph('(', 8, arc(8, 8.5, 5, 15.5, 115, 245))
glyph(')', 8, arc(0, 8.5, 5, 15.5, 65, -65))
glyph('*', 12, [(6, 18), (6, 6)], [(1, 15), (11, 9)], [(11, 15), (1, 9)])
glyph('+', 16, [(8, 17), (8, 3)], [(1, 10), (15, 10)])
glyph(',', 6, [(3, 2), (3, 0), (1, -4)])
glyph('-', 14, [(2, 10), (12, 10)])
glyph('.', 6, dot(3, 0))
glyph('/', 12, [(11, 24), (1, -4)])
glyph(':', 6, dot(3, 12), dot(3, 0))
glyph(';', 6, dot(3, 12), [(3, 2), (3, 0), (1, -4)])
glyph('<', 15, [(13, 18), (2, 10), (13, 2)])
glyph('=', 16, [(2, 13), (14, 13)], [(2, 7), (14, 7)])
glyph('>', 15, [(2, 18), (13, 10), (2, 2)])
glyph('?', 13, arc(6.5, 16, 5, 5, 160, -60)[:-1] + [(6.5, 10), (6.5, 7)], dot(6.5, 0))
glyph('@', 20, arc(10, 8, 4, 5, 0, 360), [(14, 13), (14, 5)] + arc(16, 5, 2, 2, 180, 360)[1:] +
      arc(10, 9, 8.5, 10, 0, 300)[1:])
glyph('[', 8, [(7, 24), (3, 24), (3, -4), (7, -4)])
glyph('\\', 12, [(1, 24), (11, -4)])
glyph(']', 8, [(1, 24), (5, 24), (5, -4), (1, -4)])
glyph('^', 12, [(2, 16), (6, CAP), (10, 16)])
glyph('_', 14, [(0, -4), (14, -4)])
glyph('`', 6, [(2, CAP), (4, 17)])
glyph('{', 9, [(7, 24)] + arc(7, 20.5, 2.5, 3.5, 90, 180)[1:] + [(4.5, 13), (2, 10), (4.5, 7)] +
      arc(7, -0.5, 2.5, 3.5, 180, 270)[1:])
glyph('|', 6, [(3, 24), (3, -4)])
glyph('}', 9, [(2, 24)] + arc(2, 20.5, 2.5, 3.5, 90, 0)[1:] + [(4.5, 13), (7, 10), (4.5, 7)] +
      arc(2, -0.5, 2.5, 3.5, 0, -90)[1:])
glyph('~', 16, [(2, 9), (5, 12), (11, 8), (14, 11)])


def fmt(v):
    return str(int(round(v)))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'data/intro/triplex.strokes'
    lines = [
        '# The title\'s stroked font. Written by tools/intro/make_font.py; edit there or here.',
        '# "glyph <hex code> <advance>" starts a glyph; each following line is one stroke,',
        '# points "x,y" in font units: x right from the origin, y up from the baseline.',
        '# Capitals reach 21 units, the tallest marks 24; descenders go to -7.',
        '',
    ]
    for code in sorted(G):
        advance, strokes = G[code]
        lines.append('glyph %02x %d  # %s' % (code, advance, chr(code)))
        for s in strokes:
            pts = []
            for x, y in s:
                p = '%s,%s' % (fmt(x), fmt(y))
                if not pts or pts[-1] != p:
                    pts.append(p)
            if len(pts) == 1:
                pts.append(pts[0])
            lines.append('  ' + ' '.join(pts))
        lines.append('')
    missing = [chr(c) for c in range(0x20, 0x7f) if c not in G]
    if missing:
        sys.exit('missing glyphs: ' + ''.join(missing))
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
