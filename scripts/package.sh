#!/usr/bin/env bash
# Builds the Debian packages into dist/: tarnwick (TarnwickCL, TarnwickSim) and tarnwick-gui
# (Tarnwick); and the Windows console program, dist/tarnwick-<version>-windows-x86_64.zip
# (TarnwickCL.exe, the user guide, the licence when there is one).
#
# Usage: scripts/package.sh
#   PACKAGE_BUILD  environment: the build folder (default: build-package)
#   PACKAGE_WINDOWS_BUILD  environment: the Windows build folder (default: build-windows, the
#                  "windows" preset's, which the Windows tests share; only TarnwickCL is built)
#
# A Release build without tests, compiled with Debian's hardening flags (dpkg-buildflags);
# CPack strips the programs and computes the dependencies with dpkg-shlibdeps. Needs the
# packages of scripts/setup.sh (Qt 6 for the dialog package, dpkg-dev, file).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PACKAGE_BUILD:-build-package}"
for tool in cmake ninja dpkg-buildflags dpkg-shlibdeps file zip x86_64-w64-mingw32-strip; do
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

# The Windows zip: one .exe that runs alone (the C and C++ runtimes are linked in), stripped.
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
windows_build="${PACKAGE_WINDOWS_BUILD:-build-windows}"
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --target TarnwickCL -j"$(nproc)"
stage=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
x86_64-w64-mingw32-strip -o "$stage/TarnwickCL.exe" "$windows_build/bin/TarnwickCL.exe"
if [ -f docs/user-guide.md ]; then cp docs/user-guide.md "$stage/"; else cp README.md "$stage/"; fi
if [ -f LICENSE ]; then cp LICENSE "$stage/"; fi
zip="$PWD/dist/tarnwick-$version-windows-x86_64.zip"
(cd "$stage" && zip -q -X "$zip" ./*)
ls -1 "$zip"
