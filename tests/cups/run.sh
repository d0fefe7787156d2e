#!/usr/bin/env bash
# HardCopy as a PDF page, to a file (pdf:FILE) and through a real print
# spooler (lp:QUEUE, lp:): a CUPS daemon of this test's own (its own
# configuration folder, socket, spool and logs; no system printer or
# setting touched) with a PDF printer (cups-pdf). Each printed page,
# rendered by pdftoppm, must hold the program's own rendering of the same
# job (escp2png) dot for dot, centred on the paper. An unknown queue and a
# stopped daemon are errors that say why, and the job is kept in the
# default dated files. The window's HardCopy reaches the queue too (under an
# X server of the test's own).
#
# usage: tests/cups/run.sh PATH-TO-TARVEL PATH-TO-ESCP2PNG [--no-window]
# Skips (status 77) when pdftoppm or CUPS is not installed (tools/setup.sh
# test installs them), or where the daemon cannot run. Not as root, or
# without cups-pdf, the PDF printer is a backend of the test's own.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: $0 PATH-TO-TARVEL PATH-TO-ESCP2PNG [--no-window]" >&2
  exit 2
fi
with_window=1
[ "${3:-}" != --no-window ] || with_window=0
tarvel=$(realpath "$1")
escp2png=$(realpath "$2")
formkeys="$(dirname "$tarvel")/formkeys"
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
PATH="$PATH:/usr/sbin:/sbin"

command -v pdftoppm >/dev/null || skip "pdftoppm is not installed (poppler-utils; tools/setup.sh test)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-cups.XXXXXX")
cupsd_pid=""
xvfb_pid=""
instance_conf=""
passed=0
cleanup() {
  # An X server left running would hold the test's output open.
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; fi
  if [ -n "$instance_conf" ]; then rm -f "$instance_conf"; fi
  if [ "$passed" = 1 ]; then
    rm -rf "$work"
  else
    echo "(the files of this run are kept in $work)"
  fi
}
trap cleanup EXIT

# The program as a user runs it: in a folder of its own, with a home of its
# own (no lpoptions of this machine's user), no destination chosen by the
# environment, and the C locale's paper (A4) where no queue names one.
mkdir -p "$work/home"
run() {  # FOLDER ARGS...
  local folder=$1
  shift
  mkdir -p "$folder"
  (cd "$folder" && env -u LPDEST -u PRINTER -u LC_ALL LC_PAPER=C HOME="$work/home" "$tarvel" --headless \
    --clock 2001-02-03T04:05:06 --keys "$keys" "$@" 2>stderr)
}
keys=$("$formkeys" '{draw}<Enter>{hardcopy}<Enter>')

# The job itself and the program's own rendering of it.
run "$work/job" --printer "$work/job/job.prn" || fail "the reference job: $(cat "$work/job/stderr")"
"$escp2png" "$work/job/job.prn" "$work/job/job.png" || fail "escp2png"

# A page (PDF FILE) holds the job's rendering on PAPER (its size in points,
# to a point: a spooler may round it).
same_page() {  # FILE PAPER-SIZE
  local size
  size=$(pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p')
  awk -v a="$size" -v b="$2" 'BEGIN { split(a, x, " x "); split(b, y, " x ");
    exit !(x[1] - y[1] < 1 && y[1] - x[1] < 1 && x[2] - y[2] < 1 && y[2] - x[2] < 1) }' ||
    fail "$1: a page of $size pts, not $2"
  [ "$(pdfinfo "$1" | sed -n 's/^Pages: *//p')" = 1 ] || fail "$1: not one page"
  pdftoppm -r 720 -mono -singlefile "$1" "$work/page"
  python3 "$here/same_page.py" "$work/page.pbm" "$work/job/job.png" || fail "$1 is not the printout"
}
a4="595.276 x 841.89"
letter="612 x 792"

