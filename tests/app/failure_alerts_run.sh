#!/bin/sh
# Every failure a tap can meet gets one short alert per tap, with its own words, never two stacked
# and nothing else changed: a run per failing --sim value taps the button, answers the alert, taps
# again, and the tree dumps count the alerts.
set -eu
velmora=$1
name=app
. "$(dirname "$0")/lib.sh"

# name | --sim values | the path that opens the view (or -) | the button tapped | frames to wait |
# the alert's title | its body
cases='signin-leaderboard|gameservices.signin=fail|-|_canvas/GameView/#4/#3|60|Sign-In Failed|Could not sign in. Please try again later.
signin-achievements|gameservices.signin=fail|_canvas/GameView/#1|_canvas/InfoView/Popup/AchievementButton|60|Sign-In Failed|Could not sign in. Please try again later.
settings|notifications.settings=fail|_canvas/GameView/#1|_canvas/InfoView/Popup/Notifications|30|Notifications|Settings could not open.\nPlease try again later.
video-skipped|videoads.result=skipped ads.fill=0|_canvas/GameView/Button Box/#4|_canvas/FreeCredits/Popup/RewardButton|900|No Reward|The video did not play to the end,\nso no credits this time.
video-failed|videoads.result=failed ads.fill=0|_canvas/GameView/Button Box/#4|_canvas/FreeCredits/Popup/RewardButton|900|No Reward|The video did not play to the end,\nso no credits this time.
rewarded-closed|ads.answer=close videoads.fill=0|_canvas/GameView/Button Box/#4|_canvas/FreeCredits/Popup/RewardButton|900|No Reward|The video did not play to the end,\nso no credits this time.'

printf '%s\n' "$cases" | while IFS='|' read -r name sims open button wait title body; do
    data=$work/$name
    sim=""
    for s in $sims; do sim="$sim --sim $s"; done
    # Two taps, each answered: frame f taps, f+wait dumps and answers the alert.
    f=5
    {
        if [ "$open" != - ]; then
            echo "$f click $open"
            f=$((f + 100))
        fi
        for round in 1 2; do
            echo "$f click $button"
            f=$((f + wait))
            echo "$f dump $work/$name-$round.json"
            echo "$((f + 1)) click _canvas/Confirm/Popup/Ok"
            f=$((f + 10))
        done
        echo "$f dump $work/$name-end.json"
    } >"$work/$name.txt"
    # shellcheck disable=SC2086
    "$velmora" --headless --frames $((f + 2)) --seed 3 --data-dir "$data" \
        --cache-dir "$work/cache" --sim notifications.permission=deny $sim \
        --script "$work/$name.txt" >/dev/null 2>"$work/$name.err" ||
        { cat "$work/$name.err" >&2; fail "$name: the run failed"; }
    /usr/bin/python3 - "$work" "$name" "$title" "$body" <<'PY' || fail "$name"
import json, sys
work, name, title, body = sys.argv[1:]
body = body.replace("\\n", "\n")  # the table writes a line break as \n
def alerts(path):
    roots = json.load(open(path))
    canvas = [r for r in roots if r["name"] == "_canvas"][0]
    found = []
    for c in canvas.get("children", []):
        if c["name"] != "Confirm" or not c["active"]:
            continue
        texts = {}
        for p in c.get("children", []):
            for t in p.get("children", []):
                if "text" in t:
                    texts[t["name"]] = t["text"]["text"]
        found.append((texts.get("Title"), texts.get("Body")))
    return found
for r in (1, 2):
    got = alerts(f"{work}/{name}-{r}.json")
    if got != [(title, body)]:
        sys.exit(f"{name}: tap {r} gave alerts {got}, wanted one '{title}'")
if alerts(f"{work}/{name}-end.json"):
    sys.exit(f"{name}: an alert was left after both were answered")
PY
    credit=$("$velmora" prefs get Credit --data-dir "$data" 2>/dev/null || echo 300)
    [ "$credit" = 300 ] || fail "$name: the credit moved to $credit"
    echo "ok: $name"
done
