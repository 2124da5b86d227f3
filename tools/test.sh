#!/usr/bin/env bash
# Sets up a fresh machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test; then runs the tests again in the Release build a player gets, where the
# optimiser and a different allocator can bring out faults the sanitizer build hides.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
jobs=$(nproc 2>/dev/null || echo 2)
# Every build here treats a warning as an error: the game's builds, the page's (tools/web.sh) and
# the fuzz targets' (tools/fuzz.sh) read QORB_WERROR.
export QORB_WERROR=ON
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQORB_SANITIZE=ON -DQORB_BENCH=OFF -DQORB_WERROR=ON
cmake --build build/asan -j"$jobs"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQORB_TESTS=ON -DQORB_BENCH=ON -DQORB_WERROR=ON
cmake --build build/release -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A short soak (the bot plays 20 whole games under the sanitizers, failing on any violation,
# crash or leak), then a long one in the Release build (3000 games in about a minute: enough to
# meet a game that stands still in only one game of 2000), and a short run of every fuzz
# target; the longer runs are in the README.
bash tools/soak.sh 20
bash tools/soak.sh --build build/release --greedy 1000 --random 2000 --seed 8
bash tools/fuzz.sh "${QORB_FUZZ_SECONDS:-60}"
# The browser build and its tests in Chromium (screenshots kept in build/web-test/), then its
# bench: the page's frames and start against their goals (a figure missed is printed, not failed:
# a machine shared with other work times slower; a page error fails it).
bash tools/web.sh --test
bash tools/web.sh --bench
# The benches are built with the Release build and each runs once, briefly, so that none rots
# unseen; figures from so short a run mean nothing, and a goal missed does not fail (the README's
# "Benchmarks" says how to measure).
for b in board save engine; do build/release/bench/bench_${b}_bench --benchmark_min_time=0.01 >/dev/null; done
QORB_BENCH_SECONDS=0.2 build/release/bench/bench_frame_bench >/dev/null
# The unit, scene and scenario tests, first in the Release build, then under the sanitizers, so
# a ctest summary closes the output.
ctest --test-dir build/release --output-on-failure -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"
