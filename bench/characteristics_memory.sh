#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The characteristics memory benchmark: bench/characteristics_memory.sh [--docs]
#
# Builds search_bench (in the benchmark's build folder, as bench/run.sh does) and runs
# `search_bench --memory`: in-process on the virtual clock, the protocol time of a status of an
# adapter at the first of the 54 combinations, and of one at the last (230400 baud, even
# parity, two stop bits), first with nothing remembered and then repeated. Writes a Markdown
# section to standard output; with --docs it also replaces that section at the end of
# docs/performance.md (bench/run.sh writes the whole file, this section included).
# Goal: the repeat within 1.2 times the time at the first combination.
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
  echo "tries that first. The protocol time of a status (search, firmware query and the listing),"
  echo "in-process against the simulated adapter on the virtual clock (\`search_bench --memory\`,"
  echo "$line):"
  echo
  awk -v line="$line" 'BEGIN {
    n = split(line, kv, " ");
    for (i = 1; i <= n; ++i) { split(kv[i], p, "="); v[p[1]] = p[2] }
    print "| Status of the adapter | Protocol s |"
    print "|---|---|"
    printf "| at the first combination (19200, NONE, One) | %.1f |\n", v["first_combination_ms"] / 1000
    printf "| at the last combination (230400, EVEN, Two), first run | %.1f |\n", v["last_combination_first_run_ms"] / 1000
    printf "| at the last combination, repeated (remembered) | %.1f |\n", v["last_combination_repeat_ms"] / 1000
    print ""
    printf "The repeat takes %.3f times the time at the first combination (goal: at most 1.2; met: %s).\n",
           v["repeat_ratio"], v["goal_met"] }'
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
