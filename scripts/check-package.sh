#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from debian/ and the Windows zip (scripts/package.sh) and checks
# them as a user would meet them: lintian (pedantic) finds no error and no warning on the
# .changes that is not overridden with a reason; the versions agree; the tests of the installed
# packages (debian/tests) pass, run by autopkgtest on this machine or against the unpacked
# packages (see below); in the packages unpacked into a temporary root, TarnwickCL connects a
# master to a slave of the sample MultiPair.ini, every manual page renders without a warning,
# the documents are compressed and carry the licence, the desktop entry, the AppStream file and
# the icons are valid, and the bash, zsh and fish completions of TarnwickCL and TarnwickSim load
# the way bash-completion, zsh and fish find them; the Windows zip holds one folder with the
# program, its texts and the licences of the libraries linked into it. Then `cmake --install`
# into a temporary prefix must install exactly packaging/installed-files.txt.
#
# Each check is a function named for what it checks, and the main part at the end calls them
# in turn. A check says what passed and what failed and does not stop the run, so that one run
# shows every fault; the script fails at the end when any check failed.
#
# Usage: scripts/check-package.sh      (PACKAGE_BUILD as for scripts/package.sh)
#   PACKAGE_TESTS  environment: "unpacked" runs the tests of debian/tests against the unpacked
#                  packages even where autopkgtest could install them
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PACKAGE_BUILD:-build-package}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Set by build_packages: the two packages, the .changes and the project's version.
console_deb="" gui_deb="" changes="" version=""
# Set by unpack_packages: the root the packages are unpacked into, its usr/bin and usr/share.
root="" bin="" share=""

build_packages() {
  PACKAGE_BUILD="$build" scripts/package.sh
  console_deb="$(ls dist/tarnwick_*.deb)"
  gui_deb="$(ls dist/tarnwick-gui_*.deb)"
  changes="$(ls dist/tarnwick_*.changes)"
  version="$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
}

# lintian on the whole upload: errors fail, and so do warnings that the packages' override
# files do not list, and overrides that no longer match anything; the pedantic remarks and the
# overridden tags with their reasons are shown.
check_lintian() {
  local report
  if report="$(lintian --display-info --pedantic --show-overrides --fail-on error,warning "$changes" 2>&1)"; then
    pass "lintian --pedantic"
  else
    fail "lintian reports errors or warnings (below)"
  fi
  grep -v '^running with root' <<<"$report" || true
  if grep -q unused-override <<<"$report"; then fail "lintian overrides that match nothing (above)"; fi
}

# One version: the project's, the Debian changelog's and the packages'.
check_versions() {
  local changelog_version deb deb_version
  changelog_version="$(dpkg-parsechangelog -S Version)"
  for deb in "$console_deb" "$gui_deb"; do
    deb_version="$(dpkg-deb -f "$deb" Version)"
    if [[ $deb_version != "$version" || $changelog_version != "$version" ]]; then
      fail "$(basename "$deb"): version $deb_version, debian/changelog $changelog_version, project $version"
    fi
  done
}

# The control data: dependencies from the binaries, no Qt for the console package, no
# maintainer scripts.
check_control_data() {
  local console_depends gui_depends deb members
  console_depends="$(dpkg-deb -f "$console_deb" Depends)"
  gui_depends="$(dpkg-deb -f "$gui_deb" Depends)"
  if [[ $console_depends == *libc6* && $console_depends != *qt* ]]; then
    pass "tarnwick depends on: $console_depends"
  else
    fail "tarnwick depends on: $console_depends"
  fi
  if [[ $gui_depends == *libqt6widgets6* && $gui_depends != *tarnwick* ]]; then
    pass "tarnwick-gui depends on: $gui_depends"
  else
    fail "tarnwick-gui depends on: $gui_depends"
  fi
  for deb in "$console_deb" "$gui_deb"; do
    members="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | sort | tr '\n' ' ')"
    [[ $members == "./control ./md5sums " ]] || fail "$(basename "$deb") control members: $members"
  done
}

