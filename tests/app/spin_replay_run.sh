#!/bin/sh
# A fresh start, the spin button tapped at frame 10, 600 frames: the spin is settled and stored,
# and the same seed plays the same spin again.
set -eu
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
printf '10 tap 220 -377\n' > "$dir/spin.txt"
for run in a b; do
    "$velmora" --headless --frames 600 --data-dir "$dir/$run" --sim notifications.permission=deny --script "$dir/spin.txt" --seed 4242 --utc 2026-12-23T12:00:00Z 2>/dev/null \
        || fail "run $run"
    "$velmora" prefs list --data-dir "$dir/$run" | grep -v -E '^(#|hourly|daily|video)' > "$dir/$run.txt"
done
get() { sed -n "s/^$1=//p" "$dir/a.txt"; }
[ "$(get PlayCount)" = 1 ] || fail "PlayCount is $(get PlayCount)"
win=$(get WinAll)
[ "$(get Credit)" = "$((300 - 1 + win))" ] || fail "Credit $(get Credit) is not 299 + $win"
get Reel | grep -q -E '^[0-9]+\|[0-9]+\|[0-9]+$' || fail "Reel is $(get Reel)"
# The recall of the last spins holds this one: time, bet, the stops of "Reel", the win.
[ "$(get LastSpins)" = "$(get LastSpins | cut -d'|' -f1)|1|$(get Reel | tr '|' ',')|$win" ] \
    || fail "LastSpins is $(get LastSpins)"
cmp -s "$dir/a.txt" "$dir/b.txt" || fail "the same seed played another spin: $(cat "$dir/a.txt") vs $(cat "$dir/b.txt")"
echo "1 passed, 0 failed"
