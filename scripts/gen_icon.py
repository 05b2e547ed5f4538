#!/usr/bin/env python3
"""Writes windows/squaring-aid.ico: the page's favicon (a square-root sign in the highlight's
dark yellow on a dark rounded square) drawn at 16, 24, 32, 48 and 64 pixels, for the Windows
program's icon. Needs nothing but Python; run it from the repository root and commit the result.

Each size is drawn afresh, with every pixel covered by the shape in proportion (4x4 samples a
pixel), and stored as an uncompressed 32-bit image, which every Windows since XP reads.
"""

import math
import struct

SIZES = (16, 24, 32, 48, 64)
BACKGROUND = (0x1C, 0x1C, 0x1C)
STROKE = (0xAF, 0x87, 0x00)
# The favicon's shape, on its 32x32 grid.
CORNER = 6
LINE = [(4, 18), (8, 16), (13, 26), (20, 5), (29, 5)]
HALF_WIDTH = 1.5
SAMPLES = 4


def in_rounded_square(x, y):
    cx = min(max(x, CORNER), 32 - CORNER)
    cy = min(max(y, CORNER), 32 - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER**2


def near_line(x, y):
    for (ax, ay), (bx, by) in zip(LINE, LINE[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - ax - t * dx, y - ay - t * dy) <= HALF_WIDTH:
            return True
    return False


def image(size):
    """The rows of BGRA pixels, bottom row first, as a DIB holds them."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            square = stroke = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * 32 / size
                    y = (py + (sy + 0.5) / SAMPLES) * 32 / size
                    if in_rounded_square(x, y):
                        square += 1
                        stroke += near_line(x, y)
            alpha = square / SAMPLES**2
            mix = stroke / square if square else 0
            colour = [round(b * (1 - mix) + s * mix) for b, s in zip(BACKGROUND, STROKE)]
            row += bytes((colour[2], colour[1], colour[0], round(alpha * 255)))
        rows.append(bytes(row))
    return b"".join(reversed(rows))


def dib(size):
    pixels = image(size)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + pixels + bytes(mask_row * size)


def main():
    images = [dib(size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open("windows/squaring-aid.ico", "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()
