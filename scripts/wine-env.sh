# Sourced by the scripts that run Windows programs: a private Wine prefix,
# the Japanese locale (ANSI code page 932) and a virtual desktop, set up once.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${YAXO_WINEPREFIX:-$repo_root/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

yaxo_wine_prepare() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.yaxo-ready" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      # Without a window manager a maximized popup is never mapped; Wine's
      # virtual desktop manages windows the way Windows does.
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d yaxo /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v yaxo /d "${YAXO_DESKTOP_SIZE:-1024x768}" /f >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.yaxo-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}
