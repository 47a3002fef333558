#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The first steps of README.md and docs/user-guide.md work as written after scripts/try.sh:
# try.sh names the folder of the programs and a line that puts it on PATH (also for a folder
# whose name holds blanks, quotes or a "$"); each document's blocks marked
# "<!-- first-steps ... -->" run, in order, in one shell in a fresh folder whose build-try/bin
# is the build's bin folder, with a home of their own, and every command ends with status 0.
# In a block marked "serves", the first line serves until Ctrl-C: it runs in the background
# while the other lines run, and is interrupted after them. The dialog program and the steps
# that need somebody to swap adapters are not marked.
#
# Usage: first_steps.sh BIN_DIR SOURCE_DIR
set -uo pipefail

bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# try.sh --where, from another folder, for a clone in a folder with an awkward name: the line it
# gives puts that clone's build-try/bin first on PATH.
clone="$work/a clone \"of\" \$HOME's \`tarnwick\`"
mkdir -p "$clone/scripts"
cp "$source_dir/scripts/try.sh" "$clone/scripts/"
said=$(cd "$work" && bash "$clone/scripts/try.sh" --where)
line=$(grep '^  export PATH=' <<<"$said")
# shellcheck disable=SC2016 # the printf is for the bash started here
first=$(env -i PATH=/usr/bin:/bin bash -c "$line"$'\n''printf "%s" "${PATH%%:/usr/bin:/bin}"')
if [[ $first != "$clone/build-try/bin" ]]; then
  fail "try.sh --where says \"$line\", which puts \"$first\" on PATH, not $clone/build-try/bin"
elif ! grep -qF "are in $clone/build-try/bin." <<<"$said"; then
  fail "try.sh --where does not name the folder: $said"
else
  echo "ok: try.sh names the programs' folder and the line that puts it on PATH"
fi

# script_of DOCUMENT: the marked blocks of DOCUMENT as one shell script.
script_of() {
  awk '
    /^<!-- first-steps/ { marked = 1; serves = ($0 ~ /serves/); next }
    marked && /^```sh$/ { inside = 1; marked = 0; first = 1; next }
    inside && /^```$/ {
      inside = 0
      if (serves) print "stop_serving"
      next
    }
    inside {
      if (serves && first) {
        line = $0
        sub(/[ \t]+#.*$/, "", line)
        print "serve " line
      } else {
        print
      }
      first = 0
    }
    { marked = 0 }' "$1"
}

runs=()
for document in README.md docs/user-guide.md; do
  steps=$(script_of "$source_dir/$document")
  # The line as written, $PWD and $PATH unexpanded; the comments of each line cut off.
  # shellcheck disable=SC2016,SC2001
  if ! grep -qxF 'export PATH="$PWD/build-try/bin:$PATH"' <<<"$(sed 's/[ \t]*#.*$//' <<<"$steps")"; then
    fail "$document: its first steps do not put build-try/bin on PATH as try.sh says"
    continue
  fi
  folder="$work/$(basename "$document" .md)"
  mkdir -p "$folder/home" "$folder/clone/build-try"
  ln -s "$bin" "$folder/clone/build-try/bin"
  # serve COMMAND...: in the background, until its COM link is there; stop_serving: Ctrl-C.
  cat >"$folder/steps.sh" <<'PRELUDE'
set -eo pipefail
serve() {
  local port=${*: -1}
  "$@" &
  served=$!
  for ((tries = 0; tries < 300; tries++)); do
    [[ -e $HOME/.config/seralto/${port,,} ]] && return
    kill -0 "$served" 2>/dev/null || { echo "$* ended early" >&2; return 1; }
    sleep 0.1
  done
  echo "$* did not serve ${port} within 30 seconds" >&2
  return 1
}
stop_serving() {
  kill -INT "$served"
  wait "$served" || true
}
PRELUDE
  printf '%s\n' "$steps" >>"$folder/steps.sh"
  # The programs run must be those of the build's bin folder, reached through the PATH line.
  # shellcheck disable=SC2016 # a line of the steps' script, expanded when it runs
  printf '%s\n' '[[ $(command -v TarnwickCL) == "$PWD/build-try/bin/TarnwickCL" ]]' >>"$folder/steps.sh"
  # The documents' steps run side by side (each on its own ports and home); most of their time
  # is the adapters' serial timing.
  (cd "$folder/clone" && env -i HOME="$folder/home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    bash "$folder/steps.sh" </dev/null >"$folder/output" 2>&1) &
  runs+=("$!:$document:$folder:$(grep -c . <<<"$steps")")
done
for run in "${runs[@]}"; do
  IFS=: read -r pid document folder count <<<"$run"
  if wait "$pid"; then
    echo "ok: $document: $count lines of first steps"
  else
    fail "$document: the first steps failed; the steps and their output:"
    cat "$folder/steps.sh" "$folder/output" >&2
  fi
done
((failures == 0))
