"""Checks every modal in tree dumps of velmora: each popup, dialog and service screen has the one
dim behind it and keeps each of its buttons inside its frame, a frame no taller than what it holds;
behind a game popup the ad banner
(on the overlay, above the game) is dimmed like the game and covers none of the popup; all from
the dumps' rectangles."""
import json
import pathlib
import sys

DIM_ALPHA = 0.6
FRAME = "Images/popup_empty"
# Full-screen content that is not a dialog: the ads draw their own black backdrop, the
# celebration sits over the machine and takes no touch away from it.
# RewardHolder is the shots program's own node for the rewarded ad.
NOT_MODAL = {"Interstitial", "RewardedVideo", "Banner", "Celebration", "RewardHolder", "Shade"}
# The ad network's layer of banner strips on the overlay, and the shade the engine lays over a
# strip while a modal shows on the game's canvas.
BANNER_LAYER = "AdBanner"
SHADE = "Shade"
# Bare frame above a modal's first part or below its last, in the frame's own units: the rim and
# the corner ornaments take about 56, a margin more is a frame cut too tall for what it holds.
BARE = 100

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def rect(node, origin, scale):
    """The node's rectangle in the root's coordinates, and the origin and scale of its children."""
    x = origin[0] + node["position"][0] * scale[0]
    y = origin[1] + node["position"][1] * scale[1]
    sx, sy = scale[0] * node["scale"][0], scale[1] * node["scale"][1]
    hw, hh = abs(node["size"][0] * sx) / 2, abs(node["size"][1] * sy) / 2
    return (x - hw, y - hh, x + hw, y + hh), (x, y), (sx, sy)


def is_dim(node, win):
    image = node.get("image")
    # A black rectangle without a picture over the whole window (a downloaded picture has no
    # sprite path either, but is drawn white).
    return (image is not None and not image["sprite"] and node["size"][0] >= win[0] - 0.5
            and node["size"][1] >= win[1] - 0.5 and image["color"][3] > 0
            and max(image["color"][:3]) == 0)


def walk(node, origin, scale, out):
    """Active nodes with their rectangles, in drawing order."""
    if not node["active"]:
        return
    r, o, s = rect(node, origin, scale)
    out.append((node, r))
    for c in node["children"]:
        walk(c, o, s, out)


def inside(inner, outer):
    return (inner[0] >= outer[0] - 0.01 and inner[1] >= outer[1] - 0.01 and
            inner[2] <= outer[2] + 0.01 and inner[3] <= outer[3] + 0.01)


def overlaps(a, b):
    return a[0] < b[2] - 0.01 and b[0] < a[2] - 0.01 and a[1] < b[3] - 0.01 and b[1] < a[3] - 0.01


def same_rect(a, b):
    return all(abs(x - y) < 0.05 for x, y in zip(a, b))


def check_banner(shot, popups, overlay, win, game_view=None):
    """popups: the modal layers on the canvas. Their dims dim whatever lies behind them, so each
    banner strip drawn above the canvas needs a shade of all of them at once (none without a
    popup), and no popup's frame or button may lie under a strip, nor one of the main screen's
    (game_view: its buttons and the landscape wings' glass)."""
    clear = 1.0
    parts = []
    strips = 0
    for layer in popups + ([game_view] if game_view else []):
        nodes = []
        walk(layer, (0, 0), (1, 1), nodes)
        for n, r in nodes:
            if is_dim(n, win) and layer is not game_view:
                clear *= 1 - n["image"]["color"][3]
            elif (n.get("image") and n["image"]["sprite"] == FRAME) or "button" in n:
                parts.append((f"{layer['name']}/{n['name']}", r))
    for layer in overlay["children"]:
        if layer["name"] != BANNER_LAYER or not layer["active"]:
            continue
        _, origin, scale = rect(layer, (0, 0), (1, 1))
        kids = [(c, rect(c, origin, scale)[0]) for c in layer["children"] if c["active"]]
        shades = [(i, c, r) for i, (c, r) in enumerate(kids) if c["name"] == SHADE]
        for i, (strip, r) in enumerate(kids):
            if strip["name"] == SHADE or not strip.get("image"):
                continue
            strips += 1
            where = f"{shot}: banner {strip['name']}"
            over = [c for k, c, sr in shades if k > i and same_rect(sr, r)]
            if clear < 1:
                want = 1 - clear
                check(any(abs(c["image"]["color"][3] - want) < 0.005 and
                          max(c["image"]["color"][:3]) == 0 for c in over),
                      f"{where} is bright above a popup's dim (wants a shade of {want:.2f})")
            else:
                check(not over, f"{where} is shaded with no popup open")
            for name, pr in parts:
                check(not overlaps(pr, r), f"{where} {r} covers {name} {pr}")
    return strips


