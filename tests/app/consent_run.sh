#!/bin/sh
# A first start in the consent region shows the consent form and no ad until it is answered; the
# answer is kept, so a second start shows none and its banner comes at once.
set -eu
velmora=$1
name=consent
. "$(dirname "$0")/lib.sh"
data=$work/data
# What is on the overlay in a dump: the screen of the ad layer, and the banner's sprite.
shows() {
    /usr/bin/python3 - "$1" <<'PY'
import json, sys
roots = json.load(open(sys.argv[1]))
overlay = next(r for r in roots if r["name"] == "_overlay")
kids = {c["name"]: c for c in overlay["children"]}
screens = [c["name"] for c in kids["Ads"]["children"]] if kids["Ads"]["active"] else []
banners = [b.get("image", {}).get("sprite", "") for b in kids["AdBanner"]["children"]]
print(" ".join(screens) or "-", " ".join(banners) or "-")
PY
}
run() {
    sed "s#WORK#$work#g" >"$work/script.txt"
    "$velmora" --headless --frames 200 --seed 9 --data-dir "$data" --cache-dir "$work/cache" \
        --sim consent.region=eea --sim ads.fill=1 --script "$work/script.txt"
}

run <<'SCRIPT'
100 dump WORK/first.json
120 click _overlay/Ads/Consent/Panel/ConsentButton
199 dump WORK/answered.json
SCRIPT
set -- $(shows "$work/first.json")
[ "$1" = Consent ] || fail "the first start shows '$1', not the consent form"
[ "$2" = - ] || fail "an ad before the answer: '$2'"
set -- $(shows "$work/answered.json")
[ "$1" = - ] || fail "'$1' is still up after the answer"
[ "$(echo "$2" | wc -w)" -eq 1 ] || fail "banners after the answer: $2"
grep -qx 'choice=consent' "$data/consent.txt" || fail "the answer was not kept"
grep -qx 'status=obtained' "$data/consent.txt" || fail "the status was not kept"

run <<'SCRIPT'
100 dump WORK/second.json
SCRIPT
set -- $(shows "$work/second.json")
[ "$1" = - ] || fail "the second start shows '$1'"
case "$2" in Images/ad_banner_*) ;; *) fail "no banner on the second start: '$2'" ;; esac
echo "ok: the form asked once before any ad, the answer was kept, one banner came after it"
