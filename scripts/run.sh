#!/usr/bin/env bash
# Builds everything and shows the built-in problem.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j"$(nproc)" --target yaxo-check
./build/native/yaxo-check --builtin