def is_modal(layer, win):
    """A popup has a frame or covers the window; the big-win text over the reels has neither."""
    nodes = []
    walk(layer, (0, 0), (1, 1), nodes)
    return any((n.get("image") and n["image"]["sprite"] == FRAME) or
               (n["size"][0] >= win[0] - 0.5 and n["size"][1] >= win[1] - 0.5) for n, _ in nodes)


def check_modal(shot, layer, win):
    nodes = []
    walk(layer, (0, 0), (1, 1), nodes)
    dims = [n for n, _ in nodes if is_dim(n, win)]
    frames = [(n, r) for n, r in nodes if n.get("image") and n["image"]["sprite"] == FRAME]
    where = f"{shot}: {layer['name']}"
    check(dims, f"{where} has no dim")
    for d in dims:
        check(abs(d["image"]["color"][3] - DIM_ALPHA) < 0.005,
              f"{where}: dim {d['name']} alpha {d['image']['color'][3]}, not {DIM_ALPHA}")
    check(frames, f"{where} has no frame")
    for frame, frect in frames:
        below = []
        walk(frame, (0, 0), (1, 1), below)
        ids = {id(n) for n, _ in below}
        for n, r in nodes:
            if id(n) in ids and "button" in n and n is not frame:
                check(inside(r, frect), f"{where}: button {n['name']} {r} outside frame {frect}")
        parts = [r for n, r in below if n is not frame and (
            n.get("image") or "button" in n or (n.get("text") and n["text"]["text"]))]
        if parts:
            s = abs(frame["scale"][1]) or 1
            low, high = min(r[1] for r in parts), max(r[3] for r in parts)
            check((low - frect[1]) / s <= BARE and (frect[3] - high) / s <= BARE,
                  f"{where}: frame {frame['name']} has {(low - frect[1]) / s:.0f} bare units below "
                  f"its content and {(frect[3] - high) / s:.0f} above (at most {BARE})")


def main_screen(shots):
    """The main screen alone in each dump, under the banner that has loaded over it."""
    check(shots, "no dumps")
    for path in shots:
        roots = json.load(open(path))
        canvas = next(r for r in roots if r["name"] == "_canvas")
        overlay = next(r for r in roots if r["name"] == "_overlay")
        win = canvas["children"][0]["size"]
        check(check_banner(path.stem, [], overlay, win, canvas["children"][0]),
              f"{path.stem}: no banner has loaded")
    for f in failures:
        print(f)
    print(f"the main screen in {len(shots)} dumps, {len(failures)} faults")
    return 1 if failures else 0


def main(folder, scope):
    shots = sorted(pathlib.Path(folder).glob("*.json"))
    if scope == "main":
        return main_screen(shots)
    check(len(shots) >= 12, f"only {len(shots)} dumps in {folder}")
    modals = 0
    for path in shots:
        roots = json.load(open(path))
        canvas = next(r for r in roots if r["name"] == "_canvas")
        overlay = next(r for r in roots if r["name"] == "_overlay")
        win = canvas["children"][0]["size"]
        layers = [c for c in canvas["children"][1:] if c["active"]] if scope == "all" else []
        if scope == "all":
            check_banner(path.stem, [c for c in layers if c["name"] not in NOT_MODAL and
                                     is_modal(c, win)], overlay, win, canvas["children"][0])
        for service in overlay["children"]:
            if service["active"]:
                layers += [c for c in service["children"] if c["active"]]
        for layer in layers:
            if layer["name"] in NOT_MODAL or not is_modal(layer, win):
                continue
            modals += 1
            check_modal(path.stem, layer, win)
    check(modals >= (12 if scope == "all" else 7), f"only {modals} modals seen")
    for f in failures:
        print(f)
    print(f"{modals} modals in {len(shots)} dumps, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    # scope: "all", "services" for the local services' screens on the overlay only, or "main"
    # for the main screen under the banner
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "all"))
