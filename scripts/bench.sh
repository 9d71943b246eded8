#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised build in build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
QX_BUILD_DIR=${QX_BUILD_DIR:-build-bench} QX_BUILD_TYPE=Release bash scripts/build.sh
BUILD_DIR=${QX_BUILD_DIR:-build-bench}
for b in "$BUILD_DIR"/bench/*_bench; do
  [ -x "$b" ] || continue
  case "${1:-}" in ""|"$(basename "$b")") echo "== $(basename "$b")"; "$b" ;; esac
done
