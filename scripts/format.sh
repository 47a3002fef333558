#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ source of the project with the committed .clang-format; --check also
# checks that every source file names its licence (SPDX-License-Identifier: MIT).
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
  # Every source file carries its licence in its first lines.
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.h.in' '*.sh' '*.py' '*.bash' '*.zsh' \
    '*.fish' '*/completion/_*' 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' '*.1.in')
  unlicensed=()
  for f in "${sources[@]}"; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$f")
  done
  if ((${#unlicensed[@]})); then
    echo "No SPDX-License-Identifier line in the first three lines:" >&2
    printf '  %s\n' "${unlicensed[@]}" >&2
    exit 1
  fi
  echo "Formatting: ${#files[@]} files clean; ${#sources[@]} sources carry the MIT licence line"
else
  "$formatter" --style=file -i "${files[@]}"
fi
