#!/usr/bin/env bash
# Builds only the display program and starts it. It runs in the folder given
# by $QX_RUN_DIR (default run/), where it keeps user.ini and its display model.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh skidisplay
BUILD_DIR=${QX_BUILD_DIR:-build}
RUN_DIR=${QX_RUN_DIR:-run}
mkdir -p "$RUN_DIR"
exe=$(realpath "$BUILD_DIR/app/skidisplay")
cd "$RUN_DIR"
exec "$exe" "$@"
