#!/usr/bin/env bash
# Two checks on the rendered art:
#  1. every PNG in Images/ is exactly 2x the logical size of its SVG source;
#  2. every PNG is unfiltered (unfilter.py), as render.sh writes it;
#  3. Images/sprites.meta has exactly one line per PNG, scale=2, and any
#     nine-slice border leaves a non-negative centre.
set -euo pipefail
ART="$(cd "$(dirname "$0")" && pwd)"
python3 - "$ART" <<'PY'
import os, re, struct, sys, zlib
art = sys.argv[1]; img = os.path.join(os.path.dirname(art), "Images")
bad = []
pngs = {f[:-4] for f in os.listdir(img) if f.endswith(".png")}
size = {}
for n in sorted(pngs):
    with open(os.path.join(img, n + ".png"), "rb") as f:
        w, h = struct.unpack(">II", f.read(24)[16:24])
    size[n] = (w, h)
    sys.path.insert(0, art)
    from unfilter import chunks
    data = open(os.path.join(img, n + ".png"), "rb").read()
    head = next(b for k, b in chunks(data) if k == b"IHDR")
    stride = w * (4 if head[9] == 6 else 3) + 1
    raw = zlib.decompress(b"".join(b for k, b in chunks(data) if k == b"IDAT"))
    if any(raw[y * stride] for y in range(h)):
        bad.append(f"{n}: filtered rows (run unfilter.py)")
    src = os.path.join(art, "svg", n + ".svg")
    if not os.path.exists(src):
        bad.append(f"{n}: no SVG source"); continue
    m = re.search(r'<svg[^>]*\swidth="([\d.]+)"\s+height="([\d.]+)"', open(src).read())
    lw, lh = float(m.group(1)), float(m.group(2))
    if (w, h) != (round(lw * 2), round(lh * 2)):
        bad.append(f"{n}: PNG {w}x{h} is not 2x of {lw:g}x{lh:g}")
seen = {}
for line in open(os.path.join(img, "sprites.meta")):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    m = re.fullmatch(r"(\S+) scale=(\d+)(?: border=(\d+),(\d+),(\d+),(\d+))?", line)
    if not m:
        bad.append(f"meta: bad line '{line}'"); continue
    n = m.group(1); seen[n] = seen.get(n, 0) + 1
    if m.group(2) != "2": bad.append(f"meta: {n} scale must be 2")
    if n in size and m.group(3):
        L, B, R, T = map(int, m.group(3, 4, 5, 6))
        w, h = size[n][0] / 2, size[n][1] / 2
        if L + R > w or B + T > h: bad.append(f"meta: {n} borders exceed {w:g}x{h:g}")
for n in pngs - seen.keys(): bad.append(f"meta: no line for {n}")
for n in seen.keys() - pngs: bad.append(f"meta: line for missing {n}.png")
for n, c in seen.items():
    if c > 1: bad.append(f"meta: {n} listed {c} times")
print("\n".join(bad) if bad else f"ok: {len(pngs)} images")
sys.exit(1 if bad else 0)
PY
