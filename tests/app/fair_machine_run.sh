#!/bin/sh
# Two ways a player used to be stuck, played through: a restart with the clock three years back
# still gives the hourly bonus within the hour, and at no credit SPIN leads through an alert to the
# free credits and on to a spin.
set -eu
velmora=$1
name=app
. "$(dirname "$0")/lib.sh"
pref() {
    "$velmora" prefs get "$1" --data-dir "$2" 2>/dev/null || true
}
run() {
    data=$1 utc=$2 frames=$3 script=$4
    shift 4
    "$velmora" --headless --frames "$frames" --seed 5 --utc "$utc" --data-dir "$data" \
        --cache-dir "$work/cache" --sim notifications.permission=deny --sim ads.fill=0 \
        --sim videoads.fill=0 --script "$script" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; fail "the run with $script failed"; }
}

# Both bonuses collected in 2030, the game started again in 2027: the hourly bonus comes an hour
# later, not three years.
data=$work/back
"$velmora" prefs set Credit 300 --data-dir "$data" >/dev/null
"$velmora" prefs set hourly 2030-01-01T00:30:00.0000000Z --data-dir "$data" >/dev/null
"$velmora" prefs set daily 2030-01-01T23:00:00.0000000Z --data-dir "$data" >/dev/null
cat >"$work/back.txt" <<'SCRIPT'
5 clock +3601
10 click _canvas/GameView/Button Box/#4
20 click _canvas/FreeCredits/Popup/HourlyButton
SCRIPT
run "$data" 2027-01-01T00:00:00Z 200 "$work/back.txt"
[ "$(pref Credit "$data")" = 350 ] || fail "the hourly bonus was not collected: Credit $(pref Credit "$data")"
case "$(pref hourly "$data")" in
2027-01-01T02:00:0*) ;;
*) fail "the next hourly bonus is at $(pref hourly "$data"), not an hour after collecting" ;;
esac

# No credit at all: SPIN opens "Out of Credits", its button the free credits, the hourly bonus
# is collected and the next SPIN plays.
data=$work/zero
"$velmora" prefs set Credit 0 --data-dir "$data" >/dev/null
"$velmora" prefs set hourly 2026-01-01T00:00:00.0000000Z --data-dir "$data" >/dev/null
cat >"$work/zero.txt" <<SCRIPT
5 click _canvas/GameView/#4/#0
8 dump $work/alert.json
10 click _canvas/Confirm/Popup/Ok
20 click _canvas/FreeCredits/Popup/HourlyButton
200 click _canvas/FreeCredits/Popup/Close
300 click _canvas/GameView/#4/#0
SCRIPT
run "$data" 2027-01-01T00:00:00Z 900 "$work/zero.txt"
grep -q '"Out of Credits"' "$work/alert.json" || fail "no Out of Credits alert at zero"
[ "$(pref PlayCount "$data")" = 1 ] || fail "the spin after the bonus did not play"
echo "ok: bonus within the hour after the clock went back; zero credit led to a spin"
