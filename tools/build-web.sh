#!/usr/bin/env bash
# Builds the browser page into build-web/: index.html, tarvel.js, its
# WebAssembly gzipped (tarvel.wasm.gz) and as a script for the page opened
# from a file (tarvel-wasm.js), the web app manifest, its icon and the
# service worker, to be served by any static web
# server from any folder. Needs Debian's emscripten (tools/setup.sh web
# installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

# Emscripten's optimiser needs acorn, which Debian installs with its other
# Node modules in a folder that Debian's Node does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${TARVEL_JOBS:-$(nproc)}
if ! command -v emcmake >/dev/null; then
  echo "build-web: emscripten is not installed (tools/setup.sh web installs it)" >&2
  exit 1
fi

# The build-time tools (fonts, code page, the page's words) run on this machine, and so does
# the native program that draws the icon.
cmake -S . -B build-wasm/host -DTARVEL_WINDOW=OFF -DTARVEL_TESTS=OFF >/dev/null
cmake --build build-wasm/host -j"$jobs" --target fontgen sjisgen pagetexts icons

emcmake cmake -S . -B build-wasm/page -DCMAKE_BUILD_TYPE=Release \
  -DTARVEL_HOST_TOOLS="$PWD/build-wasm/host" -DTARVEL_WEB_OUTPUT="$PWD/build-web" >/dev/null
cmake --build build-wasm/page -j"$jobs"
echo "build-web: the page is in build-web/ (serve it with: python3 -m http.server -d build-web)"
