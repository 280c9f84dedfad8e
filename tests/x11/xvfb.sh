# Sourced by the X11 test scripts: starts a private Xvfb on a display number
# that the server picks itself (-displayfd), exports DISPLAY, and stops it on exit.
start_xvfb() {
  local file="$1/display-number"
  : > "$file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.05
  done
  [ -s "$file" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(tr -d '\n' < "$file")"
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# A settings file in CP932 from UTF-8 lines: write_settings FILE LINE...
write_settings() {
  local file=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 > "$file"
}
