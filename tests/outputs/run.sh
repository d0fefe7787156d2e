#!/usr/bin/env bash
# The outputs of the real programs as a shell user meets them: standard
# streams and inherited descriptors, pipes, FIFOs, the size limit, links
# and hard links, owners and modes, temporary files left by killed runs,
# printer files and commands, control characters in messages.
#
# usage: tests/outputs/run.sh BUILD-FOLDER
set -uo pipefail
build=$(cd "$1" && pwd)
tarvel=$build/tarvel
escp2png=$build/escp2png
keys_hardcopy=$("$build/formkeys" '{hardcopy}<Enter>')
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-outputs.XXXXXX")
chmod 755 "$scratch"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
skip() { echo "skipped: $*"; }
# A fresh folder for each case.
case_dir() { rm -rf "$scratch/c"; mkdir "$scratch/c" && chmod 777 "$scratch/c" && cd "$scratch/c"; }
leftovers() { find . -maxdepth 1 -name '.tarvel-*' | wc -l; }

# Another user (nobody), where this runs as root.
as_nobody=""
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
fi

# ---- standard streams, "-", inherited descriptors, pipes ----
case_dir
"$tarvel" --headless --draw --csv curves.csv
head -1 curves.csv | grep -q '^step,t_ms,' || fail "no curves to compare with"

echo EARLIER >log.txt
"$tarvel" --headless --text /dev/stdout >>log.txt
[ "$(head -1 log.txt)" = EARLIER ] && grep -q '^C-R ' log.txt ||
  fail "/dev/stdout appended to: $(head -2 log.txt)"
{
  echo first
  "$tarvel" --headless --draw --csv /dev/stdout
  echo last
} >all.txt
[ "$(head -1 all.txt)" = first ] && [ "$(tail -1 all.txt)" = last ] &&
  [ "$(sed '1d;$d' all.txt)" = "$(cat curves.csv)" ] || fail "the CSV among other output"
"$tarvel" --headless --draw --csv - >dash.csv && cmp -s dash.csv curves.csv || fail "--csv -"
"$tarvel" --headless --draw --csv /dev/fd/3 3>fd3.csv && cmp -s fd3.csv curves.csv ||
  fail "--csv /dev/fd/3"
lines=$("$tarvel" --headless --draw --csv /dev/stdout | head -3 | wc -l)
[ "$lines" = 3 ] || fail "--csv /dev/stdout into a pipe gave $lines lines"
"$tarvel" --headless --draw --csv >(gzip >c.gz)
for _ in $(seq 50); do gzip -t c.gz 2>/dev/null && break; sleep 0.1; done
cmp -s <(gzip -dc c.gz) curves.csv || fail "--csv >(gzip > c.gz)"
err=$("$tarvel" --headless --text /dev/fd/9 2>&1)
[ $? = 1 ] && [[ $err == *"cannot write /dev/fd/9: Bad file descriptor"* ]] ||
  fail "a descriptor that is not open: $err"
[ "$(leftovers)" = 0 ] || fail "temporary files left"
ok "standard output, '-', /dev/fd/N and pipes are written through, never replaced"

# ---- FIFOs ----
case_dir
mkfifo fifo
cat fifo >got.txt &
"$tarvel" --headless --text fifo
wait
grep -q '^C-R ' got.txt && [ -p fifo ] || fail "a FIFO with a reader"
err=$(timeout 20 "$tarvel" --headless --text fifo 2>&1)
status=$?
[ $status = 1 ] && [[ $err == *"cannot write fifo: no program read from it within 3 s"* ]] &&
  [ -p fifo ] || fail "a FIFO without a reader: status $status, $err"
ok "a FIFO is written when read, given up after a few seconds without a reader"

# ---- where the file cannot be replaced: in place, only when it fits ----
case_dir
printf 'earlier text\n' >real.txt
ln real.txt other.txt
err=$(bash -c 'ulimit -f 1; exec "$0" --headless --draw --csv real.txt' "$tarvel" 2>&1)
status=$?
[ $status = 1 ] && [[ $err == *"File too large; the earlier file is left as it was"* ]] &&
  [ "$(cat real.txt)" = "earlier text" ] || fail "a hard-linked file past the size limit: $err"
"$tarvel" --headless --draw --csv real.txt && cmp -s other.txt curves.csv 2>/dev/null ||
  cmp -s other.txt <("$tarvel" --headless --draw --csv -) || fail "the other name of a hard link"
[ "$(stat -c %h real.txt)" = 2 ] || fail "the hard link was broken"
ok "a hard-linked file is rewritten in place, and kept whole past the size limit"

if [ -n "$as_nobody" ]; then
  case_dir
  mkdir locked && printf 'earlier text\n' >locked/out.csv && chmod 666 locked/out.csv &&
    chmod 755 locked
  err=$($as_nobody bash -c 'ulimit -f 1; exec "$0" --headless --draw --csv locked/out.csv' \
    "$tarvel" 2>&1)
  [ $? = 1 ] && [ "$(cat locked/out.csv)" = "earlier text" ] ||
    fail "a folder without room for a new file, past the size limit: $err"
  $as_nobody "$tarvel" --headless --draw --csv locked/out.csv 2>&1 &&
    grep -q '^step,t_ms,' locked/out.csv && [ "$(stat -c %U locked/out.csv)" = root ] ||
    fail "a folder that takes no new file"
  ok "in a folder that takes no new file, the file is rewritten in place and keeps its owner"
