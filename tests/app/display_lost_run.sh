#!/bin/sh
# A windowed game whose X server stops in the middle of a spin ends with a message instead of
# hanging, and its saved game still adds up: credits = 300 - bets + wins.
# Usage: display_lost_run.sh VELMORA
set -eu
velmora="$1"
dir=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is not installed (tools/deps.sh installs it)"

. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x1136x24

# The first spin ends and is saved; the second is still turning when the dump is written.
printf '10 key Space\n240 key Space\n250 dump %s\n' "$dir/turning.json" > "$dir/spins.txt"
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$display" SDL_AUDIODRIVER=dummy \
    "$velmora" --data-dir "$dir/data" --sim notifications.permission=deny --script "$dir/spins.txt" >"$dir/out" 2>"$dir/err" &
game=$!
i=0
while [ ! -s "$dir/turning.json" ]; do
    i=$((i + 1)); [ "$i" -le 600 ] || fail "the game did not reach its second spin"; sleep 0.1
    kill -0 "$game" 2>/dev/null || fail "the game ended early: $(cat "$dir/err")"
done
kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
xvfb=""

i=0
while kill -0 "$game" 2>/dev/null; do
    i=$((i + 1)); [ "$i" -le 100 ] || fail "the game still runs 10 s after its display went away"
    sleep 0.1
done
rc=0; wait "$game" || rc=$?
game=""
[ "$rc" -ne 0 ] || fail "exit status 0 after losing the display"
grep -q "the display went away" "$dir/err" || fail "exit status $rc but no message; said '$(cat "$dir/err")'"

get() { "$velmora" prefs get "$1" --data-dir "$dir/data"; }
credit=$(get Credit) plays=$(get PlayCount) wins=$(get WinAll) bet=$(get Bet)
[ "$plays" -ge 1 ] || fail "the finished spin was not saved"
[ $((credit + plays * bet - wins)) -eq 300 ] ||
    fail "the books do not balance: credit $credit, $plays plays of $bet, wins $wins"
echo "1 passed, 0 failed"
