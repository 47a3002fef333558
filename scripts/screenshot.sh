#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Pictures the main dialog of Tarnwick after a Get Adapter Info against a simulated adapter, or
# the preview of Program from File for the settings that TarnwickCL saved of such an adapter.
#
# Usage: scripts/screenshot.sh [--xvfb] [OUTPUT.png]      (default: docs/screenshot.png)
#        scripts/screenshot.sh [--xvfb] --program-from-file [OUTPUT.png]
#                                                         (default: docs/program-from-file.png)
#   --xvfb     run the dialog on a virtual X server (xvfb-run, package xvfb) instead of
#              Qt's offscreen platform
#   BUILD_DIR  environment: the build folder (default: build)
#
# The dialog runs inside TarnwickSim on a pseudo-terminal mapped as COM1, in real time (about
# ten seconds); the picture is the dialog's own window, grabbed after the result box closed.
# For the preview, TarnwickCL --json COM1 status first saves the adapter's settings as
# golden.json (in a folder of its own), and the picture is the preview's
# window; no port is opened for it. Either way the screen is a 1920x1080 desktop at 96 dpi,
# with Qt's default fonts, and the picture is made smaller by optipng when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi
preview=0
if [ "${1:-}" = "--program-from-file" ]; then
  preview=1
  shift
fi
if [ "$preview" = 1 ]; then
  output="${1:-docs/program-from-file.png}"
else
  output="${1:-docs/screenshot.png}"
fi
build="${BUILD_DIR:-build}"

if [ ! -d "$build" ]; then
  echo "No build folder $build: run scripts/setup.sh first (or set BUILD_DIR)" >&2
  exit 1
fi
cmake --build "$build" --target TarnwickSim TarnwickScreenshot TarnwickCL >/dev/null

adapter="baud=115200,role=slave,name=Slave01,pin=1234,address=00126F00AB34"
if [ "$preview" = 1 ]; then
  folder="$(mktemp -d /tmp/tarnwick-golden-XXXXXX)"
  trap 'rm -rf "$folder"' EXIT
  "$build/bin/TarnwickSim" --adapter "$adapter" COM1 -- \
    "$build/bin/TarnwickCL" --json COM1 status >"$folder/golden.json"
  run=("$build/bin/TarnwickScreenshot" --program-from-file "$folder/golden.json" "$output")
else
  run=("$build/bin/TarnwickSim" --adapter "$adapter" COM1 -- "$build/bin/TarnwickScreenshot" "$output" COM1)
fi
if [ "$xvfb" = 1 ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
else
  screen="$(mktemp /tmp/tarnwick-screen-XXXXXX.json)"
  trap 'rm -f "$screen"; rm -rf "${folder:-}"' EXIT
  echo '{"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]}' >"$screen"
  QT_QPA_PLATFORM="offscreen:configfile=$screen" "${run[@]}"
fi
if command -v optipng >/dev/null; then
  optipng -quiet -o5 -strip all "$output"
else
  echo "optipng is missing (apt-get install optipng): $output is not made smaller" >&2
fi
echo "Saved $output"