else
  skip "a folder that takes no new file (needs root and another user)"
fi

# ---- links, owners, modes ----
case_dir
printf 'earlier\n' >target.txt
chmod 640 target.txt
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then chown nobody:nogroup target.txt; fi
owner=$(stat -c %U:%G target.txt)
ln -s target.txt link.txt
"$tarvel" --headless --text link.txt || fail "through a link"
[ -L link.txt ] && grep -q '^C-R ' target.txt && [ "$(stat -c %a target.txt)" = 640 ] &&
  [ "$(stat -c %U:%G target.txt)" = "$owner" ] ||
  fail "through a link: $(stat -c '%a %U:%G' target.txt), was 640 $owner"
mkdir real && ln -s real via && ln -s ../missing.txt real/dangling.txt
"$tarvel" --headless --text via/dangling.txt && grep -q '^C-R ' missing.txt ||
  fail "a link that names nothing yet, relative to a linked folder"
ln -s loop loop
# A chain of 41 links, one more than the system follows.
printf 'end of the chain\n' >chain0
for n in $(seq 41); do ln -s "chain$((n - 1))" "chain$n"; done
for name in loop chain41; do
  err=$("$tarvel" --headless --text $name 2>&1)
  [ $? = 1 ] && [[ $err == *"Too many levels of symbolic links"* ]] && [ -L $name ] ||
    fail "$name: $err"
done
[ "$(cat chain0)" = "end of the chain" ] || fail "the end of a chain too long was written"
"$tarvel" --headless --text chain40 && grep -q '^C-R ' chain0 || fail "a chain of 40 links"
ok "links are followed as the system follows them; owner, group and mode stay; loops refused"

case_dir
if [ "$(cat /proc/sys/fs/protected_symlinks 2>/dev/null)" = 1 ] && [ -n "$as_nobody" ]; then
  mkdir shared && chmod 1777 shared && printf 'victim\n' >victim.txt
  $as_nobody ln -s "$PWD/victim.txt" shared/out.txt
  err=$("$tarvel" --headless --text shared/out.txt 2>&1)
  [ $? = 1 ] && [ "$(cat victim.txt)" = victim ] || fail "a link planted in a sticky folder: $err"
  ok "a link another user planted in a sticky folder is not followed"
else
  skip "a link planted in a sticky folder (needs fs.protected_symlinks = 1 and another user)"
fi

if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  case_dir
  printf 'secret\n' >private.txt && chmod 600 private.txt
  strace -qq -f -e trace=openat -o trace.txt "$tarvel" --headless --text private.txt
  made=$(grep -E '\.tarvel-[0-9]+-[0-9a-f]{16}\.tmp".*O_CREAT\|O_EXCL' trace.txt)
  [[ $made == *", 0600)"* ]] && [ "$(stat -c %a private.txt)" = 600 ] ||
    fail "the temporary file of a 0600 file: $made"
  ok "a temporary file is created exclusively, under a random name, with the final mode"

  # In place, a full disk (or a file system that reserves no room, for a
  # larger content) keeps the earlier file whole.
  case_dir
  printf 'earlier text\n' >real.txt
  ln real.txt other.txt
  for fault in ENOSPC EOPNOTSUPP; do
    err=$(strace -qq -f -e inject=fallocate:error=$fault -o /dev/null \
      "$tarvel" --headless --draw --csv real.txt 2>&1)
    [ $? = 1 ] && [ "$(cat other.txt)" = "earlier text" ] &&
      [[ $err == *"the earlier file is left as it was"* ]] || fail "in place with $fault: $err"
  done
  ok "in place, a full disk keeps the earlier file whole"

  # A run killed while its temporary file is there leaves it; the next
  # write to that folder removes it, and only such ones.
  case_dir
  bash -c 'strace -qq -f -e inject=fsync:signal=KILL:when=1 -o /dev/null "$0" --headless \
    --text out.txt; exit 0' "$tarvel" 2>/dev/null
  [ "$(leftovers)" = 1 ] || fail "the killed run left $(leftovers) temporary files"
  sleep 30 &
  alive=$!
  touch ".tarvel-$alive-0123456789abcdef.tmp" .tarvel-notes.tmp
  "$tarvel" --headless --text out.txt
  kill $alive
  [ "$(find . -maxdepth 1 -name '.tarvel-*' | sort | tr '\n' ' ')" = \
    "./.tarvel-$alive-0123456789abcdef.tmp ./.tarvel-notes.tmp " ] ||
    fail "leftovers: $(find . -maxdepth 1 -name '.tarvel-*')"
  ok "a killed run's temporary file goes at the next write there; a live run's stays"

  # A hard copy's printout and rendering: both or neither, whenever the
  # stop comes.
  for at in fsync:when=1 fsync:when=2 renameat2:when=1 renameat2:when=2; do
    case_dir
    bash -c 'strace -qq -f -e inject="$2" -o /dev/null "$0" --headless --keys "$1"; exit 0' \
      "$tarvel" "$keys_hardcopy" "${at%%:*}:signal=TERM:${at#*:}" 2>/dev/null
    made="$(ls hardcopy-* 2>/dev/null | sed 's/.*\.//' | tr '\n' ' ')"
    { [ "$made" = "" ] || [ "$made" = "png prn " ]; } && [ "$(leftovers)" = 0 ] ||
      fail "a hard copy stopped at $at left: $made, $(leftovers) temporary files"
  done
  ok "a hard copy stopped by a signal leaves its two files both or neither"
