#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the status of many adapters at once, one TarnwickCL per port, and collects the results.
#
# Usage: examples/many-adapters.sh [PORT...]
#   PORT    COMn or a device path; without ports, every /dev/serial/by-id name is used.
#   JOBS    environment: how many runs at once (default 8)
#   OUT     environment: the file that collects the JSON objects, one per line
#           (default fleet.jsonl)
#
# Each run writes its JSON object and its log (the lines TarnwickCL prints for a person) to
# files of its own, so parallel runs never mix their output; the objects are then collected
# into one file. Standard input is /dev/null, so no prompt waits: the reset offered when no
# adapter answers ends the run as no adapter found (exit status 4). Prints one line per port
# with its exit status and ends with 0 when every port succeeded, else 1.
set -uo pipefail

jobs="${JOBS:-8}"
out="${OUT:-fleet.jsonl}"
if [ $# -gt 0 ]; then
  ports=("$@")
else
  ports=(/dev/serial/by-id/*)
  if [ ! -e "${ports[0]}" ]; then
    echo "No adapters under /dev/serial/by-id; see TarnwickCL --ports, or name the ports." >&2
    exit 1
  fi
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/many-adapters-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Run i handles port i; its files are $work/i.json, $work/i.log and $work/i.status.
# shellcheck disable=SC2016 # the script is for each sh that xargs starts
for i in "${!ports[@]}"; do printf '%s\t%s\0' "$i" "${ports[$i]}"; done |
  xargs -0 -P "$jobs" -n 1 sh -c '
    i="${1%%	*}"; port="${1#*	}"
    TarnwickCL --json "$port" status >"$0/$i.json" 2>"$0/$i.log" </dev/null
    echo "$?" >"$0/$i.status"' "$work"

: >"$out"
failed=0
for i in "${!ports[@]}"; do
  status="$(cat "$work/$i.status" 2>/dev/null || echo "?")"
  cat "$work/$i.json" >>"$out" 2>/dev/null
  case "$status" in
    0) echo "${ports[$i]}: ok" ;;
    *) echo "${ports[$i]}: exit $status (see TarnwickCL(1), EXIT STATUS)"; failed=1 ;;
  esac
done
echo "JSON objects of ${#ports[@]} ports in $out"
exit "$failed"
