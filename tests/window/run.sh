#!/usr/bin/env bash
# The window front end under Xvfb: keys typed with xdotool into the real SDL
# window must leave the same pixels as the headless run of the same keys.
# Also: a refused value is said in the title and over the picture; F12
# saves the screen, F9 the curves and the reports (the headless --csv
# and --csv-reports) and F6 the figure (the headless --svg, and a PDF), each
# said in the title and in a notice over the picture that the framebuffer
# never gets; a resized or full-screen window (F11, Alt+Enter) lays the
# picture out anew; an X error about a window that is gone leaves the program
# running; F12 takes the next free name when its dated one is taken (by a
# link, which it never writes through); the window keeps drawing while a
# print job waits; closing the window ends the program with status 0; the
# default scale fits the display and a larger --scale is capped, saying so;
# clicks and the wheel on the form act as the keys they stand for; without a
# display (none named, or one that never answers) the program says to use
# --headless and fails; named parameters (--period, --draw) set the form and
# draw as the headless runner does; F8 turns the exact solution on for the
# next Draw and off again, the next key takes the notice out of the title,
# and a Draw without the layer clears the readout an earlier one left; F7
# switches the language, keeping the form's values and drawing the figure
# again when a Draw had been made; F1 shows the lesson's help over the
# picture, and the mouse over the graph a cursor reading the recorded steps.
#
# The checks come in parts, each with a window (and an X server) of its own,
# so that they can run side by side: nodisplay, keys (typed keys, F9, a
# refused value, F12, closing), layout (an X error, resizing, full screen),
# exact (F8), readout (a Draw without the layer after one with it), lesson
# (the help on F1), cursor (the graph cursor), pointer
# (clicks and the wheel), named (named parameters), language (F7),
# language_back (F7 twice), language_nodraw (F7 before any Draw), fullwidth
# (a value typed in full width), files
# (taken names, a print job that waits), scale (capped and default).
#
# usage: tests/window/run.sh PATH-TO-TARVEL [PART...]   (default: every part)
# Skips (status 77) when Xvfb is not installed; tools/setup.sh test installs it.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH-TO-TARVEL [PART...]" >&2
  exit 2
fi
tarvel=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
xwindow=("python3" "$here/xwindow.py")
clock=1993-05-12T10:20:00
# The same keys, as xdotool names them and as a key script: moves in the
# menu (ending on the conduction angle), then to Draw (formkeys, built
# beside the program, knows the arrows) and Enter, which draws the graph.
xkeys1=(Down Down Right ctrl+x Up)
script1='<Down><Down><Right><Ctrl-X><Up>'
formkeys="$(dirname "$tarvel")/formkeys"
script2=$("$formkeys" --from angle '{draw}<Enter>')
read -r -a xkeys2 <<<"$(sed 's/<Down>/Down /g; s/<Up>/Up /g; s/<Enter>/Return /g' <<<"$script2")"

# A sanitizer build checks this program, not the system's D-Bus library
# (which SDL uses), whose memory is kept to the end.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-window.XXXXXX")
xvfb_pid=""
app_pid=""
helper_pid=""
passed=0
cleanup() {
  if [ -n "$helper_pid" ]; then kill "$helper_pid" 2>/dev/null || true; fi
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$app_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ "$passed" = 1 ]; then
    rm -rf "$work"
  else
    echo "(the files of this run are kept in $work)"
  fi
}
trap cleanup EXIT

# Runs CONDITION until it succeeds (status 0) or SECONDS have passed (status
# 1). A condition that can never come true any more says so with status
# $never (not 2, which grep and cmp give for a file that is not there yet).
# Deadlines are generous: a busy machine is slow, not wrong.
never=100
poll() {  # SECONDS CONDITION...
  local end=$((SECONDS + $1)) status
  shift
  while :; do
    "$@" && return 0
    status=$?
    [ "$status" -eq "$never" ] && return 1
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):"; cat "$f"; }
  done
  exit 1
}

