#!/usr/bin/env python3
"""A local cross-promotion server for VELMORA, standard library only.

  python3 tools/crosspromo_server.py [--port 8765] [--size 480x640] [--empty] [--link URL]
                                    [--static DIR]

GET /cross/?title=..&platform=..&lang=..  answers "<picture address>|<link>"
GET /banners/comet_garden.png              the banner picture, drawn here at start-up
GET /other/paths                           with --static: the files of DIR (the browser build's
                                           dist/), so the game and its server share one origin

It only listens on 127.0.0.1. The promoted game, "Comet Garden", is made up for this server.
"""
import argparse
import http.server
import math
import os
import struct
import sys
import urllib.parse
import zlib

# 5 x 7 block letters for the title.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def png_bytes(width, height, pixels):
    """pixels: bytearray of RGBA rows, top first."""
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def draw_banner(w, h):
    """A night garden under a comet: gradient sky, stars, a comet with its tail, round hills,
    glowing flowers, a frame and the block title."""
    px = bytearray(w * h * 4)

    def put(x, y, c, a=1.0):
        if 0 <= x < w and 0 <= y < h:
            i = (y * w + x) * 4
            for k in range(3):
                px[i + k] = int(px[i + k] * (1 - a) + c[k] * a)
            px[i + 3] = 255

    for y in range(h):
        t = y / max(1, h - 1)
        top, bottom = (18, 16, 58), (92, 48, 120)
        c = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        for x in range(w):
            put(x, y, c)
    seed = 7
    for _ in range(w * h // 900):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % w
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % (h * 2 // 3)
        put(x, y, (255, 250, 220))
        if seed % 5 == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                put(x + dx, y + dy, (255, 240, 200), 0.5)
    # Comet: a bright head and a fading tail towards the upper left.
    cx, cy, r = int(w * 0.68), int(h * 0.34), max(6, w // 28)
    for i in range(int(w * 0.55)):
        tx, ty = cx - i, cy - int(i * 0.45)
        width = r * (1 - i / (w * 0.55))
        for d in range(-int(width), int(width) + 1):
            put(tx, ty + d, (255, 214, 140), 0.55 * (1 - i / (w * 0.55)) * (1 - abs(d) / (width + 1)))
    for y in range(cy - r * 3, cy + r * 3):
        for x in range(cx - r * 3, cx + r * 3):
            d = math.hypot(x - cx, y - cy)
            if d < r:
                put(x, y, (255, 252, 235))
            elif d < r * 3:
                put(x, y, (255, 220, 150), 0.5 * (1 - (d - r) / (2 * r)))
    # Hills and flowers.
    for x in range(w):
        for hill, colour in ((0.78, (40, 110, 70)), (0.86, (28, 84, 56))):
            top = int(h * hill + math.sin(x / w * math.pi * (3 if hill < 0.8 else 2)) * h * 0.03)
            for y in range(top, h):
                put(x, y, colour)
    for i in range(9):
        fx, fy = int(w * (0.08 + i * 0.105)), int(h * (0.83 + 0.05 * ((i * 37) % 3) / 2))
        petal = (255, 120 + (i * 40) % 120, 160 - (i * 30) % 100)
        for y in range(fy - 12, fy + 13):
            for x in range(fx - 12, fx + 13):
                d = math.hypot(x - fx, y - fy)
                if d < 5:
                    put(x, y, (255, 236, 120))
                elif d < 11 and (math.atan2(y - fy, x - fx) * 5 / math.pi) % 2 < 1.3:
                    put(x, y, petal)
    # Title in block letters with a shadow.
    title = "COMET GARDEN"
    scale = max(2, w // (len(title) * 6 + 4))
    x0 = (w - len(title) * 6 * scale) // 2
    y0 = int(h * 0.08)
    for shadow, colour in ((scale // 2 or 1, (30, 10, 40)), (0, (255, 225, 110))):
        for n, ch in enumerate(title):
            for gy, row in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for yy in range(scale):
                            for xx in range(scale):
                                put(x0 + (n * 6 + gx) * scale + xx + shadow,
                                    y0 + gy * scale + yy + shadow, colour)
    # Frame.
    for t in range(6):
        for x in range(w):
            put(x, t, (255, 200, 90)), put(x, h - 1 - t, (255, 200, 90))
        for y in range(h):
            put(t, y, (255, 200, 90)), put(w - 1 - t, y, (255, 200, 90))
    return png_bytes(w, h, px)


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "crosspromo/1"

    def send(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        opts = self.server.opts
        if url.path == "/cross/":
            query = urllib.parse.parse_qs(url.query)
            self.log_message("query title=%s platform=%s lang=%s", query.get("title"),
                             query.get("platform"), query.get("lang"))
            if opts.empty:
                return self.send(200, b"", "text/plain")
            host = "127.0.0.1:%d" % self.server.server_address[1]
            body = "http://%s/banners/comet_garden.png|%s" % (host, opts.link)
            return self.send(200, body.encode(), "text/plain")
        if url.path == "/banners/comet_garden.png":
            return self.send(200, self.server.picture, "image/png")
        if opts.static:
            return self.send_static(opts.static, url.path)
        self.send(404, b"not here\n", "text/plain")

    TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
             ".data": "application/octet-stream", ".png": "image/png"}

    def send_static(self, root, path):
        """A plain file straight inside root, named by the last part of the path; nothing else."""
        name = urllib.parse.unquote(path.rsplit("/", 1)[-1]) or "index.html"
        full = os.path.join(root, name)
        kind = self.TYPES.get(os.path.splitext(name)[1])
        if "/" in name or name.startswith(".") or not kind or os.path.islink(full) or not os.path.isfile(full):
            return self.send(404, b"not here\n", "text/plain")
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        self.wfile.write(body)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    ap.add_argument("--size", default="480x640", help="banner picture size WxH")
    ap.add_argument("--link", default="market://details?id=com.quillmere.cometgarden")
    ap.add_argument("--empty", action="store_true", help="answer every query with no banner")
    ap.add_argument("--port-file", help="write the port here once listening")
    ap.add_argument("--static", metavar="DIR", help="also serve the files of DIR (the browser build)")
    opts = ap.parse_args()
    w, h = (int(v) for v in opts.size.lower().split("x"))
    if not (16 <= w <= 4096 and 16 <= h <= 4096):
        sys.exit("--size takes WxH between 16 and 4096")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", opts.port), Handler)
    server.opts = opts
    server.picture = draw_banner(w, h)
    port = server.server_address[1]
    if opts.port_file:
        with open(opts.port_file, "w") as f:
            f.write("%d\n" % port)
    print("cross-promotion server on http://127.0.0.1:%d" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
