#!/usr/bin/env python3
"""Draws the game's icon from the title's first picture (the ringed planet).

Writes tovrin-trivia.svg (scalable: one rectangle per run of equal pixels)
and tovrin-trivia-<N>.png for the usual sizes, each a square with the planet
and its rings on black. The title's pixels are 1.37 times taller than wide,
so the crop is stretched by that factor to look as it does on the title.

    python3 tools/intro/make_icon.py data/intro/picture1.xpm OUTPUT_FOLDER
"""
import os
import re
import struct
import sys
import zlib

ASPECT = 1.37                 # pixel height / pixel width on the title's screen
CROP = (0, 0, 188, 126)       # x, y, width, height of the planet and its rings
PNG_SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4                   # per axis, for each PNG pixel (area average)
NAME = 'tovrin-trivia'


def read_xpm(path):
    """Width, height and rows of '#RRGGBB' strings of a one-character XPM."""
    strings = re.findall(r'"([^"]*)"', open(path, encoding='ascii').read())
    w, h, ncolours, cpp = map(int, strings[0].split()[:4])
    if cpp != 1:
        sys.exit('make_icon.py: only one character per pixel is read')
    palette = {s[0]: s.split()[-1].upper() for s in strings[1:1 + ncolours]}
    rows = strings[1 + ncolours:1 + ncolours + h]
    return w, h, [[palette[ch] for ch in row[:w]] for row in rows]


def crop(rows):
    x, y, w, h = CROP
    return [row[x:x + w] for row in rows[y:y + h]]


def svg(pixels):
    """The crop as runs of rectangles, centred in a square on black."""
    h, w = len(pixels), len(pixels[0])
    side = max(w, h * ASPECT)
    dx, dy = (side - w) / 2, (side - h * ASPECT) / 2
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
           f'viewBox="0 0 {side:g} {side:g}" shape-rendering="crispEdges">',
           f'<rect width="{side:g}" height="{side:g}" fill="#000000"/>']
    for y, row in enumerate(pixels):
        x = 0
        while x < w:
            end = x
            while end < w and row[end] == row[x]:
                end += 1
            if row[x] != '#000000':
                out.append(f'<rect x="{x + dx:g}" y="{y * ASPECT + dy:.2f}" width="{end - x}" '
                           f'height="{ASPECT:g}" fill="{row[x]}"/>')
            x = end
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def png(pixels, size):
    """The same square drawn at size x size, each pixel the average of a grid of samples."""
    h, w = len(pixels), len(pixels[0])
    side = max(w, h * ASPECT)
    dx, dy = (side - w) / 2, (side - h * ASPECT) / 2
    rgb = [[bytes.fromhex(c[1:]) for c in row] for row in pixels]
    raw = bytearray()
    for py in range(size):
        raw.append(0)  # filter type of the row: none
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = int((px + (sx + 0.5) / SAMPLES) * side / size - dx)
                    y = int(((py + (sy + 0.5) / SAMPLES) * side / size - dy) / ASPECT)
                    if 0 <= x < w and 0 <= y < h:
                        for i in range(3):
                            total[i] += rgb[y][x][i]
            raw.extend(round(t / (SAMPLES * SAMPLES)) for t in total)

    def chunk(kind, body):
        data = struct.pack('>I', len(body)) + kind + body
        return data + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_icon.py PICTURE.xpm OUTPUT_FOLDER')
    _, _, rows = read_xpm(sys.argv[1])
    pixels = crop(rows)
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, NAME + '.svg'), 'w', encoding='ascii') as f:
        f.write(svg(pixels))
    for size in PNG_SIZES:
        with open(os.path.join(out, f'{NAME}-{size}.png'), 'wb') as f:
            f.write(png(pixels, size))


if __name__ == '__main__':
    main()
