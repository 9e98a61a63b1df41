#!/usr/bin/env python3
"""Paints the sample game's images (res/*.png) with the standard library only.

Run from anywhere; writes next to the sample's res/ folder. The images are committed, so this
only needs running when they change."""
import math
import os
import struct
import zlib

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    path = os.path.join(RES, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def disc(colour, size):
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.35 * d / r
        alpha = 255 if d < r - 1 else int(255 * (r - d))
        return tuple(int(c * shade) for c in colour) + (alpha,)

    return pixel


def tile(x, y):
    light = ((x // 8) + (y // 8)) % 2 == 0
    return (40, 70, 120, 255) if light else (30, 52, 92, 255)


def button(x, y):
    edge = x < 2 or y < 2 or x >= 158 or y >= 46
    return (250, 220, 120, 255) if edge else (200, 120, 40, 255)


def star(x, y):
    # A five-pointed star: the radius of its outline swings between 6 and 15 with the angle.
    dx, dy = x + 0.5 - 16, y + 0.5 - 16
    angle = math.atan2(dy, dx)
    outline = 10.5 + 4.5 * math.cos(5 * angle)
    d = math.hypot(dx, dy)
    if d > outline:
        return (0, 0, 0, 0)
    return (255, 240, 150, 255)


def crate(x, y):
    # A light box with a darker rim and a cross brace, to be tinted by the physics screen.
    if x < 3 or y < 3 or x >= 37 or y >= 37:
        return (150, 150, 150, 255)
    if abs(x - y) < 2 or abs(x + y - 39) < 2:
        return (200, 200, 200, 255)
    return (245, 245, 245, 255)


def creature(x, y):
    # The skeleton screen's atlas page (128 x 64, top row first): body (0, 0, 48 x 64), head
    # (48, 0, 48 x 48), arm (96, 0, 16 x 48), leg (112, 0, 16 x 32), as skeleton/creature.atlas
    # names them.
    clear = (0, 0, 0, 0)
    if x < 48:
        if 4 <= x < 44 and 2 <= y < 62:
            belly = math.hypot(x - 24, (y - 36) * 0.8) < 14
            return (150, 230, 210, 255) if belly else (40, 160, 150, 255)
        return clear
    if x < 96:
        if y >= 48:
            return clear
        d = math.hypot(x + 0.5 - 72, y + 0.5 - 24)
        if d > 22:
            return clear
        if math.hypot(x + 0.5 - 64, y + 0.5 - 20) < 4 or math.hypot(x + 0.5 - 80, y + 0.5 - 20) < 4:
            return (30, 30, 40, 255)
        if 62 <= x < 82 and 32 <= y < 35:
            return (160, 60, 40, 255)
        return (250, 210, 90, 255)
    if x < 112:
        return (240, 140, 60, 255) if 2 <= x - 96 < 14 and y < 46 else clear
    return (50, 70, 150, 255) if 2 <= x - 112 < 14 and y < 32 else clear


def bar(colour, width, height):
    def pixel(x, y):
        edge = x < 1 or y < 1 or x >= width - 1 or y >= height - 1
        return (20, 20, 20, 255) if edge else colour
    return pixel


def checker(a, b, cell):
    def pixel(x, y):
        return a if ((x // cell) + (y // cell)) % 2 == 0 else b
    return pixel


def heights(x, y):
    # Rolling hills: a few waves over 64 x 64 pixels, the red channel being the height.
    u, v = x / 63.0, y / 63.0
    h = 0.5 + 0.25 * math.sin(u * 2 * math.pi * 1.5) * math.cos(v * 2 * math.pi) + 0.2 * math.sin((u + v) * 5)
    level = max(0, min(255, int(h * 255)))
    return (level, level, level, 255)


def grass(x, y):
    # Two greens in a scattered pattern, so that the ground shows its slopes and distance.
    n = (x * 73 + y * 151 + (x * y) % 7) % 11
    return (70, 150, 60, 255) if n < 6 else (50, 120, 45, 255)


def spark(x, y):
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
    alpha = max(0.0, 1.0 - d) ** 1.5
    return (255, 255, 255, int(255 * alpha))


if __name__ == "__main__":
    write_png("ball.png", 64, 64, disc((240, 80, 60), 64))
    write_png("dot.png", 32, 32, disc((90, 220, 120), 32))
    write_png("lamp.png", 24, 24, disc((255, 255, 255), 24))
    write_png("tile.png", 16, 16, tile)
    write_png("button.png", 160, 48, button)
    write_png("bead.png", 40, 40, disc((255, 255, 255), 40))
    write_png("crate.png", 40, 40, crate)
    write_png("star.png", 32, 32, star)
    write_png("slider_bar.png", 240, 16, bar((70, 70, 80, 255), 240, 16))
    write_png("slider_fill.png", 240, 16, bar((240, 160, 50, 255), 240, 16))
    write_png("slider_ball.png", 24, 24, disc((250, 250, 250), 24))
    write_png("models/hero_top.png", 16, 16, checker((250, 150, 40, 255), (220, 90, 30, 255), 4))
    write_png("models/hero_body.png", 16, 16, checker((60, 170, 200, 255), (40, 110, 160, 255), 4))
    write_png("terrain/heights.png", 64, 64, heights)
    write_png("terrain/grass.png", 32, 32, grass)
    write_png("fx/textures/spark.png", 32, 32, spark)
    write_png("skeleton/creature.png", 128, 64, creature)
