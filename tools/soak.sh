#!/usr/bin/env bash
# Lets the bot play whole games under AddressSanitizer and UndefinedBehaviorSanitizer, and fails
# on any violation of the board's invariants, any crash, sanitizer report or leak.
#
#   bash tools/soak.sh [GAMES] [SEED]
#
# GAMES (default 20) are shared between the two policies, greedy and random, which play at the
# same time. Each run's output (violations, then the summary line) is kept in
# <build>/soak/<policy>.log and its summary is printed.
#
# Environment: QORB_SOAK_BUILD, the sanitizer build folder (default build/asan, the one
# tools/test.sh makes; it is configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

games=${1:-20}
seed=${2:-1}
if ! [[ "$games" =~ ^[0-9]+$ ]] || [ "$games" -lt 1 ] || ! [[ "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: bash tools/soak.sh [GAMES] [SEED]" >&2
  exit 2
fi

build=${QORB_SOAK_BUILD:-build/asan}
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQORB_SANITIZE=ON -DQORB_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target qorb-sim >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/soak"

greedy=$(( (games + 1) / 2 ))
random=$(( games - greedy ))
pids=()
names=()
run() {  # policy games
  "$build/app/qorb-sim" --games "$2" --seed "$seed" --policy "$1" >"$build/soak/$1.log" 2>&1 &
  pids+=($!)
  names+=("$1")
}
run greedy "$greedy"
[ "$random" -gt 0 ] && run random "$random"

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/soak/$name.log"
  set +e
  wait "${pids[$i]}"
  rc=$?
  set -e
  summary=$(grep '^{"games"' "$log" | tail -1 || true)
  if [ $rc -ne 0 ] || [ -z "$summary" ]; then
    echo "soak: $name FAILED (exit $rc); log $log"
    grep -E '"violation"|ERROR: |SUMMARY: |runtime error' "$log" | head -10 | sed 's/^/  /'
    failed=1
  else
    echo "soak: $name ok: $summary"
  fi
done
exit $failed
