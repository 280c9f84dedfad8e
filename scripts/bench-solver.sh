#!/usr/bin/env bash
# The tsume solver beside a yardstick of the field: OpenShogiLib's df-pn
# (osl::checkmate, Debian's libosl-dev) and yaxo's solver on the same
# problems in one run, one after the other, each on one core.
#
#   bash scripts/bench-solver.sh [--max-seconds S] [--corpus DIR] [--set NAME[,NAME...]] [--report]
#
# Sets: builtin (the built-in 117-move problem), after70 and after90 (its
# position after move 70 and 90), mates (tests/data/short_mates.sfen: 50
# generated mates of 3 to 15 moves) and classics (the 61 records of
# CORPUS/edo-norm; skipped with a note when the folder is missing). The
# per-problem results stay in build/bench/solver-results/ as JSON lines;
# --report prints the table of those again without running anything.
#
# OpenShogiLib proves a mate, not the shortest, so its time is set beside
# yaxo's first proof (yaxo_solver_bench_data prove); yaxo-check --solve then
# gives the exact length, the line and the verdict. OpenShogiLib is only the
# yardstick: the script builds it on its own, and yaxo never links it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

maxSeconds=60
corpus=$root/../shared/corpus
sets=builtin,after70,after90,mates,classics
reportOnly=false
while [ $# -gt 0 ]; do
  case $1 in
    --max-seconds) maxSeconds=$2; shift 2 ;;
    --corpus) corpus=$2; shift 2 ;;
    --set) sets=$2; shift 2 ;;
    --report) reportOnly=true; shift ;;
    *) echo "usage: bash scripts/bench-solver.sh [--max-seconds S] [--corpus DIR] [--set builtin,after70,after90,mates,classics] [--report]" >&2
       exit 2 ;;
  esac
done
for s in ${sets//,/ }; do
  case $s in builtin|after70|after90|mates|classics) ;; *) echo "unknown set: $s" >&2; exit 2 ;; esac
done

out=$root/build/bench/solver-results

