#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The JSON documents that TarnwickCL really writes, checked against the schemas shipped in
# docs/schema: the status of an adapter of every firmware family, a run that fails before the
# port is opened and one whose port cannot be opened, a program --verify that verifies and one
# that does not, and the port list. Each run also ends with the exit status it should.
#
# Usage: json_documents.sh BIN_DIR SCHEMA_DIR PYTHON
#   BIN_DIR  the built programs; SCHEMA_DIR  docs/schema; PYTHON  a python3 with jsonschema
set -uo pipefail

bin=$1
schemas=$2
python=$3
here="$(cd "$(dirname "$0")" && pwd)"

if ! "$python" -c 'import jsonschema' 2>/dev/null; then
  echo "FAILED: $python cannot import jsonschema (install python3-jsonschema)" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-json.XXXXXX")"
trap 'rm -rf "$work"' EXIT
: >"$work/failures"
# fail MESSAGE: one failure, noted in a file, since runs in the background count too.
fail() {
  echo "FAILED: $*" >&2
  echo x >>"$work/failures"
}
mkdir -m 700 "$work/runtime"

# run NAME EXPECTED_STATUS COMMAND...: the command in a home of its own (so that runs do not
# share COM links or remembered characteristics), its standard output kept as NAME.json.
run() {
  local name=$1 expected=$2 home="$work/home-$1" status
  shift 2
  mkdir -p "$home/config" "$home/cache" "$home/documents"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DOCUMENTS_DIR="$home/documents" XDG_RUNTIME_DIR="$work/runtime" \
    "$@" >"$work/$name.json" 2>"$work/$name.log" </dev/null
  status=$?
  if [[ $status != "$expected" ]]; then
    fail "$name: exit status $status, expected $expected:"
    tail -n 5 "$work/$name.log" >&2
  elif [[ $(wc -l <"$work/$name.json") != 1 ]]; then
    fail "$name: standard output is not one line"
  fi
}

cl="$bin/TarnwickCL"
sim="$bin/TarnwickSim"

# One status per firmware family (and a version the table does not know); some adapters have a
# name that is no UTF-8. These runs, and all but the one that needs a status, run in parallel.
families=(SPP_02 SPP_03 'SPP_03[New]' v4.12 v4.18 v4.22 v9.99)
for index in "${!families[@]}"; do
  name=Sim$index
  ((index % 2)) && name=$'Caf\xe9'$index
  run "status-$index" 0 "$sim" --adapter "firmware=${families[$index]},name=$name" \
    COM1 -- "$cl" --json COM1 status &
done

# Failed runs: an invalid option (nothing opened, no port read), a port that cannot be opened.
run invalid-option 2 "$cl" --json -lfast COM1 status &
run no-device 5 "$cl" --json "$work/no-such-device" status &

# program --verify on an adapter that keeps its old PIN: it reads back differently. The PIN sent
# is no UTF-8.
run not-verified 11 "$sim" --adapter keepold=P COM1 -- "$cl" --json -p$'12\xe934' --verify COM1 \
  program &

# The port list: under TarnwickSim with its COM link to the simulated adapter; alone with links
# in a folder whose name is no UTF-8: a stale one, one to a device that is no terminal and one
# to the system console.
links="$work/config-"$'caf\xe9'"/seralto"
mkdir -p "$links"
ln -s "$work/gone" "$links/com7"
ln -s /dev/null "$links/com8"
ln -s /dev/console "$links/com9"
run ports 0 "$sim" COM1 -- "$cl" --ports --json &
run ports-reversed 0 env XDG_CONFIG_HOME="${links%/seralto}" "$cl" --json --ports &
wait

for index in "${!families[@]}"; do
  interface="$("$python" -c 'import json,sys; print(json.load(sys.stdin)["firmware"]["interface"])' \
    <"$work/status-$index.json" 2>/dev/null)"
  [[ -n $interface ]] || fail "status ${families[$index]}: no firmware interface"
done
for name in ports ports-reversed; do
  grep -q '"kind":"com-link"' "$work/$name.json" || fail "$name: no COM link listed"
done
expected=('"pathBytes"' '"stale":true')
[[ -e /dev/console ]] && expected+=('"inUse":"the system console"')
for member in "${expected[@]}"; do
  grep -q "$member" "$work/ports-reversed.json" || fail "ports-reversed: no $member"
done

# program --verify with the settings of a status copied (its PIN among them) and read back.
cp "$work/status-5.json" "$work/golden.json"
run verified 0 "$sim" --adapter pin=5555 COM1 -- \
  "$cl" --json --settings "$work/golden.json" --verify COM1 program

status_documents=("$work"/status-*.json "$work/invalid-option.json" "$work/no-device.json"
  "$work/verified.json" "$work/not-verified.json")
"$python" "$here/validate_documents.py" "$schemas/tarnwick-status.schema.json" \
  "${status_documents[@]}" || fail "the status documents"
"$python" "$here/validate_documents.py" "$schemas/tarnwick-ports.schema.json" \
  "$work/ports.json" "$work/ports-reversed.json" || fail "the port lists"

failures=$(wc -l <"$work/failures")
if ((failures)); then
  echo "JSON documents: $failures FAILED" >&2
  exit 1
fi
echo "JSON documents: all match their schemas"
