#!/usr/bin/env python3
"""Rewrites PNGs with every row unfiltered (PNG filter type None), pixels unchanged.

Why: libpng undoes the Paeth and Up filters row by row, and for the 1280 x 2272 background that is
two thirds of its decode (33 ms against 11 ms unfiltered here), on the path to the first frame.
Unfiltered rows cost about 12 % more bytes.
  usage: resources/art/unfilter.py FILE.png ...    (8-bit RGB or RGBA, not interlaced)
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    i = 8
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        yield kind, data[i + 8:i + 8 + n]
        i += 12 + n


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    prev = bytearray(stride)
    out = bytearray()
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        if kind == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for x in range(stride):
                left = line[x - bpp] if x >= bpp else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
        elif kind == 4:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b, c = prev[x], prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"row {y}: filter type {kind}")
        out += b"\0" + line
        prev = line
    return bytes(out)


def rewrite(path):
    data = open(path, "rb").read()
    head, idat, rest = None, b"", []
    for kind, body in chunks(data):
        if kind == b"IHDR":
            head = body
        elif kind == b"IDAT":
            idat += body
        elif kind != b"IEND":
            rest.append((kind, body))
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", head)
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp + 1
    if all(raw[y * stride] == 0 for y in range(height)):
        return False

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    pixels = zlib.compress(unfilter(raw, width, height, bpp), 9)
    out = SIGNATURE + chunk(b"IHDR", head) + b"".join(chunk(k, b) for k, b in rest if k != b"IDAT")
    out += chunk(b"IDAT", pixels) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(out)
    os.replace(path + ".tmp", path)
    return True


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-2].strip())
    for p in sys.argv[1:]:
        try:
            changed = rewrite(p)
        except (OSError, ValueError, zlib.error) as e:
            sys.exit(f"unfilter: {p}: {e}")
        print(("unfiltered " if changed else "already unfiltered ") + p)
