#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS (default 30; as long as you like).
# The corpus grows under build/fuzz/corpus and stays out of the repository;
# inputs that once crashed live in tests/fuzz/regressions and run first.
# A crash, a leak, a hang (10 s on one input) or a broken property fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shopt -s nullglob
targets=(build/fuzz/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built (cmake --preset fuzz && cmake --build --preset fuzz)"
  exit 0
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/regressions/$name" ] && seeds+=("tests/fuzz/regressions/$name")
  [ -d "tests/fuzz/seeds/$name" ] && seeds+=("tests/fuzz/seeds/$name")
  echo "-- $name for ${seconds}s"
  log=build/fuzz/$name.log
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/$name-" -print_final_stats=0 "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    # A broken property says which and shows its evidence before the stack.
    grep -A 12 '^\*\*\* property broken' "$log" || true
    tail -n 3 "$log"
    exit 1
  fi
  tail -n 3 "$log"
done
