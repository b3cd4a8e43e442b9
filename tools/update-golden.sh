#!/usr/bin/env bash
# Rewrites the golden files of tests/Assets/Scripts/golden from what the code builds now, then
# shows what changed: review the diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"${JOBS:-4}" --target game_tests
VELMORA_UPDATE_GOLDEN=1 build-test/tests/Assets/Scripts/game_tests --gtest_filter='*Golden*' \
    --gtest_brief=1
git status --short tests/Assets/Scripts/golden
git diff --stat tests/Assets/Scripts/golden
