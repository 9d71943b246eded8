#!/usr/bin/env bash
# Builds only the benchmarks, optimised (Release, in build-bench/ or
# $QX_BUILD_DIR), and runs them: every one, or the one named
# (bash scripts/bench.sh containers_bench). Further arguments go to the
# benchmark (--benchmark_filter=...). An unknown name is an error that lists
# the names.
set -euo pipefail
cd "$(dirname "$0")/.."
names=()
for src in bench/*_bench.cpp; do names+=("$(basename "$src" .cpp)"); done
wanted=${1:-}
if [ -n "$wanted" ] && [[ ! " ${names[*]} " == *" $wanted "* ]]; then
  echo "bench.sh: no benchmark named '$wanted'. The benchmarks are:" >&2
  printf '  %s\n' "${names[@]}" >&2
  exit 2
fi
export QX_BUILD_DIR=${QX_BUILD_DIR:-build-bench}
QX_BUILD_TYPE=Release QX_CMAKE_ARGS="-DQX_SANITIZE=OFF -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=ON" \
  bash scripts/build.sh "${wanted:-qx_benchmarks}"
for name in "${names[@]}"; do
  [ -z "$wanted" ] || [ "$name" = "$wanted" ] || continue
  exe="$QX_BUILD_DIR/bench/$name"
  [ -x "$exe" ] || continue
  echo "== $name"
  "$exe" "${@:2}"
done
