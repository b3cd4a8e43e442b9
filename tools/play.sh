#!/usr/bin/env bash
# Builds VELMORA and starts it in a window. Extra arguments go to the game (see --help).
# Where no window can be seen the game says so and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
configure=(cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF
           -DVELMORA_BUILD_BENCH=OFF)
if [ -f build/CMakeCache.txt ]; then
    "${configure[@]}" >/dev/null
else
    echo "first build: about a minute on a 2-core machine"
    "${configure[@]}"
fi
cmake --build build -j"$(nproc)" --target velmora
exec ./build/app/velmora "$@"
