#!/usr/bin/env python3
"""Paints the colour picker's sprite sheet (res/extensions/RKControlColourPickerSpriteSheet.png
and its frame list) with the standard library only.

The picker's geometry follows from the frame sizes: the 196 x 176 panel puts the 160 x 160 hue
ring (corner at the panel's corner + 8) around the point (-10, 0) of the picker, where the ring
takes touches 59 to 80 points away; the 120 x 120 square (corner + 28) holds the value box from
35 to 95 of its width and height. Hue 0 lies left of the ring's centre and grows clockwise."""
import colorsys
import math
import os
import plistlib

from make_images import RES, write_png

SHEET = "extensions/RKControlColourPickerSpriteSheet"
WIDTH, HEIGHT = 512, 512
FRAMES = {
    "menuColourPanelBackground.png": (0, 0, 196, 176),
    "huePickerBackground.png": (200, 0, 160, 160),
    "colourPickerBackground.png": (0, 200, 120, 120),
    "colourPickerOverlay.png": (130, 200, 120, 120),
    "colourPickerShadow.png": (260, 200, 120, 120),
    "colourPicker.png": (400, 0, 16, 16),
}


def clamp(v):
    return max(0.0, min(1.0, v))


def panel(x, y, w, h):
    corner = min(x, y, w - 1 - x, h - 1 - y)
    return (70, 70, 78, 255) if corner > 1 else (140, 140, 150, 255)


def ring(x, y, w, h):
    dx, dy = x + 0.5 - w / 2, h / 2 - (y + 0.5)  # y up, as the picker measures it
    d = math.hypot(dx, dy)
    if d <= 60 or d >= 79:
        return (0, 0, 0, 0)
    hue = (math.degrees(math.atan2(dy, dx)) + 180) % 360
    r, g, b = colorsys.hsv_to_rgb(hue / 360, 1, 1)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def overlay(x, y, w, h):
    # Saturation falls to the right across the value box: white over the hue.
    return (255, 255, 255, int(255 * clamp((x + 0.5 - 35) / 60)))


def shadow(x, y, w, h):
    # Brightness falls towards the bottom of the value box: black over the rest.
    up = (h - (y + 0.5)) - 35
    return (0, 0, 0, int(255 * clamp(1 - up / 60)))


def dragger(x, y, w, h):
    d = math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2)
    if d > 7.5:
        return (0, 0, 0, 0)
    if d > 6:
        return (0, 0, 0, 255)
    if d > 4:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


PAINTERS = {
    "menuColourPanelBackground.png": panel,
    "huePickerBackground.png": ring,
    "colourPickerBackground.png": lambda x, y, w, h: (255, 255, 255, 255),
    "colourPickerOverlay.png": overlay,
    "colourPickerShadow.png": shadow,
    "colourPicker.png": dragger,
}


def pixel(x, y):
    for name, (fx, fy, fw, fh) in FRAMES.items():
        if fx <= x < fx + fw and fy <= y < fy + fh:
            return PAINTERS[name](x - fx, y - fy, fw, fh)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(os.path.join(RES, "extensions"), exist_ok=True)
    write_png(SHEET + ".png", WIDTH, HEIGHT, pixel)
    frames = {}
    for name, (x, y, w, h) in FRAMES.items():
        frames[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    sheet = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "textureFileName": os.path.basename(SHEET) + ".png",
            "size": "{%d,%d}" % (WIDTH, HEIGHT),
        },
    }
    with open(os.path.join(RES, SHEET + ".plist"), "wb") as f:
        plistlib.dump(sheet, f)
