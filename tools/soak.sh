#!/usr/bin/env bash
# Lets the bot play whole games under AddressSanitizer and UndefinedBehaviorSanitizer, and fails
# on any violation of the board's invariants, any crash, sanitizer report or leak.
#
#   bash tools/soak.sh [GAMES] [SEED]
#   bash tools/soak.sh --greedy N --random M [--seed S] [--build DIR]
#
# GAMES (default 20) are shared between the two policies, greedy and random, which play at the
# same time; --greedy and --random give each its own count instead. Each run's output
# (violations, then the summary line) is kept in <build>/soak/<policy>.log and its summary is
# printed.
#
# --build DIR (or QORB_SOAK_BUILD) plays in another configured build folder, e.g. build/release,
# the build a player gets, where thousands of games take seconds. The default, build/asan, is
# the sanitizer build tools/test.sh makes; it is configured here when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash tools/soak.sh [GAMES] [SEED] | --greedy N --random M [--seed S] [--build DIR]" >&2
  exit 2
}
number() { [[ "${1:-}" =~ ^[0-9]+$ ]] || usage; }

games=20
seed=1
greedy=
random=
build=${QORB_SOAK_BUILD:-build/asan}
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --greedy) number "${2:-}"; greedy=$2; shift 2 ;;
    --random) number "${2:-}"; random=$2; shift 2 ;;
    --seed) number "${2:-}"; seed=$2; shift 2 ;;
    --build) [ -n "${2:-}" ] || usage; build=$2; shift 2 ;;
    -*) usage ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -le 2 ] || usage
if [ ${#positional[@]} -ge 1 ]; then number "${positional[0]}"; games=${positional[0]}; fi
if [ ${#positional[@]} -ge 2 ]; then number "${positional[1]}"; seed=${positional[1]}; fi
if [ -z "$greedy$random" ]; then
  [ "$games" -ge 1 ] || usage
  greedy=$(( (games + 1) / 2 ))
  random=$(( games - greedy ))
fi
greedy=${greedy:-0}
random=${random:-0}
[ $(( greedy + random )) -ge 1 ] || usage

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" != build/asan ]; then
    echo "soak: $build is not a configured build folder" >&2
    exit 2
  fi
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQORB_SANITIZE=ON -DQORB_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target qorb-sim >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/soak"

pids=()
names=()
run() {  # policy games
  "$build/app/qorb-sim" --games "$2" --seed "$seed" --policy "$1" >"$build/soak/$1.log" 2>&1 &
  pids+=($!)
  names+=("$1")
}
[ "$greedy" -gt 0 ] && run greedy "$greedy"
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
