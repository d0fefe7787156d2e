#!/usr/bin/env bash
# Golden outputs: the real files of a chosen set of headless sessions (the
# screenshot, the text grid, a printout and its rendering) and the desktop
# icon, kept beside this script and compared byte for byte. A screen that
# moves by one pixel is either a fault or a reviewed update of these files.
#
#   golden.sh --list                  the sessions' names
#   golden.sh check BUILD [NAME...]   runs the sessions with BUILD's programs
#                                     and compares; on a difference says what
#                                     differs and where its picture is
#                                     (BUILD/golden/diff/), status 1
#   golden.sh update BUILD            writes the files anew (tools/update-golden.sh)
set -euo pipefail
# The sessions in the program's own language, whatever the user's locale.
export LC_ALL= LC_MESSAGES= LANGUAGE= LANG=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
clock=2026-12-20T12:00:00

# name|key script (items named in braces, see formkeys)|outputs[|options]
# (the options split at blanks)
sessions=(
  "draw_defaults|{draw}<Enter>|png txt svg"
  "draw_fractions|{period}<Enter>0.37<Enter>{angle}<Enter>90<Enter>{end}<Enter>2.7<Enter>{start}<Enter>0.35<Enter>{tick}<Enter>0.33<Enter>{draw}<Enter>|png txt svg"
  # The figure in English with the exact curves, on black, its memo's
  # markup characters escaped.
  "figure_exact_screen|{draw}<Enter>|svg|--lang en --exact --figure-style screen --memo Vc<10V&R=2k"
  # A long span of a short period: the reports wrap over their rows many times.
  "draw_long_span|{period}<Enter>0.0731<Enter>{angle}<Enter>30<Enter>{end}<Enter>200<Enter>{start}<Enter>150<Enter>{tick}<Enter>7<Enter>{draw}<Enter>|png txt"
  # The cut run's report lines in the corners of their rules: a last line
  # without its period end (the end of an earlier line shows after it); lines
  # that come out narrower than the earlier ones on their rows (negative
  # voltages); counts of up to five digits over 32,000 lines; and a sine that
  # never switches off, whose period ends run on at the cursor, over the
  # form and the graph, and scroll the screen.
  "reports_unfinished|{end}<Enter>39.5<Enter>{tick}<Enter>5<Enter>{draw}<Enter>|png txt"
  "reports_negative|{period}<Enter>3<Enter>{angle}<Enter>300<Enter>{end}<Enter>100<Enter>{tick}<Enter>10<Enter>{draw}<Enter>|png txt"
  "reports_many|{period}<Enter>0.0306<Enter>{angle}<Enter>1<Enter>{end}<Enter>1000<Enter>{tick}<Enter>100<Enter>{draw}<Enter>|png txt"
  "reports_run_on|{period}<Enter>0.5<Enter>{angle}<Enter>360<Enter>{end}<Enter>300<Enter>{tick}<Enter>20<Enter>{draw}<Enter>|png txt"
  "guide|{guide}<Enter>|png txt"
  "erase|{draw}<Enter>{erase}<Enter>|png txt"
  # A value outside its range is dropped; the Draw keeps the old period.
  "refused_value|{period}<Enter>-1<Enter>{draw}<Enter>|png txt"
  "refused_draw|{period}<Enter>0<Enter>{draw}<Enter>|png txt"
  "memo_japanese|{memo}<Enter>日本語のメモ<Left><Left><Del><Enter>{guide}<Enter>|png txt"
  "hardcopy|{draw}<Enter>{hardcopy}<Enter>|png txt prn"
  # The circuit's rows: R and C typed into them, and the Guide below them.
  "circuit_draw|{r}<Enter>4<Enter>{c}<Enter>2<Enter>{draw}<Enter>|png txt|--circuit"
  "circuit_guide_english|{guide}<Enter>|png txt|--circuit --lang en"
  "icon||icon"
)

usage() {
  echo "usage: $0 --list | check BUILD [NAME...] | update BUILD" >&2
  exit 2
}

