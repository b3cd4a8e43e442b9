"""Two tree dumps of velmora hold the same screen: the same nodes under _canvas with the same
names, places, sizes, texts and buttons. What moves by itself on an idle main screen is left out:
image colours (the covers glow), and the sprite of a node that blinks between two pictures.
usage: compare_trees.py A.json B.json"""
import json
import sys

TOL = 0.02
BLINKING = ("Images/bt_free",)


def canvas(path):
    with open(path, encoding="utf-8") as f:
        roots = json.load(f)
    return next(r for r in roots if r["name"] == "_canvas")


def differences(a, b, where, out):
    for key in ("name", "active"):
        if a.get(key) != b.get(key):
            out.append(f"{where}: {key} {a.get(key)!r} != {b.get(key)!r}")
    for key in ("position", "size", "scale"):
        va, vb = a.get(key, []), b.get(key, [])
        if len(va) != len(vb) or any(abs(x - y) > TOL for x, y in zip(va, vb)):
            out.append(f"{where}: {key} {va} != {vb}")
    ia, ib = a.get("image"), b.get("image")
    if (ia is None) != (ib is None):
        out.append(f"{where}: image on one side only")
    elif ia and ia.get("sprite") != ib.get("sprite") and not all(
            s.startswith(BLINKING) for s in (ia.get("sprite", ""), ib.get("sprite", ""))):
        out.append(f"{where}: sprite {ia.get('sprite')} != {ib.get('sprite')}")
    for key in ("text", "button"):
        if a.get(key) != b.get(key):
            out.append(f"{where}: {key} {a.get(key)} != {b.get(key)}")
    ca, cb = a.get("children", []), b.get("children", [])
    if len(ca) != len(cb):
        out.append(f"{where}: {len(ca)} children != {len(cb)}")
    for i, (x, y) in enumerate(zip(ca, cb)):
        differences(x, y, f"{where}/{x.get('name')}#{i}", out)


out = []
differences(canvas(sys.argv[1]), canvas(sys.argv[2]), "_canvas", out)
for line in out[:40]:
    print(line)
sys.exit(1 if out else 0)
