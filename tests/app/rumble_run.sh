#!/bin/sh
# The virtual pad spins once: seed 4 stops on a win of 15 for 1 (the covers light) and the pad
# reports one rumble; seed 8 stops on a win of 2 and it reports none.
set -eu
velmora=$1
name=rumble
. "$(dirname "$0")/lib.sh"
echo "20 pad a" >"$work/script.txt"
for case in "4 15 1" "8 2 0"; do
    set -- $case
    data=$work/data-$1
    "$velmora" --headless --virtual-pad --frames 400 --seed "$1" --utc 2026-12-23T10:00:00Z \
        --data-dir "$data" --cache-dir "$work/cache" --sim notifications.permission=grant \
        --sim ads.fill=0 --script "$work/script.txt" >"$work/out" || fail "seed $1: the run failed"
    won=$("$velmora" prefs get WinAll --data-dir "$data")
    [ "$won" = "$2" ] || fail "seed $1: won $won, expected $2 (the draw changed: pick another seed)"
    rumbles=$(grep -c '^virtual pad: rumble [1-9][0-9]* [1-9][0-9]*$' "$work/out" || true)
    [ "$rumbles" = "$3" ] || fail "seed $1: $rumbles rumbles, expected $3: $(cat "$work/out")"
done
