#!/usr/bin/env bash
# The browser page's figures (bench/page_figures.mjs) in headless Chromium.
# Uses the page test's puppeteer-core (tests/web), installed when missing.
#
# usage: bench/page_figures.sh PAGE-FOLDER NATIVE-BUILD-FOLDER [SECONDS]
# (the native build's formkeys spells the key scripts)
set -euo pipefail
if [ $# -lt 2 ] || [ ! -f "$1/index.html" ] || [ ! -x "$2/formkeys" ]; then
  echo "usage: $0 PAGE-FOLDER NATIVE-BUILD-FOLDER [SECONDS]" >&2
  exit 2
fi
page=$(realpath "$1")
native=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$root/bench/page_figures.mjs" "$page" "$native" "$@"
