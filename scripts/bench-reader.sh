#!/usr/bin/env bash
# Builds the benchmarks and runs the collection reader's: one load near the
# start, middle and end of a generated 100,000-record collection, a whole
# pass against a raw read, the three figures of the reader against the data
# (yaxo-check per loaded problem, the listing against grep, the fuzz target per
# input) and (through /usr/bin/time) the process's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench -j8 --target yaxo_bench
/usr/bin/time -f "peak resident memory of the whole run: %M KB" \
  build/bench/tests/bench/yaxo_bench --benchmark_filter='LoadNextProblem|WholePass|CheckJson|ListingAgainstGrep|ReaderFuzzInput' "$@"