# Both packages unpacked into a temporary root; the home, configuration, runtime and documents
# folders the unpacked programs run with, the documents holding a MultiPair.ini to complete
# slave names from.
unpack_packages() {
  root="$work/root"
  dpkg-deb -x "$console_deb" "$root"
  dpkg-deb -x "$gui_deb" "$root"
  bin="$root/usr/bin"
  share="$root/usr/share"
  mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/documents"
  chmod 700 "$work/runtime"
  printf 'Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n' >"$work/documents/MultiPair.ini"
}

# The tests of the installed packages (debian/tests): as root on a machine where neither package
# is installed, autopkgtest installs the packages just built and runs the tests on this machine
# (its null runner); the packages are purged again afterwards, also when a test fails or the
# run is interrupted. Otherwise (not root, a package of ours installed already, or
# PACKAGE_TESTS=unpacked) the same test scripts run against the unpacked packages, their
# programs first on PATH, judged as autopkgtest judges them: exit status 0, and nothing on
# standard error unless the test allows it.
check_package_tests() {
  local t_tests
  package_tests="${PACKAGE_TESTS:-auto}"
  if [[ $package_tests == auto ]]; then
    choose_where_package_tests_run
  fi
  t_tests=$(date +%s)
  if [[ $package_tests == installed ]]; then
    run_package_tests_installed
  else
    run_package_tests_unpacked
  fi
  echo "package tests ($package_tests): $(($(date +%s) - t_tests)) s"
}

# Sets package_tests to "installed" where autopkgtest may install the packages on this machine,
# else to "unpacked". Installing takes a lock, held to the end of the script, so that one run at
# a time installs packages here.
choose_where_package_tests_run() {
  package_tests=unpacked
  if [[ $(id -u) == 0 ]] && command -v autopkgtest >/dev/null; then
    mkdir -p /run/lock
    exec 9>/run/lock/tarnwick-package-tests
    flock 9
    if dpkg-query -W -f='${Status}\n' tarnwick tarnwick-gui 2>/dev/null | grep -q ' installed$'; then
      echo "tarnwick or tarnwick-gui is installed on this machine: the package tests run unpacked"
    else
      package_tests=installed
    fi
  fi
}

purge_packages() { dpkg --purge tarnwick tarnwick-gui >/dev/null 2>&1 || true; }

run_package_tests_installed() {
  # Only the test folder goes to autopkgtest, with the changelog that names the version.
  mkdir -p "$work/tests-source"
  cp -r debian "$work/tests-source/"
  trap 'purge_packages; rm -rf "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  if autopkgtest --quiet --summary="$work/autopkgtest-summary" "$console_deb" "$gui_deb" \
      "$work/tests-source/" -- null >"$work/autopkgtest.log" 2>&1; then
    pass "autopkgtest of the installed packages: $(awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }' "$work/autopkgtest-summary")"
  else
    fail "autopkgtest of the installed packages (log below)"
    cat "$work/autopkgtest.log" >&2
  fi
  purge_packages
  if dpkg-query -W -f='${Status}\n' tarnwick tarnwick-gui 2>/dev/null | grep -q ' installed$'; then
    fail "the packages are still installed after the tests"
  fi
}

