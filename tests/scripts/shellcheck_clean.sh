#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's shell scripts under shellcheck, every warning, note and style remark included:
# those of scripts/, bench/, examples/ and tests/, the icon renderer of gui/desktop/ and the
# tests of the installed packages in debian/tests/ (a file counts when its name ends in .sh or
# its first line starts it with sh or bash); then the bash completions as the build writes them,
# with the pieces of serial/completion joined in (the files installed; zsh's and fish's are not
# bash and are left out). A remark that is wrong for a line is silenced on that line with
# "# shellcheck disable=SCnnnn # why".
#
# Usage: shellcheck_clean.sh SOURCE_DIR BASH_COMPLETION...
#   BASH_COMPLETION  an assembled bash completion (build/completion/PROGRAM.bash); each one
#                    must exist, and at least one is given
set -uo pipefail

if (($# < 2)); then
  echo "usage: shellcheck_clean.sh SOURCE_DIR BASH_COMPLETION..." >&2
  exit 2
fi
source_dir=$1
shift
completions=()
for file in "$@"; do
  [[ $file == /* ]] || file=$PWD/$file
  completions+=("$file")
done
cd "$source_dir" || exit 2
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
failed=0
if shellcheck --severity=style "${scripts[@]}"; then
  echo "ok: shellcheck is clean on ${#scripts[@]} scripts: ${scripts[*]}"
else
  echo "FAILED: shellcheck finds fault with the scripts above" >&2
  failed=1
fi

# The completions have no "#!" line: bash reads them with "source".
present=()
for file in "${completions[@]}"; do
  if [[ -f $file ]]; then
    present+=("$file")
  else
    echo "FAILED: no bash completion $file (the build writes it when it configures)" >&2
    failed=1
  fi
done
if ((${#present[@]})); then
  if shellcheck --severity=style --shell=bash "${present[@]}"; then
    echo "ok: shellcheck is clean on ${#present[@]} bash completions: ${present[*]}"
  else
    echo "FAILED: shellcheck finds fault with the bash completions above (the lines are those" \
      "of the file written; its sources are cli/completion, sim/completion and" \
      "serial/completion)" >&2
    failed=1
  fi
fi
exit "$failed"
