#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs and tests (the "windows" preset, mingw-w64) and runs them
# under wine in a wine prefix made for this run in a temporary folder:
#   1. the unit tests built for Windows;
#   2. end-to-end runs of TarnwickCL.exe against TarnwickSim (the Linux build in build/), each
#      compared with the same run of the Linux TarnwickCL: standard output and exit status.
# wine reaches COMn through the link $WINEPREFIX/dosdevices/comn, which each run points at the
# pseudo-terminal TarnwickSim serves. HOME is a temporary folder as well (wine links the
# prefix's user folders into it), so nothing outside the temporary folder is touched, and
# everything is removed at the end, also on failure or Ctrl-C. The time each part took goes to
# standard error. Both programs keep their characteristics memory; a case of its own shows a
# repeated status finding the adapter at once, and a memory folder that is a link refused.
# Usage: scripts/windows-test.sh          (needs build/bin/TarnwickSim and TarnwickCL: setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-packages.sh g++-mingw-w64-x86-64 wine64 python3
for program in TarnwickSim TarnwickCL; do
  [ -x "build/bin/$program" ] || { echo "build/bin/$program is missing: run scripts/setup.sh" >&2; exit 1; }
done

# Only what the Windows tests need: the console program and the unit test programs.
targets=(TarnwickCL serial_tests platform_tests core_tests cli_tests sim_tests)
unit_tests=(serial_tests platform_tests core_tests cli_tests sim_tests)

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }
timings=()

