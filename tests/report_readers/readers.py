#!/usr/bin/python3
"""What the report readers test asks of Python: an HTML5 parse, and the likeness of two PNG pictures.

    readers.py html FILE           parses FILE with html5lib; prints each parse error; exit 1 when there is one
    readers.py png-diff A B FUZZ   prints the pictures' sizes, then the share of pixels of A whose grey differs
                                   from B's by more than FUZZ (0 to 255), and the share of A's inked pixels

Only the standard library and html5lib: the PNG reader knows the 8-bit grey, RGB and RGBA pictures without
interlacing that Chromium writes.
"""
import struct
import sys
import zlib


def parse_html(path):
    import html5lib
    parser = html5lib.HTMLParser(strict=False)
    with open(path, 'rb') as f:
        parser.parse(f.read())
    for position, code, data in parser.errors:
        print('%s: %s %s' % (position, code, data))
    return 1 if parser.errors else 0


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('%s: no PNG' % path)
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4, 4: 2}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise SystemExit('%s: a PNG this reader does not know' % path)
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    grey, previous, at = bytearray(), bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        for x in range(width):
            pixel = line[x * channels:x * channels + min(channels, 3)]
            grey.append(sum(pixel) // len(pixel))
        previous = line
    return width, height, grey


def png_diff(a, b, fuzz):
    wa, ha, ga = read_png(a)
    wb, hb, gb = read_png(b)
    print('%dx%d %dx%d' % (wa, ha, wb, hb))
    if (wa, ha) != (wb, hb):
        return 1
    differing = sum(1 for x, y in zip(ga, gb) if abs(x - y) > fuzz)
    inked = sum(1 for x in ga if x < 128)
    print('%.6f %.6f' % (differing / len(ga), inked / len(ga)))
    return 0


if __name__ == '__main__':
    if sys.argv[1] == 'html':
        sys.exit(parse_html(sys.argv[2]))
    if sys.argv[1] == 'png-diff':
        sys.exit(png_diff(sys.argv[2], sys.argv[3], int(sys.argv[4])))
    raise SystemExit(__doc__)
