#!/usr/bin/env bash
# The browser page in headless Chromium against the native headless runner
# (page_test.mjs: the screen, keys, printouts, pointer and touch;
# exports_test.mjs: the address's parameters, the CSV and other downloads,
# the link, the screen's text, the page from a file and offline;
# lang_test.mjs: its languages and help; address_test.mjs: the address
# keeping the figure shown, its switches and keys, the link's field, Quit
# asked first; lesson_test.mjs: the legend, the help on the exact layer,
# the summary of a Draw and the graph cursor; phone_test.mjs: phones, tablets and a laptop, the help as a
# sheet, target sizes and axe-core; lighthouse_test.mjs: Lighthouse's
# accessibility, best practices and SEO; fingers_test.mjs: the form for
# fingers; offline_test.mjs: the offline
# copy against the README's server, new builds and lost files). Installs
# puppeteer-core, axe-core and Lighthouse from the lockfile when missing;
# they drive the system's Chromium and download no browser.
#
# usage: tests/web/run.sh PAGE-FOLDER NATIVE-BUILD-FOLDER [--page-screenshot=FILE]
set -euo pipefail
if [ $# -lt 2 ] || [ ! -f "$1/index.html" ] || [ ! -x "$2/tarvel" ]; then
  echo "usage: $0 PAGE-FOLDER NATIVE-BUILD-FOLDER [--page-screenshot=FILE]" >&2
  exit 2
fi
# The native runs in the program's own language, whatever the user's locale.
export LC_ALL= LC_MESSAGES= LANGUAGE= LANG=C.UTF-8
page=$(realpath "$1")
native=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
if [ ! -d node_modules/puppeteer-core ] || [ ! -d node_modules/axe-core ] ||
   [ ! -d node_modules/lighthouse ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
node page_test.mjs "$page" "$native" "$@"
node exports_test.mjs "$page" "$native"
node lang_test.mjs "$page" "$native"
node address_test.mjs "$page" "$native"
node lesson_test.mjs "$page" "$native"
node phone_test.mjs "$page" "$native"
node lighthouse_test.mjs "$page" "$native"
node fingers_test.mjs "$page" "$native"
exec node offline_test.mjs "$page" "$native"
