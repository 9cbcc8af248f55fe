#!/usr/bin/env bash
# Runs the Windows tool's case table and compares its record with the one
# the Linux tool gives against the emulator.
# Usage: compare_tool_record.sh EXPECTED WINE64 PROBE.exe TOOL.exe
set -euo pipefail
expected=$1
shift
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" </dev/null | tr -d '\r' >"$actual"
if diff -u "$expected" "$actual"; then
  echo "$(grep -c '^== ' "$expected") cases: the Windows tool answers as the Linux tool does"
else
  echo "the Windows and the Linux tool disagree (- Linux, + Windows)" >&2
  exit 1
fi
