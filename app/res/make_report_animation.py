#!/usr/bin/env python3
"""Draws the animation of the generation dialog, report_generate.avi: a page on which a pedigree chart is
written box by box, the newest box in blue, then the whole chart held for a moment before it starts again.

The file is an uncompressed 8-bit AVI with an index and no sound, as the animation control plays it. Its
first pixel is the background, which the control paints in the dialog's colour. Run from this folder; the
output is committed, so the build does not need this script.
"""
import struct

WIDTH, HEIGHT = 48, 44
FRAME_MICROSECONDS = 150000

# The palette: the background first, so that the first pixel of the first frame has its colour.
BACKGROUND = (192, 192, 192)
PAPER = (255, 255, 255)
EDGE = (96, 96, 96)
SHADOW = (128, 128, 128)
FOLD = (224, 224, 224)
INK = (0, 0, 0)
NEW = (30, 70, 190)
LINE = (110, 110, 110)
PALETTE = [BACKGROUND, PAPER, EDGE, SHADOW, FOLD, INK, NEW, LINE]


class Frame:
    def __init__(self):
        self.px = [[0] * WIDTH for _ in range(HEIGHT)]

    def set(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.px[y][x] = PALETTE.index(colour)

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)


# The page: a sheet with a shadow and a folded top right corner.
PAGE = (3, 1, 42, 41)


def page(f):
    x0, y0, x1, y1 = PAGE
    f.fill(x0 + 1, y1 + 1, x1 + 1, y1 + 1, SHADOW)
    f.fill(x1 + 1, y0 + 1, x1 + 1, y1 + 1, SHADOW)
    f.fill(x0, y0, x1, y1, PAPER)
    f.frame(x0, y0, x1, y1, EDGE)
    for i in range(6):
        for j in range(6 - i):
            f.set(x1 - j, y0 + i, BACKGROUND if j < 5 - i else EDGE)
    for i in range(1, 6):
        f.set(x1 - 5 + i, y0 + i, EDGE)
        for j in range(1, i):
            f.set(x1 - 5 + j, y0 + i, FOLD)


# The chart, left to right: the person, the parents, the grandparents. Each box is (x, y) of its top left,
# 8 x 5 pixels; each person after the first is joined to the child by a bracket.
BOX_W, BOX_H = 8, 5
PEOPLE = [
    (6, 21),               # the person
    (18, 13), (18, 29),    # father, mother
    (30, 9), (30, 17),     # father's parents
    (30, 25), (30, 33),    # mother's parents
]
CHILD = [None, 0, 0, 1, 1, 2, 2]


def box(f, n, colour):
    x, y = PEOPLE[n]
    f.frame(x, y, x + BOX_W - 1, y + BOX_H - 1, colour)
    # A name written in the box.
    f.fill(x + 2, y + 2, x + BOX_W - 3, y + 2, colour)


def bracket(f, n):
    cx, cy = PEOPLE[CHILD[n]]
    x, y = PEOPLE[n]
    start_x, child_y, own_y = cx + BOX_W, cy + BOX_H // 2, y + BOX_H // 2
    mid_x = (start_x + x) // 2
    f.fill(start_x, child_y, mid_x, child_y, LINE)
    f.fill(mid_x, min(child_y, own_y), mid_x, max(child_y, own_y), LINE)
    f.fill(mid_x, own_y, x - 1, own_y, LINE)


def frames():
    shown = []
    # An empty page, then one person per frame, the newest in blue, then the chart held.
    steps = [0] + list(range(1, len(PEOPLE) + 1)) + [len(PEOPLE)] * 4
    for count in steps:
        f = Frame()
        page(f)
        for n in range(count):
            if CHILD[n] is not None:
                bracket(f, n)
            box(f, n, NEW if n == count - 1 and shown and len(shown) <= len(PEOPLE) else INK)
        shown.append(f)
    return shown


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, data):
    return kind + struct.pack("<I", len(data) + 4) + fourcc + data


def frame_bytes(f):
    stride = (WIDTH + 3) & ~3
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytes(f.px[y])
        rows.append(row + b"\0" * (stride - WIDTH))
    return b"".join(rows)


def avi(images):
    data = [frame_bytes(f) for f in images]
    size = len(data[0])
    count = len(data)
    fps_scale, fps_rate = FRAME_MICROSECONDS, 1000000
    avih = struct.pack("<10I4I", FRAME_MICROSECONDS, size * fps_rate // fps_scale, 0, 0x10, count, 0, 1, size,
                       WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = (b"vids" + b"DIB " +
            struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, fps_scale, fps_rate, 0, count, size, 0xFFFFFFFF, 0,
                        0, 0, WIDTH, HEIGHT))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    strf = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, size, 0, 0, len(PALETTE), 0) + palette
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_chunks = b""
    index = b""
    for d in data:
        # Offsets are counted from the list type of the movi list.
        index += b"00db" + struct.pack("<III", 0x10, 4 + len(movi_chunks), len(d))
        movi_chunks += chunk(b"00db", d)
    movi = riff_list(b"LIST", b"movi", movi_chunks)
    return riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))


if __name__ == "__main__":
    with open("report_generate.avi", "wb") as out:
        out.write(avi(frames()))
