#!/usr/bin/env bash
# The running page read by a screen reader's means from another process:
# the MSAA reader program against the real executable with the simulated
# touchpad, under Wine on the X display.
# Usage: msaa_e2e.sh orvane-touchpad.exe orvane-msaa-reader.exe
set -euo pipefail
exe=$1
reader=$2
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
"$wine" "$exe" --simulated-touchpad </dev/null >/dev/null 2>&1 &
app=$!
trap '"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1 || true; wait "$app" || true' EXIT
# The reader waits for the window itself.
"$wine" "$reader" </dev/null
