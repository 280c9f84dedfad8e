#!/usr/bin/env bash
# yaxo-check's conversions as a user runs them: --to-ykz over several
# collections (what it refuses and why, the collection it writes read back the
# same), --to-kif with safe file names in Shift-JIS or UTF-8, --to-sfen.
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
    ;;
  to-sfen)
    run 0 --to-sfen "$data/example.ykz"
    [ "$(cat "$work/out")" = "sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b" ] || fail "printed $(cat "$work/out")"
    run 1 --to-sfen "$data/fairy.ykz"
    has_line "$work/err" "$data/fairy.ykz line 1: クイーンの詰: not written: fairy pieces (on 11)"
    has_line "$work/err" "$data/fairy.ykz line 21: 自殺の例: not written: move 1: leaves the king in check"
    ;;
  usage)
    run 2 --utf8 "$data/example.ykz"
    run 2 --to-sfen "$data/example.ykz" "$data/fairy.ykz"
    has_line "$work/err" "yaxo-check: more than one file: $data/fairy.ykz"
    run 2 --to-sfen --to-kif "$work" "$data/example.ykz"
    ;;
  *)
    fail "no such case"
    ;;
esac
echo "ok $case"
