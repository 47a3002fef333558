#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's shell scripts under shellcheck, every warning, note and style remark included:
# those of scripts/, bench/, examples/ and tests/, the icon renderer of gui/desktop/ and the
# tests of the installed packages in debian/tests/ (a file counts when its name ends in .sh or
# its first line starts it with sh or bash). A remark that is wrong for a line is silenced on
# that line with "# shellcheck disable=SCnnnn # why".
#
# Usage: shellcheck_clean.sh SOURCE_DIR
set -uo pipefail

cd "$1" || exit 2
if ! command -v shellcheck >/dev/null; then
  echo "FAILED: shellcheck is not installed (scripts/setup.sh installs Debian's shellcheck)" >&2
  exit 1
fi
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh( |$)'; then
    scripts+=("${file#./}")
  fi
done < <(find ./scripts ./bench ./examples ./tests ./gui/desktop ./debian/tests -type f -print0 | sort -z)
if ((${#scripts[@]} == 0)); then
  echo "FAILED: no shell scripts found in $PWD" >&2
  exit 1
fi
if ! shellcheck --severity=style "${scripts[@]}"; then
  echo "FAILED: shellcheck finds fault with the scripts above" >&2
  exit 1
fi
echo "ok: shellcheck is clean on ${#scripts[@]} scripts: ${scripts[*]}"
