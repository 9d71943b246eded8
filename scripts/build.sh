#!/usr/bin/env bash
# Installs what the build needs, then configures and builds everything
# (libraries, program, tests, benchmarks) in build/ (or $QX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${QX_BUILD_DIR:-build}
JOBS=${QX_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${QX_BUILD_TYPE:-RelWithDebInfo}
fi
cmake --build "$BUILD_DIR" -j "$JOBS"
