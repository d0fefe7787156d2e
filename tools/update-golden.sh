#!/usr/bin/env bash
# Writes the golden outputs of tests/golden anew, on purpose: builds what the
# sessions need in BUILD (default build/, configured when it is not), runs
# them, says which files changed and writes a picture of each PNG's differing
# pixels into BUILD/golden/diff/. Review the pictures, then commit
# tests/golden.
#
#   tools/update-golden.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target tarvel escp2png formkeys pngdiff icons >/dev/null
exec tests/golden/golden.sh update "$build"
