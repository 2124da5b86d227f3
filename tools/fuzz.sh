#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang and runs each one for a while.
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 60); TARGET names (e.g. online_params_fuzz) limit the
# run to those targets. Each target starts from the seeds in fuzz/corpus/<name>/ plus the corpus
# it grew in earlier runs (build/fuzz/corpus/<name>/). A crash, a leak, a sanitizer report or a
# failed check stops that target, keeps the input in build/fuzz/crashes/ and makes the script
# fail. For every target it prints the executions and the executions per second.
#
# Environment: QORB_FUZZ_BUILD (build folder, default build/fuzz), CXX_FUZZ (default clang++-14),
# QORB_WERROR=ON (warnings are errors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bash tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

build=${QORB_FUZZ_BUILD:-$root/build/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found (bash tools/setup.sh test installs clang-14)" >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORB_WERROR="${QORB_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

mkdir -p "$build/crashes" "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
for t in "${targets[@]}"; do
  exe="$build/$t"
  if [ ! -x "$exe" ]; then
    echo "fuzz: no target $t" >&2
    failed=1
    continue
  fi
  name=${t%_fuzz}
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  # The language table also starts from the head of the table the game ships (the whole table
  # is large enough to slow the mutations down).
  if [ "$name" = language_table ] && [ -f assets/binaryData/localization ]; then
    head -n 24 assets/binaryData/localization >"$corpus/shipped_table_head"
  fi
  # A dictionary the build made (from the table it describes) comes before one kept in fuzz/.
  dict=()
  if [ -f "$build/$name.dict" ]; then
    dict=(-dict="$build/$name.dict")
  elif [ -f "fuzz/$name.dict" ]; then
    dict=(-dict="fuzz/$name.dict")
  fi
  log="$build/logs/$name.log"
  set +e
  # Inputs up to a little past the game's JSON size limit (2 MiB), so that a target can reach
  # both it and the nesting limit.
  "$exe" "$corpus" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" -max_len=2101248 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *\([0-9]*\).*/\1/p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    echo "fuzz: $t FAILED after ${runs:-?} executions (exit $rc); log $log"
    grep -E "check failed|ERROR: |SUMMARY: |runtime error" "$log" | head -8 | sed 's/^/  /'
    ls "$build"/crashes/"$name"-* 2>/dev/null | head -3 | sed 's/^/  input: /'
    failed=1
  else
    echo "fuzz: $t ok: ${runs:-0} executions in ${seconds} s (${rate:-0}/s), corpus $(ls "$corpus" | wc -l) inputs"
  fi
done
exit $failed
