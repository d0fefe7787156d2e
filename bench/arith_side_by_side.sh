#!/usr/bin/env bash
# The heaviest Draw (period 0.0306 ms, computation end 1000 ms) of the x87
# build and of the portable-arithmetic build, side by side in one run:
#   - interleaved pairs of draw_bench runs (each the mean of three Draws):
#     min and median of each build, and the median of the pairs' ratios;
#   - the instructions of one Draw in each build, by callgrind (DrawGraph
#     alone, with a host that does nothing: plain_draw);
#   - with a page folder: the page's Draw in headless Chromium
#     (bench/page_draw.mjs), each run paired with an x87 draw_bench run
#     (min and median of the pairs' ratios), and the same Draw compiled to
#     WebAssembly under Node when the page's build folder holds
#     plain_draw.js.
#
# usage: bench/arith_side_by_side.sh X87-BUILD PORTABLE-BUILD [PAIRS] [PAGE-FOLDER [PAGE-BUILD]]
#   PAIRS defaults to 9; PAGE-BUILD (for plain_draw.js) to build-wasm/page.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 X87-BUILD PORTABLE-BUILD [PAIRS] [PAGE-FOLDER [PAGE-BUILD]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
x87=$(realpath "$1")
portable=$(realpath "$2")
pairs=${3:-9}
page=${4:-}
pageBuild=${5:-$root/build-wasm/page}
for build in "$x87" "$portable"; do
  for tool in draw_bench plain_draw; do
    if [ ! -x "$build/$tool" ]; then
      echo "$0: $build/$tool is missing (configure with -DTARVEL_TESTS=ON and Google Benchmark)" >&2
      exit 2
    fi
  done
done

# Milliseconds of one draw_bench run of the heaviest Draw (real time).
draw_ms() {
  "$1/draw_bench" --benchmark_filter='^Heaviest' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"Heaviest/ { print $3 }'
}
# min and median of the numbers on standard input.
min_median() {
  sort -g | awk -v f="${1:-%.1f}" '{ v[NR] = $1 } END { printf "min " f " median " f, v[1], v[int((NR + 1) / 2)] }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "heaviest Draw, $pairs interleaved pairs (x87, portable):"
for ((i = 1; i <= pairs; ++i)); do
  a=$(draw_ms "$x87")
  b=$(draw_ms "$portable")
  echo "$a" >>"$work/x87"
  echo "$b" >>"$work/portable"
  awk -v a="$a" -v b="$b" 'BEGIN { print b / a }' >>"$work/ratio"
  printf "  pair %d: %.1f ms, %.1f ms\n" "$i" "$a" "$b"
done
echo "x87:      $(min_median <"$work/x87") ms"
echo "portable: $(min_median <"$work/portable") ms"
echo "ratio portable / x87: $(min_median %.2f <"$work/ratio")"

if command -v valgrind >/dev/null; then
  for side in x87 portable; do
    build=${!side}
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$side" \
      --toggle-collect='tarvel::DrawGraph()' "$build/plain_draw" 1 >/dev/null 2>&1
    instructions=$(callgrind_annotate "$work/cg.$side" 2>/dev/null |
      awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    echo "$side: $instructions instructions in one Draw (callgrind)" | tee -a "$work/instructions"
  done
  awk '{ n[NR] = $2 } END { printf "instructions portable / x87: %.2f\n", n[2] / n[1] }' \
    "$work/instructions"
else
  echo "callgrind: valgrind is not installed, instructions not counted"
fi

if [ -n "$page" ]; then
  if [ ! -f "$page/index.html" ]; then
    echo "$0: $page holds no page (tools/build-web.sh builds one)" >&2
    exit 2
  fi
  if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
    (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  node "$root/bench/page_draw.mjs" "$page" "$pairs" "$x87" >"$work/page"
  grep '^page draw' "$work/page"
  awk '/^page-draw-ms/ { p = $3 } /^page-x87-ratio/ { rMin = $2; rMedian = $3 }
    END { printf "page: median %.0f ms; page / x87 in pairs: min %.2f median %.2f\n", p, rMin, rMedian }' \
    "$work/page"
  if [ -f "$pageBuild/plain_draw.js" ]; then
    # (Node's own fetch cannot load the module from a file.)
    wasmMs=$(node --no-experimental-fetch "$pageBuild/plain_draw.js" 3 | awk '/^draw-ms/ { print $3 }')
    nativeMs=$("$x87/plain_draw" 3 | awk '/^draw-ms/ { print $3 }')
    awk -v w="$wasmMs" -v n="$nativeMs" 'BEGIN {
      printf "WebAssembly under Node: median %.0f ms; x87 plain_draw %.0f ms; %.2f times\n", w, n, w / n }'
    if command -v valgrind >/dev/null; then
      # The instructions of one Draw in the code V8's optimizing compiler
      # makes of the WebAssembly (all of it compiled at once): runs of two
      # Draws and of one, their difference. Unlike times, free of what else
      # the machine does.
      for draws in 1 2; do
        valgrind --tool=callgrind --callgrind-out-file="$work/cg.wasm$draws" node \
          --no-experimental-fetch --no-liftoff --no-wasm-lazy-compilation \
          "$pageBuild/plain_draw.js" "$draws" >/dev/null 2>&1 &
      done
      wait
      for draws in 1 2; do
        callgrind_annotate "$work/cg.wasm$draws" 2>/dev/null |
          awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }' >>"$work/wasm"
      done
      awk -v x87="$(awk 'NR == 1 { print $2 }' "$work/instructions")" '{ n[NR] = $1 } END {
        printf "WebAssembly (V8 optimized): %.0f instructions in one Draw, %.2f times the x87'"'"'s\n",
          n[2] - n[1], (n[2] - n[1]) / x87 }' "$work/wasm"
    fi
  fi
fi
