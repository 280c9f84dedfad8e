#!/usr/bin/env bash
# yaxo-render: pictures of the built-in problem and of a collection, and its
# answers to bad input.
#   render_test.sh YAXO_RENDER
set -uo pipefail
render=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# run EXPECTED_CODE EXPECTED_TEXT args...: the exit code and a part of stderr.
run() {
  local code=$1 text=$2
  shift 2
  "$render" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$code" ] || { [ -n "$text" ] && ! grep -q -- "$text" "$work/err"; }; then
    echo "  yaxo-render $*: exit $got, stderr: $(cat "$work/err")"
    return 1
  fi
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
iconv -f UTF-8 -t CP932 "$here/collection.utf8.txt" > "$work/c.ykz"

check "the built-in problem at the start" run 0 "" --output "$work/start.png"
check "a 1024x768 PNG" test "$(identify -format '%m %wx%h' "$work/start.png")" = "PNG 1024x768"
check "white paper in the normal colours" test "$(pixel "$work/start.png" 3 3)" = "srgb(255,255,255)"
check "the inverted colours" run 0 "" --inverted --move 5 --output "$work/inv.png"
check "black paper in the inverted colours" test "$(pixel "$work/inv.png" 3 3)" = "srgb(0,0,0)"
check "the last move at 1920x1080" run 0 "" --move 117 --size 1920x1080 --output "$work/end.png"
check "a 1920x1080 PNG" test "$(identify -format '%wx%h' "$work/end.png")" = "1920x1080"
check "a move past the end" run 1 "move 118 is past the end: the problem has 117 moves" --move 118 --output "$work/x.png"
check "no picture for it" test ! -e "$work/x.png"
# The picture of before the options, pixel for pixel: with no settings file,
# and with one that sets every option to its default.
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
check "move 3 as before" run 0 "" --move 3 --output "$work/three.png"
check "move 3 is the picture of before, pixel for pixel" same_pixels "$work/three.png" "$here/../data/pictures/builtin_move3.png"
printf '%s\r\n' '#棋譜表示' '#符号表示' '#最終手強調' '#画面に合わせる' '考慮時間=0' | iconv -f UTF-8 -t CP932 > "$work/off.ini"
check "move 3 with every option off" run 0 "" --settings "$work/off.ini" --move 3 --output "$work/three-off.png"
check "is the same picture" same_pixels "$work/three-off.png" "$here/../data/pictures/builtin_move3.png"
# 画面に合わせる and 符号表示, measured in the picture. Within the box of all
# ink, the grid's lines are the only rows and columns at least 40% ink: the
# first and last are its frame.
ink_box() { convert "$1" -colorspace gray -negate -threshold 10% -format '%@' info:; }
grid_span() {  # grid_span PNG rows|cols: the first and last such row (column)
  local box geometry
  box=$(ink_box "$1")
  if [ "$2" = rows ]; then geometry="1x$(echo "$box" | sed 's/.*x\([0-9]*\)+.*/\1/')!"; else geometry="${box%%x*}x1!"; fi
  convert "$1" -crop "$box" -colorspace gray -negate -scale "$geometry" -depth 8 txt:- |
    awk -F'[,:() ]+' -v by="$2" -v box="$box" '
      BEGIN { split(box, g, /[x+]/); offset = by == "rows" ? g[4] : g[3] }
      NR > 1 { i = (by == "rows" ? $2 : $1) + offset; if ($4 >= 102) { if (first == "") first = i; last = i } }
      END { print first, last }'
}
# The runs of rows (or columns) with any ink in a part of a picture: separate
# runs are things that do not overlap.
ink_runs() {  # ink_runs PNG CROP rows|cols
  local geometry w h
  read -r w h < <(convert "$1" -crop "$2" +repage -format '%w %h' info:)
  if [ "$3" = rows ]; then geometry="1x$h!"; else geometry="${w}x1!"; fi
  convert "$1" -crop "$2" +repage -colorspace gray -negate -scale "$geometry" -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { ink = $4 > 0; if (ink && !was) runs++; was = ink } END { print runs + 0 }'
}
# fills PNG WIDTH HEIGHT LEAST_ROWS LEAST_COLUMNS: the grid spans at least
# these shares of the height and width, and all ink lies inside the picture
# with a margin.
fills() {
  local top bottom left right box
  read -r top bottom < <(grid_span "$1" rows)
  read -r left right < <(grid_span "$1" cols)
  box=$(ink_box "$1")
  awk -v t="$top" -v b="$bottom" -v l="$left" -v r="$right" -v w="$2" -v h="$3" -v rows="$4" -v cols="$5" -v box="$box" '
    BEGIN { split(box, g, /[x+]/)
            ok = t != "" && (b - t) >= rows * h && (r - l) >= cols * w && g[3] >= 2 && g[4] >= 2 &&
                 g[3] + g[1] <= w - 2 && g[4] + g[2] <= h - 2
            if (!ok) printf "  grid rows %s-%s, columns %s-%s, ink %s in %dx%d\n", t, b, l, r, box, w, h
            exit !ok }'
}
printf '%s\r\n' '画面に合わせる' | iconv -f UTF-8 -t CP932 > "$work/fit.ini"
printf '%s\r\n' '符号表示' | iconv -f UTF-8 -t CP932 > "$work/numbers.ini"
printf '%s\r\n' '画面に合わせる' '符号表示' | iconv -f UTF-8 -t CP932 > "$work/both.ini"
check "3840x2160 as before" run 0 "" --size 3840x2160 --move 3 --output "$work/4k.png"
check "a third of the height" fills "$work/4k.png" 3840 2160 0.29 0.15
check "3840x2160 fitted" run 0 "" --settings "$work/fit.ini" --size 3840x2160 --move 3 --output "$work/4k-fit.png"
check "its grid spans four fifths of the height" fills "$work/4k-fit.png" 3840 2160 0.8 0.4
check "1024x768 fitted" run 0 "" --settings "$work/fit.ini" --move 3 --output "$work/fit.png"
check "its grid spans four fifths of the height" fills "$work/fit.png" 1024 768 0.8 0.5
check "600x1000 fitted" run 0 "" --settings "$work/fit.ini" --size 600x1000 --move 3 --output "$work/narrow.png"
check "the width binds: half of it, and every hand inside" fills "$work/narrow.png" 600 1000 0.3 0.5
check "3840x2160 fitted with the numbers" run 0 "" --settings "$work/both.ini" --size 3840x2160 --move 3 --output "$work/4k-both.png"
check "its grid still spans most of the height" fills "$work/4k-both.png" 3840 2160 0.75 0.35
# The numbers: a row of their own between the title and the grid, and a
# column of their own between the grid and the attacker's hand; with the
# defender's hand shown (problem 1 lists it, なし).
numbers_apart() {  # numbers_apart PNG RUNS_ABOVE RUNS_RIGHT
  local top bottom left right w above beside
  read -r top bottom < <(grid_span "$1" rows)
  read -r left right < <(grid_span "$1" cols)
  w=$(identify -format %w "$1")
  above=$(ink_runs "$1" "$((right - left - 3))x$((top - 1))+$((left + 3))+0" rows)
  beside=$(ink_runs "$1" "$((w - right - 3))x$((bottom - top - 3))+$((right + 3))+$((top + 3))" cols)
  [ "$above" = "$2" ] && [ "$beside" = "$3" ] || { echo "  $above runs above the grid, $beside right of it"; return 1; }
}
check "problem 1 without the numbers" run 0 "" "$work/c.ykz" --output "$work/c1.png"
check "title alone above, the hand alone right" numbers_apart "$work/c1.png" 1 1
check "problem 1 with the numbers" run 0 "" --settings "$work/numbers.ini" "$work/c.ykz" --output "$work/c1-numbers.png"
check "title and file numbers apart, rank numbers and hand apart" numbers_apart "$work/c1-numbers.png" 2 2
check "and fitted at 1920x1080" run 0 "" --settings "$work/both.ini" --size 1920x1080 "$work/c.ykz" --output "$work/c1-both.png"
check "apart there too" numbers_apart "$work/c1-both.png" 2 2
# The options as the saver shows them. Each picture at 1024x768: with the
# mark alone the layout is today's, and move 3 (▲７一香成) tints the cell of
# 7一, which move 2 leaves white; with the caption the band below the grid
# (rows 686 to 735) reads each move, in --move M as in --all-moves; the length
# in the title changes the title band only; the author option with a record
# that names none changes nothing.
options_ini() {  # options_ini FILE KEY...
  local file=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 > "$file"
}
band() { convert "$1" -crop "$2" +repage rgb:- | md5sum; }  # the pixels only, no PNG dates
options_ini "$work/mark.ini" '最終手強調'
options_ini "$work/caption.ini" '棋譜表示'
options_ini "$work/length.ini" '題名に手数'
options_ini "$work/author.ini" '作者表示'
options_ini "$work/all-on.ini" '棋譜表示' '最終手強調' '題名に手数' '作者表示'
check "the mark at move 3" run 0 "" --settings "$work/mark.ini" --move 3 --output "$work/mark3.png"
check "tints move 3's destination" test "$(pixel "$work/mark3.png" 350 98)" = "srgb(191,191,191)"
check "the mark at move 2" run 0 "" --settings "$work/mark.ini" --move 2 --output "$work/mark2.png"
check "leaves move 3's cell white" test "$(pixel "$work/mark2.png" 350 98)" = "srgb(255,255,255)"
check "the mark in the inverted colours" run 0 "" --settings "$work/mark.ini" --move 3 --inverted --output "$work/mark3i.png"
check "inverts with them" test "$(pixel "$work/mark3i.png" 350 98)" = "srgb(64,64,64)"
mkdir -p "$work/captions"
check "the caption at move 0" run 0 "" --settings "$work/caption.ini" --output "$work/cap0.png"
check "the caption at move 3" run 0 "" --settings "$work/caption.ini" --move 3 --output "$work/cap3.png"
check "the caption for every move" run 0 "" --settings "$work/caption.ini" --all-moves --output "$work/captions/c.png"
check "the caption band reads the move" test "$(band "$work/cap0.png" 1024x50+0+686)" != "$(band "$work/cap3.png" 1024x50+0+686)"
check "the band holds the caption's ink" test "$(convert "$work/cap3.png" -crop 1024x50+0+686 +repage -format '%[fx:minima]' info:)" = 0
check "below the band, paper" test "$(convert "$work/cap3.png" -crop 1024x28+0+740 +repage -format '%[fx:minima]' info:)" = 1
check "--all-moves draws move 3 as --move 3" same_pixels "$work/captions/c-003.png" "$work/cap3.png"
check "every move's caption differs from the one before" test \
  "$(for f in "$work"/captions/c-*.png; do band "$f" 1024x50+0+686; done | uniq | wc -l)" -eq 118
check "the length in the title" run 0 "" --settings "$work/length.ini" --move 3 --output "$work/length3.png"
check "changes the title band" test "$(band "$work/length3.png" 1024x57+0+31)" != "$(band "$work/three.png" 1024x57+0+31)"
check "and nothing below it" test "$(band "$work/length3.png" 1024x680+0+88)" = "$(band "$work/three.png" 1024x680+0+88)"
check "the author option without an author" run 0 "" --settings "$work/author.ini" --move 3 --output "$work/author3.png"
check "is today's picture" same_pixels "$work/author3.png" "$here/../data/pictures/builtin_move3.png"
check "every option of the caption at once, 1920x1080" run 0 "" --settings "$work/all-on.ini" --move 117 --size 1920x1080 --output "$work/all-on.png"
check "differs from the plain picture" test "$(band "$work/all-on.png" 1920x1080+0+0)" != "$(band "$work/end.png" 1920x1080+0+0)"
check "SVG" run 0 "" --move 3 --output "$work/three.svg"
check "an SVG document" grep -q "<svg" "$work/three.svg"
check "sized in pixels" grep -q 'width="1024px" height="768px"' "$work/three.svg"
mkdir -p "$work/all"
check "one picture per move" run 0 "" --all-moves --size 320x240 --output "$work/all/m.png"
check "118 pictures, move 0 to 117" test "$(ls "$work/all" | wc -l)" -eq 118
check "named m-000 to m-117" test -s "$work/all/m-000.png" -a -s "$work/all/m-117.png"
check "the moves differ" test "$(md5sum < "$work/all/m-000.png")" != "$(md5sum < "$work/all/m-001.png")"
check "a printf pattern" run 0 "" --all-moves --size 320x240 --output "$work/all/p%03d.png"
check "named by the pattern" test -s "$work/all/p117.png"
check "a pattern without %d" run 2 "one %d" --all-moves --output "$work/all/q%s.png"
check "an unwritable output" run 1 "cannot write $work/none/x.png" --output "$work/none/x.png"

check "problem 1 of a collection" run 0 "" "$work/c.ykz" --output "$work/c1.png"
check "problem 2 is the third record (the second does not load)" run 0 "" --collection "$work/c.ykz" --problem 2 --move 3 --output "$work/c2.png"
check "move 3 of a 3-move problem is its end" run 1 "move 4 is past the end: the problem has 3 moves" "$work/c.ykz" --problem 2 --move 4 --output "$work/c2.png"
check "no problem 3" run 1 "no problem 3: $work/c.ykz holds 2 problems that load" "$work/c.ykz" --problem 3 --output "$work/c3.png"
check "a missing collection" run 1 "cannot read the collection $work/nothing.ykz" "$work/nothing.ykz" --output "$work/n.png"
# --verify draws only a confirmed mate: a fault, or a record of another game, is named and nothing is written.
check "--verify draws a confirmed mate" run 0 "" --verify "$here/../data/verify_sound.ykz" --problem 3 --move 5 --output "$work/v.png"
check "--verify draws the built-in problem" run 0 "" --verify --output "$work/vb.png"
check "--verify refuses a solution that does not mate" run 1 \
  "yaxo-render: problem 2 (王手でない) is not a confirmed mate: move 3 (52金打) gives no check" \
  --verify "$here/../data/verify_faults.ykz" --problem 2 --output "$work/nv.png"
check "--verify shows an escape sequence in the title escaped" run 1 \
  'problem 2 (\\x1b\[5m点滅) is not a confirmed mate: move 1 (32金打) gives no check' \
  --verify "$here/../data/control_texts.ykz" --problem 2 --output "$work/nv.png"
no_raw_escape() { ! grep -q $'\e' "$work/err"; }
check "and prints no raw ESC" no_raw_escape
check "--verify draws a line that ends where only futile drops are left" run 0 "" \
  --verify "$here/../data/futile_end.ykz" --problem 1 --move 1 --output "$work/vf.png"
check "--verify refuses a line whose drop the king takes back" run 1 \
  "problem 2 (玉が取り返す) is not a confirmed mate: after move 1 the defender can still move 12金打" \
  --verify "$here/../data/futile_end.ykz" --problem 2 --output "$work/nv.png"
check "--verify refuses a fairy record" run 1 "problem 1 (クイーンの詰) is not a confirmed mate: not checked: fairy pieces" \
  --verify "$here/../data/fairy.ykz" --output "$work/nv.png"
check "no picture of a refused record" test ! -e "$work/nv.png" -a -s "$work/v.png" -a -s "$work/vb.png" -a -s "$work/vf.png"
# A folder's problems are numbered across its files: B.sfen, a.ykz, b.kif, c.csa.
folder="$here/../data/mixed_folder"
check "problem 4 of a folder is its CSA file's" run 0 "" "$folder" --problem 4 --move 1 --output "$work/f4.png"
check "no problem 5 in the folder" run 1 "no problem 5: $folder holds 4 problems that load" "$folder" --problem 5 --output "$work/f5.png"
printf 'nothing here\r\n' > "$work/empty.ykz"
check "a collection without problems" run 1 "holds no problem that loads" "$work/empty.ykz" --output "$work/n.png"
check "a missing settings file" run 1 "cannot read the settings" --settings "$work/none.ini" --output "$work/n.png"
check "usage" run 2 "usage: yaxo-render" --move
check "usage without an output" run 2 "usage: yaxo-render" --builtin
check "a size too small" run 2 "usage" --size 3x3 --output "$work/n.png"

# Bad arguments: the reason first, then the usage, exit status 2. The numbers
# go through the settings' saturating parser: 4294967312 must not wrap to 16.
refused() {  # refused REASON args...
  local reason=$1
  shift
  "$render" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne 2 ] || [ "$(head -n 1 "$work/err")" != "yaxo-render: $reason" ] ||
     ! sed -n 2p "$work/err" | grep -q "^usage: yaxo-render"; then
    echo "  yaxo-render $*: exit $got, stderr: $(cat "$work/err")"
    return 1
  fi
}
sizes="the width and the height must be from 16 to 16384 pixels"
while IFS='|' read -r reason args; do
  # shellcheck disable=SC2086
  check "refused: $args" refused "$reason" $args
