#!/usr/bin/env bash
# Builds only the display program and starts it. It runs in the folder given
# by $QX_RUN_DIR (default run/), where it keeps user.ini and its display model;
# the default models made by the build are put there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh skidisplay qx_default_models
BUILD_DIR=${QX_BUILD_DIR:-build}
RUN_DIR=${QX_RUN_DIR:-run}
mkdir -p "$RUN_DIR"
exe=$(realpath "$BUILD_DIR/app/skidisplay")
for model in "$BUILD_DIR"/app/default*_800_600.dis; do
  [ -e "$RUN_DIR/$(basename "$model")" ] || cp "$model" "$RUN_DIR/"
done
cd "$RUN_DIR"
exec "$exe" "$@"
