#!/bin/sh
# A first start played without a pointer, once with keys and once with a game controller: the
# notification prompt and the consent form answered, FREE focused and pressed, the hourly bonus
# collected, the view closed and a spin. Neither script has a tap or click step.
set -eu
velmora=$1
python=$2
name=keys
. "$(dirname "$0")/lib.sh"

# One step per line: the key, the pad button that does the same, and the dump to take after it.
# The first key only shows the ring; later ones act.
steps='
90 Tab dpright -
95 Return a prompt
130 Return a consent
150 Left dpleft -
155 Left dpleft -
160 Left dpleft -
165 Left dpleft free
170 Return a -
180 clock clock open
250 Down dpdown due
260 Return a -
300 - - collected
310 Up dpup -
320 Return a closed
350 Right dpright -
355 Right dpright -
360 Right dpright -
365 Right dpright spin
370 Return a -
600 - - end
'
play() { # the run's name, the column of its steps
    kind=$1
    col=$2
    echo "$steps" | while read -r frame key pad dump; do
        [ -n "$frame" ] || continue
        step=$(if [ "$col" = 2 ]; then echo "$key"; else echo "$pad"; fi)
        case "$step" in
        -) ;;
        clock) echo "$frame clock +600" ;;
        *) echo "$frame $(if [ "$col" = 2 ]; then echo key; else echo pad; fi) $step" ;;
        esac
        [ "$dump" = - ] || echo "$((frame + 2)) dump $work/$kind-$dump.json"
    done >"$work/$kind.txt"
    if grep -Eq '^[0-9]+ (tap|click|press|release) ' "$work/$kind.txt"; then
        fail "the $kind script has a pointer step"
    fi
    extra=""
    [ "$kind" = keys ] || extra=--virtual-pad
    "$velmora" --headless $extra --frames 610 --seed 4 --utc 2026-12-23T10:00:00Z \
        --data-dir "$work/$kind" --cache-dir "$work/cache" --sim consent.region=eea \
        --sim ads.fill=0 --sim videoads.fill=0 --script "$work/$kind.txt" >"$work/$kind.out" ||
        fail "the $kind run failed"
    "$velmora" prefs list --data-dir "$work/$kind" >"$work/$kind.prefs" || fail "prefs list failed"
    "$python" - "$work" "$kind" <<'PY' || fail "the $kind run did not go as expected"
import json, sys
work, kind = sys.argv[1:]

def focused(name):
    """The focused node's path, "#k" for an unnamed node, as a click step would name it."""
    def walk(n, path):
        if n.get("focused"):
            return path
        for i, c in enumerate(n["children"]):
            hit = walk(c, path + "/" + (c["name"] if c["name"] != "Node" else f"#{i}"))
            if hit:
                return hit
    for root in json.load(open(f"{work}/{kind}-{name}.json")):
        hit = walk(root, root["name"])
        if hit:
            return hit
    return None

def shown(name):
    roots = json.load(open(f"{work}/{kind}-{name}.json"))
    overlay = next(r for r in roots if r["name"] == "_overlay")
    canvas = next(r for r in roots if r["name"] == "_canvas")
    on = [g["name"] for c in overlay["children"] if c["active"] and c["name"] != "AdBanner"
          for g in c["children"] if g["active"]]
    return on + [c["name"] for c in canvas["children"][1:]]

errors = []
def expect(what, got, want):
    if got != want:
        errors.append(f"{what}: {got!r}, expected {want!r}")

expect("after the prompt", shown("prompt"), ["Consent"])
expect("focus on the consent form", focused("prompt"), "_overlay/Ads/Consent/Panel/ConsentButton")
expect("after the consent", shown("consent"), [])
expect("focus after the consent", focused("consent"), "_canvas/GameView/Button Box/#0")
expect("FREE focused", focused("free"), "_canvas/GameView/Button Box/#4")
expect("the view open", shown("open"), ["FreeCredits"])
expect("focus in the view", focused("open"), "_canvas/FreeCredits/Popup/Close")
expect("the hourly bonus focused", focused("due"), "_canvas/FreeCredits/Popup/HourlyButton")
expect("the view closed", shown("closed"), [])
expect("focus back on FREE", focused("closed"), "_canvas/GameView/Button Box/#4")
expect("SPIN focused", focused("spin"), "_canvas/GameView/Button Box/#0")
prefs = dict(l.split("=", 1) for l in open(f"{work}/{kind}.prefs").read().splitlines()
             if "=" in l and not l.startswith("#"))
expect("credits: 300 + 50 - 1", prefs.get("Credit"), "349")
expect("spins", prefs.get("PlayCount"), "1")
expect("next hourly bonus", prefs.get("hourly", "")[:16], "2026-12-23T11:10")
if errors:
    print("\n".join(errors), file=sys.stderr)
    sys.exit(1)
PY
}
play keys 2
play pad 3