run_package_tests_unpacked() {
  local names restrictions name test_tmp status
  # Each stanza of debian/tests/control: the names of its tests and whether they may write to
  # standard error.
  while IFS=$'\t' read -r names restrictions; do
    for name in ${names//,/ }; do
      test_tmp="$work/package-test-$name"
      mkdir -p "$test_tmp"
      status=0
      PATH="$bin:$PATH" AUTOPKGTEST_TMP="$test_tmp" "debian/tests/$name" \
        >"$test_tmp.out" 2>"$test_tmp.err" </dev/null || status=$?
      if [[ $status == 0 && ( ! -s $test_tmp.err || $restrictions == *allow-stderr* ) ]]; then
        pass "package test $name against the unpacked packages"
      else
        fail "package test $name against the unpacked packages: exit status $status$(
          [[ -s $test_tmp.err ]] && echo ", output on standard error")"
        cat "$test_tmp.out" "$test_tmp.err" >&2
      fi
    done
  done < <(awk '
    function flush() { if (names != "") print names "\t" restrictions; names = restrictions = "" }
    /^$/ { flush(); next }
    /^Tests:/ { sub(/^Tests:[ \t]*/, ""); names = $0; next }
    /^Restrictions:/ { sub(/^Restrictions:[ \t]*/, ""); restrictions = $0; next }
    END { flush() }' debian/tests/control)
}

# The unpacked programs are stripped (no .comment, no debug sections) and bound at load time;
# the dialog program finds every library it links.
check_program_files() {
  local program sections dynamic missing
  for program in "$bin"/*; do
    sections="$(readelf -S -W "$program")"
    dynamic="$(readelf -d "$program")"
    if grep -q '\.comment\|\.debug' <<<"$sections" || ! grep -q 'BIND_NOW' <<<"$dynamic"; then
      fail "$(basename "$program") is not stripped or not linked with -z now"
    fi
  done
  if missing="$(ldd "$bin/Tarnwick" | grep 'not found')"; then
    fail "Tarnwick misses libraries: $missing"
  else
    pass "Tarnwick finds its libraries"
  fi
}

# The sample MultiPair.ini is one the programs read: a master connects to its second slave.
check_sample_multipair() {
  local examples="$share/doc/tarnwick/examples" output
  if output="$(env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
      XDG_CACHE_HOME="$work/cache" XDG_DOCUMENTS_DIR="$examples" "$bin/TarnwickSim" --adapter role=master \
      --adapter address=00126F00AB35,baud=9600,stopbits=two COM1 -- \
      "$bin/TarnwickCL" COM1 connect Slave02 </dev/null 2>&1)" &&
      grep -q "Device Connected" <<<"$output"; then
    pass "TarnwickCL COM1 connect Slave02 with the sample MultiPair.ini"
  else
    fail "TarnwickCL COM1 connect Slave02 with the sample MultiPair.ini:"
    echo "$output" >&2
  fi
}

# The documents: the user guide and the rest compressed as Debian does, the licence in both
# packages, and the same licence in the AppStream file; no trace of another licence. The JSON
# Schemas of --json, uncompressed in the folder that TarnwickCL(1) names.
check_documents_and_licence() {
  local file package schemas=/usr/share/doc/tarnwick/schema schema
  for file in tarnwick/user-guide.md.gz tarnwick/simulator.md.gz tarnwick/NEWS.gz \
      tarnwick/changelog.gz tarnwick-gui/user-guide.md.gz tarnwick-gui/changelog.gz; do
    gzip -t "$share/doc/$file" 2>/dev/null || fail "no compressed /usr/share/doc/$file"
  done
  # The picture the user guide shows, beside it (a picture is not compressed).
  for package in tarnwick tarnwick-gui; do
    [[ -s $share/doc/$package/program-from-file.png ]] ||
      fail "no /usr/share/doc/$package/program-from-file.png beside the user guide"
  done
  for package in tarnwick tarnwick-gui; do
    grep -q '^License: Expat$' "$share/doc/$package/copyright" ||
      fail "/usr/share/doc/$package/copyright does not give the Expat (MIT) licence"
  done
  for schema in tarnwick-status.schema.json tarnwick-ports.schema.json; do
    python3 -m json.tool "$root$schemas/$schema" >/dev/null 2>&1 || fail "no JSON Schema $schemas/$schema"
  done
  # Not zcat | grep -q: grep stops at the first match, and a zcat still writing then ends by
  # SIGPIPE, which fails the pipeline now and then.
  grep -q "$schemas/" <(zcat "$share/man/man1/TarnwickCL.1.gz") || fail "TarnwickCL(1) does not name $schemas"
  grep -q '<project_license>MIT</project_license>' "$share/metainfo/org.tarnwick.Tarnwick.metainfo.xml" ||
    fail "the AppStream file does not give the MIT licence"
  if grep -rqiE 'propr[i]etary|all rights reserved|LicenseRef-' "$root" debian LICENSE; then
    fail "the packages or debian/ name a licence other than MIT"
  fi
  pass "documents and licence"
}

# Manual pages: one per program, rendered without a warning, with the project's version.
check_manual_pages() {
  local program page warnings text
  for program in TarnwickCL TarnwickSim Tarnwick; do
    page="$share/man/man1/$program.1.gz"
    if [ ! -f "$page" ]; then
      fail "no manual page for $program"
      continue
    fi
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b)"
    if [ -n "$warnings" ]; then
      fail "man $program: $warnings"
    elif ! grep -q "Tarnwick $version" <<<"$text" || ! grep -q "^NAME" <<<"$text"; then
      fail "man $program: no NAME section or no version $version"
    else
      pass "man $program"
    fi
  done
}

# The desktop entry and the AppStream file (validated --pedantic, with the screenshot's size);
# the program the entry runs is in the packages.
check_desktop_entry() {
  local desktop="$share/applications/org.tarnwick.Tarnwick.desktop" exec_name
  if bash tests/gui/desktop_files.sh "$desktop" "$share/metainfo/org.tarnwick.Tarnwick.metainfo.xml" \
      docs/screenshot.png; then
    pass "desktop-file-validate, appstreamcli validate --pedantic"
  else
    fail "desktop-file-validate or appstreamcli validate --pedantic (above)"
  fi
  exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
  [ -x "$bin/$exec_name" ] || fail "the desktop entry runs $exec_name, which the packages do not hold"
}

# The icons the desktop entry names, in each size and scalable.
check_icons() {
  local icon size png
  icon="$(sed -n 's/^Icon=//p' "$share/applications/org.tarnwick.Tarnwick.desktop")"
  for size in 48 64 128; do
    png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if ! file "$png" | grep -q "PNG image data, $size x $size"; then
      fail "icon $png is not a ${size}x${size} PNG"
    fi
  done
  [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
  pass "icons of $icon"
}

# Bash completion, loaded on demand by bash-completion from the unpacked tree. Each case: the
# program, the words typed (the last one is being completed) and one completion that must be
# offered. The words are split at "=" as bash splits them.
check_bash_completion() {
  local completion_cases completion_output completion_failures case words expected line
  completion_cases=(
    "TarnwickCL -l23|-l230400"
    "TarnwickCL -mE|-meven"
    "TarnwickCL --v|--version"
    "TarnwickCL -x|-xdisabled"
    "TarnwickCL co|COM1"
    "TarnwickCL /dev/nul|/dev/null"
    "TarnwickCL -l38400 COM1 pro|program"
    "TarnwickCL /dev/ttyUSB0 STA|status"
    "TarnwickCL COM1 connect sl|Slave01"
    "TarnwickCL --verify COM1 p|program"
    "TarnwickSim --ad|--adapter"
    "TarnwickSim --adapter ro|role="
    "TarnwickSim --adapter role=ma|master"
    "TarnwickSim --adapter role=master,baud=11|115200"
    "TarnwickSim -v co|COM1"
    "TarnwickSim pl|plug"
    "TarnwickSim unplug co|COM1"
    "TarnwickSim COM1 -|--"
    "TarnwickSim COM1 -- TarnwickC|TarnwickCL"
  )
  # shellcheck disable=SC2016 # the script is for the bash started here
  completion_output="$(env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
      XDG_DOCUMENTS_DIR="$work/documents" XDG_DATA_DIRS="$share" PATH="$bin:$PATH" \
      bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    for program in TarnwickCL TarnwickSim; do
      __load_completion $program || echo "$program not loaded"
    done
    for case in "$@"; do
      line="${case%%|*}"
      split="${line//=/ = }"
      read -r -a COMP_WORDS <<<"$split"
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="$line"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "_${COMP_WORDS[0]}" 2>/dev/null
      printf "%s => %s\n" "$line" "${COMPREPLY[*]}"
    done' completion "${completion_cases[@]}" 2>&1)" || true
  completion_failures=$failures
  grep "not loaded" <<<"$completion_output" && fail "bash completion not loaded"
  for case in "${completion_cases[@]}"; do
    words="${case%%|*}"
    expected="${case#*|}"
    line="$(grep -F -- "$words => " <<<"$completion_output" | head -1)"
    if [[ " ${line#* => } " != *" $expected "* ]]; then
      fail "completion of \"$words\" offers \"${line#* => }\", not $expected"
    fi
  done
  ((failures > completion_failures)) || pass "bash completion (${#completion_cases[@]} cases)"
}

# The zsh and fish completions of the unpacked tree: zsh loads them from its vendor folder
# (compinit on that fpath), fish from vendor_completions.d under XDG_DATA_DIRS, as each does
# when the packages are installed. Each case: the line typed and one whole word offered.
check_zsh_and_fish_completions() {
  local shell_cases shell_lines shell_env shell shell_failures offered case line
  shell_cases=(
    "TarnwickCL -mE|-meven"
    "TarnwickCL --settings golden.json COM1 |program"
    "TarnwickCL COM1 connect sl|Slave01"
    "TarnwickCL --verify COM1 p|program"
    "TarnwickSim --adapter role=master,baud=11|role=master,baud=115200"
    "TarnwickSim COM1 -- TarnwickC|TarnwickCL"
  )
  shell_lines=("${shell_cases[@]%%|*}")
  shell_env=(env -i HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
    XDG_DOCUMENTS_DIR="$work/documents" XDG_DATA_DIRS="$share" PATH="$bin:/usr/bin:/bin" TERM=dumb)
  for shell in zsh fish; do
    shell_failures=$failures
    if [[ $shell == zsh ]]; then
      offered="$("${shell_env[@]}" zsh -f tests/completion/offers.zsh "$share/zsh/vendor-completions" \
        "${shell_lines[@]}" 2>&1)" || true
    else
      # shellcheck disable=SC2016 # $argv is fish's, expanded by fish
      offered="$(for line in "${shell_lines[@]}"; do
        printf '%s\t%s\n' "$line" "$("${shell_env[@]}" fish -c 'complete -C $argv[1]' "$line" 2>&1 |
          cut -f1 | tr '\n' ' ')"
      done)"
    fi
    for case in "${shell_cases[@]}"; do
      line="$(grep -F -- "${case%%|*}"$'\t' <<<"$offered" | head -1)"
      if [[ " ${line#*$'\t'} " != *" ${case#*|} "* ]]; then
        fail "$shell completion of \"${case%%|*}\" offers \"${line#*$'\t'}\", not ${case#*|}"
      fi
    done
    ((failures > shell_failures)) || pass "$shell completion (${#shell_cases[@]} cases)"
  done
}

# The Windows zip: one folder that holds the program, the Windows text, the user guide, the
# licence and the licences of the libraries built into the program, as Windows text files.
check_windows_zip() {
  local zip_failures=$failures folder zip_file listed expected
  folder="tarnwick-$version-windows-x86_64"
  zip_file="dist/$folder.zip"
  listed="$(unzip -Z1 "$zip_file" | LC_ALL=C sort | tr '\n' ' ')"
  expected="$folder/ $folder/LICENSE.txt $folder/README.txt $folder/THIRD-PARTY.txt $folder/TarnwickCL.exe $folder/schema/ $folder/schema/tarnwick-ports.schema.json $folder/schema/tarnwick-status.schema.json $folder/user-guide.md "
  if [[ $listed != "$expected" ]]; then
    fail "$zip_file holds: $listed; expected: $expected"
  else
    unzip -q "$zip_file" -d "$work/zip"
    check_windows_program "$folder"
    check_windows_texts "$folder"
  fi
  ((failures > zip_failures)) || pass "the Windows zip: $listed"
}

# The zip's TarnwickCL.exe: a 64-bit console program whose resources hold the version
# information that Explorer's Properties show (type 16) and the application manifest (type 24),
# with the project's version and the licence's copyright.
check_windows_program() {
  local folder=$1 exe resource_types copyright version_strings pair manifest part
  exe="$work/zip/$folder/TarnwickCL.exe"
  file "$exe" | grep -q 'PE32+ executable (console) x86-64' ||
    fail "$folder/TarnwickCL.exe is no 64-bit Windows console program"
  resource_types="$(x86_64-w64-mingw32-objdump -p "$exe" |
    sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\(1[08]\),.*/\1/p' | LC_ALL=C sort | tr '\n' ' ')"
  if ! grep -q ' \.rsrc ' <(x86_64-w64-mingw32-objdump -h "$exe"); then
    fail "$folder/TarnwickCL.exe has no resource section"
  elif [[ $resource_types != "10 18 " ]]; then
    fail "$folder/TarnwickCL.exe: resource types $resource_types, not the version (10) and the manifest (18)"
  fi
  copyright="$(grep -m1 '^Copyright ' LICENSE)"
  version_strings="$(strings -el "$exe" | tr '\n' '|')"
  for pair in "ProductName|Tarnwick" "FileVersion|$version" "ProductVersion|$version" \
      "OriginalFilename|TarnwickCL.exe" "LegalCopyright|$copyright" \
      "FileDescription|TarnwickCL Bluetooth-RS232 adapter configuration"; do
    [[ $version_strings == *"|$pair|"* ]] || fail "$folder/TarnwickCL.exe: no version string ${pair/|/ = }"
  done
  manifest="$(strings -a "$exe" | sed -n '/<assembly /,/<\/assembly>/p')"
  for part in 'level="asInvoker"' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
      '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '>UTF-8</activeCodePage>' \
      "version=\"$version\""; do
    [[ $manifest == *"$part"* ]] || fail "$folder/TarnwickCL.exe: its manifest lacks $part"
  done
}

# The zip's texts: each work linked in named by the words of its own licence statement, the
# exit statuses from --help filled in and no placeholder left, the schemas JSON, and every
# text a Windows text file (CR LF).
check_windows_texts() {
  local folder=$1 notice schema text
  for notice in "Niels Lohmann" "mingw-w64-libraries/winpthreads" "GCC RUNTIME LIBRARY EXCEPTION" \
      "GNU GENERAL PUBLIC LICENSE"; do
    grep -q "$notice" "$work/zip/$folder/THIRD-PARTY.txt" || fail "THIRD-PARTY.txt lacks \"$notice\""
  done
  grep -q '^  9  cancelled at a prompt' "$work/zip/$folder/README.txt" ||
    fail "README.txt lacks the exit statuses"
  if grep -q '@' "$work/zip/$folder/README.txt"; then fail "README.txt keeps a placeholder"; fi
  for schema in "$work/zip/$folder"/schema/*.json; do
    python3 -m json.tool "$schema" >/dev/null 2>&1 || fail "$folder/schema/${schema##*/} is no JSON"
  done
  for text in README.txt LICENSE.txt THIRD-PARTY.txt user-guide.md; do
    if grep -q $'[^\r]$\|^$' "$work/zip/$folder/$text"; then
      fail "$folder/$text has lines that do not end in CR LF"
    fi
  done
}

# cmake --install of the package build: exactly the committed list of files.
check_cmake_install() {
  cmake --install "$build/source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" --prefix "$work/prefix" >/dev/null
  (cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
  if diff -u packaging/installed-files.txt "$work/installed.txt"; then
    pass "cmake --install installs the $(wc -l <"$work/installed.txt") listed files"
  else
    fail "cmake --install installs other files than packaging/installed-files.txt (diff above)"
  fi
}

build_packages
check_lintian
check_versions
check_control_data
unpack_packages
check_package_tests
check_program_files
check_sample_multipair
check_documents_and_licence
check_manual_pages
check_desktop_entry
check_icons
check_bash_completion
check_zsh_and_fish_completions
check_windows_zip
check_cmake_install

if ((failures)); then
  echo "Package checks: $failures FAILED" >&2
  exit 1
fi
echo "Package checks: all passed"
