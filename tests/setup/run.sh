#!/usr/bin/env bash
# tools/setup.sh against stand-ins for dpkg-query, id, sudo and apt-get: it
# installs what the purpose needs and nothing else, apt-get gets
# DEBIAN_FRONTEND=noninteractive through a sudo that resets the environment,
# and a bad purpose is a usage error that installs nothing.
#
# usage: tests/setup/run.sh
set -euo pipefail
setup="$(cd "$(dirname "$0")/../.." && pwd)/tools/setup.sh"
fake=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-setup.XXXXXX")
trap 'rm -rf "$fake"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Installed: only what FAKE_INSTALLED lists. Not root. sudo keeps nothing of
# the caller's environment but PATH and the log's name, as env_reset does.
cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
for p in $FAKE_INSTALLED; do [ "$p" = "$3" ] && { echo "install ok installed"; exit 0; }; done
exit 1
SH
cat >"$fake/id" <<'SH'
#!/bin/sh
echo 1000
SH
cat >"$fake/sudo" <<'SH'
#!/bin/sh
exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" "$@"
SH
cat >"$fake/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $* frontend=${DEBIAN_FRONTEND:-unset}" >>"$FAKE_LOG"
SH
cat >"$fake/npm" <<'SH'
#!/bin/sh
SH
chmod +x "$fake"/*
run() { env PATH="$fake:$PATH" FAKE_LOG="$fake/log" "$setup" "$@"; }

# The README's run command: only the build's and the program's packages.
rm -f "$fake/log"
FAKE_INSTALLED="cmake file" run run >"$fake/out"
installs=$(grep ' install ' "$fake/log") || fail "nothing installed: $(cat "$fake/out")"
for p in build-essential pkg-config libsdl2-dev libx11-dev libpng-dev libfreetype-dev xfonts-shinonome; do
  [[ " $installs " == *" $p "* ]] || fail "run does not install $p: $installs"
done
for p in cmake file libgtest-dev xvfb lintian emscripten chromium clang; do
  [[ " $installs " != *" $p "* ]] || fail "run installs $p: $installs"
done
[[ $installs == *"frontend=noninteractive"* ]] || fail "apt-get is interactive through sudo: $installs"
grep -q '^setup: run: libsdl2-dev libx11-dev, for the window' "$fake/out" || fail "no reason given: $(cat "$fake/out")"
echo "ok: run installs the program's packages only, non-interactively through sudo"

# Each purpose adds its own; npm from elsewhere counts as installed.
for case in "test:libgtest-dev lintian devscripts xvfb:emscripten clang" \
            "web:emscripten chromium nodejs:libgtest-dev clang npm" \
            "fuzz:clang libclang-rt-14-dev:libgtest-dev emscripten" \
            "all:libgtest-dev emscripten clang devscripts:npm"; do
  IFS=: read -r purpose yes no <<<"$case"
  rm -f "$fake/log"
  FAKE_INSTALLED="" run "$purpose" >/dev/null
  installs=$(grep ' install ' "$fake/log")
  for p in $yes build-essential; do
    [[ " $installs " == *" $p "* ]] || fail "$purpose does not install $p"
  done
  for p in $no; do
    [[ " $installs " != *" $p "* ]] || fail "$purpose installs $p"
  done
done
echo "ok: test, web, fuzz and all"

rm -f "$fake/log"
FAKE_INSTALLED="" run --list test >"$fake/out"
[ ! -e "$fake/log" ] || fail "--list ran apt-get"
grep -q '^test: lintian devscripts, ' "$fake/out" || fail "--list: $(cat "$fake/out")"
echo "ok: --list installs nothing"

for args in "" "tests" "run --all"; do
  rc=0
  # shellcheck disable=SC2086
  FAKE_INSTALLED="" run $args >/dev/null 2>"$fake/err" || rc=$?
  [ "$rc" -eq 2 ] || fail "'setup.sh $args' exits $rc"
  [ ! -e "$fake/log" ] || fail "'setup.sh $args' ran apt-get"
  grep -q 'tools/setup.sh PURPOSE' "$fake/err" || fail "'setup.sh $args' gives no usage"
done
grep -q "unknown purpose '--all'" "$fake/err" || fail "the bad purpose is not named: $(cat "$fake/err")"
echo "ok: a missing or unknown purpose is a usage error"
echo PASSED
