#!/usr/bin/env bash
# Builds everything (the native programs and yaxo.scr) and runs the screen
# saver on its built-in problem.
#
#   scripts/run.sh                      the native saver: with a display, in a window
#                                       (a key, a click or a quick mouse move ends it);
#                                       without one, 20 s in a virtual X display with a
#                                       screenshot every 2 s in build/native/screenshots/
#   scripts/run.sh --seconds N --screenshots DIR
#   scripts/run.sh ... -- ARGS          ARGS go to yaxo (e.g. -- problems.ykz)
#   scripts/run.sh --windows [...]      yaxo.scr /S under Wine instead (see run-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--windows" ]; then
  shift
  exec bash scripts/run-windows.sh "$@"
fi

seconds=20
shots=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --screenshots) shots=$2; shift 2 ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs" --target yaxo yaxo-check

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  export YAXO_SCREENSHOTS=$(cd "$shots" && pwd)
fi
exec bash tests/x11/run_native.sh build/native "$seconds" -- "${args[@]}"
