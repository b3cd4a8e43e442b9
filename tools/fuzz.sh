#!/usr/bin/env bash
# Fuzzes what a cross-promotion server sends (the query's body and the picture) and what a player
# types (the command line and scripts) with libFuzzer:
#   bash tools/fuzz.sh [SECONDS]      (default 600; the three targets side by side)
# Not part of tools/test.sh or CI. Findings land in build-fuzz/findings/; new inputs in
# build-fuzz/corpus/ (the seeds in fuzz/corpus/ stay as they are).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
missing=()
for p in clang-14 libfuzzer-14-dev; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"${JOBS:-4}" --target fuzz_banner_body fuzz_image fuzz_input
mkdir -p build-fuzz/corpus/body build-fuzz/corpus/image build-fuzz/corpus/input build-fuzz/findings
pids=()
for t in body image input; do
    target=build-fuzz/fuzz/fuzz_banner_body
    [ "$t" = image ] && target=build-fuzz/fuzz/fuzz_image
    [ "$t" = input ] && target=build-fuzz/fuzz/fuzz_input
    # The decoders' own warnings would drown the log: the target's stderr is closed.
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 \
        -artifact_prefix=build-fuzz/findings/"$t"- build-fuzz/corpus/"$t" fuzz/corpus/"$t" \
        >build-fuzz/fuzz-"$t".log 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done
tail -n 3 build-fuzz/fuzz-body.log build-fuzz/fuzz-image.log build-fuzz/fuzz-input.log
[ $status -eq 0 ] && echo "fuzzing: clean for ${seconds} s" || echo "fuzzing: FOUND PROBLEMS (build-fuzz/findings/)"
exit $status
