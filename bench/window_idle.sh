#!/usr/bin/env bash
# The window front end's cost while the program waits for a key, and its
# response to one, measured under Xvfb:
#   - the CPU share of the idle window over a few seconds (all threads);
#   - the time from a key press to the changed frame on the X screen.
# The program must redraw on the KEYs given (default: Down and Up, which
# move the menu's marker back and forth).
#
# usage: bench/window_idle.sh PATH-TO-TARVEL [SECONDS [KEY...]]
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH-TO-TARVEL [SECONDS [KEY...]]" >&2
  exit 2
fi
tarvel=$(realpath "$1")
seconds=${2:-5}
shift $(($# < 2 ? $# : 2))
keys=("$@")
[ ${#keys[@]} -gt 0 ] || keys=(Down Up)
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-bench.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp 3>"$work/display" \
  2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

(cd "$work" && exec "$tarvel" --scale 1 --clock 1993-05-12T10:20:00 >/dev/null 2>"$work/err") &
app_pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window appeared" >&2; cat "$work/err" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool windowfocus --sync "$win"
sleep 2  # start-up done, the program waits

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" \
  'BEGIN { printf "idle window: %.2f %% of one core over %.1f s\n", 100 * t / hz / (b - a), b - a }'
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$app_pid/status"; }
w0=$(wakeups); sleep 1; w1=$(wakeups)
echo "idle window: $((w1 - w0)) wake-ups of the main thread a second"

python3 "$here/window_latency.py" "$work/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" 20 "${keys[@]}"
