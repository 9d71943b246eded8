#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, address and
# undefined-behaviour sanitizers) in build-fuzz/ (or $QX_BUILD_DIR) and runs
# each for $QX_FUZZ_SECONDS seconds (default 60), $QX_FUZZ_PARALLEL at a time
# (default 1): every target, or the ones named. Each keeps its corpus in
# build-fuzz/corpus/<name>/ and starts from the seeds in fuzz/seeds/<name>/;
# a failing input is written to build-fuzz/findings/. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz
names=()
for src in fuzz/*_fuzz.cpp; do names+=("$(basename "$src" .cpp)"); done
wanted=("$@")
for w in "${wanted[@]}"; do
  if [[ ! " ${names[*]} " == *" $w "* ]]; then
    echo "fuzz.sh: no fuzz target named '$w'. The targets are:" >&2
    printf '  %s\n' "${names[@]}" >&2
    exit 2
  fi
done
[ ${#wanted[@]} -gt 0 ] || wanted=("${names[@]}")
export QX_BUILD_DIR=${QX_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 QX_BUILD_TYPE=Debug \
  QX_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++-14 -DQX_FUZZ=ON -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF" \
  bash scripts/build.sh "${wanted[@]}"
seconds=${QX_FUZZ_SECONDS:-60}
# The file targets write and flush a file per run: a folder in memory keeps
# them fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$QX_BUILD_DIR/findings"
run_one() {
  local name=$1 corpus="$QX_BUILD_DIR/corpus/$1" seeds="fuzz/seeds/$1"
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  local rc=0
  "$QX_BUILD_DIR/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$QX_BUILD_DIR/findings/$name-" "${dirs[@]}" \
    >"$QX_BUILD_DIR/$name.log" 2>&1 || rc=$?
  echo "== $name: exit $rc, $(grep -m1 'stat::number_of_executed_units' "$QX_BUILD_DIR/$name.log" | awk '{print $2}') runs (log $QX_BUILD_DIR/$name.log)"
  return $rc
}
failed=0
running=0
for name in "${wanted[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "${QX_FUZZ_PARALLEL:-1}" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
