#!/usr/bin/env bash
# Makes the README's pictures of the info view, the achievements screen and the notification
# settings it opens, and the free-credits view, from scripted headless runs of the game itself.
# usage: tools/readme_shots.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build, docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} out=${2:-docs}
velmora=$build/app/velmora
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true
mkdir -p "$out"
run() {  # name frames script-lines... : a first start at a fixed time
    local name=$1 frames=$2
    shift 2
    printf '%s\n' "$@" >"$work/$name.txt"
    "$velmora" --headless --frames "$frames" --seed 3 --utc 2026-12-23T20:00:00Z \
        --data-dir "$work/$name" --cache-dir "$work/cache" --script "$work/$name.txt" "${SIM[@]}"
}

# The first start's permission prompt is answered "Don't allow", so the view offers the settings;
# in the consent region, once the consent form is answered, it offers the privacy options too.
SIM=(--sim notifications.permission=deny --sim consent.region=eea)
run info 160 "120 click _overlay/Ads/Consent/Panel/ConsentButton" "150 click _canvas/GameView/#1" \
    "159 screenshot $out/info-view.png"
SIM=(--sim notifications.permission=deny)
run settings 30 "5 click _canvas/GameView/#1" "10 click _canvas/InfoView/Popup/Notifications" \
    "29 screenshot $out/notifications-settings.png"

# A player with two achievements, as the local game services keep them beside the saved game.
settings=$build/generated/velmora/Settings.h
id() { sed -n "s/.*$1 = \"\\(.*\\)\";/\\1/p" "$settings"; }
mkdir -p "$work/achievements"
printf 'velmora-gameservices 1\nsigned_in=true\nplayer=Player\nunlocked.%s=2026-12-20T18:02:11.0000000Z\nunlocked.%s=2026-12-22T21:40:05.0000000Z\n' \
    "$(id kAchTripleSeven)" "$(id kAchThreeSingleBar)" >"$work/achievements/gameservices.txt"
run achievements 40 "5 click _canvas/GameView/#1" "10 click _canvas/InfoView/Popup/AchievementButton" \
    "39 screenshot $out/services-achievements.png"

run free-countdown 100 "5 click _canvas/GameView/Button Box/#4" "99 screenshot $out/free-credits-countdown.png"
run free-bonus 100 "5 click _canvas/GameView/Button Box/#4" "10 clock +700" \
    "99 screenshot $out/free-credits-bonus.png"
# The focus ring, moved with the keys: on FREE, on the due hourly bonus, on an alert's button.
SIM=(--sim notifications.permission=grant --sim ads.fill=0 --sim videoads.fill=0 --screen 540x960)
left=("30 key Left" "31 key Left" "32 key Left" "33 key Left" "34 key Left")
run focus-main 40 "${left[@]}" "39 screenshot $out/focus-main.png"
run focus-free 80 "${left[@]}" "50 key Return" "60 clock +700" "70 key Down" \
    "79 screenshot $out/focus-free-credits.png"
run focus-dialog 100 "${left[@]}" "50 key Return" "60 clock +700" "70 key Down" "80 key Down" \
    "81 key Down" "82 key Return" "99 screenshot $out/focus-dialog.png"
echo "pictures in $out"
