#!/bin/sh
# cmake --install puts the desktop entry, the metainfo, the icons, the manual page and the timer
# units in place, both validators accept them (the metainfo strictly but for translations), and
# the installed game runs from the prefix it was put in. Skips (77) with the reason when a
# validator is not installed.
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
         "share/velmora/Icons/velmora.png" "bin/velmora" "libexec/velmora/velmora_play" \
         "share/man/man6/velmora.6.gz" "lib/systemd/user/velmora-notifications.service" \
         "lib/systemd/user/velmora-notifications.timer"; do
    [ -s "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstream-util validate --nonet "$prefix/share/metainfo/$id.metainfo.xml"
# A game in one language has no translations to offer; everything else strict asks must hold.
strict=$(appstream-util validate-strict --nonet "$prefix/share/metainfo/$id.metainfo.xml" 2>&1 |
         grep '•' | grep -v 'translations-required' || true)
[ -z "$strict" ] || { echo "strict validation: $strict"; exit 1; }
grep -q "^ExecStart=$prefix/bin/velmora notifications deliver\$" \
    "$prefix/lib/systemd/user/velmora-notifications.service" ||
    { echo "the timer's service does not name $prefix/bin/velmora"; exit 1; }
zcat "$prefix/share/man/man6/velmora.6.gz" | grep -q -- 'notifications' ||
    { echo "the manual page lacks the commands of --help"; exit 1; }
(cd "$prefix" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./bin/velmora --headless --frames 2 \
    --data-dir "$prefix/data" --screenshot "$prefix/shot.png") || { echo "the installed game failed"; exit 1; }
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop" || { echo "Icon is not $id"; exit 1; }
# The window's class (the game sets it to the app id) groups it with this entry.
grep -q "^StartupWMClass=$id\$" "$prefix/share/applications/$id.desktop" ||
    { echo "StartupWMClass is not $id"; exit 1; }
echo "desktop files of $id installed and valid"
