#!/usr/bin/env bash
# Pictures of every popup, dialog and service screen, and of the main screen whose bottom strip
# no banner fills, at the four window shapes (phone, notch, tablet, wide), drawn headless at half
# the pixels of the shapes the golden tests use and half their density, so each picture is the
# layout of its full shape (banner and all), only smaller.
# usage: tools/dialog_shots.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build-test, docs/after)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test} out=${2:-docs/after}
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-dialog-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true TMPDIR=$work
dpi=210  # half the game's 420
shapes=("phone 540 960" "notch 540 1170 0 0 540 1125" "tablet 768 1024" "wide 960 540")
for shape in "${shapes[@]}"; do
    set -- $shape
    name=$1
    shift
    mkdir -p "$out/$name"
    "$build/app/velmora_shots" "$out/$name" --screen "$@" --dpi "$dpi" >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; echo "velmora_shots failed at $name" >&2; exit 1; }
    screen="$1x$2"
    safe=()
    [ $# -eq 6 ] && safe=(--safe-area "$3,$4,$5,$6")
    "$build/app/velmora" --headless --frames 120 --seed 3 --utc 2026-12-23T20:00:00Z \
        --data-dir "$work/nobanner-$name" --screen "$screen" "${safe[@]}" --dpi "$dpi" --sim ads.fill=0 \
        --sim notifications.permission=grant --screenshot "$out/$name/bottom-strip-no-banner.png"
done
echo "pictures in $out/{phone,notch,tablet,wide}"
