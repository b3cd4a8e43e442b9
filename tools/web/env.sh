# The steps of the browser build, shared by tools/web.sh and tools/test.sh. Sourced from the
# repository's root with JOBS set.
source tools/web/libs.sh

WEB_PACKAGES=(emscripten chromium dpkg-dev autoconf automake libtool tcl xz-utils python3 zopfli)
# Debian's emscripten runs its JavaScript tools on Debian's node modules, and configure checks
# fail on node's own fetch.
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
WEB_CACHE="${VELMORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-web}"

web_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

web_install_packages() {
    # The build runs the desktop's tools too (the catalogues, the fonts, CLI11's headers).
    bash tools/deps.sh
    local missing=() p
    for p in "${WEB_PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    # A machine may bring its own node with npm inside; Debian's are taken only when there is none.
    command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "web: installing ${missing[*]}"
        web_root apt-get update -q
        DEBIAN_FRONTEND=noninteractive web_root apt-get install -y -q "${missing[@]}"
    fi
    # apt-get source needs the source lists, which a fresh Debian does not have.
    local d=/etc/apt/sources.list.d
    if [ ! -f "$d/velmora-web-src.sources" ] && [ ! -f "$d/velmora-web-src.list" ]; then
        echo "web: adding Debian's source packages to apt ($d/velmora-web-src.*)"
        if [ -f "$d/debian.sources" ]; then
            sed -e 's/^Types: deb$/Types: deb-src/' "$d/debian.sources" \
                | web_root tee "$d/velmora-web-src.sources" >/dev/null
        elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | web_root tee "$d/velmora-web-src.list" >/dev/null
        else
            echo "web: no Debian package source found to add deb-src lines for" >&2
            return 1
        fi
        web_root apt-get update -q
    fi
}

# Builds each library of WEB_LIBS whose source version or build function changed since it was
# last built into the prefix. The prefix is keyed by the emscripten version.
web_build_libs() {
    local version
    version="$(emcc --version | head -1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -1)"
    PREFIX="$WEB_CACHE/emscripten-$version"
    export PREFIX
    mkdir -p "$PREFIX/stamps" "$WEB_CACHE/src"
    local lib key
    for lib in "${WEB_LIBS[@]}"; do
        key="$(printf '%s\n%s\n' "${WEB_SRC[$lib]}" "$(declare -f "lib_$lib")" | sha1sum | cut -c1-16)"
        [ "$(cat "$PREFIX/stamps/$lib" 2>/dev/null)" = "$key" ] && continue
        web_build_lib "$lib" "$key"
    done
}

web_build_lib() {
    local lib="$1" key="$2" start=$SECONDS
    local work="$WEB_CACHE/src/$lib"
    echo "web: building $lib (${WEB_SRC[$lib]})"
    rm -rf "$work" && mkdir -p "$work"
    if ! (cd "$work" && apt-get source -q "${WEB_SRC[$lib]}" >source.log 2>&1); then
        echo "web: cannot fetch the source package ${WEB_SRC[$lib]} for $lib:" >&2
        tail -5 "$work/source.log" >&2
        return 1
    fi
    local dir
    dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)"
    if ! (cd "$dir" && set -e && "lib_$lib"); then
        echo "web: building $lib failed; its logs are in $dir" >&2
        tail -20 "$(ls -t "$dir"/*.log | head -1)" >&2
        return 1
    fi
    echo "$key" >"$PREFIX/stamps/$lib"
    rm -rf "$work"
    echo "web: $lib built in $((SECONDS - start)) s"
}

# The test's driver, from the npm registry: puppeteer-core without its own browser (Debian's
# chromium drives the test); version 23 is the last for node 20.
WEB_PUPPETEER=puppeteer-core@23.11.1

web_test() {
    local native="$1" node="$WEB_CACHE/node"
    [ -x "$native/app/velmora" ] || { echo "web: no native build in $native (app/velmora)" >&2; return 1; }
    if [ "$(cat "$node/installed" 2>/dev/null)" != "$WEB_PUPPETEER" ]; then
        echo "web: installing $WEB_PUPPETEER"
        mkdir -p "$node"
        (cd "$node" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent "$WEB_PUPPETEER")
        echo "$WEB_PUPPETEER" >"$node/installed"
    fi
    node --test tests/tools/web/pngpack_test.js
    NODE_PATH="$node/node_modules" NODE_OPTIONS="" node tests/platform/browser/browser_test.js \
        --dist build-web/dist --native "$native/app/velmora" --out build-web/browser-test
}

web_build_game() {
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
        -DVELMORA_BUILD_BENCH=OFF -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
        -DVELMORA_WEB_PNG_CACHE="$WEB_CACHE/png" >/dev/null
    cmake --build build-web -j"$JOBS"
}
