#!/usr/bin/env bash
# Runs one Windows test program under Wine, for CTest.
# Now and then Wine fails to start a process at all: it exits at once with
# nothing printed, or with "wine client error". Such a start is tried again,
# at most twice, and said so on stderr. A program that started (it printed
# something and Wine reported no client error) is never run again, so a test
# that fails, crashes or hangs fails as it would on Windows.
# Usage: run-in-wine.sh WINE64 PROGRAM.exe [ARGUMENT...]
set -uo pipefail
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ]; then break; fi
  if [ -s "$out" ] && ! grep -q '^wine client error' "$err"; then break; fi
  [ "$attempt" -lt 3 ] &&
    echo "run-in-wine: $1 did not start under Wine (exit $status); starting it again" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
