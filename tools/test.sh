#!/usr/bin/env bash
# Builds everything and runs every test: once plainly (benchmarks built too), once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs="${JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure --timeout 900 -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_ENABLE_LOG=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
# Leaks count as failures; tools/lsan.supp names the few system libraries that keep memory on
# purpose, each with its reason.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --timeout 900 -j"$jobs"

# The browser build (WebAssembly) and its tests in headless Chromium, against build-test's picture.
JOBS="$jobs" bash tools/web.sh --no-serve --test build-test
