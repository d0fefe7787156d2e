#!/usr/bin/env bash
# Runs every libFuzzer harness of tests/fuzz for SECONDS each, all at once,
# one process per harness, and prints per harness the executions, the
# coverage reached and whether it found anything. Exit status 1 on any
# finding (crash, sanitizer report, failed property, leak, timeout).
#
#   tools/fuzz.sh SECONDS [HARNESS...]     e.g. tools/fuzz.sh 20, tools/fuzz.sh 3600 fuzz_program
#
# Builds with clang into build-fuzz/ (FUZZ_BUILD to change). New inputs
# collect in build-fuzz/fuzz-corpus/HARNESS beside the seeds of
# tests/fuzz/corpus/HARNESS; findings and logs go to build-fuzz/fuzz-out/.
# A finding is reproduced by running the harness on the file:
#   build-fuzz/tests/fuzz/HARNESS FILE
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: tools/fuzz.sh SECONDS [HARNESS...]" >&2
  exit 2
fi
seconds=$1
shift

build=${FUZZ_BUILD:-build-fuzz}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is not installed (tools/setup.sh fuzz installs it)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DTARVEL_FUZZ=ON -DTARVEL_WINDOW=OFF -DTARVEL_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target fuzzers >/dev/null

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do harnesses+=("$(basename "$src" .cpp)"); done
fi

out="$build/fuzz-out"
mkdir -p "$out"
root=$(pwd)
pids=()
for h in "${harnesses[@]}"; do
  bin="$build/tests/fuzz/$h"
  if [ ! -x "$bin" ]; then
    echo "fuzz: no harness $h" >&2
    exit 2
  fi
  corpus="$build/fuzz-corpus/$h"
  findings="$out/$h"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "tests/fuzz/$h.dict" ] && options+=(-dict="tests/fuzz/$h.dict")
  # A key script is short; the printout renderer needs room for whole jobs.
  case $h in
    fuzz_program) options+=(-max_len=512 -len_control=20) ;;
    fuzz_escp) options+=(-max_len=65536) ;;
  esac
  "$bin" "${options[@]}" "$corpus" "tests/fuzz/corpus/$h" >"$out/$h.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log="$out/$h.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$findings" -type f | head -1)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "fuzz: $h FOUND a problem after ${execs:-?} executions (exit $rc): ${found:-see $log}"
    { grep -E 'property failed|libFuzzer: |ERROR: |runtime error|SUMMARY' "$log" || true; } |
      head -5 | sed 's/^/fuzz:   /'
  else
    echo "fuzz: $h ${execs:-?} executions in ${seconds} s, coverage ${cov:-?} edges, ${ft:-?} features, no findings"
  fi
done
exit $status
