#!/usr/bin/env bash
# Builds yaxo.scr and runs it full screen (/S) on the built-in problem under Wine
# (scripts/run.sh --windows comes here).
#
#   scripts/run.sh                      with $DISPLAY: a window on your display;
#                                       any key, click or quick mouse move ends it
#   scripts/run.sh --seconds 20 --screenshots DIR
#                                       without a display (or with --headless): in a
#                                       virtual X display for that long, saving a PNG
#                                       of the screen every --interval seconds into DIR
#   scripts/run.sh ... -- ARGS          ARGS replace /S (e.g. -- /S /DC:\\x.ykz)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

seconds=20
interval=2
shots=""
headless=0
[ -n "${DISPLAY:-}" ] || headless=1
args=(/S)
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --screenshots) shots=$2; shift 2 ;;
    --headless) headless=1; shift ;;
    --) shift; args=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ "$headless" = 1 ] && [ -z "$shots" ]; then shots=build/screenshots; fi

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j8 --target yaxo

# A folder of its own, so that no yaxo.ini or yaxo.ykz of the build tree is
# picked up: the saver then shows the built-in problem with the defaults.
stage=$repo/build/run
rm -rf "$stage" && mkdir -p "$stage"
cp build/windows/yaxo.scr "$stage/"

# A prefix of its own: ending a headless run must not touch the test prefix.
export YAXO_WINEPREFIX=$repo/build/wineprefix-run
desktop=${YAXO_DESKTOP_SIZE:-1024x768}
export YAXO_DESKTOP_SIZE=$desktop

if [ "$headless" = 0 ]; then
  source scripts/wine-env.sh
  yaxo_wine_prepare
  cd "$stage"
  set +e
  wine ./yaxo.scr "${args[@]}"
  rc=$?
  wineserver -w
  echo "yaxo.scr ended with exit code $rc"
  exit $rc
fi

display_number=90
while [ -e "/tmp/.X$display_number-lock" ] || [ -e "/tmp/.X11-unix/X$display_number" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=:$display_number
Xvfb "$DISPLAY" -screen 0 "${desktop}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  [ -n "${wine_pid:-}" ] && kill "$wine_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

source scripts/wine-env.sh
yaxo_wine_prepare
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

cd "$stage"
wine ./yaxo.scr "${args[@]}" &
wine_pid=$!
start=$(date +%s)
n=0
while [ $(($(date +%s) - start)) -lt "$seconds" ] && kill -0 "$wine_pid" 2>/dev/null; do
  sleep "$interval"
  n=$((n + 1))
  import -window root "$(printf '%s/screen-%03d.png' "$shots" "$n")" 2>/dev/null || true
done

# A quick mouse jump is input: the saver ends as it would for a user.
xdotool mousemove 100 100 2>/dev/null; sleep 0.3
xdotool mousemove 600 500 2>/dev/null
rc=0
for _ in $(seq 100); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$wine_pid" 2>/dev/null; then
  echo "yaxo.scr did not end on input; stopping it" >&2
  wineserver -k
  rc=1
fi
wait "$wine_pid" 2>/dev/null || rc=$?
wine_pid=""
wineserver -w
echo "yaxo.scr ended with exit code $rc; $n screenshots in $shots"
exit $rc