else
  skip "temporary files (no strace here)"
fi

# ---- escp2png ----
case_dir
"$tarvel" --headless --keys "$keys_hardcopy" --printer job.prn 2>/dev/null
"$escp2png" job.prn page.png || fail "escp2png"
cp page.png earlier.png
ln -s earlier.png linked.png
printf 'x' >>earlier.png
err=$(bash -c 'ulimit -f 1; exec "$0" job.prn linked.png' "$escp2png" 2>&1)
[ $? = 1 ] && [[ $err == *"the earlier file is left as it was"* ]] && [ -L linked.png ] &&
  cmp -s earlier.png <(cat page.png; printf 'x') || fail "escp2png past the size limit: $err"
"$escp2png" job.prn linked.png && [ -L linked.png ] && cmp -s earlier.png page.png ||
  fail "escp2png through a link"
"$escp2png" job.prn - | cmp -s - page.png || fail "escp2png to standard output"
ok "escp2png writes as the program does"

# ---- printer files and commands ----
case_dir
"$tarvel" --headless --keys "$keys_hardcopy" --printer job.prn 2>/dev/null
job=$(stat -c %s job.prn)
# What a run killed in the middle of an append leaves: the start of its job,
# and the mark that says where it started.
head -c 1000 job.prn >shared.prn
if python3 -c 'import os,sys; os.setxattr(sys.argv[1], "user.tarvel.append", sys.argv[2].encode())' \
  shared.prn "0 $job" 2>/dev/null; then
  err=$("$tarvel" --headless --keys "$keys_hardcopy" --printer shared.prn 2>&1)
  cmp -s shared.prn job.prn && [[ $err == *"the cut end of an earlier print job (1000 of its $job bytes) was taken out of shared.prn"* ]] ||
    fail "a cut job: $(stat -c %s shared.prn) bytes, $err"
  "$tarvel" --headless --keys "$keys_hardcopy" --printer shared.prn 2>/dev/null
  cmp -s shared.prn <(cat job.prn job.prn) && [ -z "$(getfattr -d shared.prn 2>/dev/null)" ] ||
    fail "the jobs after"
  if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
    strace -qq -f -e trace=flock,fsetxattr,write,fremovexattr -o trace.txt \
      "$tarvel" --headless --keys "$keys_hardcopy" --printer shared.prn 2>/dev/null
    order=$(grep -oE '^[0-9]+ +(flock|fsetxattr|fremovexattr)|write\([0-9]+, "\\33@' trace.txt |
      sed -E 's/^[0-9]+ +//; s/\(.*//' | tr '\n' ' ')
    [[ $order == *"flock fsetxattr write fremovexattr"* ]] ||
      fail "the mark is not set around the append: $order"
  fi
  ok "a job that a killed run left cut is taken back out under the lock"
else
  skip "a cut print job (no extended attributes here)"
fi

case_dir
err=$(timeout 30 "$tarvel" --headless --clock 2026-12-20T09:08:07 --keys "$keys_hardcopy" \
  --printer '|no-such-printer-command' 2>&1)
[[ $err == *"printer command 'no-such-printer-command' failed (command not found, exit status 127)"* ]] &&
  [ -s "$(ls hardcopy-*.prn)" ] || fail "a printer command not found: $err"
err=$(timeout 30 "$tarvel" --headless --clock 2026-12-20T09:08:07 --keys "$keys_hardcopy" \
  --printer '|exec >/dev/null 2>&1; cat >held.prn; sleep 6' 2>&1)
status=$?
[ $status = 0 ] && [[ $err == *"(still running after 3 s; its end is not waited for)"* ]] &&
  cmp -s held.prn "$(ls hardcopy-*.prn)" || fail "a printer command that runs on: $status $err"
ok "a printer command not found is said so; one that runs on does not hold the run"

# ---- control characters in messages ----
case_dir
err=$("$tarvel" --headless --keys-file $'no\e[31mfile\a' 2>&1)
[[ $err != *$'\e'* ]] && [[ $err != *$'\a'* ]] && [[ $err == *'no\x1b[31mfile\x07'* ]] ||
  fail "control characters in a message: $(printf '%q' "$err")"
err=$("$tarvel" --headless --memo $'a\e]0;x\a' 2>&1)
[[ $err != *$'\e'* ]] || fail "control characters in a refused value: $(printf '%q' "$err")"
ok "control characters in messages are quoted"

[ $failures = 0 ] || exit 1
