#!/usr/bin/env bash
# cmake --install into a scratch prefix: exactly the programs, the desktop
# entry, the icons, the manual pages and the copyright and changelog; the
# installed programs run, the desktop entry is valid and the pages render
# without warnings.
#
# usage: tests/install/run.sh BUILD-FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
expected="bin/escp2png
bin/tarvel
share/applications/tarvel.desktop
share/doc/tarvel/changelog.gz
share/doc/tarvel/copyright
share/icons/hicolor/128x128/apps/tarvel.png
share/icons/hicolor/256x256/apps/tarvel.png
share/icons/hicolor/48x48/apps/tarvel.png
share/man/man1/escp2png.1.gz
share/man/man1/tarvel.1.gz"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files:
$actual"
echo "ok: the installed files"

[ "$("$prefix/bin/tarvel" --version)" = "tarvel 1.0.0" ] || fail "the installed tarvel does not run"
"$prefix/bin/escp2png" --help | grep -q "usage: escp2png IN.prn OUT.png" ||
  fail "the installed escp2png does not run"
echo "ok: the installed programs run"

for size in 48 128 256; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x${size}/apps/tarvel.png" |
    od -An -tx1 | tr -d ' \n' | grep -q "^89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" ||
    fail "the ${size}x${size} icon is not a $size x $size PNG"
done
echo "ok: the icons"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/tarvel.desktop" 2>&1) ||
    fail "the desktop entry is not valid: $out"
  [ -z "$out" ] || fail "the desktop entry: $out"
  echo "ok: the desktop entry is valid"
fi
for page in tarvel escp2png; do
  warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
echo "ok: the manual pages render without warnings"
echo PASSED
