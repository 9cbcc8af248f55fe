#!/usr/bin/env bash
# The running page read and worked by a screen reader's means from another
# process: the MSAA reader program against the real executable with the
# simulated touchpad, under Wine on the X display. The reader ends the
# session last; what the touchpad then holds shows that its edits reached it,
# the last one too, made just before the session ended.
# Usage: msaa_e2e.sh orvane-touchpad.exe orvane-msaa-reader.exe
set -euo pipefail
exe=$1
reader=$2
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
report=$(mktemp)
"$wine" "$exe" --simulated-touchpad "--simulated-touchpad-report=Z:${report//\//\\}" </dev/null >/dev/null 2>&1 &
app=$!
trap '"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1 || true; wait "$app" || true; rm -f "$report"' EXIT
# The reader waits for the window itself.
"$wine" "$reader" </dev/null
wait "$app"
# The driver's values, one a line: palm rejection's level, sensitivity's, the
# SmartArea's switch. A slider shows its level plus one.
mapfile -t held < <(tr -d '\r' <"$report")
echo "the touchpad holds: palm ${held[0]:-?}, sensitivity ${held[1]:-?}, SmartArea ${held[2]:-?}"
[ "${held[0]:-}" = 4 ] || { echo "FAILED: the key pressed just before the session ended is lost" >&2; exit 1; }
[ "${held[1]:-}" = 3 ] || { echo "FAILED: the sensitivity set through put_accValue did not reach the touchpad" >&2; exit 1; }
[ "${held[2]:-}" = 0 ] || { echo "FAILED: the switch's default action did not reach the touchpad" >&2; exit 1; }
echo "passed"