# pdf:FILE: the page, whole, as a new file or over an earlier one.
run "$work/file" --printer pdf:out.pdf --paper a4 || fail "pdf: $(cat "$work/file/stderr")"
grep -qx "tarvel: printed to out.pdf as a PDF page (A4)" "$work/file/stderr" ||
  fail "pdf: the notice: $(cat "$work/file/stderr")"
same_page "$work/file/out.pdf" "$a4"
echo "earlier" >"$work/file/old.pdf"
run "$work/file" --printer pdf:old.pdf --paper letter || fail "pdf: $(cat "$work/file/stderr")"
same_page "$work/file/old.pdf" "$letter"
[ -z "$(find "$work/file" -name 'hardcopy-*')" ] || fail "pdf: default files written"
# A folder that is not there: the job goes to the default files, saying why.
run "$work/file" --printer pdf:no/such/out.pdf || fail "pdf: status $?"
grep -q "^tarvel: cannot write no/such/out.pdf (.*); printed to hardcopy-20010203-04050.\.prn" \
  "$work/file/stderr" || fail "pdf: the error: $(cat "$work/file/stderr")"
cmp -s "$work/file/"hardcopy-*.prn "$work/job/job.prn" || fail "pdf: the kept job is not the job"
echo "ok: pdf:FILE writes the printout's page on A4 or letter; a file it cannot write keeps the job"

# ---- The spooler ----
cupsd=$(command -v cupsd) || skip "cupsd is not installed (cups; tools/setup.sh test)"
command -v lp >/dev/null && command -v lpadmin >/dev/null && command -v lpstat >/dev/null ||
  skip "the CUPS client is not installed (cups-client; tools/setup.sh test)"
spool="$work/cups"
mkdir -p "$spool/conf" "$spool/spool/tmp" "$spool/cache" "$spool/state" "$spool/log" "$spool/pdf"
# The PDF printer: cups-pdf, which reads its settings from the system's CUPS
# folder only and which the daemon runs (mode 0700) only as root. Otherwise
# the daemon runs as this user, with a PDF printer of this test's own: a
# backend that keeps each job's document as it came (a queue without a
# driver passes the PDF page on unchanged).
if [ -x /usr/lib/cups/backend/cups-pdf ] && [ "$(id -u)" -eq 0 ] && [ -w /etc/cups ]; then
  printer=cups-pdf
  files_extra="SystemGroup root"
