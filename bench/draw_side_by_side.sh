#!/usr/bin/env bash
# The heaviest Draw (period 0.0306 ms, computation end 1000 ms) of two
# builds of the program side by side in one run, for a change of the
# solvers (the build before it and the build after it):
#   - interleaved runs of plain_draw (each the median of three Draws), with
#     and without the exact layer, in each build: min and median of each,
#     the median of the pairs' ratios after / before, and in each build the
#     ratio with the layer / without it;
#   - the peak memory (maximum resident set) of a headless run with that
#     Draw against a run without a Draw, in each build;
#   - with --instructions, the instructions of one Draw (DrawGraph alone,
#     callgrind) in each build, with and without the layer.
#
# usage: bench/draw_side_by_side.sh BEFORE-BUILD AFTER-BUILD [PAIRS] [--instructions]
#   PAIRS defaults to 9. Each build folder holds tarvel and plain_draw
#   (configured with -DTARVEL_TESTS=ON).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BEFORE-BUILD AFTER-BUILD [PAIRS] [--instructions]" >&2
  exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
pairs=9
instructions=0
for arg in "${@:3}"; do
  case $arg in
    --instructions) instructions=1 ;;
    *) pairs=$arg ;;
  esac
done
for build in "$before" "$after"; do
  for tool in tarvel plain_draw; do
    if [ ! -x "$build/$tool" ]; then
      echo "$0: $build/$tool is missing (configure with -DTARVEL_TESTS=ON)" >&2
      exit 2
    fi
  done
done
if [ ! -x /usr/bin/time ]; then
  echo "$0: /usr/bin/time is missing (Debian: time)" >&2
  exit 2
fi

# The median milliseconds of three Draws of one plain_draw run.
draw_ms() {  # BUILD [--exact]
  "$1/plain_draw" 3 ${2:+"$2"} | awk '/^draw-ms/ { print $3 }'
}
# min and median of the numbers on standard input.
min_median() {
  sort -g | awk -v f="${1:-%.1f}" '{ v[NR] = $1 } END { printf "min " f " median " f, v[1], v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print b / a }'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "heaviest Draw, $pairs interleaved rounds (before, after; plain, exact):"
for ((i = 1; i <= pairs; ++i)); do
  bp=$(draw_ms "$before")
  ap=$(draw_ms "$after")
  be=$(draw_ms "$before" --exact)
  ae=$(draw_ms "$after" --exact)
  echo "$bp" >>"$work/before-plain"
  echo "$ap" >>"$work/after-plain"
  echo "$be" >>"$work/before-exact"
  echo "$ae" >>"$work/after-exact"
  ratio "$bp" "$ap" >>"$work/plain-ratio"
  ratio "$be" "$ae" >>"$work/exact-ratio"
  ratio "$bp" "$be" >>"$work/before-layer"
  ratio "$ap" "$ae" >>"$work/after-layer"
  printf "  round %d: plain %.1f, %.1f ms; exact %.1f, %.1f ms\n" "$i" "$bp" "$ap" "$be" "$ae"
done
echo "before, plain:  $(min_median <"$work/before-plain") ms"
echo "after, plain:   $(min_median <"$work/after-plain") ms"
echo "before, exact:  $(min_median <"$work/before-exact") ms"
echo "after, exact:   $(min_median <"$work/after-exact") ms"
echo "after / before, plain: $(min_median %.2f <"$work/plain-ratio")"
echo "after / before, exact: $(min_median %.2f <"$work/exact-ratio")"
echo "exact / plain, before: $(min_median %.2f <"$work/before-layer")"
echo "exact / plain, after:  $(min_median %.2f <"$work/after-layer")"

# Peak memory in KB, the median of three runs.
peak_kb() {  # BUILD ARGS...
  local build=$1 k
  shift
  for k in 1 2 3; do
    (cd "$work" && /usr/bin/time -f '%M' "$build/tarvel" --headless "$@" 2>&1 >/dev/null | tail -n 1)
  done | sort -g | sed -n 2p
}
for side in before after; do
  build=${!side}
  idle=$(peak_kb "$build")
  drawn=$(peak_kb "$build" --period 0.0306 --end 1000 --draw)
  printf "%s: peak memory %.1f MB with the Draw, %.1f MB without a Draw: %.2f\n" "$side" \
    "$(awk -v k="$drawn" 'BEGIN { print k / 1024 }')" "$(awk -v k="$idle" 'BEGIN { print k / 1024 }')" \
    "$(ratio "$idle" "$drawn")"
done

if [ "$instructions" = 1 ]; then
  if ! command -v valgrind >/dev/null; then
    echo "callgrind: valgrind is not installed, instructions not counted"
    exit 0
  fi
  for side in before after; do
    build=${!side}
    for layer in "" --exact; do
      valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
        --toggle-collect='tarvel::DrawGraph()' "$build/plain_draw" 1 $layer >/dev/null 2>&1
      count=$(callgrind_annotate "$work/cg" 2>/dev/null |
        awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
      echo "$side${layer:+, exact}: $count instructions in one Draw (callgrind)"
    done
  done
fi
