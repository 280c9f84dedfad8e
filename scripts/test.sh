#!/usr/bin/env bash
# Runs every test: the native unit tests (ASan, UBSan), the Windows build's
# unit and end-to-end tests under Wine, and each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh

echo "== native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native

echo "== Windows build, unit and end-to-end tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows

echo "== fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
bash scripts/fuzz.sh "${YAXO_FUZZ_SECONDS:-30}"
