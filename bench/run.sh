#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The protocol-overhead benchmark: bench/run.sh [--full] [--no-docs]
#
# Runs TarnwickCL against TarnwickSim on a pseudo-terminal, in real time, and reports per run:
# the wall time; the time the protocol itself demanded (the pauses and poll steps TarnwickCL
# asked its clock for: sleeps plus timed waits, written by tarnwick_cl_clock_stats, the
# benchmark's build of TarnwickCL that reports them); their ratio; user+system CPU as a share
# of the wall time; and peak memory (maximum resident set). Then the full failed search with the reset, in-process on the
# virtual clock. The report goes to standard output and, unless --no-docs, to
# docs/performance.md.
#
# The runs: status at 19200 baud; status at 115200 (found after four failed combinations);
# program of three rows; a failed search at a silent port (the 18 combinations a
# pseudo-terminal can take, then the reset advice, cancelled: about a minute and a half).
# --full adds the failed search with the reset answered OK (18 combinations more with ATZ0,
# about six minutes).
#
# Targets: ratio at most 1.02, CPU at most 1 % of wall, peak memory under 8 MB. Every pause
# is polled in 20 ms steps (so an abort ends it), and every step is a wake-up: that is most of
# the CPU.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
docs=1
for arg in "$@"; do
  case "$arg" in
    --full) full=1 ;;
    --no-docs) docs=0 ;;
    *) echo "usage: bench/run.sh [--full] [--no-docs]" >&2; exit 2 ;;
  esac
done

build="${BENCH_BUILD:-build-bench}"
cmake -S bench -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null
bin="$build/bin"

work="$(mktemp -d /tmp/tarnwick-bench-XXXXXX)"
sim_pid=""
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  if [ -n "$sim_pid" ]; then kill -INT "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/run" "$work/docs"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DOCUMENTS_DIR="$work/docs"
# Every run searches from the start: no run finds where the adapter of an earlier one answered.
export XDG_CACHE_HOME="$work/cache"

# Serves the given adapters on COM1 until stop_sim.
start_sim() {
  rm -rf "$work/cache"
  "$bin/TarnwickSim" "$@" COM1 >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -L "$work/config/seralto/com1" ] && return 0
    sleep 0.05
  done
  echo "TarnwickSim did not come up:" >&2
  cat "$work/sim.log" >&2
  exit 1
}
stop_sim() {
  kill -INT "$sim_pid"
  wait "$sim_pid" || true
  sim_pid=""
}

rows=()
missed=0
# measure_run NAME [measure options] -- "${cl[@]}" ARGS...
measure_run() {
  local name="$1"
  shift
  local line
  line="$("$build/measure" --stats "$work/stats" --log "$work/$name.log" "$@")"
  local exit wall user sys rss slept waited
  for kv in $line; do
    case "$kv" in
      exit=*) exit="${kv#*=}" ;;
      wall_ms=*) wall="${kv#*=}" ;;
      user_ms=*) user="${kv#*=}" ;;
      sys_ms=*) sys="${kv#*=}" ;;
      maxrss_kb=*) rss="${kv#*=}" ;;
      sleptMs=*) slept="${kv#*=}" ;;
      waitedMs=*) waited="${kv#*=}" ;;
    esac
  done
  local row
  row="$(awk -v n="$name" -v e="$exit" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" \
    -v sl="$slept" -v wa="$waited" 'BEGIN {
      d = sl + wa; ratio = d > 0 ? w / d : 0; cpu = w > 0 ? 100 * (u + s) / w : 0; mb = r / 1024;
      ok = (ratio <= 1.02 && cpu <= 1.0 && mb < 8) ? "yes" : "NO";
      printf "| %s | %d | %.2f | %.2f | %.4f | %.3f | %.2f | %s |", n, e, w / 1000, d / 1000, ratio, cpu, mb, ok }')"
  rows+=("$row")
  case "$row" in *"| NO |") missed=1 ;; esac
  echo "bench: $row" >&2
}

# TarnwickCL as the benchmark builds it: it writes its clock statistics to its first argument.
cl=("$build/tarnwick_cl_clock_stats" "$work/stats")

start_sim
measure_run "status, adapter at 19200" -- "${cl[@]}" COM1 status
stop_sim

start_sim --adapter baud=115200
measure_run "status, adapter at 115200 (5th combination)" -- "${cl[@]}" COM1 status
stop_sim

start_sim
measure_run "program of three rows (-l38400 -nBench01 -p4321)" -- "${cl[@]}" -l38400 -nBench01 -p4321 COM1 program
stop_sim

start_sim
"$bin/TarnwickSim" unplug COM1 >/dev/null
measure_run "failed search at a silent port, reset advice cancelled" -- "${cl[@]}" COM1 status
if [ "$full" = 1 ]; then
  measure_run "failed search at a silent port, with the reset" \
    --answer "Click <ENTER> for OK or Click C for Cancel:" $'\r' -- "${cl[@]}" COM1 status
fi
stop_sim

search="$("$build/search_bench")"

cpu_model="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
report() {
  echo "# Performance: protocol overhead"
  echo
  echo "Written by \`bench/run.sh$([ "$full" = 1 ] && echo " --full")\` on $(date -u '+%Y-%m-%d %H:%M UTC'); do not edit by hand, run the script."
  echo
  echo "Machine: ${cpu_model:-unknown CPU}, $(nproc) cores, Linux $(uname -r)."
  echo
  echo "The adapter protocol fixes its own timing: pauses, 20 ms polls, retries. The time it"
  echo "demands is what TarnwickCL asked its clock for (sleeps plus timed waits, reported by"
  echo "\`tarnwick_cl_clock_stats\`, the benchmark's build of TarnwickCL); our cost is the wall"
  echo "time on top of it and the CPU burnt while waiting. Runs against TarnwickSim on a"
  echo "pseudo-terminal, in real time; the wall time is that of TarnwickCL alone (start to exit),"
  echo "peak memory its maximum resident set. Every pause is a sleep of at least its time, and"
  echo "every pause and wait is polled in 20 ms steps that test for an abort: each step is a"
  echo "wake-up of the process, which is most of the CPU it uses."
  echo "Targets: ratio at most 1.02, CPU at most 1 % of wall, peak memory under 8 MB."
  echo
  echo "| Run | Exit | Wall s | Protocol s | Ratio | CPU % of wall | Peak MB | Targets met |"
  echo "|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "A pseudo-terminal cannot carry parity, so the silent search tries the 18 combinations"
  echo "without parity (\`bench/run.sh --full\` adds the same search with the reset answered OK,"
  echo "about six minutes more); the full 54-combination search runs in-process:"
  echo
  echo "Full failed 54-combination search with the reset, in-process on the virtual clock"
  echo "(\`search_bench\`, $search):"
  awk -v line="$search" 'BEGIN {
    n = split(line, kv, " ");
    for (i = 1; i <= n; ++i) { split(kv[i], p, "="); v[p[1]] = p[2] }
    printf "%.2f ms real time (median %.2f ms) for %.1f s of protocol time.\n",
           v["best_ms"], v["median_ms"], v["virtual_ms"] / 1000 }'
}
report | tee "$work/report.md"

# The dialog program's window during operations: a section of its own (bench/dialog_stalls.sh).
{ echo; bench/dialog_stalls.sh; } | tee -a "$work/report.md" || missed=1
# The repeated search with the characteristics memory (bench/characteristics_memory.sh).
{ echo; bench/characteristics_memory.sh; } | tee -a "$work/report.md" || missed=1

[ "$docs" = 1 ] && cp "$work/report.md" docs/performance.md
exit "$missed"
