#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A first look: builds only TarnwickCL and TarnwickSim (no Qt, no tests, no clang) into
# build-try/ and runs the main job: a status query of a simulated adapter on COM1. Then it says
# where the programs are and the line that puts them on PATH, so that the first steps of the
# README and the user guide can run them by name.
#
# Usage: bash scripts/try.sh           build, query the simulated adapter, say where they are
#        bash scripts/try.sh --where   only say where the programs are (nothing is built)
set -euo pipefail
cd "$(dirname "$0")/.."

# The folder of the programs, and the line that puts it first on PATH from any folder: in
# double quotes, with the characters that stay special there escaped.
tell_where() {
  local folder="$PWD/build-try/bin"
  local quoted="$folder"
  quoted="${quoted//\\/\\\\}"
  quoted="${quoted//\"/\\\"}"
  quoted="${quoted//\$/\\\$}"
  quoted="${quoted//\`/\\\`}"
  echo
  echo "TarnwickCL and TarnwickSim are in $folder."
  echo "To run them by name, as the README and docs/user-guide.md do, put them on PATH:"
  echo "  export PATH=\"$quoted:\$PATH\""
}

case "${1:-}" in
  "") ;;
  --where)
    tell_where
    exit 0
    ;;
  *)
    echo "usage: bash scripts/try.sh [--where]" >&2
    exit 2
    ;;
esac

scripts/install-packages.sh g++ cmake ninja-build nlohmann-json3-dev
cmake -S . -B build-try -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TESTS=OFF \
  -DTARNWICK_GUI=OFF >/dev/null
cmake --build build-try -j"$(nproc)" --target TarnwickCL TarnwickSim
status=0
build-try/bin/TarnwickSim COM1 -- build-try/bin/TarnwickCL COM1 status || status=$?
tell_where
exit "$status"
