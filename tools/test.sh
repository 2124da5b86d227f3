#!/usr/bin/env bash
# Sets up a fresh machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DQORB_SANITIZE=ON -DQORB_BENCH=OFF
cmake --build build/asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A short soak (the bot plays 20 whole games under the sanitizers, failing on any violation,
# crash or leak) and a short run of every fuzz target; the long runs are in the README.
bash tools/soak.sh 20
bash tools/fuzz.sh "${QORB_FUZZ_SECONDS:-60}"
# The unit, scene and scenario tests last, so their summary closes the output.
ctest --test-dir build/asan --output-on-failure -j"$jobs"
