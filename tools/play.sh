#!/usr/bin/env bash
# Installs what playing needs on a fresh machine (only that: the test tools come with
# tools/test.sh), builds the game and starts it. Options are passed on (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh play
jobs=$(nproc 2>/dev/null || echo 2)
# A build folder of its own (the tests build in build/asan and build/release).
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DQORB_TESTS=OFF -DQORB_BENCH=OFF >/dev/null
cmake --build build/play -j"$jobs" --target qorb-block
exec build/play/app/qorb-block "$@"
