#!/usr/bin/env bash
# Installs what the build needs, then configures and builds. The settings:
#   QX_BUILD_DIR   the build folder (default build/)
#   QX_BUILD_TYPE  the CMake build type (default RelWithDebInfo); a changed
#                  type on an existing folder takes effect at once
#   QX_JOBS        parallel compile jobs (default: every core)
#   QX_CMAKE_ARGS  further CMake settings (run.sh, test.sh and bench.sh set theirs)
# The arguments name the targets to build; without any, everything is built
# (libraries, program, tests, benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${QX_BUILD_DIR:-build}
JOBS=${QX_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}
# Configuring an existing folder again takes a moment and applies a changed
# build type or setting; word splitting of QX_CMAKE_ARGS is wanted.
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-RelWithDebInfo}" \
  ${QX_CMAKE_ARGS:-}
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
