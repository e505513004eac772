#!/usr/bin/env python3
"""Draws the translation tool's icon (32 x 32 and 16 x 16 in one file): two overlapping pages, the front one
with lines of text. Run from this folder; the output is committed, so the build does not need this script.
"""
import struct

PAGE = (255, 255, 255)
EDGE = (60, 60, 60)
BACK = (200, 220, 250)
TEXT = (30, 70, 190)
MARK = (200, 30, 30)


def draw(size):
    s = size / 32
    px = [[None] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, fill, edge):
        x0, y0, x1, y1 = (int(round(v * s)) for v in (x0, y0, x1, y1))
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                px[y][x] = edge if on_edge else fill

    def hline(x0, x1, y, c):
        y = int(round(y * s))
        for x in range(int(round(x0 * s)), int(round(x1 * s)) + 1):
            px[y][x] = c

    rect(2, 1, 21, 24, BACK, EDGE)
    rect(10, 7, 29, 30, PAGE, EDGE)
    for y in range(11, 28, 4 if size >= 32 else 5):
        hline(13, 26 if y % 8 == 3 else 22, y, TEXT)
    hline(4, 8, 5, MARK)
    hline(4, 8, 9, MARK)
    return px


def image(size):
    px = draw(size)
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            c = px[y][x]
            xor += bytes((c[2], c[1], c[0], 255)) if c else bytes((0, 0, 0, 0))
    mask = bytearray()
    row_bytes = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row = bytearray(row_bytes)
        for x in range(size):
            if px[y][x] is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    dib = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return dib + xor + mask


images = [image(32), image(16)]
header = struct.pack('<HHH', 0, 1, len(images))
offset = 6 + 16 * len(images)
entries = b''
for size, data in zip((32, 16), images):
    entries += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open('langtool.ico', 'wb') as f:
    f.write(header + entries + b''.join(images))
