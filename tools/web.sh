#!/usr/bin/env bash
# The browser build: installs what it needs, builds the C libraries once with emscripten (cached
# outside the checkout, see tools/web/libs.sh), builds the game to build-web/dist/ and serves it
# with the cross-promotion server on http://127.0.0.1:8080/.
#
#   bash tools/web.sh [--port N] [--no-serve] [--test NATIVE_BUILD]
#
# --test runs the browser tests in headless Chromium against the native build in NATIVE_BUILD
# (for its picture of the same screen) and prints the build's figures; tools/test.sh does this.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
native=""
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="${2:?--port takes a number}"; shift 2 ;;
        --no-serve) serve=0; shift ;;
        --test) native="${2:?--test takes the native build folder}"; shift 2 ;;
        *) echo "web.sh: unknown option $1 (--port N, --no-serve, --test DIR)" >&2; exit 2 ;;
    esac
done
JOBS="${JOBS:-$(nproc)}"
source tools/web/env.sh
web_install_packages
web_build_libs
web_build_game
[ -n "$native" ] && web_test "$native"
if [ "$serve" = 1 ]; then
    echo "serving build-web/dist on http://127.0.0.1:$port/"
    exec python3 tools/crosspromo_server.py --port "$port" --static build-web/dist
fi
