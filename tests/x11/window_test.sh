#!/usr/bin/env bash
# yaxo --window-id in a window of the test program under a private Xvfb.
#   window_test.sh SCENARIO YAXO TEST_WINDOW [SECONDS]
set -euo pipefail
scenario=$1 yaxo=$2 driver=$3 seconds=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
# No yaxo.ini or yaxo.ykz of the user's: the built-in problem.
export HOME="$work" XDG_CONFIG_HOME="$work/config"
# A long run measures memory: keep ASan's quarantine of freed blocks small.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4"

settings="$work/yaxo.ini"
case "$scenario" in
  config-dir)
    mkdir -p "$XDG_CONFIG_HOME/yaxo"
    write_settings "$XDG_CONFIG_HOME/yaxo/yaxo.ini" "背景色=0X0000FF" "表示速度=250"
    iconv -f UTF-8 -t CP932 "$here/collection.utf8.txt" > "$XDG_CONFIG_HOME/yaxo/yaxo.ykz"
    settings=- ;;
  preview)
    # The preview names no settings file: the user's own gives the speed.
    mkdir -p "$XDG_CONFIG_HOME/yaxo"
    write_settings "$XDG_CONFIG_HOME/yaxo/yaxo.ini" "表示速度=250" ;;
  folder)
    # The folder's KIF record shows, its broken SFEN file skipped.
    mkdir "$work/probs"
    printf 'sfen 9/9/9 b - 1\n' > "$work/probs/a.sfen"
    cp "$here/../data/mixed_folder/b.kif" "$work/probs/"
    write_settings "$work/yaxo.ini" "背景色=0X0000FF" "表示速度=250" "棋譜ファイル=$work/probs" ;;
  pauses | alternation | no-alternation)
    # The command line's settings (the test program gives them) win over these.
    iconv -f UTF-8 -t CP932 "$here/collection.utf8.txt" > "$work/short.ykz"
    case "$scenario" in
      pauses) write_settings "$work/yaxo.ini" "棋譜ファイル=$work/short.ykz" "表示速度=1000" "考慮時間=10" "詰め上がり時間=10" ;;
      alternation) write_settings "$work/yaxo.ini" "棋譜ファイル=$work/short.ykz" "表示速度=100" "交互反転しない" ;;
      *) write_settings "$work/yaxo.ini" "棋譜ファイル=$work/short.ykz" "表示速度=100" ;;
    esac ;;
  esc-only) write_settings "$work/yaxo.ini" "表示速度=250" "停止条件=ESC" ;;
  long-run) write_settings "$work/yaxo.ini" "表示速度=0" ;;
  *) write_settings "$work/yaxo.ini" "表示速度=250" ;;
esac

start_xvfb "$work"
"$driver" "$scenario" "$yaxo" "$settings" "$seconds"
