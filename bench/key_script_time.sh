#!/bin/bash
# Real time of headless runs whose keys take long in virtual time: a wait of
# 2^32 - 1 ms before a Draw, and a key script of 4 MiB of letters (the most
# a keys file may hold), each key 100 ms after the last. A program that only
# polls for keys costs nothing while it waits, so both take what the
# program's own work takes.
# usage: bench/key_script_time.sh build/tarvel
set -euo pipefail
tarvel=${1:?usage: $0 path/to/tarvel}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
/usr/bin/time -f "<Wait 4294967295> then a Draw: %e s, peak resident %M KiB" \
  "$tarvel" --headless --keys '<Wait 4294967295><Down><Down><Down><Down><Down><Down><Enter>'
python3 -c "import sys; sys.stdout.write('a' * (4 << 20))" >"$dir/letters.txt"
/usr/bin/time -f "4 MiB of letters (4194304 keys): %e s, peak resident %M KiB" \
  "$tarvel" --headless --keys-file "$dir/letters.txt"
