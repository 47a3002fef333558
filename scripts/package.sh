#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from the source package in debian/ and collects them in dist/:
# tarnwick (TarnwickCL, TarnwickSim), tarnwick-gui (Tarnwick) and their debug symbols, with the
# .changes and .buildinfo files, so that lintian can check the upload as a whole; and the
# Windows console program, dist/tarnwick-<version>-windows-x86_64.zip (one folder of that name:
# TarnwickCL.exe, the Windows text, the user guide, the licence and the licences of the libraries
# linked into the .exe).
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
for tool in dpkg-buildpackage dh dpkg-checkbuilddeps cmake zip x86_64-w64-mingw32-strip x86_64-w64-mingw32-g++-posix; do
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
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS-nocheck} parallel=$(nproc)"
export DEB_BUILD_OPTIONS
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

# The Windows zip: one folder, tarnwick-<version>-windows-x86_64, holding the .exe that runs
# alone (the C and C++ runtimes are linked in), stripped; the Windows text (README.txt); the user
# guide; the JSON Schemas of --json (schema/); the licence; and the licences of what the static
# link put into the .exe (THIRD-PARTY.txt).
# The text files get Windows line ends.
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
windows_build="${PACKAGE_WINDOWS_BUILD:-build-windows}"
cmake --preset windows -B "$windows_build" >/dev/null
cmake --build "$windows_build" --target TarnwickCL -j"$(nproc)"
stage=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
folder="tarnwick-$version-windows-x86_64"
mkdir "$stage/$folder"
x86_64-w64-mingw32-strip -o "$stage/$folder/TarnwickCL.exe" "$windows_build/bin/TarnwickCL.exe"
crlf() { sed 's/\r*$/\r/' "$@"; }

# The exit statuses as the program's --help gives them (the Linux build's, which has the same
# table), up to its lines on interrupts, which differ on Windows.
linux_cl="$source_dir/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)/bin/TarnwickCL"
statuses=$("$linux_cl" --help | sed -n '/^Exit status:/,$p' | sed '1d; /^  Ctrl-C/,$d')
[ -n "$statuses" ] || { echo "no exit statuses in the output of $linux_cl --help" >&2; exit 1; }
awk -v version="$version" -v statuses="$statuses" '
  { gsub(/@VERSION@/, version) }
  /^@EXIT_STATUSES@$/ { print statuses; next }
  { print }' packaging/windows/README.txt.in | crlf >"$stage/$folder/README.txt"
crlf docs/user-guide.md >"$stage/$folder/user-guide.md"
# The JSON Schemas of the documents that --json writes.
mkdir "$stage/$folder/schema"
for schema in docs/schema/*.schema.json; do crlf "$schema" >"$stage/$folder/schema/${schema##*/}"; done
crlf LICENSE >"$stage/$folder/LICENSE.txt"

# The notices owed for the libraries linked into the .exe: each one's copyright file from the
# Debian package that holds it (the GCC runtime's refers to the GPL version 3, which follows).
compiler=x86_64-w64-mingw32-g++-posix
third_party=(
  "nlohmann/json, which writes the JSON of --json|/usr/include/nlohmann/json.hpp"
  "the mingw-w64 runtime: C start-up and support code, winpthreads|$($compiler -print-file-name=libwinpthread.a)"
  "the GCC runtime libraries libgcc and libstdc++|$($compiler -print-file-name=libstdc++.a)"
)
{
  echo "TarnwickCL.exe holds, besides the work of the Tarnwick developers (LICENSE.txt),"
  echo "code of these works, linked in when it was built:"
  for entry in "${third_party[@]}"; do echo "  - ${entry%%|*}"; done
  echo "Their copyright and licence statements follow, each as the Debian package of the"
  echo "build machine that provided it states them; the GCC runtime libraries are under the"
  echo "GNU General Public License version 3 (at the end) with the GCC Runtime Library"
  echo "Exception, which lets programs built with GCC be distributed under their own terms."
  for entry in "${third_party[@]}"; do
    file=$(readlink -f "${entry#*|}")
    package=$(dpkg-query -S "$file" | head -1 | cut -d: -f1)
    copyright="/usr/share/doc/$package/copyright"
    [ -f "$copyright" ] || { echo "$file: no $copyright" >&2; exit 1; }
    printf '\n\n%s\n%s\n(%s, Debian package %s %s)\n\n' "$(printf '=%.0s' {1..78})" \
      "${entry%%|*}" "$copyright" "$package" "$(dpkg-query -W -f='${Version}' "$package")"
    cat "$copyright"
  done
  printf '\n\n%s\nThe GNU General Public License, version 3 (%s)\n\n' "$(printf '=%.0s' {1..78})" \
    /usr/share/common-licenses/GPL-3
  cat /usr/share/common-licenses/GPL-3
} | crlf >"$stage/$folder/THIRD-PARTY.txt"

zip="$PWD/dist/$folder.zip"
(cd "$stage" && zip -q -r -X "$zip" "$folder")
ls -1 "$zip"