t=$(now)
cmake --preset windows >/dev/null
cmake --build --preset windows --target "${targets[@]}"
timings+=("cross build: $(took "$t")")

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-wine.XXXXXX")
export WINEPREFIX=$work/prefix
export HOME=$work/home
export WINEDEBUG=-all
# No menu entries or file associations for the host, and no offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$WINEPREFIX"
# shellcheck disable=SC2317 # run by the traps below
cleanup() {
  # The Linux half of an end-to-end case still running: its TarnwickSim, which ends its
  # command's group with it.
  if [ -s "$work/linux-run.pid" ]; then
    pkill -TERM -P "$(cat "$work/linux-run.pid")" 2>/dev/null || true
  fi
  # The keys-typed-ahead case running in the background: its two TarnwickSim.
  for pid_file in "$work"/typed-ahead/*.pid; do
    if [ -s "$pid_file" ]; then pkill -TERM -P "$(cat "$pid_file")" 2>/dev/null || true; fi
  done
  wineserver -k 2>/dev/null || true  # the server of this prefix only
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped by a signal: clean up, then end by that signal.
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # each trap names its own signal, set now
  trap "cleanup; trap - $signal EXIT; kill -$signal \$\$" "$signal"
done

# Now and then a program under wine ends with status 1 before it prints anything (seen in about
# one run of three here, never on Linux). A run that fails so, without a line on standard
# output, is made once more, and both are reported; a run that fails after it has printed is
# the program's own failure and stands.
twice() {  # twice NAME COMMAND...: COMMAND's status, made once more when it failed silently
  local name=$1 out status
  shift
  out=$(mktemp "$work/twice.XXXXXX")
  { status=0; "$@" || status=$?; echo "$status" >"$out.status"; } | tee "$out"
  read -r status <"$out.status"
  if [ "$status" != 0 ] && [ ! -s "$out" ]; then
    echo "$name: status $status before any output, running it once more" >&2
    status=0
    "$@" || status=$?
  fi
  rm -f "$out" "$out.status"
  return "$status"
}

# wine's own start, each step checked: a persistent server, started here rather than by the
# first program, so that it stays outside the process group of any TarnwickSim run (which
# signals its command's group when it ends); the prefix; and wine's own cmd as a first program.
# What wine prints goes to a log, shown when a step fails.
wine_log=$work/wine-start.log
# shellcheck disable=SC2317 # run through twice
logged() { "$@" </dev/null >>"$wine_log" 2>&1; }
start_wine() {
  local step status
  for step in "wineserver -p" "wineboot -i" "wine cmd /c echo wine-runs"; do
    status=0
    # shellcheck disable=SC2086 # the step is words
    twice "wine: '$step'" logged $step || status=$?
    if [ "$status" != 0 ]; then
      echo "wine: '$step' ended with status $status" >&2
      return 1
    fi
  done
  grep -q wine-runs "$wine_log" || { echo "wine: its cmd printed nothing" >&2; return 1; }
}
tell_wine_failure() {
  echo "--- what wine printed:" >&2
  tail -n 40 "$wine_log" >&2 || true
  echo "--- the machine: $(uname -srm), user $(id -u), free in $work:" >&2
  df -h "$work" >&2 || true
}

t=$(now)
if ! start_wine; then
  tell_wine_failure
  echo "wine: once more, with a new prefix" >&2
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
  : >"$wine_log"
  if ! start_wine; then
    # wine cannot run its own programs here: an emulator missing on this machine, not a fault
    # of the programs, whose cross build passed above. Said loudly, and the stage ends.
    tell_wine_failure
    timings+=("SKIPPED under wine: wine does not run its own programs on this machine; the Windows programs were built, not run")
    printf 'windows-test timing: %s\n' "${timings[@]}" >&2
    exit 0
  fi
fi
timings+=("wine prefix: $(took "$t")")

failed=0

# Keys typed ahead: two Enters typed while TarnwickCL searches a port where no adapter answers
# are drained at the recovery advice that follows (the reset is not started unasked), and the c
# typed at the advice cancels it: status 9, the advice shown once. Each system's program runs
# on a pseudo-terminal of its own (scripts/keys_typed_ahead.py types at it), with a TarnwickSim
# whose adapter has been pulled out. The search of a silent port takes about 90 s, so the case
# runs in the background, beside the unit tests and the other end-to-end cases; the Windows
# program reaches the port as COM2, which nothing else uses, and its search finds nothing, so it
# writes nothing into the characteristics memory that those cases look at.
advice_prompt='Click <ENTER> for OK or Click C for Cancel:'
typed_ahead_run() {  # typed_ahead_run SYSTEM: one system's run, its status in SYSTEM.status
  local system=$1 out=$work/typed-ahead/$1 cl link=true port=COM1 status=0
  if [ "$system" = windows ]; then
    cl="wine $root/build-windows/bin/TarnwickCL.exe" link=$(link_com 2) port=COM2
  else
    cl=$root/build/bin/TarnwickCL
  fi
  rm -rf "$out-run" && mkdir -m 700 "$out-run"
  XDG_RUNTIME_DIR=$out-run XDG_CACHE_HOME=$out-cache build/bin/TarnwickSim COM1 -- sh -c "$link && \
    build/bin/TarnwickSim unplug COM1 >/dev/null && exec scripts/keys_typed_ahead.py 240 \
    'Connecting to device|1|\r\r' '$advice_prompt|2|c' -- $cl $port program" \
    >"$out" 2>"$out.err" </dev/null || status=$?
  echo "$status" >"$out.status"
}
typed_ahead_start() {
  local system
  mkdir -p "$work/typed-ahead"
  for system in linux windows; do
    typed_ahead_run "$system" &
    echo $! >"$work/typed-ahead/$system.pid"
  done
}
typed_ahead_check() {  # waits for the case and judges it
  local system status shown
  for system in linux windows; do
    wait "$(cat "$work/typed-ahead/$system.pid")" || true
    rm -f "$work/typed-ahead/$system.pid"
  done
  # wine's occasional silent failure at the start (see twice): that run once more, in front.
  read -r status <"$work/typed-ahead/windows.status"
  if [ "$status" = 1 ] && [ ! -s "$work/typed-ahead/windows" ]; then
    echo "keys typed ahead: Windows: status 1 before any output, running it once more" >&2
    typed_ahead_run windows
  fi
  for system in linux windows; do
    read -r status <"$work/typed-ahead/$system.status"
    shown=$(python3 -B -c 'import sys; sys.path.insert(0, "scripts"); import keys_typed_ahead as k
print(k.shown(open(sys.argv[1], "rb").read()).count(k.shown(sys.argv[2].encode())))' \
      "$work/typed-ahead/$system" "$advice_prompt")
    if [ "$status" != 9 ] || [ "$shown" != 1 ]; then
      echo "FAILED keys typed ahead: $system: status $status (9 expected), the advice shown $shown times" >&2
      cat "$work/typed-ahead/$system.err" >&2
      failed=1
    else
      echo "keys typed ahead: $system: the keys typed during the search were drained; c at the advice: status 9"
    fi
  done
}
link_com() {  # link_com N: point COMN at the port TarnwickSim serves as COM1 (run mode)
  # shellcheck disable=SC2016 # a command for sh -c, expanded where it runs
  printf 'ln -sfn "$(readlink -f "$XDG_CONFIG_HOME/seralto/com1")" "$WINEPREFIX/dosdevices/com%s"' "$1"
}
t_typed_ahead=$(now)
[ -f build-windows/bin/TarnwickCL.exe ] && typed_ahead_start

t=$(now)
for test in "${unit_tests[@]}"; do
  status=0
  twice "$test" wine "$root/build-windows/tests/$test.exe" --gtest_brief=1 </dev/null || status=$?
  if [ "$status" != 0 ]; then
    echo "FAILED under wine: $test (status $status)" >&2
    failed=1
  fi
done
timings+=("unit tests: $(took "$t")")

# The serial backend over a real COM port: COM7 at TarnwickSim's pseudo-terminal.
t=$(now)
if ! twice "the COM port test" build/bin/TarnwickSim COM1 -- sh -c "$(link_com 7) && TARNWICK_TEST_COM=7 \
    wine '$root/build-windows/tests/serial_tests.exe' --gtest_filter='ComPortPeer.*' --gtest_brief=1" \
    </dev/null; then
  echo "FAILED under wine: the Win32 COM port against TarnwickSim" >&2
  failed=1
fi
timings+=("COM port against TarnwickSim: $(took "$t")")

# End to end: NAME, TarnwickSim's adapter options, the command line with CL for the program,
# and "untimed" to compare the outputs without the times of the debug lines. Both programs
# print the same bytes (the Windows one writes its standard streams in binary mode), so the
# outputs are compared byte for byte. Each case starts without a characteristics memory on
# either system (the Linux one in a cache folder of the case, the Windows one in the prefix's
# local application data), so that both search in the same order.
# shellcheck disable=SC2317 # run through twice
e2e_once() {
  local name=$1 adapters=$2 command=$3 compare=${4:-}
  local linux_cl="$root/build/bin/TarnwickCL"
  local windows_cl="wine $root/build-windows/bin/TarnwickCL.exe"
  local out=$work/e2e/$name
  rm -rf "$out" "$windows_memory"
  mkdir -p "$out"
  local linux_status windows_status=0 t_linux t_windows
  # The two runs go side by side, each with its own TarnwickSim, home and runtime folder (the
  # simulator's COM links and records), so that neither sees the other's COM1.
  mkdir -m 700 "$out/linux-run" "$out/windows-run"
  (
    t_linux=$(now)
    status=0
    # shellcheck disable=SC2086 # the adapter options are words
    HOME=$work/linux-home XDG_CACHE_HOME=$out/linux-cache XDG_RUNTIME_DIR=$out/linux-run \
      build/bin/TarnwickSim $adapters COM1 -- sh -c "${command//CL/$linux_cl}" \
      >"$out/linux" 2>"$out/linux.err" </dev/null || status=$?
    echo "$status $(took "$t_linux")" >"$out/linux.status"
  ) &
  local linux_run=$!
  echo "$linux_run" >"$work/linux-run.pid"
  t_windows=$(now)
  # shellcheck disable=SC2086
  XDG_RUNTIME_DIR=$out/windows-run build/bin/TarnwickSim $adapters COM1 -- \
    sh -c "$(link_com 1) && ${command//CL/$windows_cl}" >"$out/windows" 2>"$out/windows.err" \
    </dev/null || windows_status=$?
  t_windows=$(took "$t_windows")
  wait "$linux_run" || true
  rm -f "$work/linux-run.pid"
  read -r linux_status t_linux <"$out/linux.status"
  if [ "$compare" = untimed ]; then
    for system in linux windows; do
      sed -E 's|\[[0-9/]+ [0-9:]+\] ||g' "$out/$system" >"$out/$system.untimed"
    done
  fi
  local suffix=${compare:+.$compare}
  if [ "$linux_status" != "$windows_status" ] || ! cmp -s "$out/linux$suffix" "$out/windows$suffix"; then
    echo "FAILED end to end: $name (status Linux $linux_status, Windows $windows_status)" >&2
    diff "$out/linux$suffix" "$out/windows$suffix" >&2 || true
    cat "$out/windows.err" >&2
    return 1
  fi
  echo "end to end: $name: same output, status $linux_status (Linux $t_linux, Windows $t_windows)"
}

# A case prints nothing on standard output before it has passed, so one that fails is run once
# more (see twice above), and both runs are reported.
e2e() { twice "end to end: $1" e2e_once "$@" || failed=1; }

if [ -f build-windows/bin/TarnwickCL.exe ]; then
  t=$(now)
  # MultiPair.ini in the Documents folder of either user.
  multipair=$'Slave01\r\n00126F00AA01\r\n38400\r\nNONE\r\nOne\r\n'
  mkdir -p "$work/linux-home/Documents"
  printf '%s' "$multipair" >"$work/linux-home/Documents/MultiPair.ini"
  documents=$(twice "wine cmd" wine cmd /c echo %USERPROFILE% </dev/null | tr -d '\r')
  documents=$(twice winepath winepath -u "$documents\\Documents")
  mkdir -p "$documents"
  printf '%s' "$multipair" >"$documents/MultiPair.ini"
  # Where the Windows program keeps its characteristics memory.
  local_data=$(twice "wine cmd" wine cmd /c echo %LOCALAPPDATA% </dev/null | tr -d '\r')
  windows_memory=$(twice winepath winepath -u "$local_data\\tarnwick")
  [[ "$windows_memory" == /*/tarnwick ]] || { echo "no local application data: $local_data" >&2; exit 1; }

  e2e status "--adapter baud=115200,name=Slave01" "CL COM1 status"
  # A word of the command line outside ASCII reaches the program as the same UTF-8 bytes as on
  # Linux (its manifest makes UTF-8 the active code page), and so the adapter: wine reads the
  # words of a Unix command line in the locale's character set, here UTF-8.
  e2e utf8-word "--adapter baud=19200" "LC_ALL=C.UTF-8 CL -nCafé-Ø COM1 program && CL COM1 status"
  # The Windows --help names the Windows folder of the characteristics memory.
  help_text=$(twice "TarnwickCL.exe --help" wine "$root/build-windows/bin/TarnwickCL.exe" --help </dev/null)
  if [[ $help_text != *'remembered in %LOCALAPPDATA%\tarnwick'* || $help_text == *XDG_* ]]; then
    echo "FAILED: TarnwickCL.exe --help does not name the Windows folder of the memory alone:" >&2
    grep -A1 -- '--forget' <<<"$help_text" >&2
    failed=1
  else
    echo "TarnwickCL.exe --help: $(grep -o 'remembered in [^)]*' <<<"$help_text")"
  fi
  e2e program "--adapter baud=19200" "CL -l57600 -nBench07 -p4321 COM1 program && CL -l57600 COM1 status"
  e2e reset "--adapter baud=57600" "yes '' | CL COM1 reset"
  e2e connect "--adapter role=master,address=00126F00AA00 --adapter address=00126F00AA01" \
    "CL COM1 connect slave01 && CL -l38400 COM1 disconnect"
  # The characteristics memory: the second status tries the combination where the first found
  # the adapter first, and finds it there; the -z5 trace names every try.
  e2e memory "--adapter baud=230400" "CL -z5 COM1 status && CL -z5 COM1 status" untimed
  for system in linux windows; do
    tries=$(awk '/Bluetooth-RS232 adapter configuration/ { run++ }
                 /Trying Baud:/ { tries[run]++; last[run] = $0 }
                 END { printf "%d %d %s", tries[1], tries[2], last[2] }' "$work/e2e/memory/$system")
    read -r first second last <<<"$tries"
    if [ "$second" != 1 ] || [[ "$last" != *"Trying Baud:230400 "* ]] || [ "$first" -le 1 ]; then
      echo "FAILED end to end: memory: $system tried $first, then $second combinations ($last)" >&2
      failed=1
    else
      echo "end to end: memory: $system found the adapter after $first tries, then at once"
    fi
  done
  # A memory folder that is a link (here a Unix symbolic link, which wine shows as a reparse
  # point) is refused with its reason on standard error; the status goes on without it, and
  # nothing is written where the link leads.
  rm -rf "$windows_memory" "$work/elsewhere"
  mkdir -p "$work/elsewhere"
  ln -s "$work/elsewhere" "$windows_memory"
  refusal_status=0
  twice "the linked memory folder case" build/bin/TarnwickSim --adapter baud=38400 COM1 -- \
    sh -c "$(link_com 1) && wine '$root/build-windows/bin/TarnwickCL.exe' COM1 status \
      >'$work/e2e/refusal' 2>'$work/e2e/refusal.err'" </dev/null || refusal_status=$?
  if [ "$refusal_status" != 0 ] || [ -n "$(ls -A "$work/elsewhere")" ] ||
    ! grep -q "^TarnwickCL: the characteristics memory is skipped: .*tarnwick is a symbolic link or junction" \
      "$work/e2e/refusal.err"; then
    echo "FAILED end to end: a linked memory folder (status $refusal_status)" >&2
    cat "$work/e2e/refusal.err" >&2
    failed=1
  else
    echo "end to end: a linked memory folder is refused: $(grep skipped "$work/e2e/refusal.err")"
  fi
  rm -f "$windows_memory"
  timings+=("end to end: $(took "$t")")
  typed_ahead_check
  timings+=("keys typed ahead (beside the rest): $(took "$t_typed_ahead")")
else
  echo "SKIPPED end to end: build-windows/bin/TarnwickCL.exe is not built yet" >&2
fi

printf 'windows-test timing: %s\n' "${timings[@]}" >&2
exit "$failed"
