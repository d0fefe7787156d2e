#!/usr/bin/env bash
# Runs every libFuzzer harness of tests/fuzz for SECONDS each, all at once,
# one process per harness, and prints per harness the executions, the
# coverage reached and whether it found anything. Exit status 1 on any
# finding (crash, sanitizer report, failed property, leak, timeout).
#
#   tools/fuzz.sh SECONDS [HARNESS...]     e.g. tools/fuzz.sh 20, tools/fuzz.sh 3600 fuzz_program
#   tools/fuzz.sh --seed N --runs COUNT [HARNESS...]
#
# The first form is a random search: new inputs collect in
# build-fuzz/fuzz-corpus/HARNESS beside the seeds of tests/fuzz/corpus/HARNESS.
# The second gives the same inputs every time (CI): the checked-in corpus
# replayed, then inputs mutated from it with random seed N, nothing
# collected: COUNT for the whole program, the slowest harness, and a
# multiple of COUNT for the faster ones (below). Builds with clang into build-fuzz/ (FUZZ_BUILD to change);
# findings and logs go to build-fuzz/fuzz-out/.
# A finding is reproduced by running the harness on the file:
#   build-fuzz/tests/fuzz/HARNESS FILE
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/fuzz.sh SECONDS [HARNESS...] | --seed N --runs COUNT [HARNESS...]" >&2
  exit 2
}
whole='^[0-9]+$'
seconds=""
seed=""
runs=""
if [ "${1:-}" = --seed ]; then
  [ $# -ge 4 ] && [ "$3" = --runs ] && [[ $2 =~ $whole ]] && [[ $4 =~ $whole ]] || usage
  seed=$2
  runs=$4
  shift 4
else
  [ $# -ge 1 ] && [[ $1 =~ $whole ]] && [ "$1" -ge 1 ] || usage
  seconds=$1
  shift
fi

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
# With a fixed seed the mutations still follow the comparisons' operands,
# heap addresses among them: without address randomisation (where the
# system lets a process turn it off) a run repeats the last one exactly.
launch=()
if [ -n "$seed" ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  launch=(setarch "$(uname -m)" -R)
fi
root=$(pwd)
pids=()
for h in "${harnesses[@]}"; do
  bin="$build/tests/fuzz/$h"
  if [ ! -x "$bin" ]; then
    echo "fuzz: no harness $h" >&2
    exit 2
  fi
  findings="$out/$h"
  rm -rf "$findings"
  mkdir -p "$findings"
  options=(-timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/")
  if [ -n "$seed" ]; then
    # New inputs go to a scratch folder emptied first, so that every run
    # starts from the checked-in corpus alone.
    corpus="$build/fuzz-scratch/$h"
    rm -rf "$corpus"
    options+=(-seed="$seed" -reload=0)
  else
    corpus="$build/fuzz-corpus/$h"
    options+=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus"
  [ -f "tests/fuzz/$h.dict" ] && options+=(-dict="tests/fuzz/$h.dict")
  # A key script is short; the printout renderer needs room for whole jobs.
  weight=100
  case $h in
    fuzz_program) options+=(-max_len=512 -len_control=20) weight=1 ;;
    fuzz_escp) options+=(-max_len=65536) weight=2 ;;
    fuzz_console) weight=10 ;;
  esac
  [ -n "$seed" ] && options+=(-runs=$((runs * weight)))
  "${launch[@]}" "$bin" "${options[@]}" "$corpus" "tests/fuzz/corpus/$h" >"$out/$h.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log="$out/$h.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -aE '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$findings" -type f | head -1)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "fuzz: $h FOUND a problem after ${execs:-?} executions (exit $rc): ${found:-see $log}"
    { grep -aE 'property failed|libFuzzer: |ERROR: |runtime error|SUMMARY' "$log" || true; } |
      head -5 | sed 's/^/fuzz:   /'
  else
    echo "fuzz: $h ${execs:-?} executions${seconds:+ in $seconds s}${seed:+ from seed $seed}, coverage ${cov:-?} edges, ${ft:-?} features, no findings"
  fi
done
exit $status
