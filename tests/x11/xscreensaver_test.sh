#!/usr/bin/env bash
# yaxo under the real XScreenSaver in a private Xvfb, with a ~/.xscreensaver
# whose programs: line runs yaxo: the preview pane of xscreensaver-settings,
# then the daemon's activation and a cycle to the next hack (the daemon ends
# yaxo with SIGTERM and reports how it ended), then exit.
#   xscreensaver_test.sh YAXO
# The daemon refuses to run hacks as root: as root the daemon runs as the
# user nobody (setpriv), otherwise as the caller. Exit 77: skipped.
set -uo pipefail
yaxo=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in xscreensaver xscreensaver-command xscreensaver-settings import convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root, and setpriv is missing"
  id nobody >/dev/null 2>&1 || skip "running as root, and there is no user nobody to run the daemon as"
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

work=$(mktemp -d)
daemon_pid=
settings_pid=
cleanup() {
  [ -z "$settings_pid" ] || kill "$settings_pid" 2>/dev/null || true
  [ -z "$daemon_pid" ] || kill "$daemon_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# The daemon's user must reach the program and own its home (the log is written there).
chmod 755 "$work"
mkdir -p "$work/bin" "$work/home"
cp "$yaxo" "$work/bin/yaxo" || exit 1
chmod 755 "$work/bin" "$work/bin/yaxo"
home="$work/home"
log="$home/xscreensaver.log"
cat > "$home/.xscreensaver" <<EOF
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
timeout:	0:30:00
cycle:		0:30:00
programs:								      \\
		$work/bin/yaxo --root				    \\n\\

EOF
[ ${#as_user[@]} -eq 0 ] || chown -R nobody "$home"
as_daemon_user() { "${as_user[@]}" env HOME="$home" "$@"; }

failures=0
# check WHAT COMMAND...: WHAT holds when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}
# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# The yaxo runs that the daemon started, in order: "PID WINDOW" lines.
yaxo_runs() {
  sed -n 's|.*forked "'"$work"'/bin/yaxo --root" in pid \([0-9]*\) on window \(0x[0-9a-f]*\).*|\1 \2|p' "$log" 2>/dev/null
}
started() { [ "$(yaxo_runs | wc -l)" -ge "$1" ]; }
# drawn WINDOW: the board, mostly paper and some ink; the blank saver window is black.
drawn() {
  [ -n "$1" ] || return 1
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  local light
  light=$(convert "$work/shot.png" -colorspace gray -threshold 50% -format '%[fx:mean]' info:) || return 1
  awk -v l="$light" 'BEGIN { exit !(l > 0.6 && l < 0.995) }'
}
# gone PID: ended; a child whose parent died may stay a zombie where nobody reaps it.
gone() { [ ! -e "/proc/$1" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]; }
absent() { ! grep -q -E "$1" "$log"; }

start_xvfb "$work" || exit 1
as_daemon_user xscreensaver --no-splash --verbose --log "$log" >/dev/null 2>&1 &
daemon_pid=$!
answers() { as_daemon_user xscreensaver-command -time >/dev/null 2>&1; }
check "the daemon runs as $(as_daemon_user id -un)" wait_for 10 answers

# The settings program previews the selected hack in its pane at once, as
# "yaxo --root --window-id ID"; closing it takes the pane away.
as_daemon_user xscreensaver-settings >"$work/settings.log" 2>&1 &
settings_shell=$!
# $! is the subshell that runs the function; setpriv and env exec, so the
# settings program is its child.
settings_started() {
  settings_pid=$(pgrep -P "$settings_shell" -x xscreensaver-se) || settings_pid=$settings_shell
  [ "$settings_pid" != "$settings_shell" ]
}
wait_for 5 settings_started
# The preview's yaxo: sets preview_pid and pane (the pane's window id).
found_preview() {
  local pid
  pid=$(pgrep -n -f "^$work/bin/yaxo --root --window-id ") || return 1
  # The command line ends without a line break: read's status says nothing here.
  read -r _ _ _ pane < <(tr '\0' ' ' < "/proc/$pid/cmdline")
  [ -n "$pane" ] || return 1
  preview_pid=$pid
}
check "xscreensaver-settings runs yaxo --root --window-id for its preview" wait_for 15 found_preview
check "yaxo draws the board in the preview pane" wait_for 10 drawn "${pane:-}"
kill "$settings_pid"
settings_pid=
check "the preview ends with the settings program" wait_for 5 gone "${preview_pid:-0}"

as_daemon_user xscreensaver-command -activate >/dev/null 2>&1
check "xscreensaver-command -activate starts yaxo" wait_for 10 started 1
read -r first first_window < <(yaxo_runs | head -1)
check "yaxo draws the board on the saver's window" wait_for 10 drawn "${first_window:-}"

# A cycle: the daemon kills yaxo with SIGTERM, reaps it and starts it again.
as_daemon_user xscreensaver-command -cycle >/dev/null 2>&1
check "-cycle starts yaxo again" wait_for 10 started 2
read -r second second_window < <(yaxo_runs | sed -n 2p)
check "the new yaxo draws" wait_for 10 drawn "${second_window:-}"
reaped() { grep -q "child pid ${first:-none} .*exited" "$log"; }
check "the daemon reaped the first yaxo" wait_for 5 reaped
as_daemon_user xscreensaver-command -exit >/dev/null 2>&1
wait_for 10 gone "$daemon_pid"
daemon_pid=
check "the last yaxo ends with the daemon" wait_for 5 gone "${second:-0}"

check "no \"exited abnormally\" in the daemon's log" absent "exited abnormally"
check "no message of yaxo's in the daemon's log" absent "^yaxo: |Sanitizer|runtime error"
if [ "$failures" -ne 0 ]; then
  echo "--- the daemon's log:"
  grep -v -E "^xscreensaver-gfx: [0-9:]*:   " "$log"
  echo "$failures check(s) failed"
  exit 1
fi
