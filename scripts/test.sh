#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds (warnings are errors), checks the formatting and runs every test; builds the
# Debian packages and checks them and the install rules (scripts/check-package.sh); then the
# same tests built with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the
# run), and each fuzz target for a few seconds; last, the Windows console program cross-built
# and tested under wine against the Linux simulator (scripts/windows-test.sh).
set -euo pipefail
# One stream: a log of the run shows every stage's messages and failures where they happened.
exec 2>&1
cd "$(dirname "$0")/.."
# Each stage names itself with the time since the start, so that a log shows where time goes.
stage() { echo "=== test.sh: $1 (at $SECONDS s)"; }
trap 'echo "=== test.sh: ended with status $? at $SECONDS s"' EXIT
stage "set up and build"
scripts/setup.sh -DTARNWICK_WERROR=ON
source scripts/compiler-cache.sh
scripts/format.sh --check
stage "the tests"
# Four at once on two cores: most of the time goes to the end-to-end runs, which wait on the
# line in real time rather than compute.
ctest --test-dir build -j4 --output-on-failure --timeout 300
stage "the packages"
scripts/check-package.sh
stage "the sanitizer build and its tests"

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_SANITIZE=ON -DTARNWICK_FUZZ=ON -DTARNWICK_GUI=OFF -DTARNWICK_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The long real-time scenarios (those with several adapters: pair, multipair, connect; the
# bench of adapters; a reset waited out in real time; a status found at 115200; the documents'
# first steps) ran above already and spend their time waiting on the line, not in code the
# sanitizers have not seen; the sanitizer stage leaves them out to keep the run short.
long_scenarios='^(SeveralAdaptersTest\.|GoldenBench\.|ManyAdapters\.|PulledOutTest\.MultipairingEndsAndLeavesTheOldFile$'
long_scenarios+='|SingleAdapterTest\.(ResetFrom57600AnsweredWithEnter|ResetWithYesPipedInEnds|StatusListsTheAdapterAt115200)$'
long_scenarios+='|PipedAnswers\.ResetAnsweredAheadThroughAPipe$|docs\.FirstStepsWorkAsWritten$)'
ctest --test-dir build-sanitize -j2 --output-on-failure --timeout 300 -E "$long_scenarios"
stage "the fuzz targets"
FUZZ_BUILD=build-sanitize scripts/fuzz.sh 5
stage "the Windows program under wine"
scripts/windows-test.sh