part_nodisplay() {
  # ---- Without a display ----
  set +e
  message=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$tarvel" 2>&1 >/dev/null)
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "without a display the status is $status, not 1"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "without a display: not one line: $message"
  [[ "$message" == *--headless* ]] || fail "without a display the message does not name --headless: $message"
  echo "ok: without a display: $message"

  # A display that is named but never answers: the program tries it for a short
  # while, then says the same.
  unused=""
  for n in $(seq 5900 5999); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then unused=$n; break; fi
  done
  if [ -n "$unused" ]; then
    set +e
    message=$(cd "$work" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$unused" \
      timeout 60 "$tarvel" 2>&1 >/dev/null)
    status=$?
    set -e
    [ "$status" -eq 1 ] || fail "with a display that never answers the status is $status, not 1"
    [[ "$message" == *--headless* ]] || fail "with a display that never answers: $message"
    echo "ok: a display that never answers: $message"
  fi
}


# Everything the parts in a window need: an X server, the full-screen
# helper and the headless runs they are compared with.
setup_window() {
  if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (tools/setup.sh test installs it)"
    passed=1
    exit 77
  fi
  for tool in xdotool python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh test installs it)"
  done

  # ---- An X server of our own, on a free display ----
  # Xvfb picks a display nobody uses (-displayfd) and reports it; the display
  # is used once it accepts connections. A server that never does is replaced.
  xvfb_reported() {
    [ -s "$work/display" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return "$never"
    return 1
  }
  start_xvfb() {
    local attempt
    for attempt in 1 2 3; do
      rm -f "$work/display"
      # 2000 x 1500: the default scale (the largest that fits, at most 3) is 3.
      Xvfb -displayfd 3 -screen 0 2000x1500x24 -fbdir "$work" -nolisten tcp \
        3>"$work/display" 2>>"$work/xvfb.err" &
      xvfb_pid=$!
      if poll 60 xvfb_reported &&
        DISPLAY=":$(head -n1 "$work/display")" "${xwindow[@]}" wait 60; then
        export DISPLAY=":$(head -n1 "$work/display")"
        return 0
      fi
      echo "(Xvfb attempt $attempt did not come up; trying again)"
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=""
    done
    fail "Xvfb did not start"
  }
  # The headless runs that the window must match, side by side, and beside
  # the X server's start.
  headless() {  # KEYS PNG [OPTION...]
    "$tarvel" --headless --keys "$1" --clock "$clock" --screenshot "$2" \
      --printer "$work/headless.prn" "${@:3}" 2>>"$work/headless.err"
  }
  named=(--period 5 --angle 90 --memo "日本 <memo>" --draw)
  local references=()
  reference() {  # WHAT COMMAND...
    local what=$1
    shift
    "$@" &
    references+=("$!:$what")
  }
  reference "without keys" headless "" "$work/start.png"
  reference "of '$script1'" headless "$script1" "$work/moved.png"
  reference "of '$script1$script2'" headless "$script1$script2" "$work/drawn.png"
  reference "of '$script1$script2' with --csv and --svg" "$tarvel" --headless \
    --keys "$script1$script2" --csv "$work/drawn.csv" --csv-reports "$work/drawn-reports.csv" \
    --svg "$work/drawn.svg" 2>>"$work/headless.err"
  reference "of ${named[*]}" "$tarvel" --headless --clock "$clock" "${named[@]}" \
    --screenshot "$work/named.png" --printer "$work/headless.prn" 2>>"$work/headless.err"
  # In English, drawn and not (F7's screens).
  reference "of ${named[*]} in English" "$tarvel" --headless --lang en --clock "$clock" \
    "${named[@]}" --screenshot "$work/named-en.png" --printer "$work/headless.prn" \
    2>>"$work/headless.err"
  reference "of --period 5 in English" "$tarvel" --headless --lang en --clock "$clock" \
    --period 5 --screenshot "$work/period-en.png" --printer "$work/headless.prn" \
    2>>"$work/headless.err"
  # The period typed as 2.5 and drawn (full width in the window).
  reference "of the period 2.5 and Draw" \
    headless "$("$formkeys" '{period}<Enter>2.5<Enter>{draw}<Enter>')" "$work/period-2.5.png"
  # Drawn again with the exact layer.
  reference "of '$script1$script2<Enter>' with --exact" \
    headless "$script1$script2<Enter>" "$work/exact.png" --exact
  reference "of '$script1$script2' with --exact" \
    headless "$script1$script2" "$work/exact-drawn.png" --exact

  start_xvfb
  screen="$work/Xvfb_screen0"

  # No window manager runs here: full screen is granted by a helper that does
  # only that part of one.
  "${xwindow[@]}" full-screen-helper >"$work/helper.out" 2>"$work/helper.err" &
  helper_pid=$!
  helper_ready() {
    grep -q ready "$work/helper.out" 2>/dev/null && return 0
    kill -0 "$helper_pid" 2>/dev/null || return "$never"
    return 1
  }
  poll 30 helper_ready || fail "the full-screen helper did not start"

  local entry
  for entry in "${references[@]}"; do
    wait "${entry%%:*}" || fail "the headless run ${entry#*:} failed"
  done

  start_window() {  # NAME ARGS...
    local name=$1
    shift
    mkdir -p "$work/$name"
    (cd "$work/$name" && exec "$tarvel" --clock "$clock" --printer "$work/$name/print.prn" "$@" \
      >"$work/$name.out" 2>"$work/$name.err") &
    app_pid=$!
  }

  # Sets win, X, Y, WIDTH, HEIGHT once the program's window is on the screen.
  window_shown() {
    win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || return "$never"
    return 1
  }
  find_window() {
    win=""
    poll 60 window_shown || true
    if [ -z "$win" ]; then
      kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window showed"
      fail "no window appeared"
    fi
    eval "$(xdotool getwindowgeometry --shell "$win")"
  }

  app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

  # Waits for the program to end; sets status.
  wait_end() {  # SECONDS
    poll "$1" app_ended || fail "the program did not end"
    set +e
    wait "$app_pid"
    status=$?
    set -e
    app_pid=""
  }

  shows() {  # PNG WHAT
    "${xwindow[@]}" match "$screen" "$X" "$Y" "$WIDTH" "$HEIGHT" "$1" 60 "$work/actual.png" ||
      fail "the window does not show $2 (its pixels: $work/actual.png)"
  }

  # A notice over the picture, and outside it the screen of PNG.
  shows_notice() {  # PNG WHAT
    "${xwindow[@]}" notice "$screen" "$X" "$Y" "$WIDTH" "$HEIGHT" "$1" 30 "$work/actual.png" ||
      fail "no notice over $2 (the window's pixels: $work/actual.png)"
  }

  title_is() {  # TEXT
    title=$("${xwindow[@]}" title "$win")
    [ "$title" = "$1" ]
  }

  # Sets the window's geometry anew once it is WIDTH x HEIGHT.
  geometry_is() {  # WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ]
  }

}

part_keys() {
  # ---- Scale 1: typed keys, F12, closing ----
  start_window keys --scale 1
  find_window
  [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "--scale 1 gives a $WIDTH x $HEIGHT window"
  shows "$work/start.png" "the start screen"
  xdotool windowfocus --sync "$win"
  xdotool key --delay 150 "${xkeys1[@]}"
  shows "$work/moved.png" "the screen after $script1"
  echo "ok: the window shows the headless screen after $script1"
  # Before any Draw, F9 saves nothing and says why.
  xdotool key F9
  poll 30 title_is "tarvel — 曲線を保存できません: まだ描いていません (先に Draw を選んでください)" ||
    fail "the title after F9 before a Draw is '$title'"
  shows_notice "$work/moved.png" "the screen after F9 before a Draw"
  ! ls "$work/keys"/*.csv >/dev/null 2>&1 || fail "F9 before a Draw wrote a file"
  echo "ok: F9 before a Draw writes nothing and says so over the picture"
  # A refused value (an angle of 400, on the marked row): the title and a
  # notice say what the item takes; the screen is as it was.
  xdotool key --delay 150 Return 4 0 0 Return
  poll 30 title_is "tarvel — 導通角: 0 から 360 度 までの数値。400 は範囲外です" ||
    fail "the title after a refused angle is '$title'"
  shows_notice "$work/moved.png" "the screen after a refused angle"
  echo "ok: a refused value is said in the title and over the picture, not in the screen"
  xdotool key --delay 150 "${xkeys2[@]}"
  shows "$work/drawn.png" "the screen after $script1$script2"
  echo "ok: the window shows the headless screen after $script1$script2 (the graph)"

  # Sets saved to the tarvel-*.EXT in the current folder once it equals
  # EXPECTED (a file may still be being written when it first shows).
  saved_as() {  # EXT EXPECTED
    saved=$(cd "$work/keys" && ls tarvel-*."$1" 2>/dev/null | grep -v -- '-reports\.' | head -n1 || true)
    [ -n "$saved" ] && cmp -s "$work/keys/$saved" "$2"
  }
  xdotool key F12
  saved=""
  poll 30 saved_as png "$work/drawn.png" ||
    fail "F12 saved no tarvel-*.png equal to the headless run's (found '$saved')"
  [[ "$saved" =~ ^tarvel-19930512-1020[0-5][0-9]\.png$ ]] || fail "F12 saved an odd name: $saved"
  poll 30 title_is "tarvel — 画面を $saved に保存しました" || fail "the title after F12 is '$title'"
  shows_notice "$work/drawn.png" "the screen after F12"
  echo "ok: F12 saved $saved as the headless run does and says so in the title and over the picture"
  # F9: the curves and the reports, two files of one name.
  xdotool key F9
  saved=""
  poll 30 saved_as csv "$work/drawn.csv" ||
    fail "F9 saved no tarvel-*.csv equal to the headless run's --csv (found '$saved')"
  [[ "$saved" =~ ^tarvel-19930512-1020[0-5][0-9]\.csv$ ]] || fail "F9 saved an odd name: $saved"
  reports="${saved%.csv}-reports.csv"
  cmp -s "$work/keys/$reports" "$work/drawn-reports.csv" ||
    fail "F9's $reports is not the headless run's --csv-reports"
  poll 30 title_is "tarvel — 曲線を $saved、切換え時の電圧を $reports に保存しました" ||
    fail "the title after F9 is '$title'"
  shows_notice "$work/drawn.png" "the screen after F9"
  echo "ok: F9 saved $saved and $reports as the headless run does and says so"
  # F6: the figure as SVG and PDF, two files of one name.
  xdotool key F6
  saved=""
  poll 30 saved_as svg "$work/drawn.svg" ||
    fail "F6 saved no tarvel-*.svg equal to the headless run's --svg (found '$saved')"
  [[ "$saved" =~ ^tarvel-19930512-1020[0-5][0-9]\.svg$ ]] || fail "F6 saved an odd name: $saved"
  pdf="${saved%.svg}.pdf"
  [ "$(head -c 5 "$work/keys/$pdf")" = "%PDF-" ] || fail "F6 saved no PDF $pdf beside $saved"
  poll 30 title_is "tarvel — 図を $saved と $pdf に保存しました" ||
    fail "the title after F6 is '$title'"
  shows_notice "$work/drawn.png" "the screen after F6"
  echo "ok: F6 saved $saved as the headless run's --svg, and $pdf, and says so"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
  echo "ok: closing the window ends the program with status 0"
}

# A window at scale 1 with the graph drawn by the typed keys.
drawn_window() {  # NAME PNG [OPTION...]
  local name=$1 png=$2
  shift 2
  # The pointer in a corner of the display, off the graph (where the graph
  # cursor would show), however the window is laid out.
  xdotool mousemove 0 0
  start_window "$name" --scale 1 "$@"
  find_window
  shows "$work/start.png" "the start screen"
  xdotool windowfocus --sync "$win"
  xdotool key --delay 150 "${xkeys1[@]}" "${xkeys2[@]}"
  shows "$png" "the screen after $script1$script2"
}

part_layout() {
  drawn_window layout "$work/drawn.png"
  # An X error about a window that is gone (here: the answer to a drag from a
  # client that has ended) is no reason to end the program.
  "${xwindow[@]}" drag-from-gone "$win"
  shows "$work/drawn.png" "the screen after a drag from a window that is gone"
  kill -0 "$app_pid" 2>/dev/null || fail "a drag from a window that is gone ended the program"
  echo "ok: an X error about a window that is gone leaves the program running"

  # Resized: 4:3 centred on black, a whole scale where 2 or more fits,
  # otherwise the largest size that fits; the notices are gone by now.
  xdotool windowmove "$win" 0 0
  for size in "1000 700" "1400 1000" "500 400"; do
    xdotool windowsize "$win" $size
    poll 50 geometry_is $size || fail "the window did not become $size (it is $WIDTH x $HEIGHT)"
    shows "$work/drawn.png" "the screen in a $WIDTH x $HEIGHT window"
  done
  echo "ok: a resized window shows the screen 4:3, centred, at a whole scale or the largest fit"

  # Full screen and back, by F11 and by Alt+Enter.
  for keys in F11 alt+Return; do
    xdotool key "$keys"
    poll 50 geometry_is 2000 1500 || fail "$keys did not make the window full screen ($WIDTH x $HEIGHT)"
    shows "$work/drawn.png" "the screen in full screen"
    xdotool key "$keys"
    poll 50 geometry_is 500 400 || fail "$keys again did not end full screen ($WIDTH x $HEIGHT)"
    shows "$work/drawn.png" "the screen after full screen"
  done
  echo "ok: F11 and Alt+Enter toggle full screen, the picture laid out anew each time"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_exact() {
  drawn_window exact "$work/drawn.png"
  # F8: the exact solution from the next Draw on, and off again.
  xdotool key F8
  poll 30 title_is "tarvel — 厳密解を表示: 次の Draw から" ||
    fail "the title after F8 is '$title'"
  xdotool key Return
  shows "$work/exact.png" "the exact layer after F8 and Draw"
  # The notice leaves the title with that next action.
  poll 30 title_is "tarvel" || fail "the title after F8 and Draw still says '$title'"
  xdotool key F8
  poll 30 title_is "tarvel — 厳密解を消す: 次の Draw から" ||
    fail "the title after F8 again is '$title'"
  echo "ok: F8 turns the exact solution on for the next Draw and off again, saying so; the next key takes the notice out of the title"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

# A Draw with the exact layer (--exact), then F8 and another period drawn
# without it: the readout that the exact Draw left on the bottom row goes.
part_readout() {
  drawn_window readout "$work/exact-drawn.png" --exact
  xdotool key F8
  poll 30 title_is "tarvel — 厳密解を消す: 次の Draw から" ||
    fail "the title after F8 is '$title'"
  script3=$("$(dirname "$tarvel")/formkeys" --from draw '{period}<Enter>5<Enter>{draw}<Enter>')
  read -r -a xkeys3 <<<"$(sed 's/<Down>/Down /g; s/<Up>/Up /g; s/<Enter>/ Return /g' <<<"$script3")"
  xdotool key --delay 150 "${xkeys3[@]}"
  "${xwindow[@]}" match-rows "$screen" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/drawn.png" 60 464 479 ||
    fail "the bottom row still shows a readout after a Draw without the layer"
  echo "ok: a Draw without the exact solution clears the readout an earlier one left"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

# Sets saved to the tarvel-*.png in the window NAME's folder once it equals
# EXPECTED.
saved_png() {  # NAME EXPECTED
  saved=$(cd "$work/$1" && ls tarvel-*.png 2>/dev/null | head -n1 || true)
  [ -n "$saved" ] && cmp -s "$work/$1/$saved" "$2"
}

part_lesson() {
  drawn_window lesson "$work/drawn.png"
  # F1: the lesson's help over the picture, on the notices' ground and never
  # in the framebuffer (a screenshot meanwhile is the screen); F1 again
  # takes it away.
  xdotool key F1
  shows_notice "$work/drawn.png" "the screen with the help (F1)"
  xdotool key F12
  saved=""
  poll 30 saved_png lesson "$work/drawn.png" || fail "F12 under the help saved no screen like the headless one"
  xdotool key F1
  shows "$work/drawn.png" "the screen after F1 again"
  echo "ok: F1 shows the help over the picture, not in the screen, and F1 again takes it away"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_cursor() {
  drawn_window cursor "$work/drawn.png"

  # The graph cursor: the mouse over the graph shows a line and its reading
  # over the picture, never in the screen (the rows under the graph as they
  # were; a screenshot meanwhile is the screen); Left and Right move it and
  # do not reach the form; the mouse off the graph takes it away.
  xdotool mousemove $((X + 300)) $((Y + 200))
  ! "${xwindow[@]}" match "$screen" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/drawn.png" 2 ||
    fail "the mouse over the graph shows no cursor"
  "${xwindow[@]}" match-rows "$screen" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/drawn.png" 30 440 479 ||
    fail "the cursor changed the picture under the graph"
  xdotool key --delay 100 Right Right Left
  xdotool key F12
  saved=""
  poll 30 saved_png cursor "$work/drawn.png" || fail "F12 with the cursor shown saved no screen like the headless one"
  xdotool mousemove $((X + 20)) $((Y + 300))
  shows "$work/drawn.png" "the screen after the mouse left the graph"
  echo "ok: the mouse over the graph shows the cursor over the picture, not in the screen; Left and Right stay with it"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_pointer() {
  # ---- Clicks and the wheel on the form ----
  # A click on an item is the arrows from the marker to it and Enter; a click
  # off the items, or while a value is open, does nothing; the wheel moves the
  # marker. Each step is compared with the headless run of those keys.
  clicked1=$("$formkeys" '{period}<Enter>')                  # the period open
  clicked2="${clicked1}5<Enter>"
  clicked3="${clicked2}$("$formkeys" --from period '{draw}<Enter>')"
  clicked4a="${clicked3}$("$formkeys" --from draw '{period}<Enter>')"
  clicked4="${clicked4a}7<Enter>"
  clicked5="${clicked4}<Down><Down><Down><Up>"            # the wheel: on the end time
  clicked6="${clicked5}$("$formkeys" --from end '{guide}<Enter>')"
  row() { "$formkeys" --row "$1"; }
  line() { "$formkeys" --line "$1"; }
  for n in 1 2 3 4a 4 5 6; do
    script=clicked$n
    headless "${!script}" "$work/clicked$n.png" || fail "the headless run of '${!script}' failed"
  done

  # Clicks text cell COLUMN, ROW of a picture at PX, PY of PW x PH in the window.
  click_cell() {  # COLUMN ROW PX PY PW PH [BUTTON]
    xdotool mousemove --window "$win" $(($3 + ($1 * 8 + 4) * $5 / 640)) $(($4 + ($2 * 16 + 8) * $6 / 480))
    xdotool click "${7:-1}"
  }
  start_window clicks --scale 2
  find_window
  shows "$work/start.png" "the start screen at scale 2"
  picture=(0 0 1280 960)
  click_cell 3 "$(row period)" "${picture[@]}"
  shows "$work/clicked1.png" "the screen after a click on the period"
  xdotool key --delay 150 5 Return
  shows "$work/clicked2.png" "the screen after 5 typed into the period"
  click_cell 20 "$(row draw)" "${picture[@]}"   # Draw's caption
  shows "$work/clicked3.png" "the screen after a click on Draw"
  # Off the items: the head line, above the memo, the reports right of the
  # period, the graph, right of a caption, under the form.
  read -r _ caption_end <<<"$("$formkeys" --columns draw)"
  for cell in "3 0" "3 $(line message)" "30 $(line info)" "50 $(line reports)" \
    "$((caption_end + 1)) $(row draw)" "3 $(($(row quit) + 1))" "79 $(line readout)"; do
    click_cell $cell "${picture[@]}"
  done
  click_cell 3 "$(row period)" "${picture[@]}"
  shows "$work/clicked4a.png" "the screen after the clicks off the items and one on the period"
  click_cell 3 "$(row quit)" "${picture[@]}"   # while the period is open
  xdotool key --delay 150 7 Return
  shows "$work/clicked4.png" "the screen after a click on Quit while the period was open, and 7"
  for button in 5 5 5 4; do click_cell 40 10 "${picture[@]}" "$button"; done
  xdotool mousemove 0 0  # off the window: the graph cursor goes with the pointer
  shows "$work/clicked5.png" "the screen after the wheel: three steps down, one up"
  echo "ok: clicks choose items as their keys do; clicks off the items or while a value is open and the wheel act as keys would"

  # In a window without a whole scale: 932 x 699 at 34, 0 of 1000 x 700.
  xdotool windowsize "$win" 1000 700
  poll 50 geometry_is 1000 700 || fail "the window did not become 1000 x 700 (it is $WIDTH x $HEIGHT)"
  shows "$work/clicked5.png" "the screen in a 1000 x 700 window"
  click_cell 3 "$(row guide)" 34 0 932 699
  shows "$work/clicked6.png" "the screen after a click on Guide in a 1000 x 700 window"
  echo "ok: a click in a window without a whole scale chooses the item under it"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_named() {
  # ---- Named parameters: the form set and drawn as headless ----
  start_window named --scale 1 "${named[@]}"
  find_window
  shows "$work/named.png" "the screen after ${named[*]}"
  "${xwindow[@]}" close "$win"
  wait_end 60
  echo "ok: ${named[*]} sets the form and draws as the headless runner does"
}

part_language() {
  # ---- F7: the next language, the values and the figure kept ----
  start_window language --scale 1 "${named[@]}"
  find_window
  shows "$work/named.png" "the screen after ${named[*]}"
  xdotool key Down Down
  xdotool key F7
  poll 30 title_is "tarvel — English" || fail "the title after F7 is '$title'"
  shows "$work/named-en.png" "the English screen after F7"
  echo "ok: F7 starts the program again in English with the same values and the figure drawn"
  # The window's own notices follow (Japanese in the other parts).
  xdotool key F8
  poll 30 title_is "tarvel — exact solution on: shown from the next Draw" ||
    fail "the title after F7 and F8 is '$title'"
  echo "ok: after F7 the window's notices are in English"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window after F7 ended the program with status $status"
}

# F7 twice: back in Japanese (a part of its own: each notice takes a few
# seconds to go from over the picture).
part_language_back() {
  start_window language-back --scale 1 "${named[@]}"
  find_window
  shows "$work/named.png" "the screen after ${named[*]}"
  xdotool key Down Down
  xdotool key F7
  poll 30 title_is "tarvel — English" || fail "the title after F7 is '$title'"
  xdotool key F7
  poll 30 title_is "tarvel — 日本語" || fail "the title after F7 again is '$title'"
  shows "$work/named.png" "the Japanese screen after F7 again"
  echo "ok: F7 again goes back to Japanese, the values and the figure still kept"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window after F7 ended the program with status $status"
}

# Without a Draw the new run draws nothing either.
part_language_nodraw() {
  start_window language-nodraw --scale 1 --period 5
  find_window
  xdotool key F7
  shows "$work/period-en.png" "the English screen after F7 without a Draw"
  echo "ok: F7 without a Draw keeps the values and draws nothing"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_fullwidth() {
  # ---- A value typed in full width (as an input method gives it) ----
  start_window fullwidth --scale 1
  find_window
  read -r -a xkeys <<<"$(sed 's/<Down>/Down /g; s/<Up>/Up /g; s/<Enter>/ Return /g' \
    <<<"$("$formkeys" '{period}<Enter>')")"
  xdotool key --delay 150 "${xkeys[@]}"
  xdotool type --delay 150 "２．５"
  read -r -a xkeys <<<"$(sed 's/<Down>/Down /g; s/<Up>/Up /g; s/<Enter>/ Return /g' \
    <<<"<Enter>$("$formkeys" --from period '{draw}<Enter>')")"
  xdotool key --delay 150 "${xkeys[@]}"
  shows "$work/period-2.5.png" "the Draw after ２．５ typed into the period"
  echo "ok: ２．５ typed in full width is read as 2.5"
  "${xwindow[@]}" close "$win"
  wait_end 60
}

part_files() {
  # ---- Taken names, and a print job that waits ----
  # Every dated name F12 could take in its first two minutes is a link that
  # names nothing: F12 saves under the next free name, never through a link.
  # Then a hard copy to a printer command that waits before it reads: the
  # window keeps drawing (here: laid out anew when resized) while the job
  # waits, and the job arrives whole once the command goes on.
  mkdir -p "$work/taken"
  for minute in 20 21; do
    for second in $(seq -w 0 59); do
      ln -s nowhere.png "$work/taken/tarvel-19930512-10$minute$second.png"
    done
  done
  script_hardcopy=$("$(dirname "$tarvel")/formkeys" '{hardcopy}')
  read -r -a to_hardcopy <<<"$(sed 's/<Down>/Down /g' <<<"$script_hardcopy")"
  headless "$script_hardcopy" "$work/hardcopy.png" || fail "the headless run of '$script_hardcopy' failed"
  "$tarvel" --headless --keys "$script_hardcopy<Enter>" --clock "$clock" \
    --printer "$work/hardcopy.prn" 2>>"$work/headless.err" || fail "the headless hard copy failed"
  start_window taken --scale 1 \
    --printer '|while [ ! -e go ]; do sleep 0.1; done; cat > got.prn'
  find_window
  shows "$work/start.png" "the start screen"
  xdotool windowfocus --sync "$win"
  xdotool key F12
  saved_free() {
    saved=$(cd "$work/taken" && find . -maxdepth 1 -type f -name 'tarvel-*-2.png' -printf '%f\n' | head -n1)
    [ -n "$saved" ] && cmp -s "$work/taken/$saved" "$work/start.png"
  }
  saved=""
  poll 30 saved_free || fail "F12 with every dated name taken saved no tarvel-*-2.png (found '$saved')"
  [ ! -e "$work/taken/nowhere.png" ] || fail "F12 wrote through a link"
  [ "$(find "$work/taken" -maxdepth 1 -type l | wc -l)" -eq 120 ] || fail "F12 replaced a link"
  poll 30 title_is "tarvel — 画面を $saved に保存しました" || fail "the title after F12 is '$title'"
  echo "ok: F12 with its dated name taken by a link saves as $saved and leaves the link alone"
  xdotool key --delay 100 "${to_hardcopy[@]}" Return
  sleep 1
  xdotool windowsize "$win" 1000 700
  poll 50 geometry_is 1000 700 || fail "the window did not become 1000 x 700 (it is $WIDTH x $HEIGHT)"
  shows "$work/hardcopy.png" "the screen in a resized window while the print job waits"
  ! grep -q "printed to" "$work/taken.err" || fail "the print job did not wait: $(cat "$work/taken.err")"
  touch "$work/taken/go"
  job_printed() { grep -q "printed to 'while" "$work/taken.err"; }
  poll 30 job_printed || fail "the print job was not delivered: $(cat "$work/taken.err")"
  cmp -s "$work/taken/got.prn" "$work/hardcopy.prn" || fail "the command got another job than the headless one"
  echo "ok: the window keeps drawing while a print job waits for its command, and the job arrives whole"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

part_scale() {
  # ---- A scale too large for the display is capped, saying so ----
  start_window capped --scale 8
  find_window
  [ "$WIDTH" -eq 1920 ] && [ "$HEIGHT" -eq 1440 ] || fail "--scale 8 gives a $WIDTH x $HEIGHT window"
  grep -q "^tarvel: --scale 8 does not fit the display (3 is the largest that does); using 3$" \
    "$work/capped.err" || fail "--scale 8 is not said to be capped: $(cat "$work/capped.err")"
  shows_notice "$work/start.png" "the start screen with --scale 8"
  "${xwindow[@]}" close "$win"
  wait_end 60
  echo "ok: --scale 8 on a 2000 x 1500 display is capped to 3 and says so"

  # ---- The default scale on a 2000 x 1500 display ----
  start_window scaled
  find_window
  [ "$WIDTH" -eq 1920 ] && [ "$HEIGHT" -eq 1440 ] || fail "the default scale gives a $WIDTH x $HEIGHT window"
  shows "$work/start.png" "the start screen at scale 3"
  "${xwindow[@]}" close "$win"
  wait_end 60
  [ "$status" -eq 0 ] || fail "closing the scaled window ended the program with status $status"
  echo "ok: the default scale is 3 on a 2000 x 1500 display, drawn nearest-neighbour"
}

# The parts asked for, each on its own, in this order.
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(nodisplay keys layout exact readout lesson cursor pointer named language language_back language_nodraw files scale)
windowed=0
for part in "${parts[@]}"; do
  declare -F "part_$part" >/dev/null || { echo "usage: $0 PATH-TO-TARVEL [PART...]: no part $part" >&2; exit 2; }
  [ "$part" = nodisplay ] || windowed=1
done
if [ "$windowed" = 1 ]; then setup_window; fi
for part in "${parts[@]}"; do "part_$part"; done

passed=1
echo "PASSED"
