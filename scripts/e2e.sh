#!/usr/bin/env bash
# Runs end-to-end scenarios of the real yaxo.scr under Wine: one group (the
# scenarios of tests/e2e/GROUP_scenarios.cpp) or a single scenario of it.
#
#   scripts/e2e.sh DRIVER_EXE YAXO_SCR GROUP [SCENARIO]
#
# Each run gets its own X display (Xvfb), its own copy of a warmed-up Wine
# prefix (Japanese locale, virtual desktop "yaxo"), and its own wineserver,
# so runs may go on in parallel. YAXO_E2E_KEEP=1 keeps the run's folder
# (prefix, files, screenshots) for a look after a failure. The group
# "monitors" runs on two monitors of different sizes (see two_monitors);
# YAXO_E2E_SECOND_MONITOR=left puts the smaller one left of the primary.
set -euo pipefail

driver=$(realpath "$1")
yaxo=$(realpath "$2")
group=$3
only=${4:-}

source "$(dirname "$0")/wine-env.sh"
template=${YAXO_E2E_TEMPLATE:-$repo_root/build/wineprefix-e2e}
runs=$(dirname "$driver")/runs
mkdir -p "$runs"

windows_path() {  # Wine maps the Unix root to Z:
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}

xvfb_pid=""
start_xvfb() {  # Xvfb picks a free display number and writes it to the pipe
  local size=${1:-1024x768} fifo
  fifo=$(mktemp -u "$runs/display.XXXXXX")
  mkfifo "$fifo"
  # -noreset: the server would otherwise reset when a client such as xrandr
  # disconnects, and forget the monitors made below.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  read -r -t 30 number <"$fifo" || { rm -f "$fifo"; echo "e2e: Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
}
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# Ends this prefix's Wine processes: waits for them, and kills what hangs.
stop_wine() {
  timeout 60 wineserver -w || wineserver -k || true
}

# The first run of a new prefix is slow (wineboot, font set-up): do it once in
# a template and copy that for every run.
prepare_template() {
  local version
  version="$(wine --version) setup $yaxo_prefix_setup"
  (
    flock 8
    # A new Wine updates its prefixes in place; the template is made anew
    # instead, since its copies share the system files (below).
    if [ "$(cat "$template/.yaxo-warm" 2>/dev/null)" != "$version" ]; then
      export WINEPREFIX=$template
      rm -f "$template/.yaxo-ready"
      start_xvfb
      trap 'stop_wine; stop_xvfb' EXIT
      yaxo_wine_prepare
      wine "$driver" --warmup >/dev/null 2>&1 || true
      stop_wine
      echo "$version" >"$template/.yaxo-warm"
    fi
  ) 8>"$template.warm.lock"
}

prepare_template

run=$(mktemp -d "$runs/$group.XXXXXX")
cleanup() {
  local rc=$?
  stop_wine
  stop_xvfb
  if [ "${YAXO_E2E_KEEP:-0}" = 1 ]; then
    echo "e2e: kept $run" >&2
  else
    rm -rf "$run"
  fi
  exit "$rc"
}
trap cleanup EXIT

# system32 and winsxs are nearly all of a prefix (about 700 MB), and Wine
# only reads them: hard links. The rest (registry, ini files) is copied.
copy_prefix() {
  local from=$1 to=$2 entry
  mkdir -p "$to/drive_c/windows"
  for entry in "$from"/* "$from"/.[!.]*; do
    [ "$entry" = "$from/drive_c" ] || cp -a "$entry" "$to/"
  done
  for entry in "$from"/drive_c/*; do
    [ "$entry" = "$from/drive_c/windows" ] || cp -a "$entry" "$to/drive_c/"
  done
  for entry in "$from"/drive_c/windows/*; do
    case ${entry##*/} in
      system32 | winsxs) cp -al "$entry" "$to/drive_c/windows/" 2>/dev/null || cp -a "$entry" "$to/drive_c/windows/" ;;
      *) cp -a "$entry" "$to/drive_c/windows/" ;;
    esac
  done
}
copy_prefix "$template" "$run/prefix"
export WINEPREFIX=$run/prefix
mkdir -p "$WINEPREFIX/drive_c/e2e"

# Two monitors, 1024x768 (the primary) and 800x600 to its right, or to its
# left (Windows then gives the second one negative x), carved out of one
# screen as large as both. Wine's RandR code counts outputs only, and the
# screen has one: with UseXRandR=N it takes the monitors from Xinerama, which
# the server answers from them. Wine's virtual desktop would be one monitor,
# so this group runs without it (and without a window manager). Wine reads
# the monitors once: its server is ended after the change.
two_monitors() {
  local primary=+0+0 second=+1024+0
  if [ "${YAXO_E2E_SECOND_MONITOR:-right}" = left ]; then
    primary=+800+0 second=+0+0
  fi
  start_xvfb 1824x768
  xrandr --setmonitor '*M1' "1024/270x768/203$primary" screen >/dev/null
  xrandr --setmonitor M2 "800/211x600/158$second" none >/dev/null
  wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -k || true
  wineserver -w
}
if [ "$group" = monitors ]; then
  two_monitors
else
  start_xvfb
fi

args=(--yaxo "$(windows_path "$yaxo")" --work 'C:\e2e' --group "$group")
[ -n "$only" ] && args+=(--only "$only")
set +e
timeout 540 wine "$driver" "${args[@]}"
rc=$?
set -e
exit "$rc"
