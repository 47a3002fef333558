#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The option, command and key lists that the programs print for --help against those of their
# manual pages, so that neither can gain or lose one alone. Also: Tarnwick answers --help and
# --version and refuses an unknown option without a display, and each program's --version
# names the project's version.
#
# Usage: help_matches_manual.sh BIN_DIR MAN_DIR VERSION
#   BIN_DIR  the built programs; MAN_DIR  the manual page sources (*.1.in)
set -uo pipefail

bin=$1
man=$2
version=$3
failures=0

# compare WHAT HELP_LIST MAN_LIST: one word per line each, order and repeats do not matter.
compare() {
  local what=$1 help man
  help="$(sort -u <<<"$2" | sed '/^$/d')"
  man="$(sort -u <<<"$3" | sed '/^$/d')"
  if [[ -z $help ]]; then
    echo "FAILED: $what: none found in the --help text" >&2
    failures=$((failures + 1))
  elif [[ $help != "$man" ]]; then
    echo "FAILED: $what: the program says (<), the manual page or the project (>):" >&2
    diff <(echo "$help") <(echo "$man") >&2
    failures=$((failures + 1))
  else
    echo "ok: $what: $(tr '\n' ' ' <<<"$help")"
  fi
}

# covered WHAT HELP_LIST MAN_LIST: every word of the help is in the manual page too (the page
# may give more names, such as the long form of an option).
covered() {
  local what=$1 missing
  if [[ -z $2 ]]; then
    echo "FAILED: $what: none found in the --help text" >&2
    failures=$((failures + 1))
  elif missing="$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3"))" && [[ -n $missing ]]; then
    echo "FAILED: $what of --help missing from the manual page: $(tr '\n' ' ' <<<"$missing")" >&2
    failures=$((failures + 1))
  else
    echo "ok: $what: $(sort -u <<<"$2" | tr '\n' ' ')"
  fi
}

# section PAGE NAME: the roff lines of section NAME (.SH or .SS) up to the next heading.
section() {
  awk -v name="$2" '
    /^\.S[HS] / { inside = (substr($0, 5) == name || substr($0, 5) == "\"" name "\"") ; next }
    inside' "$1"
}

# The words a roff line sets in bold: the first argument of .B, .BI, .BR, without escapes.
first_words() { sed -n 's/^\.B[IR]\{0,1\} \([^ "]*\).*/\1/p' | sed 's/\\-/-/g; s/\\c$//'; }

# The headings of the tagged paragraphs of a section (the line after each .TP).
headings() { grep -A1 '^\.TP' | grep -v '^\.TP\|^--$'; }

# Every option name in roff lines: -x or --word, the escapes removed.
option_names() { sed 's/\\-/-/g' | grep -o -- '\(^\| \)--\{0,1\}[a-z][a-z]*' | tr -d ' '; }

# help_run PROGRAM ARGS...: the program's --help text; its exit status must be 0.
help_run() {
  local out
  if ! out="$("$@" 2>&1)"; then
    echo "FAILED: $* did not exit with 0" >&2
    failures=$((failures + 1))
  fi
  printf '%s\n' "$out"
}

# TarnwickCL: the option letters, the long options and the commands.
cl_help="$(help_run "$bin/TarnwickCL" --help)"
cl_page="$man/TarnwickCL.1.in"
compare "TarnwickCL option letters" \
  "$(sed -n 's/^    -\([a-z]\)x  - .*/-\1/p' <<<"$cl_help")" \
  "$(section "$cl_page" OPTIONS | headings | first_words | grep -x -- '-[a-z][a-z]*' | cut -c1-2)"
compare "TarnwickCL long options" \
  "$(sed -n 's/^  TarnwickCL \(--[a-z]*\) .*/\1/p; s/^  \(--[a-z][a-z-]*\)\( [A-Z]*\)\{0,1\}  .*/\1/p' <<<"$cl_help")" \
  "$(section "$cl_page" OPTIONS | headings | first_words | grep -- '^--')"
compare "TarnwickCL commands" \
  "$(sed -n '/^Command =/,/^$/s/^    \([a-z]*\) - .*/\1/p' <<<"$cl_help")" \
  "$(section "$cl_page" COMMANDS | headings | first_words)"

# TarnwickSim: the options its usage names (the page also gives their other names), the
# control commands and the adapter keys.
sim_help="$(help_run "$bin/TarnwickSim" --help)"
sim_page="$man/TarnwickSim.1.in"
covered "TarnwickSim options" \
  "$(sed -n '/^Adapter keys/q;p' <<<"$sim_help" | tr '[]' '  ' | option_names)" \
  "$(section "$sim_page" OPTIONS | headings | option_names)"
compare "TarnwickSim control commands" \
  "$(sed -n 's/^  TarnwickSim \([a-z]*\) .*/\1/p' <<<"$sim_help")" \
  "$(section "$sim_page" 'Control commands' | headings | first_words)"
compare "TarnwickSim adapter keys" \
  "$(sed -n '/^Adapter keys/,$p' <<<"$sim_help" | grep -o '[a-z]*=' | tr -d '=')" \
  "$(section "$sim_page" 'ADAPTER KEYS' | first_words | grep '=' | cut -d= -f1)"

# Tarnwick: --help and --version without a display, the options against the page.
if [[ -x $bin/Tarnwick ]]; then
  gui_help="$(help_run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/Tarnwick" --help)"
  compare "Tarnwick options" \
    "$(sed -n 's/^  \(--[a-z]*\) .*/\1/p' <<<"$gui_help")" \
    "$(section "$man/Tarnwick.1.in" OPTIONS | headings | first_words | grep -- '^--')"
  gui_version="$(help_run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/Tarnwick" --version)"
  compare "Tarnwick --version" "$gui_version" \
    "Tarnwick Bluetooth-RS232 adapter configuration, version $version"
  # An unknown option: the usage on standard error and status 2, still without a display.
  gui_out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/Tarnwick" --no-such-option 2>/dev/null)"
  gui_status=$?
  gui_err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/Tarnwick" --no-such-option 2>&1 >/dev/null)"
  compare "Tarnwick --no-such-option" \
    "status $gui_status; out ${#gui_out}; $(head -2 <<<"$gui_err" | tr '\n' ' ')" \
    "status 2; out 0; Tarnwick: unknown option --no-such-option Usage: Tarnwick [Qt-options] "
fi
compare "TarnwickCL --version" "$(help_run "$bin/TarnwickCL" --version)" \
  "TarnwickCL Bluetooth-RS232 adapter configuration, version $version"
compare "TarnwickSim --version" "$(help_run "$bin/TarnwickSim" --version)" \
  "TarnwickSim Bluetooth-RS232 adapter simulator, version $version"

((failures == 0))
