#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the build needs (Debian 12), configures and builds into build/.
# Usage: scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build clang-format libgtest-dev libgmock-dev qt6-base-dev clang libclang-rt-14-dev
          nlohmann-json3-dev)
# The Debian packages and their checks (scripts/package.sh, scripts/check-package.sh, with the
# tests of the installed packages in debian/tests), the renderer of the dialog program's PNG
# icons (gui/desktop/render-icons.sh), and the shells whose completions the tests try.
packages+=(dpkg-dev debhelper file lintian man-db desktop-file-utils appstream bash-completion
  librsvg2-bin autopkgtest jq zsh fish)
# The validator of the JSON documents against their schemas (tests/docs/json_documents.sh).
packages+=(python3-jsonschema)
# The checker of the shell scripts (tests/scripts/shellcheck_clean.sh).
packages+=(shellcheck)
# The Windows cross build and the wine runs of its tests (scripts/windows-test.sh).
packages+=(g++-mingw-w64-x86-64 wine64 zip unzip)
# A compiler cache, so that the later builds of the test command reuse what this one compiled.
packages+=(ccache)
scripts/install-packages.sh "${packages[@]}"
source scripts/compiler-cache.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$(nproc)"
