#!/usr/bin/env bash
# The real executable under Wine on the X display, with the simulated
# touchpad: screenshots of the English, German, French (no table: English,
# left to right) and Hebrew pages, real pointer and key input (xdotool) on
# the slider and the SmartArea and what the simulated touchpad holds
# afterwards, a second start that shows the first window instead of its own,
# and a failed start that says so in a message box.
# Usage: page_e2e.sh orvane-touchpad.exe artifact-dir
set -euo pipefail
exe=$1
artifacts=$2
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wait_for and pixel.
source "$(dirname "$0")/screen_waits.sh"
# The switch shows on (the blue accent fill) once the touchpad's settings are
# on the page; it lies at the left edge, or the right one when mirrored (its
# knob then at the track's left).
switch_on() {
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$((cx + switch_x))" "$((cy + switch_y))")"
  [ "$((b - r))" -gt 60 ]
}

start_page() {  # locale, report file, window title, the switch's x and y
  LC_ALL=$1 LANG=$1 "$wine" "$exe" --simulated-touchpad "--simulated-touchpad-report=Z:${2//\//\\}" \
    </dev/null >/dev/null 2>&1 &
  app=$!
  wait_for xdotool search --onlyvisible --name "^$3\$"
  window=$(xdotool search --onlyvisible --name "^$3\$" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Wine's X window is the client area: the page starts at its corner.
  cx=$X cy=$Y switch_x=$4 switch_y=$5
  wait_for switch_on
}

# Closes the window as the user would (taskkill without /f sends WM_CLOSE),
# so the simulated touchpad's report is written.
close_page() {
  "$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1
  wait "$app"
}

# Left to right: move the first slider to its end and drag the SmartArea.
start_page en_US.UTF-8 "$work/ltr.txt" Touchpad 16 334
import -window root -crop "620x640+$X+$Y" "$artifacts/win32-page-ltr.png"
xdotool mousemove "$((cx + 40))" "$((cy + 140))" click 1 key End
# The pad's picture: 300 x 180 at (150, 310); the SmartArea is its middle.
xdotool mousemove "$((cx + 300))" "$((cy + 400))" mousedown 1
for step in 10 20 30; do xdotool mousemove "$((cx + 300 + step))" "$((cy + 400))"; done
xdotool mouseup 1
# A second start brings this window forward and ends: one page, whose
# settings no second one overwrites.
windows_before=$(xdotool search --onlyvisible --name '^Touchpad$' | wc -l)
timeout 60 "$wine" "$exe" --simulated-touchpad </dev/null >/dev/null 2>&1 ||
  { echo "the second start failed" >&2; exit 1; }
windows_after=$(xdotool search --onlyvisible --name '^Touchpad$' | wc -l)
[ "$windows_after" = "$windows_before" ] ||
  { echo "a second start opened a window of its own ($windows_before, then $windows_after)" >&2; exit 1; }
close_page
mapfile -t ltr < <(tr -d "\r" <"$work/ltr.txt")
echo "left to right: palm ${ltr[0]}, SmartArea up ${ltr[3]} down ${ltr[4]} left ${ltr[5]} right ${ltr[6]}"
# The slider shows level + 1: its end (5) is level 4.
[ "${ltr[0]}" = 4 ] || { echo "palm level ${ltr[0]}, expected 4" >&2; exit 1; }
# A move keeps the size: 30 px of 300 is 1000 ten-thousandths to the right.
[ "${ltr[5]}" -gt 1500 ] && [ "$((ltr[5] + ltr[6]))" = 3000 ] && [ "${ltr[3]}" = 1500 ] && [ "${ltr[4]}" = 1500 ] ||
  { echo "SmartArea not moved right as dragged" >&2; exit 1; }

# Right to left: the Hebrew page, mirrored but for the pad's picture, which
# a drag to the right moves right.
start_page he_IL.UTF-8 "$work/rtl.txt" "משטח מגע" 604 334
import -window root -crop "620x640+$X+$Y" "$artifacts/win32-page-rtl.png"
# The picture 150 from the right edge; the switch at the markup's own top, as on the left-to-right page.
xdotool mousemove "$((cx + 320))" "$((cy + 440))" mousedown 1
for step in 10 20 30; do xdotool mousemove "$((cx + 320 + step))" "$((cy + 440))"; done
xdotool mouseup 1
close_page
mapfile -t rtl < <(tr -d "\r" <"$work/rtl.txt")
echo "right to left: palm ${rtl[0]}, SmartArea up ${rtl[3]} down ${rtl[4]} left ${rtl[5]} right ${rtl[6]}"
[ "${rtl[0]}" = 2 ] || { echo "the Hebrew page changed the palm level to ${rtl[0]}" >&2; exit 1; }
[ "${rtl[5]}" -gt 1500 ] && [ "$((rtl[5] + rtl[6]))" = 3000 ] && [ "${rtl[3]}" = 1500 ] && [ "${rtl[4]}" = 1500 ] ||
  { echo "SmartArea not moved right as dragged on the Hebrew page" >&2; exit 1; }

# German has its table; French has none and reads English, left to right
# (start_page finds the switch at the left).
start_page de_DE.UTF-8 "$work/de.txt" Touchpad 16 334
import -window root -crop "620x640+$X+$Y" "$artifacts/win32-page-de.png"
close_page
start_page fr_FR.UTF-8 "$work/fr.txt" Touchpad 16 334
import -window root -crop "620x640+$X+$Y" "$artifacts/win32-page-fr.png"
close_page

# A start that fails before there is a page (its report cannot be written)
# says so in a message box, and ends with a failure once it is read.
"$wine" "$exe" --simulated-touchpad '--simulated-touchpad-report=Z:\no\such\folder\report.txt' \
  </dev/null >/dev/null 2>&1 &
failed=$!
wait_for xdotool search --onlyvisible --name '^Touchpad$'
box=$(xdotool search --onlyvisible --name '^Touchpad$' | head -1)
xdotool windowfocus "$box" key Return
status=0
wait "$failed" || status=$?
[ "$status" = 1 ] || { echo "the failed start ended with $status" >&2; exit 1; }
echo "passed"
