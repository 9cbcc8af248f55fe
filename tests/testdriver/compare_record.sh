#!/usr/bin/env bash
# Runs a Windows program that prints a record and compares it with the one
# the Linux side gave, kept as EXPECTED.
# Usage: compare_record.sh LINUX_SIDE WINDOWS_SIDE EXPECTED WINE64 PROGRAM.exe [ARGUMENT...]
#   e.g. compare_record.sh "the emulator" "the test driver" agreement_expected.txt wine64 probe.exe
set -euo pipefail
linux_side=$1 windows_side=$2 expected=$3
shift 3
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" </dev/null | tr -d '\r' >"$actual"
if diff -u "$expected" "$actual"; then
  echo "$(grep -c . "$expected") lines: $windows_side answers as $linux_side does"
else
  echo "$windows_side and $linux_side disagree (- $linux_side, + $windows_side)" >&2
  exit 1
fi
