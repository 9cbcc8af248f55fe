#!/usr/bin/env bash
# Start-up and memory of the Windows executable (with the simulated touchpad,
# and against the test driver, until its settings are shown) beside a minimal
# window with the same controls, both under Wine on an X display, in one warm
# prefix: milliseconds from launch to the window's switch showing on (the
# minimal window: to its window existing), and the resident memory then. The
# three programs take turns, N starts each; the figures are medians, with the
# application's over the minimal window's beside them. Then the test driver's
# round trip (round_trip_bench.exe).
# Usage: bench/win32/startup_bench.sh [runs]   (after ./test.sh windows; needs a display, e.g. xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
/usr/lib/wine/wineserver -p || true
"$wine" wineboot </dev/null >/dev/null 2>&1
# Against the test driver, installed once if the prefix has none.
tool=build/windows/testdriver/orvane-testdriver.exe
"$wine" "$tool" status </dev/null >/dev/null 2>&1 || "$wine" "$tool" install </dev/null >/dev/null

now_ms() { date +%s%3N; }
switch_on() {  # the page's switch filled with the accent colour
  local r g b
  IFS=, read -r r g b <<<"$(import -window root -crop "1x1+$(($1 + 16))+$(($2 + 334))" -depth 8 txt:- |
    grep -o 'srgb([0-9,]*)' | tr -d 'srgb()')"
  [ "$((b - r))" -gt 60 ]
}

# One start: title, ready check (page or window), program and arguments.
# Prints "milliseconds KiB".
start_once() {
  local title=$1 check=$2
  shift 2
  local start pid window shown rss
  start=$(now_ms)
  "$wine" "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  until window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) && [ -n "$window" ]; do sleep 0.02; done
  if [ "$check" = page ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    until switch_on "$X" "$Y"; do sleep 0.02; done
  fi
  shown=$(($(now_ms) - start))
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  "$wine" taskkill /im "$(basename "$1")" >/dev/null 2>&1
  wait "$pid" || true
  echo "$shown $rss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

declare -A times sizes
names=(minimal simulated driver)
for _ in $(seq 1 "$runs"); do
  for name in "${names[@]}"; do
    case $name in
      minimal) result=$(start_once Minimal window build/windows/bench/win32/minimal_window_bench.exe) ;;
      simulated) result=$(start_once Touchpad page build/windows/bin/orvane-touchpad.exe --simulated-touchpad) ;;
      driver) result=$(start_once Touchpad page build/windows/bin/orvane-touchpad.exe) ;;
    esac
    times[$name]+="${result% *} "
    sizes[$name]+="${result#* } "
  done
done

printf '%-44s %9s %12s %7s %9s\n' "program (median of $runs, taking turns)" "shown" "resident" "time" "memory"
for name in "${names[@]}"; do
  t=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
  m=$(tr ' ' '\n' <<<"${sizes[$name]}" | grep . | median)
  [ "$name" = minimal ] && { base_t=$t base_m=$m; }
  case $name in
    minimal) label="minimal_window_bench.exe" ;;
    simulated) label="orvane-touchpad.exe --simulated-touchpad" ;;
    driver) label="orvane-touchpad.exe (test driver)" ;;
  esac
  printf '%-44s %6d ms %8d KiB %6.2fx %+7.1f MiB\n' "$label" "$t" "$m" \
    "$(awk -v a="$t" -v b="$base_t" 'BEGIN { print a / b }')" "$(awk -v a="$m" -v b="$base_m" 'BEGIN { print (a - b) / 1024 }')"
done
echo "the test driver's round trip:"
"$wine" build/windows/bench/win32/round_trip_bench.exe </dev/null | tr -d '\r'
/usr/lib/wine/wineserver -k || true