# Installs, builds and runs the sets asked for; their results land in $out.
run_sets() {
# What the build and the yardstick need: the bench preset (Google Benchmark)
# and OpenShogiLib, whose headers include Boost's.
packages=(g++ cmake make python3 libbenchmark-dev libosl-dev libboost-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo -E)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j8 --target yaxo-check yaxo_solver_bench_data
check=$root/build/bench/yaxo-check
data=$root/build/bench/tests/bench/yaxo_solver_bench_data
# The library is built with OSL_SMP, which changes its classes' layout: the
# yardstick must be compiled with it too.
yardstick=$root/build/bench/osl_yardstick
if [ ! -x "$yardstick" ] || [ tests/bench/osl_yardstick.cpp -nt "$yardstick" ]; then
  g++ -std=c++17 -O2 -DOSL_SMP -Wall -Wextra -o "$yardstick" tests/bench/osl_yardstick.cpp -losl
fi

work=$out/sets
mkdir -p "$work"
"$data" builtin >"$work/builtin.sfen"
"$data" after 70 <"$work/builtin.sfen" >"$work/after70.sfen"
"$data" after 90 <"$work/builtin.sfen" >"$work/after90.sfen"

# yaxo-check solves on one thread unless it can do more.
jobs=()
usage=$("$check" --help 2>&1 || true)
[[ $usage == *--jobs* ]] && jobs=(--jobs 1)

# Each side of a set, one after the other: the yardstick, yaxo's first proof, yaxo-check --solve.
run_set() {  # name sfen-file solve-args...
  local name=$1 sfen=$2
  shift 2
  echo "$name: OpenShogiLib" >&2
  "$yardstick" --max-seconds "$maxSeconds" <"$sfen" >"$out/$name.osl.jsonl" || true
  echo "$name: yaxo's first proof" >&2
  "$data" prove "$maxSeconds" <"$sfen" >"$out/$name.prove.jsonl" || true
  echo "$name: yaxo-check --solve" >&2
  local start end
  start=$(date +%s.%N)
  "$check" --solve --json "${jobs[@]}" --max-seconds "$maxSeconds" "$@" >"$out/$name.solve.jsonl" || true
  end=$(date +%s.%N)
  echo "$start $end" | awk '{printf "%.3f\n", $2 - $1}' >"$out/$name.solve.wall"
}

for s in ${sets//,/ }; do
  case $s in
    builtin) run_set builtin "$work/builtin.sfen" --builtin ;;
    after70|after90) run_set "$s" "$work/$s.sfen" "$work/$s.sfen" ;;
    mates) run_set mates tests/data/short_mates.sfen tests/data/short_mates.sfen ;;
    classics)
      if [ ! -d "$corpus/edo-norm" ]; then
        echo "classics: skipped, no corpus at $corpus/edo-norm (--corpus DIR)" >&2
        rm -f "$out"/classics.*
        continue
      fi
      # One SFEN line a record, in file order, for the yardstick and the first proof;
      # yaxo-check --solve reads each KIF itself, as a composer would.
      : >"$work/classics.sfen"
      : >"$work/classics.files"
      for f in "$corpus"/edo-norm/*.kif; do
        # A record that does not convert keeps its line, so that line N is file N.
        "$check" --to-sfen "$f" >"$work/one.sfen" 2>/dev/null || true
        if [ -s "$work/one.sfen" ]; then head -n 1 "$work/one.sfen"; else echo "# $f does not convert"; fi >>"$work/classics.sfen"
        basename "$f" .kif >>"$work/classics.files"
      done
      echo "classics: OpenShogiLib" >&2
      "$yardstick" --max-seconds "$maxSeconds" <"$work/classics.sfen" >"$out/classics.osl.jsonl" || true
      echo "classics: yaxo's first proof" >&2
      "$data" prove "$maxSeconds" <"$work/classics.sfen" >"$out/classics.prove.jsonl" || true
      : >"$out/classics.solve.jsonl"
      while read -r name; do
        echo "classics: yaxo-check --solve $name" >&2
        # The record's line alone (not the summary), and a line even when yaxo-check prints none.
        result=$("$check" --solve --json "${jobs[@]}" --max-seconds "$maxSeconds" "$corpus/edo-norm/$name.kif" \
                   </dev/null | head -n 1 || true)
        echo "${result:-{\"verdict\": \"error\"\}}" >>"$out/classics.solve.jsonl"
      done <"$work/classics.files"
      cp "$work/classics.files" "$out/classics.files"
      ;;
  esac
done
}
$reportOnly || run_sets

python3 - "$out" "$maxSeconds" "${sets//,/ }" <<'EOF'
import json, os, sys

out, limit, sets = sys.argv[1], float(sys.argv[2]), sys.argv[3].split()

def lines(name, side):
    path = os.path.join(out, f"{name}.{side}.jsonl")
    if not os.path.exists(path):
        return []
    rows = [json.loads(l) for l in open(path) if l.strip()]
    return [r for r in rows if "verdict" in r]  # --solve's last line is its summary

def total(rows, key):
    return sum(r.get(key) or 0 for r in rows)

def one(rows):
    return rows[0] if rows else {}

def met(ok):
    return "met" if ok else "not met"

table = []  # set, OSL, yaxo proof, yaxo --solve, goal, met

def single(name, label, moves, goals):
    osl, prove, solve = one(lines(name, "osl")), one(lines(name, "prove")), one(lines(name, "solve"))
    if not solve:
        return
    o = f"{osl.get('verdict', '?')}, {osl.get('seconds', 0):.2f} s, {osl.get('nodes', 0):,} nodes"
    proved = f"mate in {prove['length']}" if prove.get("verdict") == "mate" else prove.get("verdict", "?")
    p = f"{proved}, {prove.get('seconds', 0):.2f} s, {prove.get('nodes', 0):,} nodes"
    y = (f"{solve['verdict']}, {solve.get('mate') if solve.get('mate') is not None else '-'}, "
         f"{solve.get('seconds') or 0:.2f} s, {solve.get('nodes') or 0:,} nodes")
    for goal, ok in goals(osl, prove, solve, moves):
        table.append((label, o, p, y, goal, met(ok)))
        label = o = p = y = ""

def exact(solve, moves):
    return solve.get("verdict") == "sound" and solve.get("mate") == moves

if "builtin" in sets:
    single("builtin", "煙詰 (117 moves, built in)", 117, lambda o, p, s, m: [
        ("first proof ≤ half OpenShogiLib's time",
         p.get("verdict") == "mate" and o.get("verdict") == "mate" and p.get("seconds", 1e9) <= o.get("seconds", 0) / 2),
        ("--solve sound, exact, ≤ 60 s", exact(s, m) and s.get("seconds", 1e9) <= 60)])
if "after70" in sets:
    single("after70", "煙詰 after move 70 (47 left)", 47, lambda o, p, s, m: [
        ("--solve exact in ≤ 1 s", exact(s, m) and s.get("seconds", 1e9) <= 1)])
if "after90" in sets:
    single("after90", "煙詰 after move 90 (27 left)", 27, lambda o, p, s, m: [
        ("(no goal of its own) --solve exact", exact(s, m))])

if "mates" in sets and lines("mates", "solve"):
    osl, prove, solve = lines("mates", "osl"), lines("mates", "prove"), lines("mates", "solve")
    wall = open(os.path.join(out, "mates.solve.wall")).read().strip()
    exacts = sum(1 for r in solve if exact(r, r.get("recordMoves")))
    unknown = sum(1 for r in solve if r["verdict"] == "unknown")
    slow = max(solve, key=lambda r: r.get("seconds") or 0)
    o = f"{sum(1 for r in osl if r['verdict'] == 'mate')}/{len(osl)} mate, {total(osl, 'seconds'):.2f} s, {total(osl, 'nodes'):,} nodes"
    p = f"{sum(1 for r in prove if r['verdict'] == 'mate')}/{len(prove)} mate, {total(prove, 'seconds'):.2f} s, {total(prove, 'nodes'):,} nodes"
    y = (f"{exacts}/{len(solve)} exact, {unknown} unknown, {total(solve, 'seconds'):.2f} s ({wall} s wall), "
         f"{total(solve, 'nodes'):,} nodes; slowest {slow.get('recordMoves')} moves {slow.get('seconds') or 0:.2f} s")
    table.append(("50 generated mates (3–15 moves)", o, p, y, "every one exact, ≤ 2 s in all",
                  met(exacts == len(solve) == 50 and total(solve, "seconds") <= 2)))

if "classics" in sets and lines("classics", "solve"):
    names = open(os.path.join(out, "classics.files")).read().split()
    solve = lines("classics", "solve")
    # The yardstick and the first proof number their results by the line of the SFEN file, a line a file.
    byLine = lambda rows: [next((r for r in rows if r["line"] == i + 1), {}) for i in range(len(names))]
    osl, prove = byLine(lines("classics", "osl")), byLine(lines("classics", "prove"))
    upTo163 = [r for r in solve if (r.get("recordMoves") or 0) <= 163]
    settled = [r for r in upTo163 if r["verdict"] not in ("unknown", "does not load")]
    kinds = {}
    for r in solve:
        kinds[r["verdict"]] = kinds.get(r["verdict"], 0) + 1
    o = f"{sum(1 for r in osl if r.get('verdict') == 'mate')}/{len(osl)} mate, {total(osl, 'seconds'):.1f} s in all"
    p = f"{sum(1 for r in prove if r.get('verdict') == 'mate')}/{len(prove)} mate, {total(prove, 'seconds'):.1f} s in all"
    y = ", ".join(f"{n} {k}" for k, n in sorted(kinds.items())) + f"; {total(solve, 'seconds'):.1f} s in all"
    table.append((f"{len(names)} classics (図巧, 無双), ≤ 163 moves", o, p, y,
                  f"a verdict for every record ≤ 163 moves within {limit:.0f} s: {len(settled)}/{len(upTo163)}",
                  met(len(settled) == len(upTo163) and len(upTo163) > 0)))
    if "zukou-100" in names:
        i = names.index("zukou-100")
        ko = osl[i] if i < len(osl) else {}
        kp = prove[i] if i < len(prove) else {}
        ks = solve[i] if i < len(solve) else {}
        table.append(("寿 (zukou-100, 611 moves)",
                      f"{ko.get('verdict', '?')}, {ko.get('seconds', 0):.1f} s, {ko.get('nodes', 0):,} nodes",
                      f"{kp.get('verdict', '?')}, {kp.get('seconds', 0):.1f} s, {kp.get('nodes', 0):,} nodes",
                      f"{ks.get('verdict', '?')}, {ks.get('seconds', 0):.1f} s, {ks.get('nodes', 0):,} nodes",
                      "where it stands", "-"))
    print("\nclassics, record by record (OpenShogiLib | yaxo first proof | yaxo --solve):")
    for i, n in enumerate(names):
        ko = osl[i] if i < len(osl) else {}
        kp = prove[i] if i < len(prove) else {}
        ks = solve[i] if i < len(solve) else {}
        print(f"  {n:10} {ks.get('recordMoves', '?'):>4} moves | {ko.get('verdict', '?'):8} {ko.get('seconds', 0):6.2f} s"
              f" | {kp.get('verdict', '?'):8} {kp.get('seconds', 0):6.2f} s"
              f" | {ks.get('verdict', '?'):14} {str(ks.get('mate')):>4} {ks.get('seconds', 0):6.2f} s")

print(f"\nper-problem limit {limit:.0f} s; one core each, run one after the other\n")
print("| set | OpenShogiLib df-pn (verdict, s, nodes) | yaxo first proof (verdict, length, s, nodes) "
      "| yaxo --solve (verdict, length, s, nodes) | goal | |")
print("|---|---|---|---|---|---|")
for row in table:
    print("| " + " | ".join(row) + " |")
EOF
