#!/usr/bin/env bash
# The page at 96, 144 and 192 DPI (the prefix's LogPixels) with the simulated
# touchpad: the whole window, frame included, lies on the screen's work area
# (the MSAA reader's --frame asks Windows, as the X window is the client area
# alone), and a screenshot of each goes into the artifacts. (That a page
# taller than the screen scrolls to its last link is checked in
# status_banner_test.)
# Usage: scale_e2e.sh orvane-touchpad.exe artifact-dir orvane-msaa-reader.exe
set -euo pipefail
exe=$1
artifacts=$2
reader=$3
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
mkdir -p "$artifacts"

set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
# The other tests of the prefix expect 96.
trap 'set_dpi 96' EXIT

# wait_for.
source "$(dirname "$0")/screen_waits.sh"

for dpi in 96 144 192; do
  set_dpi "$dpi"
  "$wine" "$exe" --simulated-touchpad </dev/null >/dev/null 2>&1 &
  app=$!
  wait_for xdotool search --onlyvisible --name '^Touchpad$'
  window=$(xdotool search --onlyvisible --name '^Touchpad$' | head -1)
  # The page is laid out once the simulated touchpad's settings are shown:
  # wait until the window stops changing its size.
  previous=""
  for _ in $(seq 1 50); do
    geometry=$(xdotool getwindowgeometry "$window" | tail -1)
    [ "$geometry" = "$previous" ] && break
    previous=$geometry
    sleep 0.2
  done
  "$wine" "$reader" --frame </dev/null
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$artifacts/win32-page-${dpi}dpi.png"
  echo "$dpi DPI: window ${WIDTH}x${HEIGHT}"
  "$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1
  wait "$app"
done
echo "passed"
