#!/usr/bin/env bash
# yaxo's command line: usage errors, a window that does not exist, no
# display, missing files.
#   command_line_test.sh YAXO
set -uo pipefail
yaxo=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
failures=0
# expect CODE TEXT args...: the exit code and a part of stderr (if TEXT is not empty); a run longer
# than $limit seconds ends with 124.
limit=10
expect() {
  local code=$1 text=$2
  shift 2
  timeout "$limit" "$yaxo" "$@" >/dev/null 2>"$work/err"
  local got=$?
  if [ "$got" -eq "$code" ] && { [ -z "$text" ] || grep -q -- "$text" "$work/err"; }; then
    echo "ok   yaxo $*"
  else
    echo "FAIL yaxo $*: exit $got, stderr: $(head -3 "$work/err")"
    failures=$((failures + 1))
  fi
}

expect 2 "usage: yaxo" --bogus
expect 2 "usage: yaxo" --window-id
expect 2 "usage: yaxo" --window-id 12a
expect 2 "usage: yaxo" --window-id 0
expect 2 "usage: yaxo" --window-id -5
expect 2 "usage: yaxo" --geometry 0x0 --window
# The settings of the command line: a value out of range, not a plain whole
# number, or missing is refused with what the option takes.
while read -r option value text; do
  expect 2 "yaxo: $option $text" "$option" "$value"
  grep -q "usage: yaxo" "$work/err" || { echo "FAIL yaxo $option $value: no usage"; failures=$((failures + 1)); }
done <<'EOF_CASES'
--think 601 takes a whole number from 0 to 600, not "601"
--think -1 takes a whole number from 0 to 600, not "-1"
--think 2s takes a whole number from 0 to 600, not "2s"
--think +2 takes a whole number from 0 to 600
--end-pause 99999999999999999999 takes a whole number from 0 to 600
--interval 10001 takes a whole number from 0 to 10000
--interval 0x10 takes a whole number from 0 to 10000
--inversion 1001 takes a whole number from 0 to 1000
--inversion 1e3 takes a whole number from 0 to 1000
EOF_CASES
expect 2 'yaxo: --think takes a whole number from 0 to 600, not ""' --think ""
for option in --think --end-pause --interval --inversion; do
  expect 2 "yaxo: $option needs a number" "$option"
done
(unset DISPLAY; expect 1 "cannot open display" --window)

# run_native.sh, when no X server starts, leaves its process group alone: a
# separate session stands for the caller (ctest, a shell) that shares the group.
mkdir -p "$work/fakebin"
printf '#!/bin/sh\nexit 1\n' > "$work/fakebin/Xvfb"
chmod +x "$work/fakebin/Xvfb"
env -u DISPLAY PATH="$work/fakebin:$PATH" setsid --wait bash -c 'bash "$1" "$2" 2; echo survived > "$3"' _ \
  "$here/run_native.sh" "$(dirname "$yaxo")" "$work/survived" >/dev/null 2>&1
if [ -s "$work/survived" ]; then
  echo "ok   run_native.sh without an X server"
else
  echo "FAIL run_native.sh without an X server signalled its caller"
  failures=$((failures + 1))
fi

start_xvfb "$work"
expect 1 "window 0x7ffffff does not exist" --window-id 0x7ffffff
expect 1 "window 0x7ffffff does not exist" --window-id 134217727
# Decimal stays decimal with leading zeros (no octal).
expect 1 "window 0x7ffffff does not exist" --window-id 0134217727
# Several mode options are no error: --window-id wins wherever it stands (the
# preview of xscreensaver-settings runs "--root --window-id ID"), the last
# of --root and --window counts.
for args in "--root --window-id 0x7ffffff" "--window-id 0x7ffffff --root" "--window --window-id 0x7ffffff" \
            "--window-id 0x7ffffff --window" "--root --window --window-id 0x7ffffff" \
            "--window-id 1 --window-id 0x7ffffff"; do
  # shellcheck disable=SC2086
  expect 1 "window 0x7ffffff does not exist" $args
