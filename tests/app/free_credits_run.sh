#!/bin/sh
# A first start at a fixed UTC time: the free-credits view opens, the clock moves past the hourly
# countdown, the bonus is collected and the view closed. The store then holds 50 credits more and
# the next hourly time one hour after the collect, and the hourly notice is pending for then.
set -eu
velmora=$1
name=free
. "$(dirname "$0")/lib.sh"
data=$work/data
# Frame f runs at 10:00:00 + (f - 1)/60 s, plus what `clock` lines add. The countdown of the
# collected bonus is looked at a second later: the run's clock stands still within a frame.
cat >"$work/script.txt" <<SCRIPT
5 click _canvas/GameView/Button Box/#4
6 dump $work/open.json
10 clock +600
80 dump $work/due.json
81 click _canvas/FreeCredits/Popup/HourlyButton
130 dump $work/collected.json
140 click _canvas/FreeCredits/Popup/Close
142 dump $work/closed.json
SCRIPT
# No ad fills, so the view closes at once (the info view's run waits out an interstitial).
"$velmora" --headless --frames 150 --seed 7 --utc 2026-12-23T10:00:00Z --data-dir "$data" \
    --cache-dir "$work/cache" --sim ads.fill=0 --sim videoads.fill=0 --script "$work/script.txt" ||
    fail "the run failed"
"$velmora" prefs list --data-dir "$data" >"$work/prefs.txt" || fail "prefs list failed"
TZ=UTC "$velmora" notifications --json --data-dir "$data" >"$work/notes.json" ||
    fail "notifications failed"

/usr/bin/python3 - "$work" <<'PY' || fail "the view or the store is not as expected"
import datetime, json, sys
work = sys.argv[1]

def find(path, name):
    def walk(n):
        if n["name"] == name:
            return n
        for c in n.get("children", []):
            hit = walk(c)
            if hit:
                return hit
    canvas = [r for r in json.load(open(f"{work}/{path}")) if r["name"] == "_canvas"][0]
    return walk(canvas)

def state(path):
    button = find(path, "HourlyButton")
    timer = [c for c in button["children"] if c["name"] == "HourlyTimer"][0]["text"]
    label = [c for c in button["children"] if c["name"] == "HourlyLabel"][0]["text"]
    return button["button"]["interactable"], timer["text"], timer.get("enabled", True), label.get("enabled", True)

errors = []
def expect(what, got, want):
    if got != want:
        errors.append(f"{what}: {got!r}, expected {want!r}")

expect("opened", state("open.json"), (False, "00:09:59", True, False))
expect("due", state("due.json"), (True, "", False, True))
expect("collected", state("collected.json"), (False, "00:59:59", True, False))
expect("closed", find("closed.json", "FreeCredits"), None)

prefs = dict(l.strip().split("=", 1) for l in open(f"{work}/prefs.txt") if not l.startswith("#"))
expect("Credit", prefs.get("Credit"), "350")
hourly = datetime.datetime.strptime(prefs["hourly"][:26], "%Y-%m-%dT%H:%M:%S.%f")
collect = datetime.datetime(2026, 12, 23, 10, 10, 0) + datetime.timedelta(seconds=80 / 60)
if abs((hourly - collect - datetime.timedelta(hours=1)).total_seconds()) > 0.01:
    errors.append(f"hourly {prefs['hourly']} is not one hour after the collect at {collect}")
notes = {n["id"]: n for n in json.load(open(f"{work}/notes.json"))["notifications"]}
hourly_notice = notes.get(101, {})
expect("101", hourly_notice.get("status"), "pending")
# The notice fires when the bonus is due again, in whole seconds (local time is UTC here).
due = [(hourly - datetime.timedelta(seconds=s)).strftime("%Y-%m-%dT%H:%M:%S") for s in (0, 1)]
if hourly_notice.get("fire_time") not in due:
    errors.append(f"101 fires at {hourly_notice.get('fire_time')}, not at {due[0]}")
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY
echo "1 passed, 0 failed"
