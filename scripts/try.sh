#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A first look: builds only TarnwickCL and TarnwickSim (no Qt, no tests, no clang) into
# build-try/ and runs the main job: a status query of a simulated adapter on COM1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh g++ cmake ninja-build nlohmann-json3-dev
cmake -S . -B build-try -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TESTS=OFF \
  -DTARNWICK_GUI=OFF >/dev/null
cmake --build build-try -j"$(nproc)" --target TarnwickCL TarnwickSim
exec build-try/bin/TarnwickSim COM1 -- build-try/bin/TarnwickCL COM1 status
