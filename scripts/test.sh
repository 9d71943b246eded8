#!/usr/bin/env bash
# CI's test: checks the sources' format, builds everything but the benchmarks
# under the address and undefined-behaviour sanitizers (leak detection on) in
# its own folder, build-test/ (or $QX_BUILD_DIR), and runs every test there.
# Exit status 0 when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
export QX_BUILD_DIR=${QX_BUILD_DIR:-build-test}
export QX_BUILD_TYPE=${QX_BUILD_TYPE:-Debug}
QX_CMAKE_ARGS="-DQX_SANITIZE=ON -DQX_BUILD_TESTS=ON -DQX_BUILD_BENCH=OFF ${QX_CMAKE_ARGS:-}" \
  bash scripts/build.sh
# A finding ends the test program with a report; known findings and leaks of
# the system's own libraries (fontconfig, Qt's plugins, libxkbcommon) are
# listed in the suppressions.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/scripts/asan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
cd "$QX_BUILD_DIR"
ctest --output-on-failure --timeout 300 -j "${QX_JOBS:-$(nproc)}"
