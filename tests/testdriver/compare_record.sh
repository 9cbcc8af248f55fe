#!/usr/bin/env bash
# Runs a Windows program that prints the agreement record and compares it
# with the record the emulator gives on Linux.
# Usage: compare_record.sh EXPECTED WINE64 PROGRAM.exe
set -euo pipefail
expected=$1
shift
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" </dev/null | tr -d '\r' >"$actual"
if diff -u "$expected" "$actual"; then
  echo "$(grep -c . "$expected") steps: the test driver answers as the emulator does"
else
  echo "the test driver and the emulator disagree (- emulator, + driver)" >&2
  exit 1
fi
