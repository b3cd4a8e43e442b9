#!/bin/sh
# The info view from the settings button: the achievements screen opens from it and closes, then
# the view closes behind an interstitial and is gone once the ad is over. The tree is dumped at
# every step.
set -eu
velmora=$1
name=info
. "$(dirname "$0")/lib.sh"
# A first start in the consent region: the player answers the consent form first, so the view
# has its "Privacy Options".
cat >"$work/script.txt" <<SCRIPT
120 click _overlay/Ads/Consent/Panel/ConsentButton
150 click _canvas/GameView/#1
151 dump $work/1-open.json
160 click _canvas/InfoView/Popup/AchievementButton
190 dump $work/2-achievements.json
191 click _overlay/GameServices/Achievements/Panel/Close
195 dump $work/3-achievements-closed.json
350 click _canvas/InfoView/Popup/Close
352 dump $work/4-interstitial.json
SCRIPT
# The interstitial counts down and the player closes it (ads.answer's default) well before the end.
"$velmora" --headless --frames 1500 --seed 5 --data-dir "$work/data" --cache-dir "$work/cache" \
    --sim gameservices.signin=accept --sim ads.fill=1 --sim consent.region=eea --script "$work/script.txt" --dump-tree "$work/5-closed.json" ||
    fail "the run failed"

/usr/bin/python3 - "$work" <<'PY' || fail "a step of the info view is not as expected"
import json, sys
work = sys.argv[1]

def top(path):
    """The children of each root, active ones only, with their child names."""
    out = {}
    for root in json.load(open(f"{work}/{path}")):
        for c in root.get("children", []):
            if c["active"]:
                out[root["name"] + "/" + c["name"]] = c
    return out

def names(node):
    return [c["name"] for c in node["children"]]

errors = []
def expect(what, ok):
    if not ok:
        errors.append(what)

s = top("1-open.json")
view = s.get("_canvas/InfoView")
expect("the view opens", view and names(view) == ["Loading", "Popup"])
popup = view["children"][1] if view else {"children": []}
expect("both small buttons", {"Privacy Options", "Notifications"} <= set(names(popup)))

s = top("2-achievements.json")
expect("achievements open over the view", "Achievements" in names(s.get("_overlay/GameServices", {"children": []})))
expect("the view stays under them", "_canvas/InfoView" in s)

s = top("3-achievements-closed.json")
expect("achievements closed", "_overlay/GameServices" not in s)
expect("the view is still open", "_canvas/InfoView" in s and names(s["_canvas/InfoView"]) == ["Loading", "Popup"])

s = top("4-interstitial.json")
expect("an interstitial shows", "Interstitial" in names(s.get("_overlay/Ads", {"children": []})))
expect("the dim layer waits with its Loading...", "_canvas/InfoView" in s and names(s["_canvas/InfoView"]) == ["Loading"])

s = top("5-closed.json")
expect("the ad is over", "_overlay/Ads" not in s)
expect("the view is gone", "_canvas/InfoView" not in s)
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
echo "1 passed, 0 failed"
