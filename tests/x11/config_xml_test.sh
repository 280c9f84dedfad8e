#!/usr/bin/env bash
# yaxo.xml against a schema of xscreensaver-settings' config format
# (xscreensaver_config.rng). The schema is checked both ways: XScreenSaver's
# own shipped config files must pass, and pages with the faults it exists to
# catch must not. Exit 77 (skipped) only when XScreenSaver's files are missing,
# after yaxo.xml has been checked.
#   config_xml_test.sh [CONFIG_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
schema="$here/xscreensaver_config.rng"
config_dir=${1:-/usr/share/xscreensaver/config}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok   $*"; }
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
valid() { xmllint --noout --relaxng "$schema" "$@" >"$work/log" 2>&1; }

if valid "$here/../../resources/yaxo.xml"; then ok "yaxo.xml validates"; else
  fail "yaxo.xml does not validate:"
  cat "$work/log"
fi

# refused NAME BODY: a page made of BODY, which must not validate.
refused() {
  local name=$1 body=$2
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<screensaver name="t" _label="T">\n%s\n</screensaver>\n' \
    "$body" >"$work/page.xml"
  if valid "$work/page.xml"; then fail "the schema takes $name"; else ok "the schema refuses $name"; fi
}
d='<_description>x</_description>'
refused "a check box that inserts nothing" "<boolean id=\"a\" _label=\"A\"/>$d"
refused "a switch without its dash" "<boolean id=\"a\" _label=\"A\" arg-set=\"a\"/>$d"
refused "a slider without a default" "<number id=\"n\" type=\"slider\" arg=\"--n %\" _label=\"N\" low=\"0\" high=\"9\"/>$d"
refused "a slider whose value has no place" \
  "<number id=\"n\" type=\"slider\" arg=\"--n\" _label=\"N\" low=\"0\" high=\"9\" default=\"1\"/>$d"
refused "a bound that is no number" \
  "<number id=\"n\" type=\"slider\" arg=\"--n %\" _label=\"N\" low=\"0\" high=\"ten\" default=\"1\"/>$d"
refused "an unknown widget" "<checkbox _label=\"A\" arg-set=\"--a\"/>$d"
refused "a page without a description" '<command arg="--root"/>'
refused "two descriptions" "$d$d"
refused "a menu without items" "<select id=\"s\"/>$d"

shopt -s nullglob
shipped=("$config_dir"/*.xml)
if [ ${#shipped[@]} -eq 0 ]; then
  echo "SKIP: no config files of XScreenSaver's in $config_dir (scripts/install-deps.sh installs xscreensaver-data)"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi
# Ours may be installed there too: it is checked above.
bad=0
for f in "${shipped[@]}"; do
  [ "$(basename "$f")" = yaxo.xml ] && continue
  valid "$f" || { bad=$((bad + 1)); sed -n 1,5p "$work/log"; }
done
if [ "$bad" -eq 0 ]; then ok "all ${#shipped[@]} config files of XScreenSaver's validate"; else
  fail "$bad of XScreenSaver's ${#shipped[@]} config files do not validate"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
