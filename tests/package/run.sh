#!/usr/bin/env bash
# The Debian package as a distribution would take it: lintian reports no
# error (its warnings are listed), the files unpack where they belong (the
# copyright file in the machine-readable format, the changelog and the manual
# pages compressed without time stamps), the control fields are filled in,
# and hardening-check finds both programs hardened.
#
# usage: tests/package/run.sh PACKAGE.deb      (cpack -G DEB in a build folder)
set -euo pipefail
deb=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in lintian hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh test installs it)"
done

# lintian: errors fail, everything else is shown.
report=$(lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges') || true
[ -z "$report" ] || echo "$report" | sed 's/^/lintian: /'
if grep -q '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
echo "ok: lintian reports no error ($(grep -c '^W: ' <<<"$report" || true) warnings)"

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
[ "$(field Package)" = tarvel ] || fail "package name $(field Package)"
[[ $(field Section) =~ ^(education|science)$ ]] || fail "section $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description: $description"
[[ $(field Depends) != *-dev* ]] || fail "depends on a build package: $(field Depends)"
echo "ok: the control fields"

dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/tarvel
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file has no licence"
grep -q '^License: public-domain$' "$doc/copyright" || fail "the copyright file leaves out the fonts"
zcat "$doc/changelog.gz" | head -1 | grep -q "^tarvel ($version) " ||
  fail "the changelog does not start with version $version"
gzipped=("$doc/changelog.gz" "$root"/usr/share/man/man1/*.1.gz)
[ ${#gzipped[@]} -eq 3 ] || fail "manual pages: ${gzipped[*]}"
for gz in "${gzipped[@]}"; do
  # No file name (flag 0x08) and no time stamp in the gzip header.
  header=$(head -c 8 "$gz" | od -An -tx1 | tr -d ' \n')
  [[ $header =~ ^1f8b08([0-9a-f]{2})00000000$ ]] && (((0x${BASH_REMATCH[1]} & 0x08) == 0)) ||
    fail "${gz#"$root"} is not gzipped without name and time stamp ($header)"
done
if find "$root/usr/share/man" -type f ! -name '*.gz' | grep -q .; then fail "uncompressed manual pages"; fi
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "${page#"$root"}: $warnings"
done
echo "ok: the copyright file, the changelog and the manual pages"

# hardening-check misses stack-clash probes that are not loops: a page-sized
# step of the stack pointer followed by a write to the new top counts too. Control-flow
# protection reaches the program only when the C library's start files
# carry it as well (Debian 12's do not): then the program's own code must.
startfiles=$("${CXX:-c++}" -print-file-name=Scrt1.o 2>/dev/null || true)
skip=()
if [ "$(uname -m)" = x86_64 ] && ! readelf -n "$startfiles" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
  skip=(--nocfprotection)
fi
for program in tarvel escp2png; do
  bin=$root/usr/bin/$program
  result=$(hardening-check "${skip[@]}" "$bin") || fail "hardening-check: $result"
  echo "$result" | sed 1d | sed "s/^ */hardening-check: $program: /"
  if [ "$(uname -m)" = x86_64 ] && grep -q 'Stack clash protection: unknown' <<<"$result"; then
    probes=$(objdump -d --no-show-raw-insn "$bin" |
      awk '/sub +\$0x1000,%rsp/ { page = 1; next } page && /\$0x0,\(%rsp\)/ { n++ } { page = 0 } END { print n + 0 }')
    [ "$probes" -gt 0 ] || fail "$program has no stack-clash probes"
    echo "hardening-check: $program: stack-clash probes found in the code"
  fi
  if [ ${#skip[@]} -gt 0 ]; then
    # main, found through the start code's hand-over, starts with endbr64.
    entry=$(readelf -h "$bin" | sed -n 's/^ *Entry point address: *//p')
    main=$(objdump -d --no-show-raw-insn --start-address="$entry" --stop-address=$((entry + 64)) "$bin" |
      sed -n 's/.*lea .*(%rip),%rdi *# *\([0-9a-f]*\).*/\1/p' | head -1)
    [ -n "$main" ] || fail "$program: main not found from the entry point"
    first=$(objdump -d --start-address=$((0x$main)) --stop-address=$((0x$main + 4)) "$bin")
    grep -q endbr64 <<<"$first" ||
      fail "$program is built without -fcf-protection"
    echo "hardening-check: $program: control-flow protection in the program's code (the C library's start files lack it)"
  fi
done
echo "ok: both programs are hardened"
echo PASSED
