#!/usr/bin/env bash
# Builds art/contact-sheet.png: every image in Images/ with its name, on mid
# grey so transparent parts show. Large images are shrunk to fit a tile.
set -euo pipefail
ART="$(cd "$(dirname "$0")" && pwd)"
IMG="$(dirname "$ART")/Images"
cd "$IMG"
/usr/bin/montage -background '#808080' -fill white -font DejaVu-Sans-Bold -pointsize 14 \
  -label '%t  %wx%h' $(ls *.png | sort) \
  -geometry '260x260>+10+10' -tile 6x -depth 8 "$ART/contact-sheet.png"
echo "wrote $ART/contact-sheet.png"
