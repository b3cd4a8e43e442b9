"""Checks the boxes of the main screen against the layout for the banner in the tree dump.

With fill the banner strip is on the overlay and B = WIN_SIZE.y x banner px / screen px + 5;
without it B is the estimate of 90 dp at 420 dpi, 140 units. Screen 1080 x 1920, full safe area.
"""
import json
import sys

TOL = 0.01
SCREEN_PX_H = 1920
A = 640 / 1080  # layout units a pixel
H = SCREEN_PX_H * A
P, S = 0.0, H
T = P + 568


def find(node, name):
    if node["name"] == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def main(path, fill):
    roots = json.load(open(path))
    canvas = next(r for r in roots if r["name"] == "_canvas")
    overlay = next(r for r in roots if r["name"] == "_overlay")
    banner = find(overlay, "Banner")
    failures = []
    if fill == "1":
        if not banner:
            sys.exit("FAIL: no banner on the overlay after the first load")
        pixels = banner["size"][1] / A
        if abs(pixels - 168) > 0.05:
            failures.append(f"banner is {pixels} px high, the adaptive rule gives 168")
        B = H * pixels / SCREEN_PX_H + 5
        bottom = banner["position"][1] - banner["size"][1] / 2
        if abs(bottom - (P - S / 2)) > TOL:
            failures.append(f"banner's lower edge {bottom} is not the safe area's {P - S / 2}")
    else:
        if banner:
            failures.append("a banner is on screen without fill")
        B = 140.0
    g = (T - 500 - (P - S / 2 + B) - 477) / 4
    want = {
        "Panel Box": (0, T - 500 - g - 147),
        "Stat Box": (0, T - 500 - 2 * g - 294 - 45),
        "Button Box": (0, T - 500 - 3 * g - 294 - 90 - 46.5),
    }
    h = g / 2 + B + (H / 2 + P - S / 2)
    for name, (x, y) in want.items():
        n = find(canvas, name)
        got = n["position"] if n else None
        if not got or abs(got[0] - x) > TOL or abs(got[1] - y) > TOL:
            failures.append(f"{name} at {got}, want [{x}, {y:.3f}] for B = {B:.3f}")
    bottom_box = find(canvas, "Bottom Banner")
    if not bottom_box or abs(bottom_box["size"][1] - h) > TOL or \
            abs(bottom_box["position"][1] - (h / 2 - H / 2)) > TOL:
        failures.append(f"Bottom Banner {bottom_box and bottom_box['size']}, want height {h:.3f}")
    if failures:
        print("FAIL:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print(f"ok: fill {fill}, B = {B:.3f}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
