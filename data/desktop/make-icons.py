#!/usr/bin/env python3
"""Draws the Orvik icon for the hicolor theme from the "mondrian" picture.

The picture (app/gui/mondrian.xpm, 32x32) is made of flat rectangles separated by
black bars. It is read as a grid: every column and row where some colour
changes starts a new cell, and every cell has one colour. Each size is drawn
by placing the cell edges on whole pixels (no cell narrower than one pixel),
so the bars stay sharp at 16 pixels as at 256. The SVG holds the same cells
in the picture's own 32-unit coordinates.

Only the standard library is used and nothing varies between runs, so the
committed files can be made again byte for byte:

    python3 data/desktop/make-icons.py
"""
import os
import re
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
XPM = os.path.join(ROOT, "app", "gui", "mondrian.xpm")
OUT = os.path.join(HERE, "icons", "hicolor")


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if not re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            sys.exit("unsupported colour %r in %s" % (value, path))
        colours[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours:1 + ncolours + height]
    pixels = [[colours[row[x * cpp:(x + 1) * cpp]] for x in range(width)] for row in rows]
    return width, height, pixels


def grid(width, height, pixels):
    xs = {0, width}
    ys = {0, height}
    for y in range(height):
        for x in range(1, width):
            if pixels[y][x] != pixels[y][x - 1]:
                xs.add(x)
    for y in range(1, height):
        for x in range(width):
            if pixels[y][x] != pixels[y - 1][x]:
                ys.add(y)
    return sorted(xs), sorted(ys)


def snap(edges, scale, size):
    """Cell edges on whole pixels: rounded, then pushed apart so that every
    cell keeps at least one pixel, with the first edge at 0 and the last at size."""
    out = [int(e * scale + 0.5) for e in edges]
    out[0], out[-1] = 0, size
    for i in range(1, len(out)):
        out[i] = max(out[i], out[i - 1] + 1)
    out[-1] = size
    for i in range(len(out) - 2, 0, -1):
        out[i] = min(out[i], out[i + 1] - 1)
    return out


def render(size, width, height, pixels, xs, ys):
    px = snap(xs, size / width, size)
    py = snap(ys, size / height, size)
    image = [[None] * size for _ in range(size)]
    for j in range(len(ys) - 1):
        for i in range(len(xs) - 1):
            colour = pixels[ys[j]][xs[i]]
            for y in range(py[j], py[j + 1]):
                for x in range(px[i], px[i + 1]):
                    image[y][x] = colour
    return image


def png(image):
    size = len(image)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg(width, height, pixels, xs, ys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
             ' shape-rendering="crispEdges">' % (width, height, width, height)]
    for j in range(len(ys) - 1):
        for i in range(len(xs) - 1):
            colour = "#%02x%02x%02x" % pixels[ys[j]][xs[i]]
            lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                         % (xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], colour))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    width, height, pixels = read_xpm(XPM)
    xs, ys = grid(width, height, pixels)
    for size in SIZES:
        image = render(size, width, height, pixels, xs, ys)
        write(os.path.join(OUT, "%dx%d" % (size, size), "apps", "orvik.png"), png(image))
    write(os.path.join(OUT, "scalable", "apps", "orvik.svg"),
          svg(width, height, pixels, xs, ys).encode("ascii"))


if __name__ == "__main__":
    main()