# Runs session $1 into folder $2 with the programs of $build.
run_session() {
  local name=$1 out=$2 entry keys outputs
  for entry in "${sessions[@]}"; do
    [ "${entry%%|*}" = "$name" ] && break
    entry=""
  done
  [ -n "$entry" ] || { echo "golden: no session $name" >&2; return 2; }
  keys=${entry#*|}
  outputs=${keys#*|}
  keys=${keys%%|*}
  local extra=()
  if [[ $outputs == *"|"* ]]; then
    read -r -a extra <<<"${outputs#*|}"
    outputs=${outputs%%|*}
  fi
  local shape=()
  [[ " ${extra[*]} " != *" --circuit "* ]] || shape=(--circuit)
  mkdir -p "$out"
  if [ "$outputs" = icon ]; then
    local size
    for size in 48 128 256; do cp "$build/icons/tarvel-$size.png" "$out/icon-$size.png" || return 1; done
    return 0
  fi
  "$build/formkeys" "${shape[@]}" -o "$out/keys.txt" "$keys" || return 2
  local args=(--headless --clock "$clock" --keys-file "$out/keys.txt" "${extra[@]}")
  local o
  for o in $outputs; do
    case $o in
      png) args+=(--screenshot "$out/$name.png") ;;
      txt) args+=(--text "$out/$name.txt") ;;
      prn) args+=(--printer "$out/$name.prn") ;;
      svg) args+=(--svg "$out/$name.svg") ;;
    esac
  done
  (cd "$out" && "$build/tarvel" "${args[@]}" >/dev/null 2>"$out/stderr") ||
    { echo "golden: session $name failed:" >&2; cat "$out/stderr" >&2; return 1; }
  if [[ " $outputs " == *" prn "* ]]; then
    "$build/escp2png" "$out/$name.prn" "$out/$name.prn.png" >/dev/null || return 1
  fi
  rm -f "$out/keys.txt" "$out/stderr"
}

# Says how file $1 (golden) and $2 (new) differ, with a picture for a PNG.
# Status 0 when they are the same bytes.
compare() {
  local golden=$1 new=$2 file picture
  file=$(basename "$new")
  if [ ! -e "$golden" ]; then
    echo "golden: $file is new (no tests/golden/$file yet)"
    return 1
  fi
  cmp -s "$golden" "$new" && return 0
  case $file in
    *.png)
      picture="$build/golden/diff/${file%.png}.diff.png"
      mkdir -p "$build/golden/diff"
      rm -f "$picture"
      local what rc=0
      what=$("$build/pngdiff" "$golden" "$new" "$picture") || rc=$?
      if [ $rc -eq 1 ]; then
        echo "golden: $file differs: $what; the difference: $picture"
      else
        echo "golden: $file differs in its bytes, not in its pixels"
      fi
      ;;
    *.txt | *.svg)
      echo "golden: $file differs:"
      diff -u --label "tests/golden/$file" --label "new $file" "$golden" "$new" | head -40 || true
      ;;
    *) echo "golden: $file differs (cmp: $(cmp "$golden" "$new" 2>&1 | head -1))" ;;
  esac
  return 1
}

[ $# -ge 1 ] || usage
mode=$1
shift
if [ "$mode" = --list ]; then
  for entry in "${sessions[@]}"; do echo "${entry%%|*}"; done
  exit 0
fi
[ $# -ge 1 ] && [ -x "$1/tarvel" ] || usage
build=$(realpath "$1")
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for entry in "${sessions[@]}"; do names+=("${entry%%|*}"); done
fi

status=0
case $mode in
  check)
    for name in "${names[@]}"; do
      out="$build/golden/actual/$name"
      rm -rf "$out"
      run_session "$name" "$out" || { status=1; continue; }
      for f in "$out"/*; do compare "$here/$(basename "$f")" "$f" || status=1; done
    done
    if [ $status -ne 0 ]; then
      echo "golden: a change on purpose is taken with tools/update-golden.sh"
    fi
    ;;
  update)
    [ $# -eq 0 ] || usage
    out="$build/golden/actual"
    rm -rf "$out" "$build/golden/diff"
    for name in "${names[@]}"; do run_session "$name" "$out/$name"; done
    changed=0
    for f in "$out"/*/*; do
      if ! compare "$here/$(basename "$f")" "$f"; then changed=$((changed + 1)); fi
    done
    # The files of sessions no longer in the table go.
    find "$here" -maxdepth 1 -type f \( -name '*.png' -o -name '*.txt' -o -name '*.prn' -o -name '*.svg' \) -delete
    cp "$out"/*/* "$here/"
    echo "golden: $changed file(s) changed in tests/golden"
    ;;
  *) usage ;;
esac
exit $status
