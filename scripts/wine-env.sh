# Sourced by the scripts that run Windows programs: a private Wine prefix,
# the Japanese locale (ANSI code page 932) and a virtual desktop, set up once.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${YAXO_WINEPREFIX:-$repo_root/build/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Raised whenever the set-up below changes, so that existing prefixes are made anew.
yaxo_prefix_setup=2

yaxo_wine_prepare() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ "$(cat "$WINEPREFIX/.yaxo-ready" 2>/dev/null)" != "$yaxo_prefix_setup" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      # Without a window manager a maximized popup is never mapped; Wine's
      # virtual desktop manages windows the way Windows does.
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d yaxo /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v yaxo /d "${YAXO_DESKTOP_SIZE:-1024x768}" /f >/dev/null 2>&1
      # Windows' Japanese faces are not here: the IPA fonts stand in with the
      # same metrics class, so dialogs come out at their Windows size.
      local face
      for face in "ＭＳ Ｐゴシック=IPAPGothic" "ＭＳ ゴシック=IPAGothic" "ＭＳ 明朝=IPAMincho" "ＭＳ Ｐ明朝=IPAPMincho"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /d "${face#*=}" /f >/dev/null 2>&1
      done
      wineserver -w
      echo "$yaxo_prefix_setup" >"$WINEPREFIX/.yaxo-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}
