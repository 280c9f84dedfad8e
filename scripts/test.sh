#!/usr/bin/env bash
# Runs every test: the native unit, tool and X11 tests (ASan, UBSan), the release .deb, the
# Windows build's unit and end-to-end tests and its zip under Wine, and each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh
mkdir -p build
total=0
# Runs one CTest preset and adds its test count to the total.
run_ctest() {
  ctest --preset "$1" 2>&1 | tee "build/ctest-$1.log"
  local n
  n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "build/ctest-$1.log" | tail -n 1)
  total=$((total + ${n:-0}))
}

echo "== native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
run_ctest native

echo "== release build and its Debian package, installed and checked"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target package
bash tests/package/package_test.sh deb build/release
total=$((total + 1))

echo "== Windows build, unit and end-to-end tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
run_ctest windows

echo "== fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
bash scripts/fuzz.sh "${YAXO_FUZZ_SECONDS:-30}"
fuzzers=$(find build/fuzz/tests/fuzz -maxdepth 1 -name '*_fuzz' -type f | wc -l)

echo "tests: $((total + fuzzers)) passed, 0 failed"
