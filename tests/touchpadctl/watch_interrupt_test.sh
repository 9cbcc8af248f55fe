#!/usr/bin/env bash
# Ctrl+C (SIGINT, which Wine hands a console program as CTRL_C_EVENT) ends a
# watch of the Windows tool at once, its output whole, with status 0. Under
# Wine a program without a handler also exits with 0 then: the interruption
# probe shows the tool's handler is called and wakes the main loop.
# Usage: watch_interrupt_test.sh WINE64 TOOL.exe INTERRUPTION_PROBE.exe
set -euo pipefail
wine=$1
tool=$2
probe=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# Starts the program, waits for a line matching PATTERN on its stdout,
# interrupts it and waits (at most 10 s) for its end; sets $status.
interrupt() {
  local pattern=$1
  shift
  "$wine" "$@" </dev/null >"$out" &
  local pid=$!
  for _ in $(seq 150); do
    if grep -q "$pattern" "$out"; then break; fi
    sleep 0.1
  done
  if ! grep -q "$pattern" "$out"; then
    echo "FAIL: no \"$pattern\" from $*: $(cat "$out")" >&2
    kill "$pid"
    exit 1
  fi
  kill -INT "$pid"
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: $* still runs 10 s after Ctrl+C" >&2
    kill "$pid"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
}

interrupt '^ready' "$probe"
if [ "$status" != 0 ] || ! grep -q '^interrupted' "$out"; then
  echo "FAIL: Ctrl+C did not reach the tool's handler (status $status): $(cat "$out")" >&2
  exit 1
fi

interrupt '^added' "$tool" watch
lines=$(tr -d '\r' <"$out")
if [ "$status" != 0 ] || [ "$(grep -c . <<<"$lines")" != 1 ] || ! grep -q "^added	touchpad0	" <<<"$lines"; then
  echo "FAIL: watch ended with $status, printing: $lines" >&2
  exit 1
fi
echo "Ctrl+C ends a watch cleanly"
