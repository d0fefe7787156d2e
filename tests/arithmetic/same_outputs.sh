#!/usr/bin/env bash
# The x87 build and the portable-arithmetic build give byte-identical
# screenshots, text grids, printouts, CSV tables and figures (SVG) for the
# same sessions.
# The form's items are named in the scripts ({draw}); formkeys, built beside
# the first program, turns them into keys.
#   same_outputs.sh X87_TARVEL PORTABLE_TARVEL
set -euo pipefail
a=$1
b=$2
formkeys=$(cd "$(dirname "$a")" && pwd)/formkeys
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sessions=(
  # The defaults, then a hard copy.
  "{draw}<Enter>{hardcopy}<Enter>"
  # calcEnd 1 ms, calcStart 0.5 ms, a tick every 0.1 ms.
  "{end}<Enter>1<Enter>{start}<Enter>0.5<Enter>{tick}<Enter>0.1<Enter>{draw}<Enter>"
  # A short period over a long run, conduction angle 30 degrees, 7 ms ticks.
  "{period}<Enter>0.0731<Enter>{angle}<Enter>30<Enter>{end}<Enter>200<Enter>{start}<Enter>150<Enter>{tick}<Enter>7<Enter>{draw}<Enter>"
  # Fractional steps: labels with decimals; a period shown in kHz.
  "{period}<Enter>0.37<Enter>{end}<Enter>2.7<Enter>{start}<Enter>0.35<Enter>{tick}<Enter>0.33<Enter>{draw}<Enter>{hardcopy}<Enter>"
  # Typed numbers with long mantissas and exponents.
  "{period}<Enter>1.234567890123456789012<Enter>{angle}<Enter>123.456789e-1<Enter>{end}<Enter>9.87654321098765432109876e0<Enter>{tick}<Enter>1e-3<Enter>{draw}<Enter>"
  # The exact solution over the defaults, a cut sine of 30 degrees and 5 ms,
  # shown from 3 ms; each Draw printed.
  "{draw}<Enter>{hardcopy}<Enter>{period}<Enter>5<Enter>{angle}<Enter>30<Enter>{start}<Enter>3<Enter>{draw}<Enter>{hardcopy}<Enter>"
  # The exact solution over a long span of a short period: the largest
  # errors' instants on the bottom row come from every step's comparison.
  "{period}<Enter>0.0731<Enter>{angle}<Enter>30<Enter>{end}<Enter>300<Enter>{start}<Enter>100<Enter>{draw}<Enter>"
  # The readout's instants fall on a half of their last digit (0.225 ms of
  # the sine, 0.165 ms of a 30-degree cut sine): scaled in one rounding on
  # every build.
  "{period}<Enter>0.3<Enter>{end}<Enter>100<Enter>{draw}<Enter>{period}<Enter>2<Enter>{angle}<Enter>30<Enter>{draw}<Enter>"
  # The circuit's own R and C: CR = 2 ms of other values (the runs compute
  # with them, not the constants), then 0.37 kΩ and 2.7 µF, each Draw
  # with the exact solution and printed.
  "{r}<Enter>4<Enter>{c}<Enter>0.5<Enter>{draw}<Enter>{hardcopy}<Enter>{r}<Enter>0.37<Enter>{c}<Enter>2.7<Enter>{period}<Enter>0.5<Enter>{draw}<Enter>{hardcopy}<Enter>"
)
# Options of each session (by index).
flags=([5]=--exact [6]=--exact [7]=--exact [8]="--circuit --exact")
status=0
for i in "${!sessions[@]}"; do
  for side in a b; do
    bin=${!side}
    # shellcheck disable=SC2086
    shape=()
    [[ " ${flags[$i]:-} " != *" --circuit "* ]] || shape=(--circuit)
    (cd "$work" && "$bin" ${flags[$i]:-} --headless --keys "$("$formkeys" "${shape[@]}" "${sessions[$i]}")" \
      --clock 2026-12-20T12:00:00 --screenshot "$side$i.png" --text "$side$i.txt" \
      --printer "$side$i.prn" --csv "$side$i.csv" --svg "$side$i.svg" >/dev/null 2>>log)
  done
  for ext in png txt csv svg; do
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
