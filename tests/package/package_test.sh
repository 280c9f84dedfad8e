#!/usr/bin/env bash
# Checks a release package as its user gets it.
#   package_test.sh deb BUILD_DIR   the .deb of a release build: installed with apt-get when run
#                                   as root (and removed again), else unpacked with dpkg -x
#   package_test.sh zip BUILD_DIR   the Windows zip, made afresh by cpack from what the build holds
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tmp=$(mktemp -d)
installed_by_us=0
cleanup() {
  if [ "$installed_by_us" = 1 ]; then
    apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 yaxo >/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check_deb() {
  local deb="$build/yaxo_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || fail "$deb is missing (cmake --build --preset release --target package)"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in 'fonts-ipafont-mincho | fonts-noto-cjk' libcairo2 libpango-1.0-0 libx11-6; do
    grep -qF "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
  done
  grep -q 'asan\|ubsan' <<<"$depends" && fail "a sanitizer runtime among the dependencies: $depends"

  local root
  # As root, install it the way a user does, so that apt resolves what it declares;
  # a yaxo that was already installed is someone's own and is left alone.
  if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W -f='${Status}' yaxo 2>/dev/null | grep -q "ok installed"; then
    installed_by_us=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
    root=
  else
    dpkg-deb -x "$deb" "$tmp/root"
    root=$tmp/root
  fi

  local hack=$root/usr/libexec/xscreensaver/yaxo
  for f in "$hack" "$root/usr/bin/yaxo-render" "$root/usr/bin/yaxo-check"; do
    [ -x "$f" ] || fail "$f is not installed"
    readelf -d "$f" | grep -q 'NEEDED.*san' && fail "$f is a sanitizer build"
  done
  for f in /usr/share/xscreensaver/config/yaxo.xml /usr/share/man/man6/yaxo.6.gz /usr/share/doc/yaxo/copyright \
           /usr/share/doc/yaxo/examples/yaxo.ykz; do
    [ -f "$root$f" ] || fail "$root$f is not installed"
  done
  xmllint --noout "$root/usr/share/xscreensaver/config/yaxo.xml" || fail "yaxo.xml is not well-formed"
  grep -q '<screensaver name="yaxo"' "$root/usr/share/xscreensaver/config/yaxo.xml" || fail "yaxo.xml names no yaxo"

  local page
  page=$(MANWIDTH=80 man -l "$root/usr/share/man/man6/yaxo.6.gz" 2>&1)
  grep -q 'yaxo - tsume-shogi screen saver' <<<"$page" || fail "man -l renders no NAME line: $page"
  grep -q -- '--window-id id' <<<"$page" || fail "the manual page lacks --window-id"
  grep -q "yaxo $version" <<<"$page" || fail "the manual page does not carry the version"
  if [ -z "$root" ]; then
    [ "$(man -w yaxo)" = /usr/share/man/man6/yaxo.6.gz ] || fail "man yaxo does not find the page"
  fi

  [ "$("$hack" --version)" = "yaxo $version" ] || fail "yaxo --version: $("$hack" --version)"
  [ "$("$root/usr/bin/yaxo-check" --version)" = "yaxo-check $version" ] || fail "yaxo-check --version"
  [ "$("$root/usr/bin/yaxo-render" --version)" = "yaxo-render $version" ] || fail "yaxo-render --version"
  "$root/usr/bin/yaxo-check" "$root/usr/share/doc/yaxo/examples/yaxo.ykz" >"$tmp/listing" ||
    fail "the sample collection does not load: $(cat "$tmp/listing")"
  # The fonts and libraries it depends on are enough to draw the start position.
  "$root/usr/bin/yaxo-render" --output "$tmp/start.png" || fail "the installed yaxo-render cannot draw"
  [ -s "$tmp/start.png" ] || fail "the installed yaxo-render wrote no picture"

  if [ "$installed_by_us" = 1 ]; then
    installed_by_us=0
    apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 yaxo >/dev/null
    [ ! -e "$hack" ] || fail "apt-get remove left $hack behind"
    echo "deb: installed with apt-get, checked and removed"
  else
    echo "deb: unpacked with dpkg -x and checked"
  fi
}

check_zip() {
  (cd "$build" && cpack -G ZIP --config CPackConfig.cmake >/dev/null)
  local zip="$build/yaxo-$version-win64.zip" top="yaxo-$version-win64"
  [ -f "$zip" ] || fail "$zip is missing"
  local want got
  want=$(printf '%s\n' LICENSE README.txt yaxo-check.exe yaxo.ini yaxo.scr yaxo.ykz | sed "s|^|$top/|")
  got=$(unzip -Z1 "$zip" | LC_ALL=C sort)
  [ "$got" = "$want" ] || fail "the zip holds:
$got"
  unzip -q "$zip" -d "$tmp"
  local readme=$tmp/$top/README.txt
  iconv -f CP932 -t UTF-8 "$readme" >"$tmp/readme.utf8" || fail "README.txt is not CP932"
  # Every line ends in CR LF, and there is no other CR.
  local lf cr crlf
  lf=$(tr -cd '\n' <"$readme" | wc -c)
  cr=$(tr -cd '\r' <"$readme" | wc -c)
  crlf=$(LC_ALL=C grep -c $'\r$' "$readme" || true)
  [ "$lf" -gt 10 ] || fail "README.txt is nearly empty"
  [ "$crlf" = "$lf" ] && [ "$cr" = "$lf" ] || fail "README.txt: $lf LF, $cr CR, $crlf lines ending in CR LF"
  [ -z "$(tail -c 1 "$readme" | tr -d '\n')" ] || fail "README.txt does not end in a line break"
  grep -q "yaxo $version" "$tmp/readme.utf8" || fail "README.txt does not carry the version"
  grep -qF '%APPDATA%\yaxo\yaxo.ini' "$tmp/readme.utf8" || fail "README.txt does not say where the settings go"
  for f in yaxo.ykz yaxo.ini LICENSE; do
    local from=$source_dir/resources/$f
    [ "$f" = LICENSE ] && from=$source_dir/LICENSE
    cmp -s "$from" "$tmp/$top/$f" || fail "$f in the zip differs from $from"
  done
  echo "zip: $(unzip -Z1 "$zip" | wc -l) files, README.txt CP932 with CR LF"
}

case $mode in
  deb) check_deb ;;
  zip) check_zip ;;
  *) fail "mode deb or zip" ;;
esac
