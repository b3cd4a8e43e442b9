#!/bin/sh
# The language a start speaks: LANG alone gives German; --language Japanese schedules Japanese
# notifications, which `velmora notifications --json` lists; a stored choice outranks LANG and
# the option outranks both.
set -eu
velmora=$1
name=language
. "$(dirname "$0")/lib.sh"
unset LC_ALL LC_MESSAGES LANGUAGE
start() {  # data-dir dump [options...]: a first start with the permission prompt in front
    data=$1 dump=$2
    shift 2
    "$velmora" --headless --frames 40 --seed 5 --utc 2026-12-23T20:00:00Z --data-dir "$data" \
        --cache-dir "$work/cache" --dump-tree "$dump" "$@" || fail "the game did not run: $*"
}

LANG=de_DE.UTF-8 start "$work/de" "$work/de.json"
grep -q '"Darf VELMORA dir Mitteilungen senden?"' "$work/de.json" ||
    fail "LANG=de_DE.UTF-8 does not give the German prompt"
grep -q '"Erlauben"' "$work/de.json" || fail "the German prompt has no German button"

LANG=en_US.UTF-8 start "$work/ja" "$work/ja.json" --language Japanese
"$velmora" notifications --json --data-dir "$work/ja" >"$work/ja-schedule.json" ||
    fail "no listing"
grep -q '"title": "♦︎1時間ごとの無料クレジット🎁を受け取れます！"' "$work/ja-schedule.json" ||
    fail "the hourly notice is not in Japanese"
grep -q '"title": "♦︎メリークリスマス🎄！！"' "$work/ja-schedule.json" ||
    fail "the Christmas greeting is not in Japanese"
if grep -q '"title": "♦︎Hourly' "$work/ja-schedule.json"; then fail "English titles remain"; fi

# The stored choice outranks LANG; the option outranks the stored choice.
"$velmora" prefs set Language French --data-dir "$work/fr" || fail "prefs set"
LANG=de_DE.UTF-8 start "$work/fr" "$work/fr.json"
grep -q '"Autoriser"' "$work/fr.json" || fail "the stored French choice is not kept over LANG"
LANG=de_DE.UTF-8 start "$work/fr" "$work/fr-it.json" --language Italian --sim notifications.permission=ask
grep -q '"Consenti"' "$work/fr-it.json" || fail "--language Italian does not outrank the store"
echo "ok"
