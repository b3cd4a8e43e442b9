#!/bin/sh
# Two starts on one data directory: the first signs in through the leaderboard button, the second
# signs in silently and spins until a top combination unlocks its achievement.
set -eu
velmora=$1
name=app
. "$(dirname "$0")/lib.sh"
data=$work/data
pref() {
    "$velmora" prefs get "$1" --data-dir "$data" 2>/dev/null || true
}

# First start: the leaderboard button prompts, the prompt is accepted, the board opens.
cat >"$work/first.txt" <<'SCRIPT'
5 click _canvas/GameView/#4/#3
29 dump TREE
SCRIPT
sed -i "s#TREE#$work/first.json#" "$work/first.txt"
"$velmora" --headless --frames 30 --seed 1 --data-dir "$data" --cache-dir "$work/cache" \
    --sim gameservices.signin=accept --script "$work/first.txt"
/usr/bin/python3 - "$work/first.json" <<'PY' || fail "the leaderboard did not open after the prompt"
import json, sys
def names(n):
    yield n["name"]
    for c in n.get("children", []):
        yield from names(c)
roots = json.load(open(sys.argv[1]))
overlay = [r for r in roots if r["name"] == "_overlay"]
sys.exit(0 if overlay and "Leaderboard" in names(overlay[0]) else 1)
PY
grep -qx 'signed_in=true' "$data/gameservices.txt" || fail "the accepted prompt was not kept"
[ -z "$(pref Authenticated)" ] || fail "the prompt wrote Authenticated; only the silent sign-in may"

# Second start: plenty of credit, then the spin button again and again. A top combination comes
# about once in 150 spins; each seed gives about 700.
"$velmora" prefs set Credit 1000000 --data-dir "$data" >/dev/null
/usr/bin/python3 -c '
for f in range(5, 100000, 10): print(f, "click _canvas/GameView/#4/#0")' >"$work/spins.txt"
unlocked=
for seed in 11 12 13; do
    "$velmora" --headless --frames 100000 --seed "$seed" --data-dir "$data" \
        --cache-dir "$work/cache" --script "$work/spins.txt" >/dev/null
    [ "$(pref Authenticated)" = True ] || fail "the silent sign-in did not store Authenticated=True"
    if grep -q '^unlocked\.' "$data/gameservices.txt"; then
        unlocked=yes
        break
    fi
done
[ -n "$unlocked" ] || fail "no achievement was unlocked in three long runs"

total=$(pref WinAll)
board=$(sed -n 's/^score\.[^=]*=//p' "$data/gameservices.txt")
[ -n "$total" ] && [ "$total" -gt 0 ] || fail "no win was counted"
[ "$board" = "$total" ] || fail "the leaderboard holds '$board', the total of wins is $total"
echo "ok: unlocked $(grep -c '^unlocked\.' "$data/gameservices.txt"), total $total"
