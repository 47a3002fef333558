#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialog program's desktop entry and AppStream file as the software centres read them:
# desktop-file-validate finds nothing, appstreamcli validate --pedantic finds nothing but the
# capital letter of the component id (the id is the desktop entry's name, which menus and
# users' settings know it by), and the screenshot entry gives the size of docs/screenshot.png.
#
# Usage: desktop_files.sh DESKTOP_FILE METAINFO_FILE SCREENSHOT_PNG
#   Exits with 77 (skipped) when desktop-file-utils or appstream is not installed.
set -uo pipefail

desktop=$1
metainfo=$2
screenshot=$3
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli; do
  if ! command -v $tool >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages desktop-file-utils, appstream)"
    exit 77
  fi
done

if report=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $report ]]; then
  echo "ok: desktop-file-validate $(basename "$desktop")"
else
  fail "desktop-file-validate: $report"
fi

report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
status=$?
remarks=$(grep -E '^[EWIP]: ' <<<"$report" | grep -v ': cid-contains-uppercase-letter ')
if ((status == 0)) && [[ -z $remarks ]]; then
  echo "ok: appstreamcli validate --pedantic $(basename "$metainfo")"
else
  fail "appstreamcli validate --pedantic (status $status): $report"
fi

# The picture's size as the file has it, and as the AppStream entry gives it.
size=$(file "$screenshot" | sed -n 's/.*PNG image data, \([0-9]*\) x \([0-9]*\),.*/width="\1" height="\2"/p')
if [[ -z $size ]]; then
  fail "$screenshot is no PNG picture"
elif ! grep -q "<image type=\"source\" $size>[^<]*/$(basename "$screenshot")</image>" "$metainfo"; then
  fail "the AppStream screenshot is not $(basename "$screenshot") with $size: $(grep '<image' "$metainfo")"
else
  echo "ok: the AppStream screenshot is $(basename "$screenshot"), $size"
fi
((failures == 0))
