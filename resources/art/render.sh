#!/usr/bin/env bash
# Renders every art/svg/NAME.svg to Images/NAME.png at 2x (2 PNG pixels per
# logical unit). Text in the SVGs uses the committed Asap font through a
# private fontconfig file, so the render does not depend on system fonts.
#   usage: resources/art/render.sh [NAME ...]     (no names: render all)
# Set REGEN=1 to rewrite the SVG sources from make_svgs.py first.
set -euo pipefail
ART="$(cd "$(dirname "$0")" && pwd)"
RES="$(dirname "$ART")"
OUT="$RES/Images"
mkdir -p "$OUT"
if [[ "${REGEN:-0}" == 1 ]]; then python3 "$ART/make_svgs.py"; fi
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
cat > "$TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$RES/Fonts</dir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <cachedir>$TMP/cache</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE="$TMP/fonts.conf"
if [[ $# -gt 0 ]]; then names=("$@"); else
  names=(); for f in "$ART"/svg/*.svg; do names+=("$(basename "$f" .svg)"); done; fi
for n in "${names[@]}"; do
  rsvg-convert --zoom=2 --format=png -o "$OUT/$n.png" "$ART/svg/$n.svg"
  python3 "$ART/unfilter.py" "$OUT/$n.png" >/dev/null
done
echo "rendered ${#names[@]} image(s) into $OUT"
