#!/bin/sh
# cmake --install puts the desktop entry, the metainfo and the icons in place, and both validators
# accept them. Skips (77) with the reason when a validator is not installed.
# usage: desktop_install_run.sh BUILD_DIR APP_ID
set -eu
build=$1 id=$2
for tool in desktop-file-validate appstream-util; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (tools/deps.sh installs it)"
        exit 77
    fi
done
prefix=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/256x256/apps/$id.png" "share/icons/hicolor/scalable/apps/$id.svg" \
         "share/velmora/Icons/velmora.png" "bin/velmora" "bin/velmora_play"; do
    [ -s "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstream-util validate-relax --nonet "$prefix/share/metainfo/$id.metainfo.xml"
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop" || { echo "Icon is not $id"; exit 1; }
echo "desktop files of $id installed and valid"
