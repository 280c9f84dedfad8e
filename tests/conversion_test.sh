#!/usr/bin/env bash
# yaxo-check's conversions as a user runs them: --to-ykz over several
# collections (what it refuses and why, the collection it writes read back the
# same), --to-kif with safe file names in Shift-JIS or UTF-8, --to-sfen; and
# that none of them loses a record: to a read error, to a file it cannot read,
# to an output that replaces its input.
#   conversion_test.sh YAXO_CHECK DATA_DIR CASE
set -uo pipefail
check=$1
data=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL $case: $*"
  exit 1
}
# run EXPECTED_STATUS args...: stdout to $work/out, stderr to $work/err.
run() {
  local want=$1
  shift
  "$check" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "yaxo-check $*: exit $got, expected $want; $(cat "$work/err")"
}
has_line() { grep -qxF -- "$2" "$1" || fail "no line \"$2\" in $1: $(cat "$1")"; }
# The JSON of each record of a collection, without the call number and the
# king names (which an earlier record of the same file may have renamed).
records() { "$check" --json --calls "$2" "$1" | sed 's/^{"call": [0-9]*, //; s/, "attackerKing".*//'; }

case $case in
  to-ykz)
    run 0 --to-ykz "$work/all.ykz" "$data/example.ykz" "$data/three_records.ykz" "$data/fairy.ykz"
    has_line "$work/out" "$data/fairy.ykz line 1: クイーンの詰: not written: fairy pieces (only the standard pieces, and kings named 王 or 玉, are written)"
    has_line "$work/out" "$data/fairy.ykz line 11:  2手: not written: move 1: a move puts its capture back on the board (a rebirth square)"
    has_line "$work/out" "$data/three_records.ykz line 10: 第二: does not load (yaxo-check FILE says why)"
    has_line "$work/out" "7 records, 4 written to $work/all.ykz"
    run 0 "$work/all.ykz"
    has_line "$work/out" "4 records, 4 load"
    # Each written record loads as its input did (the self-mate of fairy.ykz too: its moves carry their sides).
    { records "$data/example.ykz" 1; records "$data/three_records.ykz" 2; records "$data/fairy.ykz" 3 | sed -n 3p; } >"$work/expected"
    records "$work/all.ykz" 4 >"$work/got"
    diff "$work/expected" "$work/got" || fail "the written records load otherwise"
    grep -q $'\r$' "$work/all.ykz" || fail "lines do not end in CR LF"
    ;;
  from-formats)
    # A folder of mixed files and a gote-first KIF, turned around: each record
    # that loads is written, the broken ones are named with their file.
    run 0 --to-ykz "$work/f.ykz" "$data/mixed_folder" "$data/formats/gote_first.kif"
    has_line "$work/out" "$data/mixed_folder/a.ykz line 9: ykz二: does not load (yaxo-check FILE says why)"
    has_line "$work/out" "$data/mixed_folder/d_broken.kif line 1: 壊れた棋譜: does not load (yaxo-check FILE says why)"
    has_line "$work/out" "7 records, 5 written to $work/f.ykz"
    { records "$data/mixed_folder" 4; records "$data/formats/gote_first.kif" 1; } >"$work/expected"
    records "$work/f.ykz" 5 >"$work/got"
    diff "$work/expected" "$work/got" || fail "the written records load otherwise"
    # KIF written from a KIF record loads as the record did.
    mkdir "$work/kif"
    run 0 --to-kif "$work/kif" "$data/formats/gote_first.kif"
    records "$data/formats/gote_first.kif" 1 >"$work/expected"
    records "$work/kif/001_後手から.kif" 1 >"$work/got"
    diff "$work/expected" "$work/got" || fail "the written KIF loads otherwise"
    ;;
  to-ykz-in-place)
    # The output may be one of the inputs: it is read whole before it is replaced.
    cp "$data/example.ykz" "$work/c.ykz"
    run 0 --to-ykz "$work/c.ykz" "$work/c.ykz" "$data/example.ykz"
    run 0 "$work/c.ykz"
    has_line "$work/out" "2 records, 2 load"
    # It is never replaced by fewer records than it holds: a record it cannot
    # write or one that does not load keeps it as it was, whether it is given
    # or read as a folder's file, unless --drop-unwritable lets them go.
    mkdir "$work/f"
    cp "$data/fairy.ykz" "$work/f/fairy.ykz"
    cp "$data/three_records.ykz" "$work/three_records.ykz"
    for args in "$work/f/fairy.ykz $work/f/fairy.ykz" "$work/f/fairy.ykz $work/f" "$work/three_records.ykz $work/three_records.ykz"; do
      out=${args%% *}
      # shellcheck disable=SC2086
      run 1 --to-ykz $args
      cmp -s "$out" "$data/$(basename "$out")" || fail "--to-ykz $args changed $out"
    done
    has_line "$work/err" "yaxo-check: $work/three_records.ykz left as it was: 1 of its records would be lost (--drop-unwritable writes it without them)"
    # A folder's file is known by its own name, one that CP932 cannot spell too.
    mkdir "$work/g"
    cp "$data/fairy.ykz" "$work/g/🍣.ykz"
    run 1 --to-ykz "$work/g/🍣.ykz" "$work/g"
    cmp -s "$work/g/🍣.ykz" "$data/fairy.ykz" || fail "--to-ykz replaced $work/g/🍣.ykz"
    run 0 --to-ykz "$work/f/fairy.ykz" --drop-unwritable "$work/f"
    has_line "$work/out" "$work/f/fairy.ykz line 1: クイーンの詰: not written: fairy pieces (only the standard pieces, and kings named 王 or 玉, are written)"
    has_line "$work/out" "3 records, 1 written to $work/f/fairy.ykz"
    run 0 "$work/f/fairy.ykz"
    has_line "$work/out" "1 record, 1 loads"
    # Another output than the inputs loses none of them: the records it leaves
    # out are named, a record that another one swallows (its end line is missing) too.
    run 0 --to-ykz "$work/other.ykz" "$work/three_records.ykz" "$data/failures.ykz"
    has_line "$work/out" "$data/failures.ykz line 50: 終了行がない: the end line is missing, so the record on line 56 is read as part of this one"
    has_line "$work/out" "12 records, 5 written to $work/other.ykz"
    ;;
  to-ykz-refusals)
    # A missing input writes nothing; nothing to write writes nothing.
    run 2 --to-ykz "$work/none.ykz" "$data/example.ykz" "$data/no-such-file.ykz"
    [ ! -e "$work/none.ykz" ] || fail "an output was written"
    printf '詰将棋：\n攻方：13歩\n受方：11玉 99＊\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n' |
      iconv -f utf-8 -t cp932 >"$work/star.ykz"
    run 1 --to-ykz "$work/none.ykz" "$work/star.ykz"
    has_line "$work/out" "1 record, none written"
    [ ! -e "$work/none.ykz" ] || fail "an output was written"
    run 2 --to-ykz "$work/no-such-folder/x.ykz" "$data/example.ykz"
    has_line "$work/err" "yaxo-check: cannot write $work/no-such-folder/x.ykz"
    ;;
  to-kif)
    # A title is outside input: separators, dots and blanks become "_".
    printf '詰将棋：\nＳＳタイトル：../a/b:c\\d 頭金\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n' |
      iconv -f utf-8 -t cp932 >"$work/t.ykz"
    mkdir "$work/out-sjis" "$work/out-utf8"
    run 0 --to-kif "$work/out-sjis" "$work/t.ykz"
    has_line "$work/out" "1 record, 1 written to $work/out-sjis"
    [ "$(ls "$work/out-sjis")" = "001_a_b_c_d_頭金.kif" ] || fail "named $(ls "$work/out-sjis")"
    iconv -f cp932 -t utf-8 "$work/out-sjis/001_a_b_c_d_頭金.kif" >"$work/kif" || fail "not Shift-JIS"
    has_line "$work/kif" $'表題：../a/b:c\\d 頭金\r'
    has_line "$work/kif" $'   1 １二金打   ( 0:00/00:00:00)\r'
    run 0 --to-kif "$work/out-utf8" --utf8 "$data/example.ykz"
    has_line "$work/out-utf8/001_頭金の例.kifu" $'先手の持駒：金　\r'
    run 2 --to-kif "$work/missing" "$data/example.ykz"
    has_line "$work/err" "yaxo-check: cannot write into $work/missing: no such folder"
    # A KIF larger than its reader takes is not written: a record of 500,000
    # moves (rooks going to and fro) becomes some 18 MB of move lines.
    {
      printf 'V2.2\n$TITLE:long\nPI\n+\n'
      awk 'BEGIN { split("+2838HI -8272HI +3828HI -7282HI", m, " "); for (i = 0; i < 500000; ++i) print m[i % 4 + 1] }'
    } >"$work/long.csa"
    mkdir "$work/out-long"
    run 1 --to-kif "$work/out-long" "$work/long.csa"
    grep -qE "^$work/long.csa line 2: long: not written: the KIF file would be [0-9]+ bytes, more than the 16 MiB that its reader takes\$" "$work/out" ||
      fail "no refusal of the long KIF: $(cat "$work/out")"
    [ -z "$(ls "$work/out-long")" ] || fail "wrote $(ls "$work/out-long")"
    # A file that is read is not replaced by one of its records.
    mkdir "$work/again"
    cp "$data/formats/problem.kif" "$work/again/001_読み比べ.kif"
    cp "$work/again/001_読み比べ.kif" "$work/before.kif"
    run 1 --to-kif "$work/again" "$work/again/001_読み比べ.kif"
    has_line "$work/err" "yaxo-check: nothing written into $work/again: $work/again/001_読み比べ.kif would replace a file that is read"
    cmp -s "$work/before.kif" "$work/again/001_読み比べ.kif" || fail "the input was replaced"
    ;;
  to-sfen)
    run 0 --to-sfen "$data/example.ykz"
    [ "$(cat "$work/out")" = "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b" ] || fail "printed $(cat "$work/out")"
    run 1 --to-sfen "$data/fairy.ykz"
    has_line "$work/err" "$data/fairy.ykz line 1: クイーンの詰: not written: fairy pieces (on 11)"
    has_line "$work/err" "$data/fairy.ykz line 21: 自殺の例: not written: move 1: leaves the king in check"
    ;;
  unreadable-input)
    # A folder's file that cannot be read (too large here) is named, and no
    # conversion writes anything: the output would lack its records.
    mkdir "$work/f" "$work/kif"
    cp "$data/example.ykz" "$work/f/a.ykz"
    head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' '\n' >"$work/f/big.kif"
    for conversion in "--to-ykz $work/x.ykz" "--to-kif $work/kif" --to-sfen; do
      # shellcheck disable=SC2086
      run 2 $conversion "$work/f"
      has_line "$work/err" "yaxo-check: cannot read $work/f/big.kif: larger than 16 MiB"
    done
    [ ! -e "$work/x.ykz" ] && [ -z "$(ls "$work/kif")" ] && [ ! -s "$work/out" ] || fail "something was written"
    # A folder's file names come from outside: their control characters are shown, not obeyed.
    mkdir "$work/g"
    mv "$work/f/big.kif" "$work/g/$(printf 'big\033[2J.kif')"
    cp "$data/mixed_folder/d_broken.kif" "$work/g/$(printf 'b\033]0;x\007.kif')"
    run 2 --to-sfen "$work/g"
    has_line "$work/err" "yaxo-check: cannot read $work/g/big\\x1b[2J.kif: larger than 16 MiB"
    rm "$work/g/big"*
    run 1 --to-sfen "$work/g"
    has_line "$work/err" "$work/g/b\\x1b]0;x\\x07.kif line 1: 壊れた棋譜: does not load (yaxo-check FILE says why)"
    if [ "$(id -u)" -ne 0 ]; then
      rm "$work/f/big.kif"
      cp "$data/example.ykz" "$work/f/locked.ykz"
      chmod 000 "$work/f/locked.ykz"
      run 2 --to-ykz "$work/x.ykz" "$work/f"
      has_line "$work/err" "yaxo-check: cannot read $work/f/locked.ykz: Permission denied"
      has_line "$work/err" "yaxo-check: nothing written to $work/x.ykz"
    fi
    ;;
  read-error)
    # A read that fails half way (strace makes the Nth read of the file fail):
    # no conversion writes anything or takes the part read for the whole.
    command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null || { echo "skip: strace cannot trace here"; exit 77; }
    export ASAN_OPTIONS=detect_leaks=0  # LeakSanitizer does not run under ptrace
    fail_read() {
      local file=$1 nth=$2
      shift 2
      strace -qq -o /dev/null -P "$file" -e trace=read -e inject=read:error=EIO:when="$nth" "$check" "$@" >"$work/out" 2>"$work/err"
      status=$?
    }
    awk 'BEGIN { for (i = 1; i <= 20000; ++i) printf "詰将棋：第%d番\nＳＳタイトル：頭金%d\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n", i, i }' |
      iconv -f utf-8 -t cp932 >"$work/x.ykz"
    cp "$work/x.ykz" "$work/before.ykz"
    mkdir "$work/kif"
    # Every read of the 2.5 MB file, from the first to the one past its end, in turn.
    for nth in 1 2 3 4 5 6 7 8; do
      fail_read "$work/x.ykz" "$nth" --to-ykz "$work/x.ykz" "$work/x.ykz"
      [ $status -eq 2 ] || fail "read $nth failing: --to-ykz exit $status: $(tail -1 "$work/out")"
      has_line "$work/err" "yaxo-check: cannot read $work/x.ykz: a read error"
      has_line "$work/err" "yaxo-check: nothing written to $work/x.ykz"
      cmp -s "$work/x.ykz" "$work/before.ykz" || fail "read $nth failing: the collection was replaced"
      fail_read "$work/x.ykz" "$nth" --to-kif "$work/kif" "$work/x.ykz"
      [ $status -eq 2 ] && [ -z "$(ls "$work/kif")" ] || fail "read $nth failing: --to-kif exit $status, $(ls "$work/kif" | wc -l) files"
      fail_read "$work/x.ykz" "$nth" --to-sfen "$work/x.ykz"
      [ $status -eq 2 ] && [ ! -s "$work/out" ] || fail "read $nth failing: --to-sfen exit $status, $(wc -l <"$work/out") lines"
    done
    # The dump of the saver's loads shows them, and its status tells of the error.
    fail_read "$work/x.ykz" 3 --json --calls 20000 "$work/x.ykz"
    [ $status -eq 2 ] || fail "--json --calls with read 3 failing: exit $status"
    has_line "$work/err" "yaxo-check: cannot read $work/x.ykz: a read error"
    # yaxo-render, built beside yaxo-check with the X11 front end, draws no problem that was not read.
    render=$(dirname "$check")/yaxo-render
    if [ -x "$render" ]; then
      check=$render fail_read "$work/x.ykz" 3 --problem 20000 --output "$work/p.png" "$work/x.ykz"
      [ $status -ne 0 ] && [ ! -e "$work/p.png" ] || fail "yaxo-render with read 3 failing: exit $status"
      has_line "$work/err" "yaxo-render: cannot read $work/x.ykz: a read error"
    fi
    # A record file is read whole: its read error is no empty file.
    cp "$data/formats/problem.kif" "$work/p.kif"
    fail_read "$work/p.kif" 1 "$work/p.kif"
    [ $status -eq 2 ] || fail "the listing of a KIF whose read fails: exit $status: $(cat "$work/out")"
    has_line "$work/err" "yaxo-check: cannot read $work/p.kif: a read error"
    # In a folder the file is named.
    mkdir "$work/f"
    cp "$data/example.ykz" "$data/formats/problem.kif" "$work/f/"
    fail_read "$work/f/problem.kif" 1 --to-ykz "$work/all.ykz" "$work/f"
    [ $status -eq 2 ] && [ ! -e "$work/all.ykz" ] || fail "a folder with a file whose read fails: exit $status"
    has_line "$work/err" "yaxo-check: cannot read $work/f/problem.kif: a read error"
    ;;
  usage)
    run 2 --utf8 "$data/example.ykz"
    run 2 --drop-unwritable "$data/example.ykz"
    run 2 --to-sfen --drop-unwritable "$data/example.ykz"
    run 2 --to-sfen "$data/example.ykz" "$data/fairy.ykz"
    has_line "$work/err" "yaxo-check: more than one file: $data/fairy.ykz"
    run 2 --to-sfen --to-kif "$work" "$data/example.ykz"
    ;;
  *)
    fail "no such case"
    ;;
esac
echo "ok $case"
