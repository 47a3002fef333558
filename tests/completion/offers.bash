# SPDX-License-Identifier: MIT
# What the bash completion offers for each command line given, one line each: the line, a tab,
# and the words offered, each as the whole word it makes on the line, separated by blanks.
#
# Usage: bash --norc --noprofile offers.bash full|plain COMPLETION_FILE... -- LINE...
#   full   with bash-completion's functions loaded (as in an interactive shell on Debian)
#   plain  without them (a shell where bash-completion is not installed)
set -u
if [[ $1 == full ]]; then
  source /usr/share/bash-completion/bash_completion
fi
shift
while [[ $1 != -- ]]; do
  source "$1"
  shift
done
shift

for line in "$@"; do
  # The words as readline makes them: split at blanks, and at "=" and ":" (COMP_WORDBREAKS),
  # which are words of their own; an empty word at the end after a blank.
  read -r -a blank_words <<<"$line"
  COMP_WORDS=()
  for word in "${blank_words[@]}"; do
    while [[ $word =~ ^([^=:]*)([=:])(.*)$ ]]; do
      [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
      COMP_WORDS+=("${BASH_REMATCH[2]}")
      word=${BASH_REMATCH[3]}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
  done
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "_${COMP_WORDS[0]}" 2>/dev/null
  # Readline replaces the text after the last word break of the word being completed.
  typed=${line##* }
  kept=
  if [[ $typed =~ ^(.*[=:]) ]]; then kept=${BASH_REMATCH[1]}; fi
  printf '%s\t' "$line"
  for offer in "${COMPREPLY[@]}"; do printf '%s ' "$kept$offer"; done
  printf '\n'
done
