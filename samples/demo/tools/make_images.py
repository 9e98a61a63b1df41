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
    with open(os.path.join(RES, name), "wb") as f:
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


if __name__ == "__main__":
    write_png("ball.png", 64, 64, disc((240, 80, 60), 64))
    write_png("dot.png", 32, 32, disc((90, 220, 120), 32))
    write_png("lamp.png", 24, 24, disc((255, 255, 255), 24))
    write_png("tile.png", 16, 16, tile)
    write_png("button.png", 160, 48, button)