done <<EOF
--size 4294967312x768: $sizes|--size 4294967312x768 --output $work/n.png
--size 0x0: $sizes|--size 0x0 --output $work/n.png
--size -1024x768: $sizes|--size -1024x768 --output $work/n.png
--size 1024x16385: $sizes|--size 1024x16385 --output $work/n.png
--size 15x768: $sizes|--size 15x768 --output $work/n.png
--size takes WIDTHxHEIGHT, such as 1024x768, not "1024"|--size 1024 --output $work/n.png
--size takes WIDTHxHEIGHT, such as 1024x768, not "1024x768x2"|--size 1024x768x2 --output $work/n.png
--size takes WIDTHxHEIGHT, such as 1024x768, not "x768"|--size x768 --output $work/n.png
--size needs WIDTHxHEIGHT|--output $work/n.png --size
--move takes a whole number from 0 to 1000000, not "-1"|--move -1 --output $work/n.png
--move takes a whole number from 0 to 1000000, not "4294967296"|--move 4294967296 --output $work/n.png
--move takes a whole number from 0 to 1000000, not "3rd"|--move 3rd --output $work/n.png
--move needs a number|--output $work/n.png --move
--problem takes a whole number from 1 to 1000000, not "0"|--problem 0 --output $work/n.png
--dpi takes a whole number from 24 to 1200, not "1201"|--dpi 1201 --output $work/n.png
unknown option --bogus|--bogus --output $work/n.png
--settings needs a file name|--output $work/n.png --settings
no --output given|--builtin
EOF
check "no picture for them" test ! -e "$work/n.png"
# A failed write says why: the errno text.
check "a full device, PNG" run 1 "cannot write /dev/full: No space left on device" --output /dev/full
check "a full device, SVG" run 1 "cannot write /dev/full: No space left on device" --svg --output /dev/full
check "no such folder" run 1 "cannot write $work/none/x.svg: No such file or directory" --output "$work/none/x.svg"

