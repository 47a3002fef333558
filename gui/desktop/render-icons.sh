#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the PNG icons of the dialog program from the scalable one, for the icon theme's
# fixed sizes. Run it after changing org.tarnwick.Tarnwick.svg and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 48 64 128; do
  rsvg-convert -w "$size" -h "$size" org.tarnwick.Tarnwick.svg -o "org.tarnwick.Tarnwick-$size.png"
done
