#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The characteristics memory benchmark: bench/characteristics_memory.sh [--docs]
#
# Builds search_bench (in the benchmark's build folder, as bench/run.sh does) and runs
# `search_bench --memory`: in-process on the virtual clock, the protocol time of a status of an
# adapter at the first of the 54 combinations, and of one at the last (230400 baud, even
# parity, two stop bits), first with nothing remembered and then repeated; of a status after a
# program to 230400 baud and two stop bits; and of a pair and a multipair, whose adapters are
# swapped on the port, without the memory, with an empty one and with one that knows the first
# adapter. Writes a Markdown section to standard output; with --docs it also replaces that
# section at the end of docs/performance.md (bench/run.sh writes the whole file, this section
# included).
# Goals: the repeated status and the status after the program within 1.2 times the time at the
# first combination; pair and multipair with the memory no longer than without.
set -euo pipefail
cd "$(dirname "$0")/.."

docs=0
for arg in "$@"; do
  case "$arg" in
    --docs) docs=1 ;;
    *) echo "usage: bench/characteristics_memory.sh [--docs]" >&2; exit 2 ;;
  esac
done

build="${BENCH_BUILD:-build-bench}"
cmake -S bench -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target search_bench >/dev/null

status=0
line="$("$build/search_bench" --memory)" || status=$?
title="## A known adapter found again: the characteristics memory"

section() {
  echo "$title"
  echo
  echo "Written by \`bench/characteristics_memory.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'); do not edit by hand, run the script."
  echo
  echo "Both programs remember per device where the adapter answered last, and the next search"
  echo "tries that first; a program that changes the characteristics is remembered too, and"
  echo "after an instruction to plug in another adapter the search takes its usual order. The"
  echo "protocol time in-process against the simulated adapters on the virtual clock"
  echo "(\`search_bench --memory\`, $line):"
  echo
  awk -v line="$line" 'BEGIN {
    n = split(line, kv, " ");
    for (i = 1; i <= n; ++i) { split(kv[i], p, "="); v[p[1]] = p[2] }
    print "| Status of the adapter | Protocol s |"
    print "|---|---|"
    printf "| at the first combination (19200, NONE, One) | %.1f |\n", v["first_combination_ms"] / 1000
    printf "| at the last combination (230400, EVEN, Two), first run | %.1f |\n", v["last_combination_first_run_ms"] / 1000
    printf "| at the last combination, repeated (remembered) | %.1f |\n", v["last_combination_repeat_ms"] / 1000
    printf "| after `-l230400 -ktwo program` (remembered) | %.1f |\n", v["after_program_ms"] / 1000
    print ""
    printf "The repeat takes %.3f times the time at the first combination, the status after the program %.3f (goal: at most 1.2).\n",
           v["repeat_ratio"], v["after_program_ratio"]
    print ""
    print "Pair: Adapter1 at 57600 ODD One, Adapter2 at 2400 NONE Two. Multipair: a master at 38400, slaves"
    print "at 115200 EVEN One and 4800 NONE One, programmed to 9600 ODD One and 57600 NONE Two."
    print ""
    print "| Run | Without memory s | Empty memory s | Memory knows the first adapter s |"
    print "|---|---|---|---|"
    printf "| pair | %.1f | %.1f | %.1f |\n", v["pair_without_ms"] / 1000, v["pair_empty_ms"] / 1000, v["pair_known_ms"] / 1000
    printf "| multipair, two slaves | %.1f | %.1f | %.1f |\n", v["multipair_without_ms"] / 1000, v["multipair_empty_ms"] / 1000, v["multipair_known_ms"] / 1000
    print ""
    printf "Goals (the status ratios at most 1.2, pair and multipair with the memory no longer than without) met: %s.\n", v["goal_met"] }'
}
section | tee "${TMPDIR:-/tmp}/tarnwick-memory-section.md"

if [ "$docs" = 1 ]; then
  # Everything before an earlier copy of the section stays; the section goes at the end.
  doc=docs/performance.md
  kept="$(awk -v t="$title" '$0 == t { exit } { print }' "$doc")"
  { printf '%s\n' "$kept" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; echo; cat "${TMPDIR:-/tmp}/tarnwick-memory-section.md"; } >"$doc.new"
  mv "$doc.new" "$doc"
fi
rm -f "${TMPDIR:-/tmp}/tarnwick-memory-section.md"
exit "$status"
