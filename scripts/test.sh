#!/usr/bin/env bash
# Builds everything and runs every test. Exit status 0 when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${QX_BUILD_DIR:-build}
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 300 -j "${QX_JOBS:-$(nproc)}"
