#!/usr/bin/env bash
# Start-up and memory of the Windows executable (with the simulated touchpad,
# and against the test driver, until its settings are shown) beside a minimal
# window with the same controls, both under Wine on an X display, each started N times in one
# warm prefix: milliseconds from launch to the window's switch showing on
# (the minimal window: to its window existing), and the resident memory then.
# Usage: bench/win32/startup_bench.sh [runs]   (after ./test.sh windows; needs a display, e.g. xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
/usr/lib/wine/wineserver -p || true
"$wine" wineboot </dev/null >/dev/null 2>&1

now_ms() { date +%s%3N; }
switch_on() {  # the page's switch filled with the accent colour
  local r g b
  IFS=, read -r r g b <<<"$(import -window root -crop "1x1+$(($1 + 16))+$(($2 + 334))" -depth 8 txt:- |
    grep -o 'srgb([0-9,]*)' | tr -d 'srgb()')"
  [ "$((b - r))" -gt 60 ]
}

measure() {  # title, ready check (page or window), program and arguments
  local title=$1 check=$2
  shift 2
  local total=0 rss=0
  for _ in $(seq 1 "$runs"); do
    local start pid window
    start=$(now_ms)
    "$wine" "$@" </dev/null >/dev/null 2>&1 &
    pid=$!
    until window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) && [ -n "$window" ]; do sleep 0.02; done
    if [ "$check" = page ]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      until switch_on "$X" "$Y"; do sleep 0.02; done
    fi
    total=$((total + $(now_ms) - start))
    rss=$((rss + $(awk '/VmRSS/ {print $2}' "/proc/$pid/status")))
    "$wine" taskkill /im "$(basename "$1")" >/dev/null 2>&1
    wait "$pid" || true
  done
  printf '%-34s %6d ms %8d KiB\n' "$(basename "$1") ${2:-}" $((total / runs)) $((rss / runs))
}

printf '%-34s %9s %12s\n' "program (mean of $runs)" "shown" "resident"
measure Minimal window build/windows/bench/win32/minimal_window_bench.exe
measure Touchpad page build/windows/bin/orvane-touchpad.exe --simulated-touchpad
# Against the test driver, installed once if the prefix has none.
tool=build/windows/testdriver/orvane-testdriver.exe
"$wine" "$tool" status </dev/null >/dev/null 2>&1 || "$wine" "$tool" install </dev/null >/dev/null
measure Touchpad page build/windows/bin/orvane-touchpad.exe
echo "the test driver's round trip:"
"$wine" build/windows/bench/win32/round_trip_bench.exe </dev/null | tr -d '\r'
/usr/lib/wine/wineserver -k || true
