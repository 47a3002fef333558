#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies the settings of one adapter, set up and checked by hand (the golden one), to many
# others, one TarnwickCL per port in parallel, and reads each copy back: prints one line per
# port and how many hold the golden settings.
#
# Usage: examples/golden-bench.sh GOLDEN [PORT...]
#   GOLDEN   the port of the golden adapter (its status is saved as golden.json first; an
#            earlier golden.json is replaced only when the new status succeeded), or a
#            golden.json saved before (a file name ending in .json)
#   PORT     COMn or a device path of each adapter to program; without ports, every
#            /dev/serial/by-id name but the golden one
#   JOBS     environment: how many runs at once (default 8)
#   OUT      environment: the file that collects one JSON object per port (default bench.jsonl)
#   INCLUDE  environment: what identifies a unit and is copied too: name, remote or
#            name,remote (TarnwickCL --settings-include); default nothing
#
# Each run is TarnwickCL --json --settings golden.json --verify PORT program, with its JSON
# object and its log (the lines for a person) in files of its own, so that parallel runs never
# mix their output; the objects are then collected in OUT. Standard input is /dev/null, so no
# prompt waits: the reset offered when no adapter answers ends the run as no adapter found.
# A port that is not verified gets the reasons TarnwickCL gave on standard error (the rows
# that read back differently, the port that could not be opened, ...). Ends with 0 when every
# adapter was programmed and verified, else 1.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 GOLDEN [PORT...]   (GOLDEN: a port, or a golden .json file)" >&2
  exit 2
fi
golden="$1"
shift
jobs="${JOBS:-8}"
out="${OUT:-bench.jsonl}"

work="$(mktemp -d "${TMPDIR:-/tmp}/golden-bench-XXXXXX")"
new_golden=""
cleanup() {
  rm -rf "$work"
  if [ -n "$new_golden" ]; then rm -f "$new_golden"; fi
}
trap cleanup EXIT
# Ended by a signal (Ctrl-C): clean up, then end by that signal, so that a calling shell sees it.
for sig in INT TERM HUP QUIT; do
  # shellcheck disable=SC2064
  trap "cleanup; trap - $sig EXIT; kill -$sig \$\$" "$sig"
done

# The lines TarnwickCL added for a person on standard error, without its name: "; "-separated.
reasons() {
  tr -d '\r' <"$1" 2>/dev/null | sed -n 's/^TarnwickCL: //p' | grep -v '^verified: ' |
    awk 'NR > 1 { printf "; " } { printf "%s", $0 }'
}

# The meaning of a run's exit status, from its JSON object ("" when it has none).
meaning() {
  sed -n 's/.*"meaning":"\([^"]*\)".*/\1/p' "$1" 2>/dev/null
}

case "$golden" in
  *.json) golden_json="$golden" ;;
  *)
    golden_json="golden.json"
    # The new status goes beside golden.json and replaces it only once the run has succeeded:
    # a failed or interrupted run leaves a golden.json saved before as it was.
    new_golden="$(mktemp "$golden_json.XXXXXX")" || exit 1
    TarnwickCL --json "$golden" status >"$new_golden" 2>"$work/golden.log" </dev/null
    status=$?
    if [ "$status" -ne 0 ]; then
      why="$(reasons "$work/golden.log")"
      kept="no golden.json was written"
      [ -e "$golden_json" ] && kept="$golden_json was left as it was"
      result="$(meaning "$new_golden")"
      echo "The status of the golden adapter on $golden failed: exit $status, ${result:-no result}${why:+: $why}; $kept." >&2
      tail -n 3 "$work/golden.log" >&2
      exit 1
    fi
    # A file of mktemp is for its owner alone; the golden is the user's usual kind of file.
    chmod "$(umask -S | tr -d x)" "$new_golden" && mv -f "$new_golden" "$golden_json" || exit 1
    new_golden=""
    echo "The settings of $golden are in $golden_json."
    ;;
esac

if [ $# -gt 0 ]; then
  ports=("$@")
else
  ports=()
  for port in /dev/serial/by-id/*; do
    [ -e "$port" ] || continue
    [ "$(readlink -f "$port")" = "$(readlink -f "$golden")" ] || ports+=("$port")
  done
  if [ ${#ports[@]} -eq 0 ]; then
    echo "No adapters to program under /dev/serial/by-id; see TarnwickCL --ports, or name the ports." >&2
    exit 1
  fi
fi

# Run i programs port i; its files are $work/i.json, $work/i.log and $work/i.status.
export GOLDEN_JSON="$golden_json" WORK="$work" INCLUDE="${INCLUDE:-}"
# shellcheck disable=SC2016 # the script is for each sh that xargs starts
for i in "${!ports[@]}"; do printf '%s\t%s\0' "$i" "${ports[$i]}"; done |
  xargs -0 -P "$jobs" -n 1 sh -c '
    i="${1%%	*}"; port="${1#*	}"
    if [ -n "$INCLUDE" ]; then set -- --settings-include "$INCLUDE"; else set --; fi
    TarnwickCL --json --settings "$GOLDEN_JSON" "$@" --verify "$port" program \
      >"$WORK/$i.json" 2>"$WORK/$i.log" </dev/null
    echo "$?" >"$WORK/$i.status"' sh

: >"$out"
verified=0
for i in "${!ports[@]}"; do
  port="${ports[$i]}"
  status="$(cat "$work/$i.status" 2>/dev/null || echo "?")"
  cat "$work/$i.json" >>"$out" 2>/dev/null
  why="$(reasons "$work/$i.log")"
  if [ "$status" = 0 ]; then
    verified=$((verified + 1))
    echo "$port: verified${why:+ ($why)}"
  else
    meaning="$(meaning "$work/$i.json")"
    echo "$port: exit $status, ${meaning:-no result}${why:+: $why}"
  fi
done
echo "$verified of ${#ports[@]} verified; one JSON object per port in $out"
[ "$verified" -eq "${#ports[@]}" ]
