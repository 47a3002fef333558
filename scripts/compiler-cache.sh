# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the build scripts: compile through ccache when it is installed, so that a second
# build of the same sources (the sanitizer build's fuzz targets, a rebuild after a small change,
# another clone on the same machine) takes its objects from the cache. Paths are taken relative
# to the work tree and the build folder is left out of the key, so clones in other folders
# share the cache. Without ccache nothing changes.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
