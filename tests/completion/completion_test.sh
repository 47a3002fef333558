#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The completion of TarnwickCL and TarnwickSim in one shell, tried on the command lines of
# cases.txt; then the options and commands it offers at the start of a command line against
# those the programs' --help lists, so that no shell's completion gains or loses one alone.
#
# Usage: completion_test.sh SHELL BIN_DIR SOURCE_DIR COMPLETION_DIR
#   SHELL           bash (with bash-completion's functions), bash-plain (without them), zsh or fish
#   COMPLETION_DIR  the completions as the build writes them (build/completion: the shared pieces
#                   joined in), which are the files installed
#   Exits with 77 (skipped) when the shell is not installed.
set -uo pipefail

shell=$1
bin=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
completions=$(cd "$4" && pwd)
here=$source_dir/tests/completion
failures=0

case $shell in
  bash | bash-plain) program=bash ;;
  *) program=$shell ;;
esac
if ! command -v "$program" >/dev/null; then
  echo "SKIPPED: $program is not installed (Debian package $program)"
  exit 77
fi
if [[ $shell == bash && ! -r /usr/share/bash-completion/bash_completion ]]; then
  echo "SKIPPED: bash-completion is not installed (Debian package bash-completion)"
  exit 77
fi

# A home, documents and configuration of the test's own, and a folder to complete files in.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/home" "$fixture/documents" "$fixture/work/plain"
printf 'Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\nSlave02\r\n00126F00AB35\r\n9600\r\nNONE\r\nOne\r\n' \
  >"$fixture/documents/MultiPair.ini"
touch "$fixture/work/golden.json" "$fixture/work/notes.txt" "$fixture/work/firmware=SPP_03N" \
  "$fixture/work/plain/a.txt" "$fixture/work/plain/b.cfg"
cd "$fixture/work" || exit 1

# offers LINE...: "LINE<tab>WORD WORD ..." for each line, in the shell under test.
offers() {
  env -i HOME="$fixture/home" XDG_DOCUMENTS_DIR="$fixture/documents" \
    XDG_CONFIG_HOME="$fixture/home/.config" PATH="$bin:/usr/bin:/bin" TERM=dumb LC_ALL=C.UTF-8 \
    "$@"
}
run_shell() {
  case $shell in
    bash | bash-plain)
      local mode=full
      [[ $shell == bash-plain ]] && mode=plain
      offers bash --norc --noprofile "$here/offers.bash" "$mode" \
        "$completions/TarnwickCL.bash" "$completions/TarnwickSim.bash" \
        -- "$@"
      ;;
    zsh)
      local fpath_dir=$fixture/zsh-functions
      mkdir -p "$fpath_dir"
      cp "$completions/_TarnwickCL" "$completions/_TarnwickSim" "$fpath_dir/"
      offers zsh -f "$here/offers.zsh" "$fpath_dir" "$@"
      ;;
    fish)
      offers fish --no-config "$here/offers.fish" "$completions/TarnwickCL.fish" \
        "$completions/TarnwickSim.fish" -- "$@"
      ;;
  esac
}

# words TEXT: the words of TEXT one per line, sorted, each without a trailing "/".
words() { tr ' ' '\n' <<<"$1" | sed '/^$/d; s|/$||' | LC_ALL=C sort -u; }

# joined WORDS: the words on one line, each separated by one blank (no file name expansion).
joined() {
  local -a list
  read -r -d '' -a list <<<"$1" || true
  printf '%s\n' "${list[*]}"
}

