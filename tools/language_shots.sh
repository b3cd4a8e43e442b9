#!/usr/bin/env bash
# Pictures of the main screen, the free-credits view, the info view and the notification prompt
# in every language the game speaks, put together as one contact sheet, from scripted headless
# runs of the game itself. Needs Debian's python3-pil for the sheet.
# usage: tools/language_shots.sh [BUILD_DIR] [SHEET] [PICTURES_DIR]
#        (defaults: build, docs/languages.png, a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} sheet=${2:-docs/languages.png}
velmora=$build/app/velmora
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-languages-XXXXXX")
trap 'rm -rf "$work"' EXIT
out=${3:-$work/pictures}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true
unset LC_ALL LC_MESSAGES LANG LANGUAGE
mkdir -p "$out"
languages=(English German French Spanish Portuguese Italian Japanese)
run() {  # language name frames script-lines... : a first start at a fixed time
    local lang=$1 name=$2 frames=$3
    shift 3
    printf '%s\n' "$@" >"$work/$lang-$name.txt"
    "$velmora" --headless --frames "$frames" --seed 3 --utc 2026-12-23T20:00:00Z \
        --language "$lang" --data-dir "$work/$lang-$name" --cache-dir "$work/cache" \
        --script "$work/$lang-$name.txt" "${SIM[@]}"
}
for lang in "${languages[@]}"; do
    SIM=()
    run "$lang" prompt 40 "39 screenshot $out/$lang-prompt.png"
    SIM=(--sim notifications.permission=deny)
    run "$lang" main 40 "39 screenshot $out/$lang-main.png"
    run "$lang" free 100 "5 click _canvas/GameView/Button Box/#4" "99 screenshot $out/$lang-free.png"
    run "$lang" info 40 "5 click _canvas/GameView/#1" "39 screenshot $out/$lang-info.png"
done
/usr/bin/python3 - "$out" "$sheet" "${languages[@]}" <<'PY'
import os, sys
from PIL import Image, ImageDraw, ImageFont
out, path, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
views = ["main", "free", "info", "prompt"]
w, h, label = 270, 480, 40
sheet = Image.new("RGB", (label + w * len(views), h * len(languages)), (24, 8, 10))
draw = ImageDraw.Draw(sheet)
for r, lang in enumerate(languages):
    for c, view in enumerate(views):
        pic = Image.open(os.path.join(out, f"{lang}-{view}.png")).convert("RGB").resize((w, h))
        sheet.paste(pic, (label + c * w, r * h))
    text = Image.new("RGB", (h, label), (24, 8, 10))
    ImageDraw.Draw(text).text((10, 10), lang, fill=(255, 210, 80),
                              font=ImageFont.load_default())
    sheet.paste(text.rotate(90, expand=True), (0, r * h))
sheet.quantize(256).save(path, optimize=True)
PY
echo "contact sheet in $sheet"
