#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialog program's liveness benchmark: bench/dialog_stalls.sh [--runs N] [--docs]
#
# Runs the dialog program's own code (dialog_stalls, bench/dialog_stalls.cpp) in real time
# against TarnwickSim on a pseudo-terminal, a master adapter and a slave recorded in
# MultiPair.ini, and clicks through Get Adapter Info, Program Adapter, Program from File (a PIN,
# read back), Connect, Disconnect (with its escape), Reset Adapter and an Abort 2.35 s into Get
# Adapter Info. It reports for each
# operation the longest time the window went without handling its events, and the time from
# the click on Abort to "Function Aborted": on Qt's offscreen platform and, when xvfb-run is
# installed, on an X server (Xvfb). Each platform runs N times (default 2); the worst figure
# counts.
#
# Goals: longest stall at most 50 ms; Abort ends the operation within 1000 ms.
# The report (a section in Markdown) goes to standard output; --docs also puts it into
# docs/performance.md in place of an earlier one. Exit status 1 when a goal was missed or an
# operation did not show its result.
#
#   BUILD_DIR  environment: the build folder with the dialog program (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=2
docs=0
while (($#)); do
  case "$1" in
    --runs) runs="${2:?}"; shift 2 ;;
    --docs) docs=1; shift ;;
    *) echo "usage: bench/dialog_stalls.sh [--runs N] [--docs]" >&2; exit 2 ;;
  esac
done

build="${BUILD_DIR:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "No build folder $build: run scripts/setup.sh first (or set BUILD_DIR)" >&2
  exit 1
fi
cmake --build "$build" --target TarnwickSim dialog_stalls >/dev/null
bin="$build/bin"

work="$(mktemp -d /tmp/tarnwick-dialog-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/run"
chmod 700 "$work/run"
printf 'Slave01\r\n00126F00AB34\r\n19200\r\nNONE\r\nOne\r\n' >"$work/docs/MultiPair.ini"
printf '{"settings":{"PIN":{"letter":"P","value":"4321"}}}\n' >"$work/pin.json"
export XDG_DOCUMENTS_DIR="$work/docs" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"

# Reset last but one: it gives the master its factory settings (slave) back.
steps=(info program file connect disconnect reset abort)
platforms=(offscreen)
command -v xvfb-run >/dev/null && platforms+=(xvfb)

# One run: the steps' lines of dialog_stalls, prefixed with the platform.
run_once() {
  local platform="$1"
  # Each run searches from the start: none finds where the adapter of an earlier run answered.
  rm -rf "$work/cache"
  # shellcheck disable=SC2054 # the commas are inside the values of --adapter
  local sim=("$bin/TarnwickSim" --adapter role=master,name=Master01
             --adapter name=Slave01,address=00126F00AB34 COM1 -- "$bin/dialog_stalls" --settings "$work/pin.json" "${steps[@]}")
  if [ "$platform" = xvfb ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "${sim[@]}" 2>"$work/stderr" || true
  else
    QT_QPA_PLATFORM=offscreen "${sim[@]}" 2>"$work/stderr" || true
  fi | sed -n "s/^step=/platform=$platform step=/p"
}

: >"$work/lines"
for platform in "${platforms[@]}"; do
  for ((i = 1; i <= runs; ++i)); do
    run_once "$platform" | tee -a "$work/lines" | sed 's/^/bench: /' >&2
  done
done

# Worst figures per platform and step.
table="$(awk -v runs="$runs" '
  function field(name,    i, kv) {
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
    return ""
  }
  {
    key = field("platform") SUBSEP field("step")
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    match($0, /result="[^"]*"/); result = substr($0, RSTART + 8, RLENGTH - 9)
    if (!(key in res)) res[key] = result; else if (res[key] != result) res[key] = res[key] " / " result
    w = field("wall_ms") + 0; if (w > wall[key]) wall[key] = w
    s = field("longest_stall_ms") + 0; if (s > stall[key]) stall[key] = s
    a = field("abort_ms"); if (a != "" && a + 0 > abort[key]) abort[key] = a + 0
    if ($0 ~ / FAILED$/) failed[key] = 1
    count[key]++
  }
  END {
    label["info"] = "Get Adapter Info"; label["program"] = "Program Adapter (name)"
    label["file"] = "Program from File (PIN), verified"
    label["reset"] = "Reset Adapter"; label["connect"] = "Connect to Slave01"
    label["disconnect"] = "Disconnect, with the escape"
    label["abort"] = "Abort 2.35 s into Get Adapter Info"
    for (i = 1; i <= n; ++i) {
      split(order[i], k, SUBSEP)
      ok = !(order[i] in failed) && stall[order[i]] <= 50 && count[order[i]] == runs
      if (k[2] == "abort" && abort[order[i]] > 1000) ok = 0
      printf "| %s | %s | %s | %.1f | %.1f | %s | %s |\n", k[1], label[k[2]], res[order[i]],
             wall[order[i]] / 1000, stall[order[i]],
             (order[i] in abort) ? sprintf("%.1f", abort[order[i]]) : "", ok ? "yes" : "NO"
    }
  }' "$work/lines")"

section() {
  echo "## The dialog program: how long the window goes without its events"
  echo
  echo "Written by \`bench/dialog_stalls.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') ($runs runs per platform); do not edit by hand, run the script."
  echo
  echo "The dialog program's own code (\`dialog_stalls\`, built from the dialog library) clicks"
  echo "its buttons against TarnwickSim on a pseudo-terminal (a master adapter, and Slave01 in"
  echo "MultiPair.ini), in real time. A precise 5 ms timer of the window's event loop notes the gaps"
  echo "between its timeouts while each operation runs, up to its result box: the longest gap is"
  echo "the longest time the window went without handling its events (repainting, Abort). Abort:"
  echo "from the click on Abort being handled to the result box. The worst of the runs counts."
  echo "Goals: longest stall at most 50 ms; \"Function Aborted\" within 1000 ms of the click."
  echo
  echo "| Platform | Operation | Result | Wall s | Longest stall ms | Abort to result ms | Goals met |"
  echo "|---|---|---|---|---|---|---|"
  echo "$table"
}

section | tee "$work/section.md"
if [ "$docs" = 1 ]; then
  # Replace an earlier section (up to the next section of another script) where it stands, or
  # append one.
  awk -v section="$work/section.md" '
    function put(  line) { while ((getline line < section) > 0) print line; put_done = 1 }
    /^## The dialog program: how long the window goes without its events$/ { put(); skip = 1; next }
    skip && /^## / { skip = 0; print "" }
    !skip { print }
    END { if (!put_done) { print ""; put() } }' docs/performance.md | cat -s >"$work/performance.md"
  cat "$work/performance.md" >docs/performance.md
fi
case "$table" in *"| NO |"*) exit 1 ;; esac
[ -n "$table" ] || exit 1
