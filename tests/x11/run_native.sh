#!/usr/bin/env bash
# Shows the native saver: in a window on the user's display when there is
# one; otherwise in a private Xvfb for a while, saving screenshots.
#   run_native.sh BUILD_DIR [SECONDS] [-- yaxo options...]
# Without a display the pictures go to $YAXO_SCREENSHOTS or BUILD_DIR/screenshots/ (one every two
# seconds, SECONDS long, 20 by default).
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
shift $(( $# >= 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
here=$(cd "$(dirname "$0")" && pwd)

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "yaxo in a window on $DISPLAY: a key, a click or a quick mouse move ends it"
  exec "$build/yaxo" --window "$@"
fi

. "$here/xvfb.sh"
work=$(mktemp -d)
# No yaxo yet must not become "kill 0", which signals the whole process group.
trap '[ -z "${yaxo_pid:-}" ] || kill "$yaxo_pid" 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work"
shots="${YAXO_SCREENSHOTS:-$build/screenshots}"
mkdir -p "$shots"
rm -f "$shots"/yaxo-*.png
echo "no display: yaxo in Xvfb $DISPLAY for $seconds s, screenshots in $shots"
"$build/yaxo" --window --geometry 1024x768 "$@" &
yaxo_pid=$!
for i in $(seq -w 1 $(( seconds / 2 ))); do
  sleep 2
  kill -0 "$yaxo_pid" 2>/dev/null || { echo "yaxo ended"; break; }
  import -window root "$shots/yaxo-$i.png"
done
kill -TERM "$yaxo_pid" 2>/dev/null || true
wait "$yaxo_pid" 2>/dev/null || true
ls "$shots"
