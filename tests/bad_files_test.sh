#!/usr/bin/env bash
# yaxo-check and yaxo-render given a FIFO, a device or a directory where a
# collection or a settings file belongs: each ends at once with its message
# for a file that cannot be opened (CTest's TIMEOUT fails a run that blocks).
# Also yaxo-check's warning for a settings line that the reader cuts, and
# --solve over a folder with a file too large to read.
#   bad_files_test.sh PROGRAM CASE
set -uo pipefail
program=$1
case=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/fifo"

# expect EXPECTED_CODE EXPECTED_TEXT args...: the exit code and a line of stderr.
expect() {
  local code=$1 text=$2
  shift 2
  timeout 10 "$program" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$code" ] || ! grep -qxF -- "$text" "$work/err"; then
    echo "FAIL $(basename "$program") $*: exit $got (expected $code), stderr:"
    cat "$work/err"
    echo "expected the line: $text"
    exit 1
  fi
  echo "ok   $(basename "$program") $*"
}

case $case in
  check-fifo-collection)
    expect 2 "yaxo-check: cannot read $work/fifo: not a regular file" "$work/fifo" ;;
  check-fifo-settings)
    expect 1 "yaxo-check: $work/fifo: cannot be opened" --settings "$work/fifo" ;;
  check-device-settings)
    expect 1 "yaxo-check: /dev/zero: cannot be opened" --settings /dev/zero ;;
  check-directory-settings)
    expect 1 "yaxo-check: $work: cannot be opened" --settings "$work" ;;
  check-cut-settings-lines)
    # Line 1 holds a path of 300 bytes, line 3 a comment of 600 bytes; line 2
    # (a path of 243 bytes, the longest that fits) and line 4 read whole.
    {
      printf '棋譜ファイル=C:\\%s.ykz\r\n' "$(printf 'a%.0s' $(seq 293))"
      printf '棋譜ファイル=C:\\%s\r\n' "$(printf 'b%.0s' $(seq 240))"
      printf '#%s\r\n' "$(printf 'c%.0s' $(seq 599))"
      printf '表示速度=500\r\n'
    } | iconv -f UTF-8 -t CP932 >"$work/cut.ini"
    expect 0 "yaxo-check: $work/cut.ini: warning: line 1 is longer than 256 bytes: its collection path (棋譜ファイル) is read cut, and the rest as a line of its own" --settings "$work/cut.ini"
    expect 0 "yaxo-check: $work/cut.ini: warning: line 3 is longer than 256 bytes: it is read cut, and the rest as a line of its own" --settings "$work/cut.ini"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 2 ] || { echo "FAIL: $lines lines on stderr, expected 2"; cat "$work/err"; exit 1; }
    grep -q '"moveInterval": 500' "$work/out" || { echo "FAIL: the JSON line"; cat "$work/out"; exit 1; } ;;
  check-control-file-name)
    # A folder's file names are outside text too: an escape sequence in one is printed escaped.
    mkdir "$work/names"
    printf 'sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b\n' >"$work/names/"$'\e[31mred.sfen'
    timeout 10 "$program" "$work/names" >"$work/out" 2>"$work/err"
    grep -qxF -- '\x1b[31mred.sfen: line 1: \x1b[31mred: loads, 1 move' "$work/out" \
      || { echo "FAIL: the listing"; cat -A "$work/out"; exit 1; }
    ! grep -q $'\e' "$work/out" || { echo "FAIL: a raw ESC reached the output"; exit 1; }
    echo "ok   the folder's file name escaped" ;;
  check-cut-utf8-settings-lines)
    # A UTF-8 file is cut as the reader reads it, after its conversion: line 2, 301 bytes in UTF-8, is 201 in
    # CP932 and reads whole; line 1, a path of 300 ASCII bytes, does not.
    {
      printf '棋譜ファイル=/%s.ykz\n' "$(printf 'a%.0s' $(seq 295))"
      printf '#%s\n' "$(printf '詰%.0s' $(seq 100))"
      printf '表示速度=500\n'
    } >"$work/cut.ini"
    expect 0 "yaxo-check: $work/cut.ini: warning: line 1 is longer than 256 bytes: its collection path (棋譜ファイル) is read cut, and the rest as a line of its own" --settings "$work/cut.ini"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on stderr, expected 1"; cat "$work/err"; exit 1; }
    grep -q '^{"encoding": "UTF-8", .*"moveInterval": 500' "$work/out" || { echo "FAIL: the JSON line"; cat "$work/out"; exit 1; } ;;
  check-solve-unread-file)
    # --solve says which of a folder's files it could not read, and does not call the folder sound.
    mkdir "$work/big"
    printf 'sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b\n' >"$work/big/a.sfen"
    truncate -s 17M "$work/big/b.sfen"
    timeout 30 "$program" --solve "$work/big" >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" -eq 1 ] || { echo "FAIL: exit $got, expected 1"; cat "$work/out" "$work/err"; exit 1; }
    sed -E 's/ \([0-9]+ nodes, [0-9.]+ s\)$//' "$work/out" >"$work/lines"
    printf '%s\n' 'a.sfen: line 1: a: sound, mate in 1: 12金打' 'b.sfen: cannot be read: larger than 16 MiB' \
      '1 record: 1 sound, 0 not sound, 0 not checked, 0 do not load; 1 file not read' >"$work/expected"
    diff "$work/expected" "$work/lines" || { echo "FAIL: the --solve lines"; exit 1; }
    echo "ok   --solve names the file it cannot read" ;;
  render-fifo-collection)
    expect 1 "yaxo-render: cannot read the collection $work/fifo: not a regular file" "$work/fifo" --output "$work/x.png" ;;
  render-fifo-settings)
    expect 1 "yaxo-render: cannot read the settings $work/fifo: not a regular file" --builtin --settings "$work/fifo" --output "$work/x.png" ;;
  render-directory-settings)
    expect 1 "yaxo-render: cannot read the settings $work: is a directory" --builtin --settings "$work" --output "$work/x.png" ;;
  *)
    echo "unknown case $case"
    exit 2 ;;
esac
