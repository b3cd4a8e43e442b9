#!/bin/sh
# The saved game on disk: nothing in the clear, and damage to it never stops the game.
# Usage: store_damage_run.sh VELMORA
set -eu
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
D="$dir/data"
fail() { echo "FAIL: $*"; exit 1; }

printf '10 tap 220 -377\n' > "$dir/spin.txt"
"$velmora" --headless --frames 400 --data-dir "$D" --sim notifications.permission=deny --script "$dir/spin.txt" --seed 3 2>"$dir/log1" \
    || fail "first start"
"$velmora" prefs get PlayCount --data-dir "$D" | grep -qx 1 || fail "the spin was not stored"

# The notification schedule beside it holds only what the desktop shows anyway.
for word in Credit WinAll PlayCount hourly daily video Reel 2026- 300 299; do
    if grep -a -q -- "$word" "$D"/prefs.db* "$D"/device.key; then fail "'$word' stands in the clear in $D"; fi
done

db="$D/prefs.db"
size=$(wc -c < "$db")
for cut in 0 1 100 4096 "$((size / 2))"; do
    cp "$db" "$dir/good.db"
    head -c "$cut" "$dir/good.db" > "$db"
    "$velmora" --headless --frames 3 --data-dir "$D" 2>"$dir/log" || fail "start after cutting to $cut bytes"
    "$velmora" prefs list --data-dir "$D" | grep -q '^hourly=' || fail "no fresh store after cutting to $cut"
    [ "$cut" = 100 ] && { grep -q 'damaged' "$dir/log" || fail "the log does not say the store was damaged"; }
    cp "$dir/good.db" "$db"
done
for at in 0 16 28 100 1000 2000 5000; do
    cp "$db" "$dir/good.db"
    printf '\377' | dd of="$db" bs=1 seek="$at" conv=notrunc 2>/dev/null
    "$velmora" --headless --frames 3 --data-dir "$D" 2>"$dir/log" || fail "start after flipping byte $at"
    "$velmora" prefs list --data-dir "$D" >/dev/null || fail "prefs list after flipping byte $at"
    cp "$dir/good.db" "$db"
done
ls "$D" | grep -q 'prefs.db.damaged-' || fail "a damaged store was not kept aside"
echo "1 passed, 0 failed"
