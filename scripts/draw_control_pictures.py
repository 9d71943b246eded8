#!/usr/bin/env python3
"""Draws the controls' stock pictures (a tick, a cross, arrows, status lights,
a list sheet and a clock) as small PNG files with transparency.

Run from the project root; it rewrites Common/Qxlib/controls/pictures/*.png.
Plain Python (zlib and struct): each pixel's coverage is sampled on a 4 x 4
grid, so edges come out smooth without any imaging library.
"""
import math
import os
import struct
import zlib

OUT = os.path.join("Common", "Qxlib", "controls", "pictures")
SAMPLES = 4


class Picture:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def paint(self, inside, colour):
        """Blends colour (r, g, b, a) over every pixel by the share of its
        samples for which inside(x, y) holds; colour may be a function of the
        point."""
        n = self.size
        for y in range(n):
            for x in range(n):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / (SAMPLES * SAMPLES))

    def blend(self, x, y, c, cover):
        r, g, b, a = c
        a = a / 255.0 * cover
        dr, dg, db, da = self.px[y][x]
        da /= 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
        self.px[y][x] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(oa * 255))

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


# ---------------------------------------------------------------- shapes

def segment(ax, ay, bx, by, half):
    """Points within half a width of the segment (a round-capped stroke)."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= half * half
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def either(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def darker(c, f):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])


# ---------------------------------------------------------------- pictures

def tick(size=24):
    p = Picture(size)
    s = size / 24.0
    shape = either(segment(4 * s, 13 * s, 9.5 * s, 18.5 * s, 2.6 * s),
                   segment(9.5 * s, 18.5 * s, 20 * s, 5.5 * s, 2.6 * s))
    p.paint(shape, (30, 130, 40, 255))
    inner = either(segment(4 * s, 13 * s, 9.5 * s, 18.5 * s, 1.5 * s),
                   segment(9.5 * s, 18.5 * s, 20 * s, 5.5 * s, 1.5 * s))
    p.paint(inner, (70, 190, 70, 255))
    return p


def cross(size=24):
    p = Picture(size)
    s = size / 24.0
    a, b = 5.5 * s, 18.5 * s
    p.paint(either(segment(a, a, b, b, 2.6 * s), segment(b, a, a, b, 2.6 * s)), (170, 30, 30, 255))
    p.paint(either(segment(a, a, b, b, 1.5 * s), segment(b, a, a, b, 1.5 * s)), (225, 70, 60, 255))
    return p


def arrow(direction, colour, size=16):
    """An arrow pointing left, right, up or down: a head and a shaft."""
    p = Picture(size)
    s = size / 16.0
    pts = [(2, 8), (8, 2), (8, 5.5), (14, 5.5), (14, 10.5), (8, 10.5), (8, 14)]  # points left
    def turn(x, y):
        x, y = x * s, y * s
        c = size / 2.0
        if direction == "left":
            return x, y
        if direction == "right":
            return size - x, y
        if direction == "up":
            return y, x
        return y, size - x  # down
    shape = polygon([turn(x, y) for x, y in pts])
    p.paint(shape, darker(colour, 0.6))
    inner = polygon([turn(x, y) for x, y in [(3.6, 8), (7, 4.6), (7, 6.5), (13, 6.5), (13, 9.5), (7, 9.5), (7, 11.4)]])
    p.paint(inner, colour)
    return p


def light(colour, size=16):
    """A round lamp: a dark rim, a lit body shaded towards the bottom, and a
    highlight at the top left."""
    p = Picture(size)
    c = size / 2.0
    r = size / 2.0 - 0.5
    p.paint(disc(c, c, r), darker(colour, 0.55))
    def body(x, y):
        t = max(0.0, min(1.0, (y - 2) / (size - 4)))
        return darker(colour, 1.0 - 0.3 * t)
    p.paint(disc(c, c, r - 1.2), body)
    p.paint(disc(c - r * 0.32, c - r * 0.38, r * 0.32), (255, 255, 255, 150))
    return p


def sheet(size=16):
    p = Picture(size)
    p.paint(box(2.5, 0.5, 13.5, 15.5), (90, 90, 90, 255))
    p.paint(box(3.5, 1.5, 12.5, 14.5), (255, 255, 255, 255))
    for y in (4, 7, 10, 13):
        p.paint(box(5, y - 0.5, 11, y + 0.5), (60, 90, 160, 255))
    return p


def clock(size=16):
    p = Picture(size)
    c = size / 2.0
    p.paint(disc(c, c, 7.5), (60, 60, 60, 255))
    p.paint(disc(c, c, 6.3), (255, 255, 250, 255))
    for k in range(12):
        a = k * math.pi / 6
        p.paint(disc(c + 5.3 * math.cos(a), c + 5.3 * math.sin(a), 0.55), (60, 60, 60, 255))
    p.paint(either(segment(c, c, c, c - 4.6, 0.7), segment(c, c, c + 3.2, c + 1.2, 0.7)), (20, 20, 20, 255))
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    tick().save("ok.png")
    cross().save("cancel.png")
    tick(16).save("ok_small.png")
    cross(16).save("cancel_small.png")
    arrow("left", (150, 150, 150, 255)).save("arrow_left_grey.png")
    arrow("down", (50, 110, 220, 255)).save("arrow_down_blue.png")
    arrow("up", (50, 110, 220, 255)).save("arrow_up_blue.png")
    arrow("right", (50, 110, 220, 255)).save("arrow_right_blue.png")
    for name, colour in (("green", (40, 200, 60, 255)), ("yellow", (250, 215, 40, 255)),
                         ("orange", (250, 140, 30, 255)), ("red", (230, 40, 40, 255)),
                         ("grey", (160, 160, 160, 255))):
        light(colour).save("light_%s.png" % name)
    sheet().save("sheet.png")
    clock().save("clock.png")


if __name__ == "__main__":
    main()