done
XSCREENSAVER_WINDOW=0x7ffffff expect 1 "window 0x7ffffff does not exist" --window --root
# --window-id wins over XSCREENSAVER_WINDOW too.
XSCREENSAVER_WINDOW=junk expect 1 "window 0x7ffffff does not exist" --root --window-id 0x7ffffff
# --window last: its own window, which runs until the timeout.
limit=3 XSCREENSAVER_WINDOW=0x7ffffff expect 124 "" --root --window
expect 1 "入力ファイル $work/none.ykz が存在しません" --collection "$work/none.ykz" --window-id 0x7ffffff
# A folder is a collection, named with or without the option.
mkdir "$work/folder"
for args in "--collection $work/folder" "$work/folder"; do
  # shellcheck disable=SC2086
  expect 1 "window 0x7ffffff does not exist" $args --window-id 0x7ffffff
  if grep -q "入力ファイル" "$work/err"; then
    echo "FAIL yaxo $args: the folder was refused"
    failures=$((failures + 1))
  fi
done
expect 1 "初期値ファイル $work/no/dir.ini の指定に誤りがあります" --settings "$work/no/dir.ini" --window-id 0x7ffffff
# Every option of --help has a line of its own in the man page's text (an
# entry, or the list of the off forms), its dashes written as \-.
man_page="$here/../../resources/yaxo.6.in"
missing=
for option in $("$yaxo" --help | sed 's/--\[no-\]\([a-z-]*\)/--\1 --no-\1/g' | grep -o -- '--[a-z][a-z-]*[a-z]' | sort -u); do
  grep -q -E -- "^\.B[IR]? ${option//-/\\\\-}( |$)" "$man_page" || missing="$missing $option"
done
if [ -z "$missing" ]; then echo "ok   the man page names every option of --help"; else
  echo "FAIL the man page lacks$missing"
  failures=$((failures + 1))
fi

# The arguments that yaxo.xml gives XScreenSaver are accepted: the files'
# options, every check box's, and each slider's at its two ends; a step past
# an end is refused, so that a slider offers exactly yaxo's range.
xml="$here/../../resources/yaxo.xml"
attribute() { xmllint --xpath "$1" "$xml" | sed -n 's/^ *[a-z-]*="\([^"]*\)"$/\1/p'; }
args="$(attribute '//command/@arg') $(attribute '//file/@arg' | sed "s|%|$work/none|") $(attribute '//boolean/@arg-set' | tr '\n' ' ')"
# shellcheck disable=SC2086
XSCREENSAVER_WINDOW=0x7ffffff expect 1 "window 0x7ffffff does not exist" $args
# The off forms of the check boxes' options, for a programs: line.
expect 1 "window 0x7ffffff does not exist" --window-id 0x7ffffff --no-caption --no-length-in-title \
  --no-mark-last-move --no-coordinates --no-author --no-resume --no-shuffle --alternation --no-fit
number() { xmllint --xpath "string(//number[$1]/@$2)" "$xml"; }
for i in $(seq "$(xmllint --xpath 'count(//number)' "$xml")"); do
  option=$(number "$i" arg | sed 's/ %$//')
  for value in "$(number "$i" low)" "$(number "$i" high)" "$(number "$i" default)"; do
    expect 1 "window 0x7ffffff does not exist" --window-id 0x7ffffff "$option" "$value"
  done
  for value in "$(($(number "$i" low) - 1))" "$(($(number "$i" high) + 1))"; do
    expect 2 "yaxo: $option takes" --window-id 0x7ffffff "$option" "$value"
  done
done
XSCREENSAVER_WINDOW=junk expect 1 "XSCREENSAVER_WINDOW=junk is no window id" --root

# The X server goes away under a running yaxo: a message of yaxo's, exit 1.
"$yaxo" --window 2>"$work/err" &
yaxo_pid=$!
# A sanitizer build on a loaded machine can take seconds to map its window:
# wait for it, so that the server goes away under a running saver, not before.
mapped=0
for _ in $(seq 400); do
  xwininfo -root -tree 2>/dev/null | grep -q '("yaxo" "Yaxo")' && { mapped=1; break; }
  sleep 0.05
done
[ "$mapped" -eq 1 ] || { echo "FAIL the X server goes away: yaxo's window never appeared"; failures=$((failures + 1)); }
stop_xvfb
timeout 10 tail --pid="$yaxo_pid" -f /dev/null
wait "$yaxo_pid"
got=$?
if [ "$got" -eq 1 ] && grep -q "yaxo: lost the connection to display" "$work/err"; then
  echo "ok   the X server goes away"
else
  echo "FAIL the X server goes away: exit $got, stderr: $(head -3 "$work/err")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
