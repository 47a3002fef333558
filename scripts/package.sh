#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from the source package in debian/ and collects them in dist/:
# tarnwick (TarnwickCL, TarnwickSim), tarnwick-gui (Tarnwick) and their debug symbols, with the
# .changes and .buildinfo files, so that lintian can check the upload as a whole; and the
# Windows console program, dist/tarnwick-<version>-windows-x86_64.zip (TarnwickCL.exe, the user
# guide, the licence).
#
# Usage: scripts/package.sh
#   PACKAGE_BUILD  environment: the build folder (default: build-package)
#   PACKAGE_WINDOWS_BUILD  environment: the Windows build folder (default: build-windows, the
#                  "windows" preset's, which the Windows tests share; only TarnwickCL is built)
#
# dpkg-buildpackage runs on a clean copy of the sources in $PACKAGE_BUILD/source (the files git
# knows and the new ones it does not ignore, as they are in the work tree), so neither build
# output nor debian/ leftovers reach the work tree. Needs the packages of scripts/setup.sh
# (debhelper, the Build-Depends of debian/control).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PACKAGE_BUILD:-build-package}"
for tool in dpkg-buildpackage dh dpkg-checkbuilddeps cmake zip x86_64-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh as root" >&2; exit 1; }
done

# The copy has a fixed path, so that a compiler cache finds its earlier work.
source_dir="$PWD/$build/source"
rm -rf "$build" dist
mkdir -p "$source_dir" dist
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source_dir"
else
  tar --exclude='./build*' --exclude=./dist -cf - . | tar -xf - -C "$source_dir"
fi

# The tests need not run here: the test command (scripts/test.sh) has run every one of them on
# the same sources already, and the package build stays quick. A build without nocheck runs them.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS-nocheck} parallel=$(nproc)"
profiles=()
[[ " $DEB_BUILD_OPTIONS " == *" nocheck "* ]] && profiles=(--build-profiles=nocheck)
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$source_dir"
fi
(cd "$source_dir" && dpkg-buildpackage -us -uc -b "${profiles[@]}" >"$PWD/../dpkg-buildpackage.log" 2>&1) || {
  tail -n 40 "$build/dpkg-buildpackage.log" >&2
  echo "dpkg-buildpackage failed: see $build/dpkg-buildpackage.log" >&2
  exit 1
}

mv "$build"/*.deb "$build"/*.changes "$build"/*.buildinfo dist/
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
