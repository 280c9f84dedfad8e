#!/usr/bin/env bash
# The real saver, run several times as a user starts it, with 続きから: each
# run starts at the record after the one the run before it showed; without
# the option every run starts at the first and no state file is written.
#   order_test.sh YAXO
set -uo pipefail
yaxo=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

for n in 1 2 3; do
  printf '詰将棋：%d\nＳＳタイトル：第%d問\n攻方：13歩\n受方：11玉\n攻方持駒：金\n作意：\n12金打 まで\n／詰将棋終了\n' "$n" "$n"
done | iconv -f UTF-8 -t CP932 > "$work/c.ykz"

# One run: the title line of its first problem, taken once the window shows
# (the bare server's screen is black), well within the problem's 11 seconds.
run() {
  "$yaxo" --window --settings "$work/yaxo.ini" & local pid=$!
  for _ in $(seq 40); do
    sleep 0.25
    import -window root -crop 1024x80+0+0 "$work/$1.png"
    [ "$(convert "$work/$1.png" -format '%[fx:mean>0]' info:)" = 1 ] && break
  done
  sleep 0.5
  import -window root -crop 1024x80+0+0 "$work/$1.png"
  kill "$pid"
  wait "$pid" 2>/dev/null
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }

start_xvfb "$work"
write_settings "$work/yaxo.ini" "棋譜ファイル=$work/c.ykz" "表示速度=1000"
run plain1
run plain2
check "without 続きから every run starts at the first record" "same plain1 plain2"
check "without 続きから no state file is written" "[ ! -e '$work/yaxo-state.ini' ]"

write_settings "$work/yaxo.ini" "棋譜ファイル=$work/c.ykz" "表示速度=1000" "続きから"
for r in 1 2 3 4; do run "resume$r"; done
check "the first run with 続きから starts at the first record" "same plain1 resume1"
check "the next runs start at the second and the third" "! same resume1 resume2 && ! same resume2 resume3 && ! same resume1 resume3"
check "after the last record the next run starts at the first" "same resume1 resume4"
check "the state file lies beside the settings file" "[ -s '$work/yaxo-state.ini' ]"

# A changed collection starts at its beginning.
printf '\n' >> "$work/c.ykz"
run changed
check "a changed collection starts at its first record" "same resume1 changed"

[ "$failures" -eq 0 ]
