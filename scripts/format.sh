#!/usr/bin/env bash
# Formats every C++ source of the project with the committed .clang-format.
#
# Usage: scripts/format.sh           rewrite the files in place
#        scripts/format.sh --check   change nothing; list the files that drift and fail
set -euo pipefail
cd "$(dirname "$0")/.."

formatter="${CLANG_FORMAT:-clang-format}"
command -v "$formatter" >/dev/null || { echo "$formatter is missing: apt-get install clang-format" >&2; exit 1; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  drift=()
  for f in "${files[@]}"; do
    if ! "$formatter" --style=file "$f" | cmp -s - "$f"; then drift+=("$f"); fi
  done
  if ((${#drift[@]})); then
    echo "Not formatted (run scripts/format.sh):" >&2
    printf '  %s\n' "${drift[@]}" >&2
    exit 1
  fi
  echo "Formatting: ${#files[@]} files clean"
else
  "$formatter" --style=file -i "${files[@]}"
fi