# Absurd font sizes as the settings file may hold them: a clean run (no
# sanitizer or Pango message) and a picture with its title in the top band
# and more ink than the grid alone (under 2% at full size). Size 0 is the
# font mapper's default height: a small picture in the middle.
font_sizes() {  # font_sizes SETTINGS TITLE_ON_TOP LEAST_INK
  run 0 "" --settings "$1" --output "$work/font.png" && ! [ -s "$work/err" ] || { head -n 3 "$work/err"; return 1; }
  local title ink
  title=$(convert "$work/font.png" -crop 1024x60+0+0 +repage -colorspace gray -format '%[fx:minima]' info:)
  ink=$(convert "$work/font.png" -colorspace gray -threshold 50% -format '%[fx:1-mean]' info:)
  { [ "$2" = no ] || [ "$title" = 0 ]; } && awk -v ink="$ink" -v least="$3" 'BEGIN { exit !(ink > least) }' ||
    { echo "  title band darkest $title, ink $ink"; return 1; }
}
data="$here/../data"
check "a title font of 10^9 tenths" font_sizes "$data/huge_title_font.ini" yes 0.025
check "both fonts at 10^9 tenths" font_sizes "$data/huge_font_sizes.ini" yes 0.025
while read -r title piece top least; do
  printf '%s\r\n' "題名フォントサイズ=$title" "駒フォントサイズ=$piece" | iconv -f UTF-8 -t CP932 > "$work/font.ini"
  check "font sizes $title and $piece" font_sizes "$work/font.ini" "$top" "$least"
done <<EOF
2147483647 2147483647 yes 0.025
-2147483648 99999999999999999999 yes 0.025
-1000000000 420 yes 0.025
0 0 no 0.005
EOF

printf '%s\r\n' "背景色=0X0000FF" "文字色=0XFFFFFF" | iconv -f UTF-8 -t CP932 > "$work/red.ini"
check "the settings' colours" run 0 "" --settings "$work/red.ini" --output "$work/red.png"
check "red paper" test "$(pixel "$work/red.png" 3 3)" = "srgb(255,0,0)"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
