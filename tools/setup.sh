#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, when they are missing, as
# root or through sudo, and says which ones and why.
#
#   tools/setup.sh PURPOSE...          PURPOSE: run, test, web, fuzz or all
#   tools/setup.sh --list PURPOSE...   the packages and why, installing nothing
#
#   run   build, run and package the program (the README's first command)
#   test  run, and build and run the tests and the CI checks
#   web   run, and build and test the browser page
#   fuzz  run, and build and run the fuzzers (clang)
#   all   everything above (CI)
set -euo pipefail

usage() {
  sed -n 's/^#   //p' "$0"
}

# One line per group: the purpose, what for, the packages.
groups=(
  "run|to compile and build|build-essential cmake pkg-config"
  "run|for the window (SDL2 on X11)|libsdl2-dev libx11-dev"
  "run|for PNG files and the fonts compiled in at build time|libpng-dev libfreetype-dev xfonts-shinonome"
  "run|for the printouts' PDF pages and the figures' PDF (cairo)|libcairo2-dev"
  "run|for the .deb's dependencies, which cpack finds with it|file"
  "test|for the tests and benchmarks (MPFR checks the sine and log10; valgrind counts instructions)|libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev valgrind"
  "test|for the window's tests under a virtual X server|xvfb xdotool xauth python3"
  "test|for the printing tests with a print spooler of their own (CUPS with a PDF printer, pages rendered by pdftoppm)|cups cups-client printer-driver-cups-pdf poppler-utils"
  "test|for the fault-injection tests (failed writes, signals mid-write)|strace"
  "test|for checking the desktop entry and the manual pages|desktop-file-utils groff-base"
  "test|for checking the figures (rsvg-convert renders the SVG, pdftoppm the PDF; a Japanese font for their Japanese texts)|librsvg2-bin poppler-utils fonts-ipafont-gothic"
  "test|for the source format|clang-format"
  "test|for the package checks (lintian, hardening-check)|lintian devscripts"
  "web|for the WebAssembly build (Debian's emscripten needs acorn)|emscripten node-acorn"
  "web|for the page's program packed small (zopfli writes tighter gzip than gzip itself; terser shortens the scripts)|zopfli node-terser"
  "web|for the page's tests in headless Chromium|nodejs npm chromium"
  "fuzz|for libFuzzer and the sanitizers|clang libclang-rt-14-dev"
)

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
[ $# -ge 1 ] || { usage >&2; exit 2; }
# Every purpose builds the program first.
wanted=" run "
for purpose in "$@"; do
  case $purpose in
    run | test | web | fuzz) [[ $wanted == *" $purpose "* ]] || wanted+="$purpose " ;;
    all) wanted=" run test web fuzz " ;;
    -h | --help) usage; exit 0 ;;
    *)
      echo "setup: unknown purpose '$purpose'" >&2
      usage >&2
      exit 2
      ;;
  esac
done

installed() {
  # Node from elsewhere than Debian brings its own npm.
  if [ "$1" = npm ] && command -v npm >/dev/null; then return 0; fi
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for group in "${groups[@]}"; do
  IFS='|' read -r purpose why packages <<<"$group"
  [[ $wanted == *" $purpose "* ]] || continue
  if [ $list -eq 1 ]; then
    echo "$purpose: $packages, $why"
    continue
  fi
  need=()
  for p in $packages; do installed "$p" || need+=("$p"); done
  if [ ${#need[@]} -gt 0 ]; then
    echo "setup: $purpose: ${need[*]}, $why"
    missing+=("${need[@]}")
  fi
done
[ $list -eq 0 ] || exit 0
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything for${wanted% } is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi
# sudo resets the environment: the setting goes in through env, as root.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
echo "setup: installing ${missing[*]}"
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