# shown WORDS: the words on one line, cut short after 200 characters.
shown() {
  local text
  text=$(joined "$1")
  ((${#text} > 200)) && text="${text:0:200}..."
  echo "$text"
}

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The cases of cases.txt.
lines=()
checks=()
expected=()
while IFS= read -r case_line; do
  [[ -z $case_line || $case_line == '#'* ]] && continue
  IFS='|' read -r typed check words_expected <<<"$case_line"
  lines+=("$typed")
  checks+=("$check")
  expected+=("$words_expected")
done <"$here/cases.txt"

mapfile -t results < <(run_shell "${lines[@]}")
if ((${#results[@]} != ${#lines[@]})); then
  fail "$shell answered ${#results[@]} of ${#lines[@]} command lines:"
  printf '  %s\n' "${results[@]}" >&2
  exit 1
fi
for k in "${!lines[@]}"; do
  result=${results[k]}
  if [[ ${result%%$'\t'*} != "${lines[k]}" ]]; then
    fail "$shell answered \"${result%%$'\t'*}\" for \"${lines[k]}\""
    continue
  fi
  got=$(words "${result#*$'\t'}")
  want=$(words "${expected[k]}")
  case ${checks[k]} in
    =) [[ $got == "$want" ]] ;;
    +) [[ -z $(comm -13 <(echo "$got") <(echo "$want") | sed '/^$/d') ]] ;;
    -) [[ -z $(comm -12 <(echo "$got") <(echo "$want") | sed '/^$/d') ]] ;;
    *) echo "cases.txt: unknown check \"${checks[k]}\"" >&2; false ;;
  esac || fail "\"${lines[k]}\" offers \"$(shown "$got")\"; expected ${checks[k]} \"$(joined "$want")\""
done
((failures == 0)) && echo "ok: $shell: ${#lines[@]} command lines of cases.txt"

# The start of a command line against --help: every option letter, long option and command
# of TarnwickCL --help, and TarnwickSim's options, control commands and adapter keys, offered
# and nothing more. fish offers the option letters with their values (it puts a blank after a
# word it completes), so it is asked for the letters that take a value from a list.
cl_help=$("$bin/TarnwickCL" --help)
sim_help=$("$bin/TarnwickSim" --help)
help_letters=$(sed -n 's/^    -\([a-z]\)x  - .*/-\1/p' <<<"$cl_help" | LC_ALL=C sort -u)
help_long=$(grep -o -- '--[a-z][a-z-]*' <<<"$cl_help" | LC_ALL=C sort -u)
help_commands=$(sed -n '/^Command =/,/^$/s/^    \([a-z]*\) - .*/\1/p' <<<"$cl_help" | LC_ALL=C sort -u)
# TarnwickSim's usage names an option by one name; the other names its manual page gives too.
sim_options=$( (sed -n '/^Adapter keys/q;p' <<<"$sim_help" | grep -o -- '\(^\| \|\[\)--\{0,1\}[a-z][a-z]*' |
  tr -d ' [' ; echo -h; echo --verbose) | LC_ALL=C sort -u)
sim_controls=$(sed -n 's/^  TarnwickSim \([a-z]*\) .*/\1/p' <<<"$sim_help" | LC_ALL=C sort -u)
sim_keys=$(sed -n '/^Adapter keys/,$p' <<<"$sim_help" | grep -o '[a-z]*=' | tr -d '=' | LC_ALL=C sort -u)

start=("TarnwickCL -" "TarnwickCL --" "TarnwickCL COM1 " "TarnwickSim -" "TarnwickSim "
  "TarnwickSim --adapter ")
mapfile -t results < <(run_shell "${start[@]}")
offered() { words "${results[$1]#*$'\t'}"; }
if [[ $shell == fish ]]; then
  letters=$(offered 0 | grep -v -- '^--' | cut -c1-2 | LC_ALL=C sort -u)
  free_text=$(comm -23 <(echo "$help_letters") <(echo "$letters"))
  # The letters whose value is free text (name, PIN, address) have nothing to offer.
  [[ $free_text == $'-d\n-n\n-p' ]] || fail "fish: letters not offered: $(joined "$free_text")"
  help_letters=$letters
fi
compare() {
  [[ $2 == "$3" ]] || fail "$shell: $1 offered (<) and in --help (>): $(diff <(echo "$2") <(echo "$3") | grep '^[<>]' | tr '\n' ' ')"
}
compare "TarnwickCL option letters" "$(offered 0 | grep -v -- '^--' | cut -c1-2 | LC_ALL=C sort -u)" "$help_letters"
compare "TarnwickCL long options" "$(offered 1)" "$help_long"
compare "TarnwickCL commands" "$(offered 2)" "$help_commands"
compare "TarnwickSim options" "$(offered 3)" "$sim_options"
compare "TarnwickSim control commands" "$(offered 4 | grep -v '^COM')" "$sim_controls"
compare "TarnwickSim adapter keys" "$(offered 5 | tr -d '=')" "$sim_keys"
((failures == 0)) && echo "ok: $shell: the options, commands and keys of --help"
((failures == 0))
