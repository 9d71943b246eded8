#!/usr/bin/env bash
# Checks that every C++ source of the project is laid out as .clang-format
# says (clang-format 14, the version the rule was written for). Lists the
# files that differ and fails; `bash scripts/check_format.sh --fix` rewrites
# them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "check_format.sh: $format is missing (scripts/setup.sh installs it)" >&2; exit 2; }
# Every folder but the build folders, the run folder and hidden ones.
mapfile -d '' files < <(find . \( -name 'build*' -o -name 'run' -o -name '.?*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$format" -i --style=file
  exit 0
fi
# One clang-format run checks many files; it names each that differs.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 "$format" --style=file --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -ne 0 ]; then
  echo "These sources are not formatted (bash scripts/check_format.sh --fix rewrites them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Format: ${#files[@]} sources as .clang-format says."
