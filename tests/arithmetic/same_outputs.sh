#!/usr/bin/env bash
# The x87 build and the portable-arithmetic build give byte-identical
# screenshots, text grids and printouts for the same sessions.
#   same_outputs.sh X87_TARVEL PORTABLE_TARVEL
set -euo pipefail
a=$1
b=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

draw='<Down><Down><Down><Down><Down><Down><Enter>'
hardcopy='<Down><Down><Down><Enter>'
sessions=(
  # The defaults, then a hard copy.
  "$draw$hardcopy"
  # calcEnd 1 ms, calcStart 0.5 ms, a tick every 0.1 ms.
  "<Down><Down><Down><Enter>1<Enter><Down><Enter>0.5<Enter><Down><Enter>0.1<Enter><Down><Enter>"
  # A short period over a long run, conduction angle 30 degrees, 0.1 ms ticks.
  "<Down><Enter>0.0731<Enter><Down><Enter>30<Enter><Down><Enter>200<Enter><Down><Enter>150<Enter><Down><Enter>7<Enter><Down><Enter>"
  # Fractional steps: labels with decimals; a period shown in kHz.
  "<Down><Enter>0.37<Enter><Down><Down><Enter>2.7<Enter><Down><Enter>0.35<Enter><Down><Enter>0.33<Enter><Down><Enter>$hardcopy"
  # Typed numbers with long mantissas and exponents.
  "<Down><Enter>1.234567890123456789012<Enter><Down><Enter>123.456789e-1<Enter><Down><Enter>9.87654321098765432109876e0<Enter><Down><Down><Enter>1e-3<Enter><Down><Enter>"
  # The exact solution over the defaults, a cut sine of 30 degrees and 5 ms,
  # shown from 3 ms; each Draw printed.
  "$draw$hardcopy<Up><Up><Up><Up><Up><Up><Up><Up><Enter>5<Enter><Down><Enter>30<Enter><Down><Down><Enter>3<Enter><Down><Down><Enter>$hardcopy"
)
# Options of each session (by index).
flags=([5]=--exact)
status=0
for i in "${!sessions[@]}"; do
  for side in a b; do
    bin=${!side}
    # shellcheck disable=SC2086
    (cd "$work" && "$bin" ${flags[$i]:-} --headless --keys "${sessions[$i]}" --clock 2026-12-20T12:00:00 \
      --screenshot "$side$i.png" --text "$side$i.txt" --printer "$side$i.prn" --csv "$side$i.csv" >/dev/null 2>>log)
  done
  for ext in png txt csv; do
    if ! cmp -s "$work/a$i.$ext" "$work/b$i.$ext"; then
      echo "session $i: the $ext differs between the two arithmetics" >&2
      status=1
    fi
  done
  if [ -e "$work/a$i.prn" ] || [ -e "$work/b$i.prn" ]; then
    if ! cmp -s "$work/a$i.prn" "$work/b$i.prn"; then
      echo "session $i: the printout differs between the two arithmetics" >&2
      status=1
    fi
  fi
done
[ $status -eq 0 ] && echo "same_outputs: ${#sessions[@]} sessions byte-identical"
exit $status
