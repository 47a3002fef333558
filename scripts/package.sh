#!/usr/bin/env bash
# Builds the Debian packages into dist/: tarnwick (TarnwickCL, TarnwickSim) and tarnwick-gui
# (Tarnwick).
#
# Usage: scripts/package.sh
#   PACKAGE_BUILD  environment: the build folder (default: build-package)
#
# A Release build without tests, compiled with Debian's hardening flags (dpkg-buildflags);
# CPack strips the programs and computes the dependencies with dpkg-shlibdeps. Needs the
# packages of scripts/setup.sh (Qt 6 for the dialog package, dpkg-dev, file).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PACKAGE_BUILD:-build-package}"
for tool in cmake ninja dpkg-buildflags dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh as root" >&2; exit 1; }
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_GUI=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)"

rm -rf "$build/cpack" dist
mkdir -p dist
(cd "$build" && cpack -B "$PWD/cpack" >/dev/null)
mv "$build"/cpack/*.deb dist/
ls -1 dist/*.deb