else
  printer=own
  if [ -e /usr/lib/cups/backend/cups-pdf ]; then
    echo "(not root: the daemon runs as this user, with a PDF printer of its own instead of cups-pdf)"
  else
    echo "(cups-pdf is not installed: a PDF printer of this test's own instead; tools/setup.sh test installs it)"
  fi
  mkdir -p "$spool/bin/backend"
  for part in filter daemon cgi-bin notifier driver monitor; do
    [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$spool/bin/$part"
  done
  cat >"$spool/bin/backend/pdfout" <<BACKEND
#!/bin/sh
[ \$# -eq 0 ] && { echo 'file pdfout "Unknown" "PDF files"'; exit 0; }
if [ -n "\$6" ]; then cp "\$6" "$spool/pdf/job-\$1.pdf"; else cat >"$spool/pdf/job-\$1.pdf"; fi
BACKEND
  chmod 755 "$spool/bin/backend/pdfout"
  files_extra="ServerBin $spool/bin"
fi
# Filters run as the daemon's user (lp): they need to reach the spool.
chmod 755 "$work" "$spool"
cat >"$spool/conf/cupsd.conf" <<CONF
Listen $spool/cups.sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$spool/conf/cups-files.conf" <<CONF
ServerRoot $spool/conf
RequestRoot $spool/spool
TempDir $spool/spool/tmp
CacheDir $spool/cache
StateDir $spool/state
AccessLog $spool/log/access_log
ErrorLog $spool/log/error_log
PageLog $spool/log/page_log
Printcap $spool/printcap
FileDevice No
$files_extra
CONF
if [ "$printer" = cups-pdf ]; then
  # The PDF printer's own settings, as an instance of its own (cups-pdf:/NAME
  # reads cups-pdf-NAME.conf), writing into this test's folder.
  instance="tarvel-test-$$"
  instance_conf="/etc/cups/cups-pdf-$instance.conf"
  cat >"$instance_conf" <<CONF
Out $spool/pdf
AnonDirName $spool/pdf
Spool $spool/pdf-spool
Log $spool/log
Grp root
UserUMask 0022
CONF
fi

export CUPS_SERVER="$spool/cups.sock"
"$cupsd" -f -c "$spool/conf/cupsd.conf" -s "$spool/conf/cups-files.conf" >"$spool/log/cupsd.out" 2>&1 &
cupsd_pid=$!
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null ||
    skip "cupsd cannot run here: $(tail -n 3 "$spool/log/cupsd.out" "$spool/log/error_log" 2>/dev/null | tr '\n' ' ')"
  sleep 0.1
done
lpstat -r | grep -q "is running" || fail "cupsd did not start: $(tail -n 5 "$spool/log/error_log")"
# The PDF printer, also the default. (cups-pdf takes PostScript: the page
# goes through CUPS's pdftopdf and Ghostscript, as to a PostScript printer.)
if [ "$printer" = cups-pdf ]; then
  lpadmin -p tarvelpdf -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
    2>"$spool/log/lpadmin" || fail "lpadmin: $(cat "$spool/log/lpadmin")"
else
  lpadmin -p tarvelpdf -E -v pdfout:/ 2>"$spool/log/lpadmin" || fail "lpadmin: $(cat "$spool/log/lpadmin")"
fi
lpadmin -d tarvelpdf

# The PDF the printer made of job ID: waits for the job to complete.
printed() {  # ID
  local _
  for _ in $(seq 300); do
    if lpstat -W completed -o tarvelpdf | grep -q "^$1 "; then
      find "$spool/pdf" -name '*.pdf' | head -n 1
      return 0
    fi
    sleep 0.1
  done
  fail "job $1 did not complete: $(grep "\[Job ${1##*-}\]" "$spool/log/error_log" | tail -n 5)"
}

# lp:QUEUE on the queue's own paper (its default, A4), and lp: (the default
# queue) on letter.
for case in "tarvelpdf::A4:$a4" ":--paper=letter:Letter:$letter"; do
  IFS=: read -r queue option paper size <<<"$case"
  rm -f "$spool/pdf/"*.pdf
  folder="$work/lp-${queue:-default}"
  run "$folder" --printer "lp:$queue" ${option:+"$option"} || fail "lp:$queue: status $?"
  notice=$(cat "$folder/stderr")
  [[ $notice =~ ^"tarvel: printed to print queue 'tarvelpdf' as job "(tarvelpdf-[0-9]+)" ($paper)"$ ]] ||
    fail "lp:$queue: the notice: $notice"
  id=${BASH_REMATCH[1]}
  [ -z "$(find "$folder" -name 'hardcopy-*')" ] || fail "lp:$queue: default files written"
  pdf=$(printed "$id")
  [ -n "$pdf" ] || fail "lp:$queue: job $id completed, but no PDF in $spool/pdf"
  same_page "$pdf" "$size"
  echo "ok: lp:$queue gives job $id, a page on $paper that holds the printout"
done

# A bare name that the queue has too is still a file, and the notice says so.
run "$work/bare" --printer TarvelPDF || fail "--printer TarvelPDF: status $?"
grep -qx "tarvel: printed to the file TarvelPDF, not to the print queue tarvelpdf (--printer lp:tarvelpdf prints to it; ./TarvelPDF names the file)" \
  "$work/bare/stderr" || fail "--printer TarvelPDF: the notice: $(cat "$work/bare/stderr")"
cmp -s "$work/bare/TarvelPDF" "$work/job/job.prn" || fail "--printer TarvelPDF: the file is not the job"
echo "ok: a bare name that a queue has too is written as a file, saying so and how to reach the queue"

# The window's HardCopy to the same queue (under an X server of its own,
# when there is one): the page holds the same printout.
window_case() {
  [ "$with_window" = 1 ] || return 0
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "(no Xvfb or xdotool: the window's HardCopy is not printed here)"
    return 0
  }
  local xwindow=(python3 "$here/../window/xwindow.py") app_pid win id pdf _
  # What the system's D-Bus library keeps until the window's process ends
  # is no leak of the program's (sanitizer builds).
  export LSAN_OPTIONS="suppressions=$here/../window/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(head -n1 "$work/display")"
  "${xwindow[@]}" wait 30 || fail "Xvfb does not answer"
  (cd "$work/job" && "$tarvel" --headless --clock 2001-02-03T04:05:06 --draw --screenshot drawn.png \
    --printer unused.prn 2>/dev/null) || fail "the headless Draw"
  rm -f "$spool/pdf/"*.pdf
  mkdir -p "$work/window"
  (cd "$work/window" && exec env -u LPDEST -u PRINTER -u LC_ALL LC_PAPER=C HOME="$work/home" "$tarvel" --scale 1 \
    --clock 2001-02-03T04:05:06 --draw --printer lp:tarvelpdf 2>stderr) &
  app_pid=$!
  win=""
  for _ in $(seq 300); do
    win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "the window did not show: $(cat "$work/window/stderr")"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The Draw that --draw types, done: then HardCopy, as a user chooses it.
  "${xwindow[@]}" match "$work/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/job/drawn.png" 30 \
    "$work/window.png" || fail "the window did not draw (its pixels: $work/window.png)"
  read -r -a hardcopy <<<"$("$formkeys" '{hardcopy}<Enter>' | sed 's/<Down>/Down /g; s/<Enter>/Return/')"
  xdotool key --window "$win" --delay 100 "${hardcopy[@]}"
  for _ in $(seq 300); do grep -q "printed to" "$work/window/stderr" && break; sleep 0.1; done
  "${xwindow[@]}" close "$win"
  wait "$app_pid" || fail "the window ended with status $?"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  [[ $(cat "$work/window/stderr") =~ ^"tarvel: printed to print queue 'tarvelpdf' as job "(tarvelpdf-[0-9]+)" (A4)"$ ]] ||
    fail "the window: the notice: $(cat "$work/window/stderr")"
  id=${BASH_REMATCH[1]}
  pdf=$(printed "$id")
  same_page "$pdf" "$a4"
  echo "ok: the window's HardCopy to lp:tarvelpdf gives job $id, a page that holds the printout"
}
window_case

# A queue that is not there, and a stopped daemon: the reason, and the job
# in the default files.
run "$work/nosuch" --printer lp:nosuch || fail "lp:nosuch: status $?"
grep -q "^tarvel: print queue 'nosuch' did not take the job (lp: .*does not exist.*); printed to hardcopy-20010203-04050.\.prn and " \
  "$work/nosuch/stderr" || fail "lp:nosuch: $(cat "$work/nosuch/stderr")"
cmp -s "$work/nosuch/"hardcopy-*.prn "$work/job/job.prn" || fail "lp:nosuch: the kept job is not the job"
echo "ok: an unknown queue says so, and the job is kept"
kill "$cupsd_pid"
wait "$cupsd_pid" 2>/dev/null || true
cupsd_pid=""
run "$work/stopped" --printer lp:tarvelpdf || fail "stopped: status $?"
grep -q "^tarvel: print queue 'tarvelpdf' did not take the job (the print spooler (CUPS) is not running; lp: .*); printed to hardcopy-20010203-04050.\.prn and " \
  "$work/stopped/stderr" || fail "stopped: $(cat "$work/stopped/stderr")"
cmp -s "$work/stopped/"hardcopy-*.prn "$work/job/job.prn" || fail "stopped: the kept job is not the job"
echo "ok: a stopped spooler says so, and the job is kept"
passed=1
