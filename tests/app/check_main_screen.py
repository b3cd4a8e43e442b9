"""Checks the main screen in a tree dump of velmora against the layout worked out by hand."""
import json
import sys

TOL = 0.01

# Per screen: H, the machine (height, y), the settings button, the four boxes. dpi 420, so the
# banner estimate is 140; the background is 1136 high, so T = P + 568.
SCREENS = {
    "default": dict(H=1137.78, machine=(1136.89, -0.44), settings=(270, 518.89),
                    panel=-83.97, stat=-280.94, button=-377.42, bottom=(142.49, -497.65)),
    "notch": dict(H=1386.67, machine=(1234.67, -76), settings=(270, 590),
                  panel=-135.08, stat=-356.5, button=-477.42, bottom=(154.71, -615.98)),
}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def near(got, want, what):
    check(len(got) == len(want) and all(abs(g - w) <= TOL for g, w in zip(got, want)),
          f"{what}: {got} != {want}")


def names(node):
    return [c["name"] for c in node["children"]]


def main(path, screen):
    e = SCREENS[screen]
    roots = json.load(open(path))
    canvas = next(r for r in roots if r["name"] == "_canvas")
    view = canvas["children"][0]
    check(view["name"] == "GameView", f"first child of _canvas is {view['name']}")
    near(view["size"], [640, e["H"]], "GameView size")
    near(view["position"], [0, 0], "GameView position")
    check(view["image"]["type"] == "Tiled", "GameView is tiled")
    check(names(view) == ["Machine", "Node", "Panel Box", "Stat Box", "Button Box",
                          "Bottom Banner"], f"GameView children {names(view)}")
    kids = {c["name"]: c for c in view["children"]}
    machine, settings = view["children"][0], view["children"][1]
    near(machine["size"], [640, e["machine"][0]], "Machine size")
    near(machine["position"], [0, e["machine"][1]], "Machine position")
    check(settings["image"]["sprite"] == "Images/bt_setting", "settings sprite")
    near(settings["position"], list(e["settings"]), "settings position")
    near(kids["Panel Box"]["position"], [0, e["panel"]], "Panel Box position")
    near(kids["Panel Box"]["size"], [604, 294], "Panel Box size")
    near(kids["Stat Box"]["position"], [0, e["stat"]], "Stat Box position")
    near(kids["Button Box"]["position"], [0, e["button"]], "Button Box position")
    near(kids["Bottom Banner"]["size"], [606, e["bottom"][0]], "Bottom Banner size")
    near(kids["Bottom Banner"]["position"], [0, e["bottom"][1]], "Bottom Banner position")

    panel = kids["Panel Box"]
    check(names(panel) == ["Panel"] * 3 + ["ReelCover_0", "ReelCover_1", "ReelCover_2",
                                           "Payline"], f"Panel Box children {names(panel)}")
    for i in range(3):
        window = panel["children"][i]
        near(window["position"], [200 * i - 200, 0], f"Panel {i} position")
        reel = window["children"][0]
        check(reel["name"] == f"Reel_{i}", f"reel {i} is {reel['name']}")
        near(reel["size"], [200, 200], f"Reel_{i} size")
        check(sorted(names(reel)) == sorted(f"Reel_{i}_{p}" for p in range(30)),
              f"Reel_{i} cells")

    stats = kids["Stat Box"]
    check(names(stats) == ["Bet", "Win", "Credit"], f"Stat Box children {names(stats)}")
    shown = {c["name"]: c["children"][1]["text"]["text"] for c in stats["children"]}
    check(shown == {"Bet": "1", "Win": "0", "Credit": "300"}, f"counters show {shown}")

    buttons = kids["Button Box"]["children"]
    sprites = [b["image"]["sprite"] for b in buttons]
    check(sprites == ["Images/bt_spin", "Images/bt_betmax", "Images/bt_betone",
                      "Images/bt_leader", "Images/bt_free"], f"buttons {sprites}")
    for b, x in zip(buttons, [220, 100, -10, -120, -230]):
        near(b["position"], [x, 0], b["image"]["sprite"] + " position")
        check(b.get("button", {}).get("interactable") is True, b["image"]["sprite"] + " clickable")

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
